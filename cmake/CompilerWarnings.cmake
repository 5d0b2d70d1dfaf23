# Warnings of the project's own code (not of generated sources or third-party headers).
function(kiosk_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
endfunction()
