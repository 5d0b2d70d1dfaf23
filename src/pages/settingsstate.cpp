/*
 * Opens the settings dialog, answers its menu and closes it. open() creates the state, hands it to
 * the dialog and records the route id; close() removes the route by that id, and the pop handler
 * uses it to delete the state. close() runs the opener's action first, whereas leaving through the
 * exit row does not run it.
 */
#include "settingsstate.h"

#include "services/settings/sputil.h"
#include "ui/appshell.h"
#include "ui/dialoghelper.h"

#include <QCoreApplication>

namespace {

SettingsState::ExitAction &exitAction()
{
    static SettingsState::ExitAction action;
    return action;
}

} // namespace

QColor SettingsState::translucentGrey()
{
    // The value is read as AARRGGBB: alpha 0x80 is 128 of 255, about half opaque.
    return QColor::fromRgba(0x809E9E9E);
}

SettingsState::SettingsState(CloseAction onClose, QObject *parent) : QObject(parent), m_onClose(std::move(onClose))
{
}

int SettingsState::open(CloseAction onClose)
{
    AppShell *shell = AppShell::current();
    if (!shell)
        return 0;
    Navigator &navigator = shell->navigator();
    // The navigator is the parent, so the state is freed with it even if the route is never
    // popped.
    auto *state = new SettingsState(std::move(onClose), &navigator);
    const int id = DialogHelper::showOn(navigator, kDialog,
                                        {{QStringLiteral("dialogState"), QVariant::fromValue<QObject *>(state)}},
                                        translucentGrey());
    state->m_routeId = id;
    // The dialog's item goes first (it is released as its route leaves), then its state.
    connect(&navigator, &Navigator::routePopped, state, [state, id](int routeId) {
        // The signal reports other routes too, such as a dialog opened on top, so the id is
        // compared.
        if (routeId == id)
            state->deleteLater();
    });
    return id;
}

int SettingsState::openPermission()
{
    AppShell *shell = AppShell::current();
    return shell ? DialogHelper::showOn(shell->navigator(), kPermission) : 0;
}

void SettingsState::setExitAction(ExitAction action)
{
    exitAction() = std::move(action);
}

QStringList SettingsState::menuTitles() const
{
    return {QStringLiteral("Payment"), QStringLiteral("Printers"), QStringLiteral("Terminal"), QStringLiteral("About"),
            QStringLiteral("Exit")};
}

void SettingsState::select(int index)
{
    if (index == kExitIndex) {
        // A replaced action takes over completely: the store stays open and the event loop keeps
        // running.
        if (exitAction()) {
            exitAction()(0);
            return;
        }
        // Every write is already synced; closing the store makes sure nothing waits in memory.
        SpUtil::close();
        QCoreApplication::exit(0);
        return;
    }
    if (index < 0 || index > kExitIndex)
        return;
    // Choosing the current row again emits no selectedIndexChanged(), only the page request.
    if (index != m_selectedIndex) {
        m_selectedIndex = index;
        emit selectedIndexChanged();
    }
    emit pageRequested(index);
}

void SettingsState::close()
{
    if (m_onClose) {
        // Started, not awaited: the reload runs while the dialog closes.
        const CloseAction action = m_onClose;
        action();
    }
    AppShell *shell = AppShell::current();
    // The id stays 0 for a state that was not shown through open(), and then there is no route to
    // remove.
    if (shell && m_routeId != 0)
        shell->navigator().remove(m_routeId);
}
