#pragma once

// The card screen ("/ccProcessing"): the sale on the store's terminal starts as soon as the screen
// is shown. An approved sale goes on to the signature; a failed one shows its message and waits for
// "back" (to a fresh tip screen) or "try again". The failure count rises with every failed sale and
// with every "try again", so the third failed sale of one visit ends the card payment: the order is
// printed, the guest is sent to the counter, and after "ok" the order is unlocked and the kiosk
// returns to "/" in English. A sale whose outcome the kiosk cannot know (no reply, a server error,
// a reply cut off or unreadable) may have charged the card: it is never tried again, and the order goes to the
// counter at once, the guest told not to pay again (PaymentEnd::unconfirmed).
//
// The idle timer leaves the screen alone only while a sale is in flight. A guest who walks away
// from a failed sale is asked like on any other screen, and the time-out voids the order.

#include "route/screentable.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <QString>
#include <QUrl>

#include <QCoroTask>

class CcProcessingPageState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool processing READ processing NOTIFY processingChanged)
    Q_PROPERTY(int failureCount READ failureCount NOTIFY processingChanged)
    Q_PROPERTY(double bannerTotal READ bannerTotal CONSTANT)
public:
    static inline const QUrl kFailureDialog = Screens::qmlUrl(u"dialogs/CardFailureDialog.qml");
    static constexpr auto kSwitchToCashLog = "Credit card payment failed change to cash payment automatically";

    explicit CcProcessingPageState(QObject *parent = nullptr);
    ~CcProcessingPageState() override;

    bool processing() const { return m_processing; }
    int failureCount() const { return m_failureCount; }
    // What the order has left to pay, the card surcharge and the stored tip.
    double bannerTotal() const;

    // The first sale; QML calls it once the page is shown.
    Q_INVOKABLE void start();
    Q_INVOKABLE void tryAgainClick();
    Q_INVOKABLE void backClick();

    QCoro::Task<> swipeCreditCard();

signals:
    void processingChanged();

private:
    void setProcessing(bool processing);
    // The sale is over and the guest leaves the screen (the idle hold stays until the route goes).
    void leave();
    void holdIdle(bool held);
    // The order printed and handed to the counter, the guest told where to pay.
    QCoro::Task<> sendToCounter();
    // A sale that failed (or could not start): counted, and told in the failure dialog, or after
    // the third the counter.
    void failedSale(const QString &message);

    int m_failureCount = 0;
    bool m_processing = true;
    bool m_started = false;
    bool m_left = false;
};
