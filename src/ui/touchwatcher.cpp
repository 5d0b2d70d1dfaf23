/*
 * Turns presses, touches and drags on a watched object into one signal, through an event filter
 * that consumes nothing.
 */
#include "touchwatcher.h"

#include <QMouseEvent>

TouchWatcher::TouchWatcher(QObject *watched, QObject *parent) : QObject(parent)
{
    watched->installEventFilter(this);
}

bool TouchWatcher::eventFilter(QObject *, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
        emit touched();
        break;
    case QEvent::MouseMove:
        // A move with no button held is mere hovering and does not count.
        if (static_cast<QMouseEvent *>(event)->buttons() != Qt::NoButton)
            emit touched();
        break;
    default:
        break;
    }
    return false;
}
