# Generates the record types from the schema files (see docs/architecture.md).
#
#   kiosk_generate_records(OUT_SOURCES var SCHEMAS a.rec b.rec ... [OUT_DIR dir] [NO_CATALOGUE])
#
# Generated headers land in OUT_DIR/records (default ${CMAKE_BINARY_DIR}/generated/records) and
# are included as "records/<library>.h". NO_CATALOGUE leaves out rec::allRecordTypes(), for the
# test-only schemas that are linked beside the kiosk's own.
set(KIOSK_RECORDGEN "${CMAKE_SOURCE_DIR}/tools/recordgen/recordgen.py")
set(KIOSK_GENERATED_DIR "${CMAKE_BINARY_DIR}/generated")

function(kiosk_generate_records)
    cmake_parse_arguments(ARG "NO_CATALOGUE" "OUT_SOURCES;OUT_DIR" "SCHEMAS" ${ARGN})
    if(NOT ARG_OUT_DIR)
        set(ARG_OUT_DIR "${KIOSK_GENERATED_DIR}")
    endif()
    set(out "${ARG_OUT_DIR}/records")
    set(extra)
    if(ARG_NO_CATALOGUE)
        set(extra --no-catalogue)
    endif()
    execute_process(
        COMMAND ${Python3_EXECUTABLE} ${KIOSK_RECORDGEN} --out ${out} ${extra} --list-outputs ${ARG_SCHEMAS}
        OUTPUT_VARIABLE outputs
        RESULT_VARIABLE result
        ERROR_VARIABLE errors
        OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "recordgen: ${errors}")
    endif()
    # Re-run CMake when a schema changes: the set of generated files may change with it.
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ARG_SCHEMAS} ${KIOSK_RECORDGEN})
    add_custom_command(
        OUTPUT ${outputs}
        COMMAND ${Python3_EXECUTABLE} ${KIOSK_RECORDGEN} --out ${out} ${extra} ${ARG_SCHEMAS}
        DEPENDS ${ARG_SCHEMAS} ${KIOSK_RECORDGEN}
        COMMENT "Generating record types"
        VERBATIM)
    set(${ARG_OUT_SOURCES} ${outputs} PARENT_SCOPE)
endfunction()
