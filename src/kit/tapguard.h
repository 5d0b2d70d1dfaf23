#pragma once

// A screen or dialog that has just appeared takes no tap for a moment. A guest's double tap, or a
// finger that bounces, on a control that brings up the next screen would otherwise act a second
// time on whatever that screen has at the same place: a size chosen, a tip chosen, the receipt's
// e-mail entry opened.
//
// The guard lies over the whole route or dialog. Its moment starts whenever it becomes able to take
// a tap (shown and enabled): a route pushed, a route uncovered as the route above it leaves, a
// dialog a page draws when its state's flag shows it. A press during the moment is the guard's
// whole: its moves and its release too, even when they come after the moment, so no control beneath
// sees half a tap and no list beneath is dragged. A press that began before the moment is not the
// guard's: its release goes on to the control that has it. After the moment every press goes
// through to what lies beneath. The moment runs on the kiosk's clock.
//
//     TapGuard { anchors.fill: parent; enabled: route.onTop }

#include "core/clock.h"

#include <QQuickItem>

#include <chrono>

class TapGuard : public QQuickItem
{
    Q_OBJECT
public:
    // One value for every route and dialog: longer than the gap between the taps of a double tap
    // (a bounce comes 60-80 ms after the first), as long as a page's entry, and shorter than any
    // guest takes to look at a new screen and reach for it.
    static constexpr std::chrono::milliseconds kMoment{300};

    explicit TapGuard(QQuickItem *parent = nullptr);

    // Whether the moment runs, and how much of it is left.
    bool holding() const { return m_moment.isActive(); }
    std::chrono::milliseconds remaining() const { return m_moment.remainingTime(); }

protected:
    void componentComplete() override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseUngrabEvent() override;

private:
    void followAbility();

    KioskTimer m_moment;
    bool m_able = false;
    bool m_pressed = false; // a press the guard took, until its release
};
