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

    // Whether the idle timer does nothing on the route now: an Idle::Quiet route always, an
    // Idle::QuietWhileHeld or Idle::CompleteCardPayment route while a screen holds it (the card
    // screen while a sale runs, the signature screen while its completion runs).
    // Each screen holds and releases its own hold: a closing screen never releases the hold of a
    // newer screen on the same route.
    bool isQuiet(const QString &route) const;
    // Whether the idle timer does nothing on the route whatever holds it: an Idle::Quiet or an
    // Idle::QuietWhileHeld route.
    static bool mayBeQuiet(const QString &route);
    void setHeldQuiet(const QString &route, const void *holder, bool held);
    // Called with the route when the last hold on it ends (the frame re-arms its timer).
    void setOnHoldEnded(std::function<void(const QString &route)> onEnded) { m_onHoldEnded = std::move(onEnded); }

    // While a screen places a cash order (the kitchen, the hold, the reload and the receipt), the
    // time-out does nothing on any route: a slow POS server must not see the order it is holding
    // and printing voided. Each placing screen holds and releases its own hold.
    void setPlacing(const void *holder, bool placing);
    bool placing() const { return !m_placing.isEmpty(); }

    // While an order is handed over to the counter (printed, the guest told where to pay), or left
    // as the POS server voided it (the voided order's dialog), the time-out runs this in place of
    // the route's action, so the order is never voided by it, and no route is quiet, so the kiosk
    // never stays on the dialog. The run or clearHandOver ends it.
    void setHandOver(Action action);
    void clearHandOver() { m_handOver = nullptr; }
    bool handingOver() const { return bool(m_handOver); }

    // Runs the hand-over when there is one, else the route's action when it has one.
    QCoro::Task<> run(const QString &route);

private:
    QHash<QString, Action> m_actions;
    QList<std::pair<QString, const void *>> m_held;
    std::function<void(const QString &)> m_onHoldEnded;
    QList<const void *> m_placing;
    Action m_handOver;
};
