#pragma once

// A screen or dialog that has just appeared takes no tap for a moment. A guest's double tap, or a
// finger that bounces, on a control that brings up the next screen would otherwise act a second
// time on whatever that screen has at the same place: a size chosen, a tip chosen, the receipt's
// e-mail entry opened.
//
// The guard lies over the whole route or dialog. Its moment starts whenever it becomes able to take
// a tap (shown and enabled): a route pushed, a route uncovered as the route above it leaves, a
// dialog a page draws when its state's flag shows it; and whenever what lies beneath it is
// replaced in place (rearm(): a wizard's next step, a list moved up under a removed line). A press
// during the moment is the guard's whole: its moves and its release too, even when they come after
// the moment, so no control beneath sees half a tap and no list beneath is dragged. A press that
// began before the moment is not the guard's: its release goes on to the control that has it.
// After the moment every press goes through to what lies beneath. The moment runs on the kiosk's
// clock.
//
// A press is also the guard's when the finger came down within the moment of the tap that brought
// the change (by the input events' own time stamps), however late the kiosk reads it: a kiosk busy
// drawing the new screen (a fresh start's first frames, a loaded machine) may read the second tap
// of a double tap only after the moment has run out on its clock. Only a tap a control took can
// have brought a change: one on a barrier beside a dialog (an item with `tapBarrier` true), or one
// a guard took, acted on nothing, and a guard that comes up after it takes the guest's next tap as
// a tap of its own.
//
//     TapGuard { anchors.fill: parent; enabled: route.onTop }

#include "core/clock.h"

#include <QQuickItem>

#include <chrono>
#include <optional>

class TapGuard : public QQuickItem
{
    Q_OBJECT
public:
    // One value for every route and dialog: longer than the gap between the taps of a double tap
    // (a bounce comes 60-80 ms after the first), as long as a page's entry, and shorter than any
    // guest takes to look at a new screen and reach for it.
    static constexpr std::chrono::milliseconds kMoment{300};

    explicit TapGuard(QQuickItem *parent = nullptr);

    // What lies beneath was replaced where the guest's finger may be: the moment starts again, as
    // when the guard came to be shown. Nothing while the guard is not shown and enabled.
    Q_INVOKABLE void rearm();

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
    void startMoment();
    // Whether a press that came down at that time stamp belongs to the tap before the change.
    bool followsTheChangingTap(quint64 timestamp) const;

    KioskTimer m_moment;
    // The time stamp of the finger's lift that came last before the moment started.
    std::optional<quint64> m_changingTap;
    bool m_able = false;
    bool m_pressed = false; // a press the guard took, until its release
};
