#include "tapguard.h"

#include <QMouseEvent>

TapGuard::TapGuard(QQuickItem *parent) : QQuickItem(parent)
{
    // A touch screen's taps come as the mouse events Qt Quick makes of them, as to a MouseArea.
    setAcceptedMouseButtons(Qt::LeftButton);
    m_moment.setSingleShot(true);
    m_moment.setInterval(kMoment);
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
        m_moment.start();
    else
        m_moment.stop();
}

void TapGuard::mousePressEvent(QMouseEvent *event)
{
    // Accepting the press makes the guard its grabber, so the moves and the release come here too.
    m_pressed = holding();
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
