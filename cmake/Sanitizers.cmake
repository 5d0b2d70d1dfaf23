# KIOSK_SANITIZE=ON builds everything (the kiosk, its tools, the tests) with clang's address and
# undefined-behaviour sanitizers: scripts/run-tests --sanitize configures a build folder of its own
# with it and runs the suite there. A fault stops the test that meets it, with its stack.
option(KIOSK_SANITIZE "Build with the address and undefined-behaviour sanitizers (clang)" OFF)
if(KIOSK_SANITIZE)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "KIOSK_SANITIZE needs clang: CC=clang CXX=clang++")
    endif()
    # clang 14 cannot emit the "function" check of the undefined-behaviour sanitizer for coroutines
    # ("Cannot represent a difference across sections"); every other check stays on.
    add_compile_options(-fsanitize=address,undefined -fno-sanitize=function -fno-sanitize-recover=undefined
                        -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()
