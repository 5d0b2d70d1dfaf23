#pragma once

// The "System Settings" dialog (`Settings`): a menu of "Payment", "Printers", "Terminal", "About"
// and "Exit" beside the tab of the selected row. The dialog opens on "Payment"; pages change only
// through the menu. "Exit" has no page: it writes the settings store to disk and ends the process
// with exit code 0. The close button runs the opener's onClose (not awaited) and then closes the
// dialog, which disposes the tab in view (the payment and terminal tabs save on disposal).
//
// The opener creates the state with its onClose and passes it to qml/dialogs/Settings.qml as the
// property "dialogState"; the state goes when its dialog leaves the stack.

#include "route/screentable.h"

#include <QColor>
#include <QObject>
#include <QStringList>
#include <QUrl>

#include <QCoroTask>

#include <functional>
#include <QtQml/qqmlregistration.h>

class Navigator;

class SettingsState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the dialog's opener")
    Q_PROPERTY(QStringList menuTitles READ menuTitles CONSTANT)
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY selectedIndexChanged)
    Q_PROPERTY(int tabCount READ tabCount CONSTANT)
public:
    using CloseAction = std::function<QCoro::Task<>()>;
    using ExitAction = std::function<void(int code)>;

    static inline const QUrl kDialog = Screens::qmlUrl(u"dialogs/Settings.qml");
    static inline const QUrl kPermission = Screens::qmlUrl(u"dialogs/Permission.qml");
    static constexpr int kExitIndex = 4;

    explicit SettingsState(CloseAction onClose = {}, QObject *parent = nullptr);

    // Opens the dialog over a translucent grey barrier on the application's navigator; answers its
    // route id (0 without a running shell).
    static int open(CloseAction onClose);
    // Opens the `Permission` dialog (default barrier) on the application's navigator.
    static int openPermission();

    // The barrier of the settings dialog and of the staff passcode dialog.
    static QColor translucentGrey();

    // How the process ends (tests record it instead). The default writes the settings store to disk
    // and leaves the event loop with the code.
    static void setExitAction(ExitAction action);

    QStringList menuTitles() const;
    int selectedIndex() const { return m_selectedIndex; }
    int tabCount() const { return kExitIndex; }
    int routeId() const { return m_routeId; }

    // A tap on menu row i.
    Q_INVOKABLE void select(int index);
    // The close button.
    Q_INVOKABLE void close();

signals:
    void selectedIndexChanged();
    // The tab area moves to page i (also when it is the page shown).
    void pageRequested(int index);

private:
    CloseAction m_onClose;
    int m_selectedIndex = 0;
    int m_routeId = 0;
};
