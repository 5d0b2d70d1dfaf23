# The layers of libkiosk, each a target that links only the layers beneath it:
#
#   kiosk_recordcore  records/   the record engine, hooks and extensions (with the generated records)
#   kiosk_core        core/      clock and timers, locale, load probe
#   kiosk_services    services/  settings, REST clients, holders, payments, printing, logging
#   kiosk_route       route/     the navigator, the route tables, the screen table
#   kiosk_kit         kit/       what the guest screens share (keyboards, formats, models, pictures)
#   kiosk             ui/ pages/ the frame, the screens' state and the QML module "Kiosk"
#
# A layer's headers are reached as "<folder>/file.h" only through the include root of its own
# target (a folder of links under the build tree, one per layer), which the layers above inherit
# with the link. An include of a layer above names a file no include root of the target holds, so
# it fails to compile.

# kiosk_layer(target FOLDERS folder...): gives the target the include root of its own folders of src/.
function(kiosk_layer target)
    cmake_parse_arguments(ARG "" "" "FOLDERS" ${ARGN})
    set(root "${CMAKE_BINARY_DIR}/layers/${target}")
    file(MAKE_DIRECTORY "${root}")
    foreach(folder ${ARG_FOLDERS})
        file(CREATE_LINK "${PROJECT_SOURCE_DIR}/src/${folder}" "${root}/${folder}" SYMBOLIC)
    endforeach()
    target_include_directories(${target} PUBLIC "${root}")
endfunction()
