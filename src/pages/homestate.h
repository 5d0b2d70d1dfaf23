#pragma once

// The login check (`Home`), shown for "/" and every name without a screen of its own.
//
// A kiosk with a stored branch reloads the store's settings when a local server is stored, then
// shows the attract screen through the second route table ("/" there), removing every other route;
// the load's failures are the loader's to report, and the check goes on regardless. A kiosk
// without a branch goes to the staff login ("/login", a named push, so it is recorded). Either
// navigation happens after the current build, never inside it.

#include <QObject>

#include <QCoroTask>
#include <QtQml/qqmlregistration.h>

class HomeState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
public:
    explicit HomeState(QObject *parent = nullptr);

    // Starts the check; QML calls it once the page is built.
    Q_INVOKABLE void checkLogin();
    QCoro::Task<> runCheck();

signals:
    void checkFinished();
};
