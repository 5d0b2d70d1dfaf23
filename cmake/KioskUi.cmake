# The screens' resources, compiled into a target under ":/":
#
#   :/qml/...            every file of qml/ (pages, widgets, components, dialogs)
#   :/assets/i18n/...    the translation tables
#   :/assets/images/...  the pictures of the screens
#   :/fonts/...          Roboto, the CJK font and the icon font, taken from their Debian packages
#
# The fonts are compiled in rather than looked up at run time, so the kiosk draws the same on a
# machine whose font configuration differs from the build machine's.

set(KIOSK_FONT_FILES
    "fonts/Roboto-Regular.ttf|fonts-roboto-unhinted|/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Regular.ttf"
    "fonts/Roboto-Medium.ttf|fonts-roboto-unhinted|/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Medium.ttf"
    "fonts/Roboto-Bold.ttf|fonts-roboto-unhinted|/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Bold.ttf"
    "fonts/Roboto-Black.ttf|fonts-roboto-unhinted|/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Black.ttf"
    "fonts/wqy-microhei.ttc|fonts-wqy-microhei|/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"
    "fonts/fontawesome-webfont.ttf|fonts-font-awesome|/usr/share/fonts/truetype/font-awesome/fontawesome-webfont.ttf")

function(kiosk_add_ui_resources target)
    file(GLOB_RECURSE qml_files CONFIGURE_DEPENDS
         "${CMAKE_SOURCE_DIR}/qml/*.qml" "${CMAKE_SOURCE_DIR}/qml/*.js" "${CMAKE_SOURCE_DIR}/qml/qmldir")
    file(GLOB_RECURSE asset_files CONFIGURE_DEPENDS
         "${CMAKE_SOURCE_DIR}/assets/*")
    set(files ${qml_files} ${asset_files})

    set(font_files)
    foreach(entry ${KIOSK_FONT_FILES})
        string(REPLACE "|" ";" parts "${entry}")
        list(GET parts 0 alias)
        list(GET parts 1 package)
        list(GET parts 2 path)
        if(NOT EXISTS "${path}")
            message(FATAL_ERROR "${path} is missing: install the Debian package ${package} (scripts/setup-debian)")
        endif()
        set_source_files_properties("${path}" PROPERTIES QT_RESOURCE_ALIAS "${alias}")
        list(APPEND font_files "${path}")
    endforeach()

    qt_add_resources(${target} "kiosk_ui" PREFIX "/" BASE "${CMAKE_SOURCE_DIR}" FILES ${files})
    qt_add_resources(${target} "kiosk_fonts" PREFIX "/" FILES ${font_files})
endfunction()
