#pragma once

// What an idle time-out does on each route, beyond the return to "/" in English.
//
// The kiosk core plugs its actions in here (voiding the abandoned order, completing a card payment
// that waits for its signature); the idle handler only asks "what does this route do" and awaits
// the answer. An action that must not hold up the return (the void) starts its work and returns at
// once; one that must finish first (the card completion) returns when done.

#include <QCoroTask>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

class IdleActions
{
public:
    using Action = std::function<QCoro::Task<>()>;

    void setAction(const QString &route, Action action);
    bool hasAction(const QString &route) const { return m_actions.contains(route); }
    void clear() { m_actions.clear(); }

    // The kiosk's order actions on the routes the screen table gives them (route/screentable.h):
    // startVoid on every Idle::VoidOrder route (started, not awaited), completeCardPayment on every
    // Idle::CompleteCardPayment route (awaited).
    void installOrderActions(std::function<void()> startVoid, std::function<QCoro::Task<>()> completeCardPayment);

    // Runs the route's action, when it has one.
    QCoro::Task<> run(const QString &route) const;

private:
    QHash<QString, Action> m_actions;
};
