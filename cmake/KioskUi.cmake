# The screens' resources, compiled into a target under ":/":
#
#   :/qml/...            every file of qml/ (pages, widgets, components, dialogs)
#   :/assets/i18n/...    the translation tables
#   :/assets/images/...  the pictures of the screens
#   :/fonts/...          Roboto and the icon font, taken from their Debian packages
#
# These fonts are compiled in rather than looked up at run time, so the kiosk draws the same on a
# machine whose font configuration differs from the build machine's. The CJK font (Noto Sans CJK,
# four collections of about 20 MB each) is not: the kiosk adds the installed Debian files by their
# paths at start-up (src/ui/cjkfont.h), which keeps them out of the binary and out of memory.

set(KIOSK_FONT_FILES
    "fonts/Roboto-Regular.ttf|fonts-roboto-unhinted|/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Regular.ttf"
    "fonts/Roboto-Medium.ttf|fonts-roboto-unhinted|/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Medium.ttf"
    "fonts/Roboto-Bold.ttf|fonts-roboto-unhinted|/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Bold.ttf"
    "fonts/Roboto-Black.ttf|fonts-roboto-unhinted|/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Black.ttf"
    "fonts/fontawesome-webfont.ttf|fonts-font-awesome|/usr/share/fonts/truetype/font-awesome/fontawesome-webfont.ttf")

# The CJK font's faces, which the kiosk loads from these files when it starts.
set(KIOSK_CJK_FONT_FILES
    "fonts-noto-cjk|/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"
    "fonts-noto-cjk-extra|/usr/share/fonts/opentype/noto/NotoSansCJK-Medium.ttc"
    "fonts-noto-cjk|/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc"
    "fonts-noto-cjk-extra|/usr/share/fonts/opentype/noto/NotoSansCJK-Black.ttc")
foreach(entry ${KIOSK_CJK_FONT_FILES})
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 package)
    list(GET parts 1 path)
    if(NOT EXISTS "${path}")
        message(FATAL_ERROR "${path} is missing: install the Debian package ${package} (scripts/setup-debian)")
    endif()
endforeach()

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
