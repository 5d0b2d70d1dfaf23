/*
 * Opens dialogs as routes on a navigator and closes the one that holds the key. The calls without
 * a navigator argument take it from the current shell and pass on to those with one; when there is
 * no shell they answer 0 or false.
 */
#include "dialoghelper.h"

#include "appshell.h"

DialogHelper &DialogHelper::instance()
{
    // Created on first use and not deleted, so no destructor runs for it at exit.
    static DialogHelper *helper = new DialogHelper;
    return *helper;
}

int DialogHelper::showOn(Navigator &navigator, const QUrl &content, const QVariantMap &properties,
                         std::optional<QColor> color, bool keyed)
{
    if (keyed)
        navigator.releaseKey();
    Navigator::Route route;
    route.kind = Navigator::Dialog;
    route.source = content;
    route.properties = properties;
    route.transition = Navigator::DropIn;
    route.barrier = color.value_or(QColor(Qt::black));
    route.keyed = keyed;
    return navigator.push(route);
}

int DialogHelper::show(const QUrl &content, const QVariantMap &properties, const QVariant &color, bool keyed)
{
    AppShell *shell = AppShell::current();
    if (!shell)
        return 0;
    std::optional<QColor> barrier;
    // A missing colour is an invalid variant and an unusable one gives an invalid QColor; either
    // leaves the barrier unset, and showOn() then takes opaque black.
    if (color.isValid()) {
        const QColor c = color.value<QColor>();
        if (c.isValid())
            barrier = c;
    }
    return showOn(shell->navigator(), content, properties, barrier, keyed);
}

DialogNavigatorKey &DialogNavigatorKey::instance()
{
    static DialogNavigatorKey *key = new DialogNavigatorKey;
    return *key;
}

bool DialogNavigatorKey::isOpen(const Navigator &navigator)
{
    return navigator.keyedDialog().has_value();
}

bool DialogNavigatorKey::close(Navigator &navigator, const QVariant &result)
{
    // The keyed dialog itself is closed, also when another route lies above it: closing "the top
    // route" here would close whatever was opened last, which is not the dialog the caller meant.
    const auto dialog = navigator.keyedDialog();
    // Without a keyed dialog the answer is false and remove() is not called.
    return dialog && navigator.remove(dialog->id, result);
}

bool DialogNavigatorKey::isOpen() const
{
    AppShell *shell = AppShell::current();
    return shell && isOpen(shell->navigator());
}

bool DialogNavigatorKey::close(const QVariant &result)
{
    AppShell *shell = AppShell::current();
    return shell && close(shell->navigator(), result);
}
