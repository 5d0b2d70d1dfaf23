# Precompiled headers: the kiosk's sources all parse Qt, nlohmann's JSON and the generated record
# headers, which costs more than compiling most of them. With clang a precompiled header of these
# is small and quick to load; with GCC it is several hundred megabytes and loading it costs more
# than it saves, so it is on for clang only.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    set(kiosk_pch_default ON)
else()
    set(kiosk_pch_default OFF)
endif()
option(KIOSK_PRECOMPILED_HEADERS "Use precompiled headers" ${kiosk_pch_default})

# kiosk_precompile(target header): the target compiles its own precompiled header.
function(kiosk_precompile target header)
    if(KIOSK_PRECOMPILED_HEADERS)
        target_precompile_headers(${target} PRIVATE "${header}")
    endif()
endfunction()

# kiosk_precompile_reuse(target from): the target uses another target's precompiled header; both
# must be compiled with the same flags and definitions.
function(kiosk_precompile_reuse target from)
    if(KIOSK_PRECOMPILED_HEADERS)
        target_precompile_headers(${target} REUSE_FROM ${from})
    endif()
endfunction()

# kiosk_pch_target(target header LIBS ...): a target that only compiles a precompiled header, for
# the executables of one folder to reuse (Qt Test defines the folder's path for each target, so a
# test's header is only reusable within its folder).
function(kiosk_pch_target target header)
    cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
    set(unit "${CMAKE_CURRENT_BINARY_DIR}/${target}.cpp")
    file(WRITE "${unit}" "// The translation unit of a precompiled header.\n")
    add_library(${target} STATIC "${unit}")
    target_link_libraries(${target} PRIVATE ${ARG_LIBS})
    kiosk_warnings(${target})
    kiosk_precompile(${target} "${header}")
endfunction()
