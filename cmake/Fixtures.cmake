# Store-data fixtures, written at build time by tools/fixtures/make_store_data.py:
#
#   ${KIOSK_STORE_DATA}         a normal store (the POS simulator serves it, the tests read it)
#   ${KIOSK_STORE_DATA_LARGE}   the same store at several times the size (the benchmark reads it)
#
# Targets that read them depend on `kiosk_fixtures`. The fixture test gets that dependency and the
# folder (KIOSK_GENERATED_FIXTURES_DIR) below; bench/CMakeLists.txt does the same for the benchmarks.
set(KIOSK_FIXTURE_GENERATOR "${CMAKE_SOURCE_DIR}/tools/fixtures/make_store_data.py")
set(KIOSK_FIXTURES_OUT "${KIOSK_GENERATED_DIR}/fixtures")
set(KIOSK_STORE_DATA "${KIOSK_FIXTURES_OUT}/store-data.json")
set(KIOSK_STORE_DATA_LARGE "${KIOSK_FIXTURES_OUT}/store-data-large.json")

add_custom_command(
    OUTPUT "${KIOSK_STORE_DATA}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${KIOSK_FIXTURES_OUT}"
    COMMAND ${Python3_EXECUTABLE} "${KIOSK_FIXTURE_GENERATOR}" --seed 2024 --size 1 -o "${KIOSK_STORE_DATA}"
    DEPENDS "${KIOSK_FIXTURE_GENERATOR}"
    COMMENT "Generating the store-data fixture"
    VERBATIM)
add_custom_command(
    OUTPUT "${KIOSK_STORE_DATA_LARGE}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${KIOSK_FIXTURES_OUT}"
    COMMAND ${Python3_EXECUTABLE} "${KIOSK_FIXTURE_GENERATOR}" --seed 2024 --size 3 -o "${KIOSK_STORE_DATA_LARGE}"
    DEPENDS "${KIOSK_FIXTURE_GENERATOR}"
    COMMENT "Generating the large store-data fixture"
    VERBATIM)
add_custom_target(kiosk_fixtures ALL DEPENDS "${KIOSK_STORE_DATA}" "${KIOSK_STORE_DATA_LARGE}")
