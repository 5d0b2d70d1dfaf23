#pragma once

// The QR-code wallet payment screen ("/qrcodePay"). The guest holds the wallet's payment code under
// the barcode scanner, which types it into the screen's hidden field and ends it with Return; the
// screen pays the current order with it and shows the attempt in its processing dialog.
//
// Timers, all on KioskTimer:
// - idle: 30 seconds after the screen opens (or after "tryAgain", or after a failed attempt that
//   nobody answers) the countdown notice shows 60 and counts down once a second; a touch sets it
//   back to 60 but does not hide it. The tick after 0 (91 seconds without a touch) is inactivity:
//   unless the payment went through, the order is voided ("Customer left") and unlocked, any dialog
//   closes and the kiosk returns to "/" in English. No countdown runs while a payment is under way.
// - cancel: 15 seconds after a scan the dialog offers "cancel", but only once this attempt's pay
//   reply (its transaction) is known; an earlier attempt's transaction is forgotten at each scan.
// - success: the success state shows for 3 seconds, then "/receipt" opens above this screen.
// A payment whose outcome is unknown (the wallet may have been charged) ends none of these ways: the
// order is printed and the guest sent to the counter and told not to pay again
// (PaymentEnd::unconfirmed); the screen's timers stop and nothing here voids the order. Nor does a
// payment the POS server took whose order has more left to pay: the guest is told both amounts and
// sent to the counter (PaymentEnd::balanceLeft).
//
// The wallet's pay first reads the order from the POS server (CartProvider::payHeldOrder): an order
// that is not one to pay is met as on every payment screen (PaymentHaltReaction: changed, back to
// a fresh tip screen; not read, told, and the scanner waits again; refused, start over or the
// counter; nothing left to pay, never asked again). Nothing is asked of the wallet then.
//
// The banner shows what the wallet is charged: what the order has left to pay and the confirmed
// tip.
//
// The wallet itself is reached through a Wallet (by default the kiosk's CartProvider); tests
// install their own.

#include "records/orderApiV2.h"
#include "services/order/paymentprocessresult.h"

#include <QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <QPointer>

#include <functional>
#include <memory>

class KioskTimer;

class QrcodePayState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // What the wallet is charged (CartProvider::walletCharge), or the order's total without a tip.
    Q_PROPERTY(double totalAmount READ totalAmount CONSTANT)
    Q_PROPERTY(bool showCountdown READ showCountdown NOTIFY changed)
    Q_PROPERTY(int secondsLeft READ secondsLeft NOTIFY changed)
    Q_PROPERTY(bool dialogOpen READ dialogOpen NOTIFY changed)
    Q_PROPERTY(int paymentStatus READ paymentStatus NOTIFY changed)
    Q_PROPERTY(bool showCancel READ showCancel NOTIFY changed)
    Q_PROPERTY(bool helpOpen READ helpOpen NOTIFY changed)
public:
    // What the processing dialog shows.
    enum Status { Pending, Success, InvalidBarcode, Failed, Cancelled };
    Q_ENUM(Status)

    static constexpr std::chrono::milliseconds kIdleTime{30'000};
    static constexpr std::chrono::milliseconds kTick{1'000};
    static constexpr int kCountdownFrom = 60;
    static constexpr std::chrono::milliseconds kCancelAfter{15'000};
    static constexpr std::chrono::milliseconds kSuccessDelay{3'000};

    struct Wallet
    {
        // Pays the order with the scanned code; never fails (a failure is a result).
        std::function<QCoro::Task<PaymentProcessResult>(QString code, orderApiV2::Order order)> pay;
        // Cancels the transaction of the last pay reply; started, not awaited.
        std::function<void()> cancel;
        // Whether the last pay reply (its transaction) is known, and forgetting it.
        std::function<bool()> transactionKnown;
        std::function<void()> forgetTransaction;
    };
    // Replaces the wallet (tests); an empty one restores the kiosk's.
    static void setWallet(Wallet wallet);
    // Replaces the void of an abandoned order (tests); an empty one restores the kiosk's.
    static void setOrderVoider(std::function<void()> voider);

    explicit QrcodePayState(QObject *parent = nullptr);
    ~QrcodePayState() override;

    double totalAmount() const { return m_totalAmount; }
    bool showCountdown() const { return m_showCountdown; }
    int secondsLeft() const { return m_secondsLeft; }
    bool dialogOpen() const { return m_dialogOpen; }
    int paymentStatus() const { return m_status; }
    bool showCancel() const { return m_showCancel; }
    bool helpOpen() const { return m_helpOpen; }

    // The text the scanner field submitted.
    Q_INVOKABLE void scan(const QString &code);
    // A tap or a drag anywhere on the screen.
    Q_INVOKABLE void touch();
    Q_INVOKABLE void backClick();
    Q_INVOKABLE void helpClick();
    Q_INVOKABLE void closeHelp();
    Q_INVOKABLE void cancelClick();
    Q_INVOKABLE void tryAgain();

signals:
    void changed();
    // The scanner field takes the focus again and is cleared.
    void refocusScanner();

private:
    QCoro::Task<> process(QString code);
    void initializeIdleTimer();
    void startCountdown();
    void countdownTick();
    void cancelAllTimers();
    void cancelDue();
    void offerCancelWhenKnown();
    void handleInactivity();
    void finishSuccess();
    // A payment that did not start: the order read first was not the one the guest saw.
    void haltedBy(const PaymentProcessResult &result);

    double m_totalAmount = 0;
    bool m_showCountdown = false;
    int m_secondsLeft = kCountdownFrom;
    bool m_dialogOpen = false;
    Status m_status = Pending;
    bool m_showCancel = false;
    bool m_cancelUsed = false;
    bool m_helpOpen = false;
    bool m_paid = false;
    bool m_handedOver = false;
    int m_attempt = 0;

    KioskTimer *m_idleTimer;
    KioskTimer *m_countdownTimer;
    KioskTimer *m_cancelTimer;
    KioskTimer *m_cancelCheck;
    KioskTimer *m_successTimer;
};
