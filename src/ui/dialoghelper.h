#pragma once

// Modal dialogs, and the one dialog that other code may close (dialogNavigatorKey).
//
// A dialog is a route on the main navigator (see Navigator): its content is a QML component shown
// over a barrier that a tap does not dismiss. DialogHelper's dialogs drop in from 200 points above
// their place along an ease-in-out-back curve while fading in, over 200 ms.
//
// A screen whose dialog other code may have to close (the idle handling, the QR-code payment, the
// cancel button) opens it keyed. At most one dialog holds the key: opening another keyed dialog
// takes the key from the first.

#include "route/navigator.h"

#include <QColor>
#include <QObject>
#include <QUrl>
#include <QVariantMap>

#include <optional>

class DialogHelper : public QObject
{
    Q_OBJECT
public:
    static DialogHelper &instance();

    // Opens the dialog and answers at once with its route id. Without a colour the barrier is
    // opaque black.
    static int showOn(Navigator &navigator, const QUrl &content, const QVariantMap &properties = {},
                      std::optional<QColor> color = std::nullopt, bool keyed = false);

    // The same on the application's navigator, for QML. An invalid colour means none.
    Q_INVOKABLE int show(const QUrl &content, const QVariantMap &properties = {}, const QVariant &color = QVariant(),
                         bool keyed = false);

private:
    DialogHelper() = default;
};

// dialogNavigatorKey.
class DialogNavigatorKey : public QObject
{
    Q_OBJECT
public:
    static DialogNavigatorKey &instance();

    static bool isOpen(const Navigator &navigator);
    // Closes the keyed dialog with the result; does nothing (false) when none is open.
    static bool close(Navigator &navigator, const QVariant &result = QVariant());

    Q_INVOKABLE bool isOpen() const;
    Q_INVOKABLE bool close(const QVariant &result = QVariant());

private:
    DialogNavigatorKey() = default;
};
