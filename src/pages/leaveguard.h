#pragma once

// One move away from a screen per stay on top.
//
// The tap that moves the kiosk on (a push over the screen, or a pop-and-push in its place) marks the
// screen as left, so a second tap that arrives before the next screen covers it does nothing. A
// screen pushed over stays alive beneath; when its route is the top route again (the guest came
// back to it with a plain back), the mark is cleared and the screen takes taps again.

#include <QMetaObject>
#include <QObject>

class LeaveGuard : public QObject
{
    Q_OBJECT
public:
    explicit LeaveGuard(QObject *parent = nullptr);
    ~LeaveGuard() override;

    // The route the screen is drawn on (its page's routeId); 0 while unknown.
    void setRouteId(int id);
    int routeId() const { return m_routeId; }

    // Marks the screen as left; false when it already was (the tap does nothing).
    bool leave();
    bool left() const { return m_left; }

private:
    void stackChanged();

    int m_routeId = 0;
    bool m_left = false;
    QMetaObject::Connection m_watch;
};
