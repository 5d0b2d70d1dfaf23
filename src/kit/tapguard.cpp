#include "tapguard.h"

#include <QCoreApplication>
#include <QMouseEvent>

namespace {

// What the guards need to know of the taps the application reads, seen once as the window receives
// each event, before it reaches an item.
class TapWatch : public QObject
{
public:
    static TapWatch &instance()
    {
        static TapWatch *watch = [] {
            auto *w = new TapWatch; // lives as long as the application
            QCoreApplication::instance()->installEventFilter(w);
            return w;
        }();
        return *watch;
    }

    // The time stamp of the last lift of a finger (or of the mouse's button), in the input events'
    // own time, of a tap that may have brought a change about: one a control took. A tap that fell
    // on a barrier beside a dialog, or that a guard took, acted on nothing and counts for nothing.
    std::optional<quint64> lastLift;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        // The press's taker still holds its grab as the lift comes.
        if ((type == QEvent::MouseButtonRelease || type == QEvent::TouchEnd) && watched->isWindowType()) {
            auto *lift = static_cast<QPointerEvent *>(event);
            if (lift->pointCount() > 0 && !actedOnNothing(lift->exclusiveGrabber(lift->point(0))))
                lastLift = lift->timestamp();
        }
        return false;
    }

private:
    static bool actedOnNothing(const QObject *taker)
    {
        return qobject_cast<const TapGuard *>(taker) || (taker && taker->property("tapBarrier").toBool());
    }
};

} // namespace

TapGuard::TapGuard(QQuickItem *parent) : QQuickItem(parent)
{
    // A touch screen's taps come as the mouse events Qt Quick makes of them, as to a MouseArea.
    setAcceptedMouseButtons(Qt::LeftButton);
    m_moment.setSingleShot(true);
    m_moment.setInterval(kMoment);
    TapWatch::instance(); // watching from the first guard on
}

void TapGuard::componentComplete()
{
    QQuickItem::componentComplete();
    followAbility();
}

void TapGuard::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemVisibleHasChanged || change == ItemEnabledHasChanged)
        followAbility();
}

void TapGuard::followAbility()
{
    if (!isComponentComplete())
        return;
    // Both are the effective values: a route covered by a page, or a page-drawn dialog hidden with
    // its page, turns the guard off as well.
    const bool able = isVisible() && isEnabled();
    if (able == m_able)
        return;
    m_able = able;
    if (able)
        startMoment();
    else
        m_moment.stop();
}

void TapGuard::rearm()
{
    if (m_able)
        startMoment();
}

void TapGuard::startMoment()
{
    m_changingTap = TapWatch::instance().lastLift;
    m_moment.start();
}

bool TapGuard::followsTheChangingTap(quint64 timestamp) const
{
    return m_changingTap && timestamp >= *m_changingTap
           && timestamp - *m_changingTap < quint64(kMoment.count());
}

void TapGuard::mousePressEvent(QMouseEvent *event)
{
    // Accepting the press makes the guard its grabber, so the moves and the release come here too.
    m_pressed = holding() || followsTheChangingTap(event->timestamp());
    event->setAccepted(m_pressed);
}

void TapGuard::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second press of a double tap comes again as a double click: it belongs with that press.
    event->setAccepted(m_pressed);
}

void TapGuard::mouseMoveEvent(QMouseEvent *event)
{
    event->setAccepted(m_pressed);
}

void TapGuard::mouseReleaseEvent(QMouseEvent *event)
{
    event->setAccepted(m_pressed);
    m_pressed = false;
}

void TapGuard::mouseUngrabEvent()
{
    m_pressed = false;
}
