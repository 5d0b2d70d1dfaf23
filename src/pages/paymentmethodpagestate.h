#pragma once

// The payment method screen ("/paymentMethod"): card, cash and the two QR wallets, with the card
// surcharge or cash discount of the store's tips setting.
//
// Every rebuild (the screen's first build and every change of the current order) works the
// adjustment out again through TakingOrderProvider::discountOrCharge before the tile amounts are
// read, so they always match the current order. Each build reads the order from the POS server
// first (busy meanwhile, the tiles take no tap): an order that changed is shown with the
// "orderUpdated" toast, one that cannot be read is told, and one the server refuses to read
// leaves the guest the choice of starting over or the counter. The cash tile places the order as a cash order
// behind the blocking "loading..." overlay, with the idle time-out held off meanwhile (a slow POS
// server must not see the order it holds voided); when that fails, the order is printed and the guest is
// sent to the counter with the order's sequence number.
//
// One tap, one action: a second tap on a tile, or on back, while the first is still being acted on
// is ignored; once the guest is back on this screen (a plain back from the tip screen or the order
// review above it), it takes taps again.

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <QString>
#include <QVariantMap>

#include <QCoroTask>

#include "kit/busysign.h"
#include "services/order/takingorderprovider.h"
#include "leaveguard.h"

class PaymentMethodPageState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double total READ total NOTIFY rebuilt)
    Q_PROPERTY(bool acceptCash READ acceptCash NOTIFY rebuilt)
    Q_PROPERTY(bool acceptWallet READ acceptWallet NOTIFY rebuilt)
    Q_PROPERTY(int columns READ columns NOTIFY rebuilt)
    Q_PROPERTY(int gridWidth READ gridWidth NOTIFY rebuilt)
    Q_PROPERTY(bool adjustmentShown READ adjustmentShown NOTIFY rebuilt)
    Q_PROPERTY(QString adjustmentText READ adjustmentText NOTIFY rebuilt)
    Q_PROPERTY(QString cardAmountText READ cardAmountText NOTIFY rebuilt)
    Q_PROPERTY(QString cashAmountText READ cashAmountText NOTIFY rebuilt)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    // The order is being read back and the wait has lasted a moment: the busy ring shows.
    Q_PROPERTY(bool waiting READ waiting NOTIFY waitingChanged)
    // The route the screen is drawn on, set by the page.
    Q_PROPERTY(int routeId READ routeId WRITE setRouteId NOTIFY routeIdChanged)
public:
    // The overlay's text while a cash order is placed.
    static constexpr auto kLoadingKey = "loading";

    explicit PaymentMethodPageState(QObject *parent = nullptr);

    double total() const { return m_total; }
    bool acceptCash() const { return m_acceptCash; }
    bool acceptWallet() const { return m_acceptWallet; }
    // 2 columns in a 700-point grid with cash, else 3 as wide as the screen.
    int columns() const { return m_acceptCash ? 2 : 3; }
    int gridWidth() const { return m_acceptCash ? 700 : 1080; }
    // Type 0 (card surcharge) and 1 (cash discount) apply; 2 or none do not.
    bool adjustmentShown() const { return m_adjustmentShown; }
    QString adjustmentText() const { return m_adjustmentText; }
    QString cardAmountText() const { return m_cardAmountText; }
    QString cashAmountText() const { return m_cashAmountText; }
    bool busy() const { return m_busy; }
    bool waiting() const { return m_waiting.shown(); }
    int routeId() const { return m_leave.routeId(); }
    void setRouteId(int id);

    // Reads the settings and the order again and works the adjustment out.
    Q_INVOKABLE void rebuild();

    Q_INVOKABLE void creditCardClick();
    Q_INVOKABLE void qrcodeClick();
    Q_INVOKABLE void cashPaymentClick();
    Q_INVOKABLE void backClick();

    QCoro::Task<> cashPayment();
    // Reads the order before its amounts take a tap (busy meanwhile).
    QCoro::Task<> confirmAmounts();

signals:
    void rebuilt();
    void busyChanged();
    void waitingChanged();
    void routeIdChanged();

private:
    void setBusy(bool busy);
    // A cash order is being placed: busy, and back takes no tap either.
    void setPlacing(bool placing);
    // What the guest is told when the order read was not the order shown.
    void haltedBy(const PaymentCheck &check);
    void openTipInput(const QString &paymentType);

    double m_total = 0;
    bool m_acceptCash = false;
    bool m_acceptWallet = false;
    bool m_adjustmentShown = false;
    QString m_adjustmentText;
    QString m_cardAmountText;
    QString m_cashAmountText;
    bool m_busy = false;
    bool m_placing = false;
    LeaveGuard m_leave;
    BusySign m_waiting;
};
