#pragma once

// Sees every touch of the window (a tap, a finger touching down or moving) and lets it through to
// the screens. The idle timer restarts on each.

#include <QObject>

class TouchWatcher : public QObject
{
    Q_OBJECT
public:
    // Watches the given object's events (the window).
    explicit TouchWatcher(QObject *watched, QObject *parent = nullptr);

signals:
    void touched();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
