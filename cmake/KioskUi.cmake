# The screens' QML module and resources, compiled into a target.
#
# `import Kiosk` is the QML module of the target (qt_add_qml_module): the C++ types that carry
# QML_ELEMENT / QML_SINGLETON / QML_UNCREATABLE, and every file of qml/ (compiled ahead of time by
# qmlcachegen), all under ":/qt/qml/Kiosk/" with their paths under qml/ ("pages/MenuPage.qml").
# Every file names the others by type through `import Kiosk`; the C++ side loads a page or dialog
# by its resource path (Qt 6.4 cannot load a module's component by name), built in one place
# (Screens::qmlUrl, src/route/screentable.h). qmllint checks them against the module (the "qmllint"
# test). A new page, dialog, widget or component needs no CMake edit: the glob below takes every
# file of qml/; its type name is its file name, so no two files share one.
#
#   :/qt/qml/Kiosk/...   every file of qml/ (Theme.qml is the module's singleton)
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

# The module's QML singletons (relative to qml/).
set(KIOSK_QML_SINGLETONS Theme.qml)

function(kiosk_add_ui_resources target)
    file(GLOB_RECURSE module_files CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/qml/*.qml")
    foreach(path ${module_files})
        file(RELATIVE_PATH file "${CMAKE_SOURCE_DIR}/qml" "${path}")
        set_source_files_properties("${path}" PROPERTIES QT_RESOURCE_ALIAS "${file}")
        if(file IN_LIST KIOSK_QML_SINGLETONS)
            set_source_files_properties("${path}" PROPERTIES QT_QML_SINGLETON_TYPE TRUE)
        endif()
    endforeach()
    # The module's files are copied beside its qmldir in the build tree, where qmllint finds them.
    qt_add_qml_module(${target}
        URI Kiosk
        VERSION 1.0
        RESOURCE_PREFIX /qt/qml
        OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/qml/Kiosk"
        NO_PLUGIN
        # A C++ type of the module derives from Item (the tap guard): tools resolve its base there.
        DEPENDENCIES QtQuick
        QML_FILES ${module_files})
    # The generated type registration includes each header by its bare file name.
    file(GLOB_RECURSE headers CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/src/*.h")
    set(header_dirs)
    foreach(header ${headers})
        get_filename_component(dir "${header}" DIRECTORY)
        list(APPEND header_dirs "${dir}")
    endforeach()
    list(REMOVE_DUPLICATES header_dirs)
    set_source_files_properties("${CMAKE_CURRENT_BINARY_DIR}/${target}_qmltyperegistrations.cpp"
        PROPERTIES INCLUDE_DIRECTORIES "${header_dirs}")

    file(GLOB_RECURSE asset_files CONFIGURE_DEPENDS
         "${CMAKE_SOURCE_DIR}/assets/*")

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

    qt_add_resources(${target} "kiosk_ui" PREFIX "/" BASE "${CMAKE_SOURCE_DIR}" FILES ${asset_files})
    # Several megabytes of fonts: BIG_RESOURCES puts them into an object file as they are, instead of
    # a C++ array the compiler parses.
    qt_add_resources(${target} "kiosk_fonts" PREFIX "/" BIG_RESOURCES FILES ${font_files})
endfunction()
