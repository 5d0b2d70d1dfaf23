/*
 * Holds a mark that leave() sets and that is cleared only when the navigator reports a depth
 * change with this screen's route on top.
 */
#include "leaveguard.h"

#include "route/navigator.h"
#include "ui/appshell.h"

LeaveGuard::LeaveGuard(QObject *parent) : QObject(parent) {}

LeaveGuard::~LeaveGuard() = default;

void LeaveGuard::setRouteId(int id)
{
    if (m_routeId == id)
        return;
    m_routeId = id;
    disconnect(m_watch);
    // With id 0 nothing is watched, so a mark once set stays.
    if (AppShell *shell = AppShell::current(); shell && id != 0)
        m_watch = connect(&shell->navigator(), &Navigator::depthChanged, this, &LeaveGuard::stackChanged);
}

bool LeaveGuard::leave()
{
    if (m_left)
        return false;
    m_left = true;
    return true;
}

void LeaveGuard::stackChanged()
{
    if (!m_left)
        return;
    AppShell *shell = AppShell::current();
    const auto top = shell ? shell->navigator().top() : std::nullopt;
    if (top && top->id == m_routeId)
        m_left = false;
}
