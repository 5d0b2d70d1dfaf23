#pragma once

// How the payment screens end an order, and the two completion screens ("/cashPaymentComplete",
// "/ccPaymentComplete").
//
// Every end of an order leaves the kiosk on "/" with every other route removed and in English. When
// a payment cannot be completed at the kiosk the order is printed for the counter, the guest is told
// where to go (the pay-at-the-counter dialog, or the charged-card dialog when the terminal took the
// money but the sale could not be recorded or when the payment's outcome is unknown), and after "ok"
// the order is unlocked before the return, so the counter can take it over.

#include "records/orderApiV2.h"
#include "route/screentable.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <optional>

class Navigator;

namespace PaymentEnd {

inline const QUrl kCardChargedDialog = Screens::qmlUrl(u"dialogs/CardChargedDialog.qml");
inline const QUrl kOrderNotConfirmedDialog = Screens::qmlUrl(u"dialogs/OrderNotConfirmedDialog.qml");

// "/" with every other route removed, then the kiosk in English.
void backToStart(Navigator &navigator);

// The printed order and the pay-at-the-counter dialog with this number; after its "ok" the order is
// unlocked (started, not awaited) and the kiosk goes back to the start. While the dialog shows, an
// idle time-out does the same without asking (IdleActions::setHandOver): the order the counter is
// to take is never voided, and the kiosk does not stay on the dialog.
QCoro::Task<> sendToCounter(Navigator &navigator, orderApiV2::Order order, QString number);

// The same after a money step that did not start because the kiosk's disk did not answer in time:
// the dialog says nothing was charged and asks the guest to pay at the counter with the number.
QCoro::Task<> notStarted(Navigator &navigator, orderApiV2::Order order);

// The same after a card sale that was charged but could not be recorded: the dialog says the card
// was charged and asks the guest to show the receipt at the counter.
QCoro::Task<> chargedNotRecorded(Navigator &navigator, orderApiV2::Order order);

// The same after a payment whose outcome the kiosk cannot know (a card sale or a wallet pay that may
// have reached its peer without a readable answer): the dialog says the payment could not be
// confirmed and asks the guest to see the counter with the order's number and not to pay again,
// since the money may already have been taken.
QCoro::Task<> unconfirmed(Navigator &navigator, orderApiV2::Order order);

// The same after a payment the POS server took whose order has more left to pay (it changed after
// the payment was asked for): the dialog says what was received and what is left (`left`, by the
// POS server's word; its order's balance when not given), and sends the guest to the counter with
// the order's number. The order is not voided: the staff find it, and the log line of the payment.
QCoro::Task<> balanceLeft(Navigator &navigator, orderApiV2::Order order, double charged,
                          std::optional<double> left = std::nullopt);

// A money step found the POS server's order with nothing left to pay: the guest is never asked to
// pay again. An order the server calls paid or closed goes on to the receipt choice (told in a
// toast, unlocked; its kitchen is whoever paid it); any other (a balance of nothing on an order
// still open) is the counter's to make sense of: printed, the dialog in its already-paid wording
// with the number, then as after every hand-over.
QCoro::Task<> alreadyPaid(Navigator &navigator, orderApiV2::Order order);

// Why an order cannot be paid at the kiosk, as the order-not-confirmed dialog tells it.
enum class NotPayable {
    // The POS server refused to read it (it does not know it as the kiosk does).
    NotConfirmed,
    // The POS server holds it voided or cancelled.
    Voided,
    // Nothing is on it to pay and nothing was paid (every line taken off).
    NothingToPay,
};

// The order read before money moved cannot be paid here (`why`): the guest is told, with the
// order's number, and either starts over or takes the number to the counter; either way the kiosk
// goes back to the start. Starting over voids the order, unless it is void already; the counter
// leaves it unvoided and unlocked for the staff, printed only when the POS server would not read it
// (the staff then have the order on paper; a void or empty order is no bill to print). Left alone,
// on any screen, the dialog ends as the counter's choice does (IdleActions::setHandOver: printed when
// so, unlocked, back to the start without asking, once): the idle time-out never voids the order.
QCoro::Task<> orderNotPayable(Navigator &navigator, orderApiV2::Order order, NotPayable why);

// Holds the idle time-out off while a screen places a cash order (IdleActions::setPlacing), from
// its making to release() or its end. On release the idle timer runs again when it ran out
// meanwhile, so a guest who walks away from what follows is still asked.
class PlacingHold
{
public:
    PlacingHold();
    ~PlacingHold() { release(); }
    PlacingHold(const PlacingHold &) = delete;
    PlacingHold &operator=(const PlacingHold &) = delete;
    void release();

private:
    bool m_held = false;
};

// Holds the idle timer quiet on the route while `holder` runs a payment step (the sale, the
// completion), or lets go of it. Letting go with `rearm` restarts a timer that ran out meanwhile (it
// did nothing then), so a guest who walks away afterwards is asked after a full minute.
void holdIdle(const QString &route, const void *holder, bool held, bool rearm);

// The order's number as the screens show it ("" when the order has none).
QString orderNumber(const orderApiV2::Order &order);
QString sequenceNumber(const orderApiV2::Order &order);

} // namespace PaymentEnd

// Both completion screens: the order number, the cash screen's amount to pay, and "done".
class PaymentCompletePageState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString orderNumber READ orderNumber NOTIFY orderChanged)
    Q_PROPERTY(double cashTotal READ cashTotal NOTIFY orderChanged)
public:
    explicit PaymentCompletePageState(QObject *parent = nullptr);

    QString orderNumber() const;
    // What the guest pays at the counter: what the current order has left to pay less its cash
    // discount, as the payment method's cash tile shows it (worked out again whenever the order
    // changes, so it never is an earlier order's).
    double cashTotal() const;

    Q_INVOKABLE void doneClick();

signals:
    void orderChanged();
};
