#pragma once

// The new-order button of the payment screens (`NewOrderButton`): after the guest confirms
// (menu.deleteWholeOrder, keyed by dialogNavigatorKey), the kiosk returns at once to "/" in English
// and the order is voided ("Customer left") and unlocked in the background. "no" or a tap beside
// the dialog does nothing; "yes" acts once.

#include <QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class NewOrderButtonState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
public:
    explicit NewOrderButtonState(QObject *parent = nullptr);

    // `_newOrderClick`: opens the dialog and, on "yes", starts over.
    Q_INVOKABLE void newOrderClick();
    QCoro::Task<> askAndStartOver();

    // What "yes" runs: log, "/" with every other route removed, English, then the void.
    static void startOver();

    int dialogRouteId() const { return m_dialogId; }

private:
    int m_dialogId = 0;
};
