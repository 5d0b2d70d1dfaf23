#pragma once

// The process-wide objects QML reads as singletons of `import Kiosk`. Each is registered through a
// foreign wrapper whose create() hands every engine the one object the kiosk already holds, owned
// by C++ (a singleton class of its own would be default-constructed by the engine instead).

#include "appshell.h"
#include "dialoghelper.h"
#include "iconfont.h"
#include "loadingview.h"
#include "services/store/settingsprovider.h"
#include "touchkeyboard.h"
#include "translator.h"

#include <QJSEngine>
#include <QtQml/qqml.h>

class QQmlEngine;

// (The wrappers live outside any namespace: Qt 6.4's QML_FOREIGN declares a friend that only
// matches at global scope.)
template<class T>
T *kioskCppOwned(T *object)
{
    if (object)
        QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
    return object;
}

struct ShellSingleton
{
    Q_GADGET
    QML_FOREIGN(AppShell)
    QML_NAMED_ELEMENT(Shell)
    QML_SINGLETON
public:
    static AppShell *create(QQmlEngine *, QJSEngine *) { return kioskCppOwned(AppShell::current()); }
};

struct LoadingViewSingleton
{
    Q_GADGET
    QML_FOREIGN(LoadingView)
    QML_NAMED_ELEMENT(LoadingView)
    QML_SINGLETON
public:
    static LoadingView *create(QQmlEngine *, QJSEngine *) { return kioskCppOwned(&LoadingView::instance()); }
};

struct DialogHelperSingleton
{
    Q_GADGET
    QML_FOREIGN(DialogHelper)
    QML_NAMED_ELEMENT(DialogHelper)
    QML_SINGLETON
public:
    static DialogHelper *create(QQmlEngine *, QJSEngine *) { return kioskCppOwned(&DialogHelper::instance()); }
};

struct DialogNavigatorKeySingleton
{
    Q_GADGET
    QML_FOREIGN(DialogNavigatorKey)
    QML_NAMED_ELEMENT(DialogNavigatorKey)
    QML_SINGLETON
public:
    static DialogNavigatorKey *create(QQmlEngine *, QJSEngine *) { return kioskCppOwned(&DialogNavigatorKey::instance()); }
};

struct I18nSingleton
{
    Q_GADGET
    QML_FOREIGN(Translator)
    QML_NAMED_ELEMENT(I18n)
    QML_SINGLETON
public:
    static Translator *create(QQmlEngine *, QJSEngine *) { return kioskCppOwned(&Translator::instance()); }
};

struct IconsSingleton
{
    Q_GADGET
    QML_FOREIGN(IconFont)
    QML_NAMED_ELEMENT(Icons)
    QML_SINGLETON
public:
    static IconFont *create(QQmlEngine *, QJSEngine *) { return kioskCppOwned(&IconFont::instance()); }
};

struct KeyboardSingleton
{
    Q_GADGET
    QML_FOREIGN(TouchKeyboard)
    QML_NAMED_ELEMENT(Keyboard)
    QML_SINGLETON
public:
    static TouchKeyboard *create(QQmlEngine *, QJSEngine *) { return kioskCppOwned(&TouchKeyboard::instance()); }
};

struct SettingsProviderSingleton
{
    Q_GADGET
    QML_FOREIGN(SettingsProvider)
    QML_NAMED_ELEMENT(SettingsProvider)
    QML_SINGLETON
public:
    static SettingsProvider *create(QQmlEngine *, QJSEngine *) { return kioskCppOwned(&SettingsProvider::instance()); }
};
