#pragma once

// The order being taken at the kiosk, and the only way the screens change it.
//
// The kiosk keeps no order of its own: every change is one request to the POS server's order
// service, and a reply of status 200 replaces the whole order; the line being edited is then found
// again in the new order by its id, and `changed` tells the screens to rebuild. Only the first
// seat's lines are ever read or changed.
//
// No operation throws into a screen: a refused change is logged with its operation's prefix and
// told to the guest, a failed request shows its message in a toast (through the message sink,
// messagesink.h), and operations that answer yes or no answer no. Operations are not serialised,
// and their replies may arrive in any order: a reply is taken only when no reply to a request sent
// after its own has been taken yet (see OrderReply). The screens await each operation before acting
// on its outcome.
//
// A change whose outcome is unknown (no reply in time, the connection lost after the request went
// out, a success that reads as no order) may still be applied by the POS server, late. The order is
// then in doubt: it is read back by its id until a read succeeds, and the screens show what the
// read returns (with a message when it differs from what they showed). A read does not end the
// matter: a POS server that was stopped may serve the read before the change it still holds. So
// every money step starts from a read of its own, made when it starts (checkBeforePayment()), and
// after money has moved the order the POS server answers decides what the guest is told.
//
// Only the guest's order is the guest's: a reply that names another order than the one held (a
// read, a change, the card record) is never taken; it counts as a reply that does not read.
//
// The money side (adjustment, amount due, tip, cash and card payments, the kitchen) is in the same
// class, further down, and in takingorderpayments.cpp; the card sale and the card record are done
// by CardSale and CardRecord.

#include "cardrecord.h"
#include "core/clock.h"
#include "paymentprocessresult.h"
#include "records/convert.h"
#include "records/localApi.h"
#include "records/orderApiV2.h"
#include "services/rest/apirequest.h"
#include "services/rest/cardterminalapi.h"
#include "services/store/tipselection.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

// One read of an order in doubt. Every step that waits for a read joins the one under way; it
// ends once, and keeps what it found for those that join it late.
class OrderReadBack : public QObject
{
    Q_OBJECT
public:
    bool done = false;
    int check = 0; // a TakingOrderProvider::OrderCheck

signals:
    void ended();
};

class TakingOrderProvider : public QObject
{
    Q_OBJECT
public:
    static TakingOrderProvider &instance();

    // ---- the order and the selection -----------------------------------------------------------

    // The current order as the order service last returned it. Before any reply it is the empty
    // order: order type "", every other field absent (its seat list too).
    const orderApiV2::Order &order() const { return m_order; }

    // The line being edited (set by addItem, and by the review screen before it opens a line), its
    // menu entry, and the combo line being edited inside it. The operations below find them again
    // in every reply.
    const std::optional<orderApiV2::OrderDetail> &selectedOrderDetails() const { return m_selectedOrderDetails; }
    void setSelectedOrderDetails(std::optional<orderApiV2::OrderDetail> line) { m_selectedOrderDetails = std::move(line); }
    const std::optional<localApi::MapperMenuMenuItem> &selectedMenuItem() const { return m_selectedMenuItem; }
    void setSelectedMenuItem(std::optional<localApi::MapperMenuMenuItem> entry) { m_selectedMenuItem = std::move(entry); }
    const std::optional<orderApiV2::ComboOrderDetail> &selectedComboDetail() const { return m_selectedComboDetail; }
    void setSelectedComboDetail(std::optional<orderApiV2::ComboOrderDetail> line) { m_selectedComboDetail = std::move(line); }

    // As last worked out by discountOrCharge() (the setters: tests, and a screen that restores them).
    double ccSurchargeAmount() const { return m_ccSurchargeAmount; }
    void setCcSurchargeAmount(double amount) { m_ccSurchargeAmount = amount; }
    double cashDiscountAmount() const { return m_cashDiscountAmount; }
    void setCashDiscountAmount(double amount) { m_cashDiscountAmount = amount; }

    // The terminal's reply to the last card sale; kept until the next sale, also when the sale
    // could not be recorded.
    const std::optional<PaymentResponseData> &ccPaymentResponse() const { return m_ccPaymentResponse; }

    // The first line of the first seat whose id is the selected line's id, or none.
    std::optional<orderApiV2::OrderDetail> getOrderDetail() const;

    // ---- line operations -----------------------------------------------------------------------

    // Opens a new order ("to go" or "stay"). The previous guest's order is forgotten first (the
    // order, the selection, the amounts and the terminal reply), and the screens are told, so
    // nothing of it is shown or sent again. Answers the order once the call is over: the opened
    // one, or the empty order when the order service refused or failed (hasOpenOrder() tells). A
    // refusal or a failure is logged with "create order -- "; telling the guest is the screens'
    // part (OrderStart). A reply that arrives after a newer opening has started is not taken.
    QCoro::Task<orderApiV2::Order> initOrder(QString orderType, QString customerId = QString(),
                                             QString customerName = QString(), QString customerPhone = QString());
    // Whether the kiosk holds an order the order service opened for this guest, and whether its
    // opening is still under way.
    bool hasOpenOrder() const { return m_opening == Opening::Open; }
    bool opening() const { return m_opening == Opening::InFlight; }
    // Waits for an opening under way (its call has the order service's time-out) and answers
    // whether an order is open. Answers at once when no opening is under way.
    QCoro::Task<bool> whenOpened();
    // Counts the openings; an opening's reply is taken only while the count is still its own.
    int openingNumber() const { return m_openingNumber; }
    // The guest waits this long for an opening. Its call listens for a late reply for the rest of
    // kOpeningReplyWindow: an order the POS server opens after the guest was told no order came of
    // it is voided (and unlocked while the kiosk has opened nothing since), so it does not stay
    // open on the server for ever.
    static constexpr std::chrono::milliseconds kOpeningGuestLimit{30'000};
    static constexpr std::chrono::milliseconds kOpeningReplyWindow{120'000};
    // Adds the item as a new line and selects it (the newest line of the first seat). The entry is
    // selected before the request, whatever its outcome. Answers the new line, or none.
    QCoro::Task<std::optional<orderApiV2::OrderDetail>> addItem(localApi::MapperMenuMenuItem menuItem, qint64 menuId);
    QCoro::Task<> setVariant(qint64 variantId);
    // Without a selected line these two send nothing.
    QCoro::Task<> setQuantity(qint64 quantity);
    QCoro::Task<> deleteItem();
    QCoro::Task<> setNote(QString note);

    // Toggles the modifier on the selected line. False without a request when the line has it and
    // the group allows the same option again (the quantity buttons handle that case).
    QCoro::Task<bool> setModifier(qint64 modifierId, bool allowSameOption);
    // op "add" raises the modifier's quantity by one, anything else lowers it; at 0 it is removed.
    QCoro::Task<> setModifierQty(qint64 modifierId, QString op);

    // Picks the combo item in its section of the selected line and selects the new combo line.
    // True when the combo line is in the reply.
    QCoro::Task<bool> addComboItem(localApi::ComboItem comboItem, std::optional<double> price);
    QCoro::Task<> deleteComboItem(localApi::ComboItem comboItem);
    QCoro::Task<> setComboItemVariant(localApi::ComboItemPrice price);
    // The combo option tiles: adds the modifier to the selected combo line, raises its quantity
    // (groups that allow the same option again) or removes it.
    QCoro::Task<bool> updateComboItemModifier(qint64 modifierId, bool allowSameOption);
    QCoro::Task<bool> removeComboItemModifier(qint64 modifierId);
    // As setModifierQty, on the selected combo line. True when the order service took the change.
    QCoro::Task<bool> setComboItemModifierQty(qint64 modifierId, QString op);

    struct PromoCodeResult
    {
        bool result = false;
        QString message;
    };
    // Applies the code, sent in upper case. On success the message is "Promotion code applied";
    // a refusal shows the server's text in a toast and answers it.
    QCoro::Task<PromoCodeResult> setPromoCode(QString code);
    QCoro::Task<bool> removePromoCode();

    // Asks the order service whether the order can go on (status 204). Any other answer shows the
    // server's "reason" in a toast in the centre.
    QCoro::Task<bool> isValidOrder();

    // ---- what a payment starts from -------------------------------------------------------------

    enum class OrderCheck {
        // The order held is the POS server's, as the screens showed it.
        Same,
        // The POS server's order differs from what the screens showed: it replaces the held one,
        // the screens follow and the guest is told ("orderUpdated").
        Updated,
        // The order could not be read (no answer, a reply that does not read or names another
        // order, a server error): what the POS server holds is unknown. lastReadFailure() says why.
        Unknown,
        // The POS server refused the read (a status 400 to 499, such as 404): it does not know the
        // order as the kiosk does, and reading again will not change that.
        Refused,
    };
    using PaymentCheck = ::PaymentCheck;

    // ---- amounts, tips and payments ------------------------------------------------------------

    struct Adjustment
    {
        enum class Kind { None, CardSurcharge, CashDiscount };
        QString name;
        double amount = 0;
        // What a screen needs to word it in the guest's language: which adjustment it is, and its
        // rate ("3.0%") when it is a percentage, else empty.
        Kind kind = Kind::None;
        QString rate;
    };
    // The card surcharge or cash discount of the store's tips setting for the current order, rounded
    // to cents; sets ccSurchargeAmount and cashDiscountAmount. No request.
    Adjustment discountOrCharge();
    // What the guest still owes: deposit minus paid for an "open" order with a deposit, else what
    // the order has left to pay (OrderBalance::due).
    double amountDue();
    // Stores the chosen tip (0 for none) under "tip"; the card sale and the wallet payment read it.
    void setTip(const TipSelection &selection);

    // A cash payment of a positive amount on an order that is not yet paid; false without a request
    // otherwise.
    QCoro::Task<bool> makePayment(double amount, bool toKitchen, PaymentCheck *check = nullptr);
    // Holds the order for payment at the counter, reloads and prints it and unlocks it (the kitchen
    // first when asked), once a read of the order has found it as shown (checkBeforePayment; the
    // check's outcome is left in `check`, when given). True when the hold succeeded, whatever
    // happens after it. A reload that finds the order changed by the time it was held tells the
    // guest ("orderUpdated"): the completion shows what the POS server holds.
    QCoro::Task<bool> makeCashPayment(bool toKitchen, PaymentCheck *check = nullptr);

    // One card sale on the payment terminal through the payment service, once a read of the order
    // has found it as shown (else nothing is sold: PaymentProcessResult::halt says why). Every
    // reply of the service counts as success; a failure answers one of three translated messages.
    static constexpr std::chrono::milliseconds kCardSendTimeout = CardTerminalApi::kSendTimeout;
    static constexpr std::chrono::milliseconds kCardReceiveTimeout = CardTerminalApi::kReceiveTimeout;
    QCoro::Task<PaymentProcessResult> makeCreditCardPayment();

    enum class CardCompletion {
        // Recorded, and the POS server's order has nothing left to pay: it went to the kitchen.
        Complete,
        // Recorded, but the POS server's order has more to pay than the card took (it changed after
        // the sale started): the guest pays the rest at the counter and is told both amounts.
        BalanceLeft,
        // The terminal approved the sale but the order service took no record of it after the
        // retry, or whether it took it cannot be known: the card was charged, so the guest must not
        // be told to pay again.
        ApprovedNotRecorded,
        // No sale to record: nothing was charged, and the order is not paid.
        Incomplete,
    };
    // After the signature (or with "" when the signature screen times out): records the sale (one
    // retry after 100 ms; a record whose outcome is unknown is sent again only when the order read
    // back does not hold it), sends an order with nothing left to pay to the kitchen and unlocks
    // the order.
    // One completion runs at a time: a call while one runs sends nothing and answers the running
    // one's outcome (the idle time-out of a signature screen whose confirm is still recording).
    static constexpr std::chrono::milliseconds kCardRecordRetryDelay = CardRecord::kRetryDelay;
    QCoro::Task<CardCompletion> completeCreditCardPayment(QString signature);
    bool completingCardPayment() const { return m_completingCard; }
    // What the last approved sale charged the card (its total with the tip); 0 without one.
    double cardCharged() const;

    // Locks the order and sends all its lines to the kitchen; logs the outcome and never fails. Does
    // not unlock. Also used by the wallet payment.
    static QCoro::Task<> sendToKitchen(orderApiV2::Order order);

    // Reads the current order back from the order service: a readable order replaces the held one
    // and the screens are told. False when it could not be read (logged after the prefix), also
    // when the reply names another order.
    QCoro::Task<bool> reloadOrder(QString logPrefix);

    // ---- an order in doubt ---------------------------------------------------------------------

    // Whether a change's outcome is unknown and the order has not been read since: the order held
    // may differ from the POS server's. While it is, the order is read back (kReadBackPause after a
    // read that failed, doubling up to kReadBackLongestPause) until a read succeeds.
    bool orderInDoubt() const { return m_doubtRaised != m_doubtCleared; }
    static constexpr std::chrono::milliseconds kReadBackPause{2'000};
    static constexpr std::chrono::milliseconds kReadBackLongestPause{16'000};

    // Before the guest goes on towards paying (the review's check-out): Same at once when the order
    // is not in doubt, else the outcome of a read of the order (one under way is joined, none is
    // sent twice).
    QCoro::Task<OrderCheck> confirmOrder();
    // Why the last read that did not answer an order failed, for the guest's message.
    CallFailure lastReadFailure() const { return m_lastReadFailure; }

    // What every money step (the payment method's amounts, the card sale, the wallet payment, the
    // cash hold) awaits before it starts: a read of the order made now, whatever the doubt (a read
    // under way, sent earlier, is not joined). Same when the POS server holds the order as shown;
    // otherwise nothing may be paid, and the reason is logged after the prefix.
    QCoro::Task<PaymentCheck> checkBeforePayment(QString logPrefix);
    // The guest's order is over (voided, handed to the counter, or its guest gone): nothing more
    // is read back for it and no message about it is shown. Every reply still on its way is stale,
    // a read or pause under way ends without effect, and no read of the order is sent any more (a
    // doubt is raised, a read-back or a money step's read asked for, in vain) until the next
    // guest's order is opened.
    void letGoOfOrder();
    // Whether the order held was let go: it is a previous guest's, and nothing is read for it.
    bool orderLetGo() const { return m_orderGuest != m_guest; }

    // Forgets the order, the selection, the amounts and the terminal reply (tests, and a fresh
    // start).
    void reset();

signals:
    // The order (and with it, possibly, the selection) was replaced.
    void changed();
    // An opening ended (opened or not).
    void openingEnded();
    // The running card completion ended; every caller that joined it answers this outcome.
    void cardCompletionFinished(TakingOrderProvider::CardCompletion outcome);

private:
    TakingOrderProvider() = default;
    // bench/bench_vieworder.cpp hands it order replies as a line operation's reply arrives.
    friend struct OrderReplyPath;

    // Replies are taken in the order their requests were sent. The order service handles requests
    // in the order they arrive, but each reply comes on its own connection and is read on a worker,
    // so a reply to an earlier request can arrive after the reply to a later one, with an older
    // order in it. So every request whose reply may replace the order takes the next ticket as it
    // is sent, and a reply whose ticket is older than that of the last reply taken is stale: it is
    // dropped (a log line after the operation's prefix; no toast, no `changed`) and its operation
    // ends as when nothing was replaced. reset() makes every reply still on its way stale.
    using Ticket = quint64;
    struct OrderReply : ApiResponse
    {
        Ticket ticket = 0;
    };
    Ticket nextTicket() { return ++m_ticketsIssued; }
    // Awaits a request just started whose reply may replace the order, with the ticket it took.
    QCoro::Task<OrderReply> ticketed(QCoro::Task<ApiResponse> request);
    // Whether a reply with this ticket is stale; a stale one is logged after the prefix.
    bool stale(Ticket ticket, const QString &logPrefix) const;
    // Replaces the order with one a reply brought, unless the reply is stale. True when replaced.
    // A reply that names another order than the one held is foreign: never taken (logged after the
    // prefix). An opening's reply, with no order held yet, names the order the guest gets.
    enum class Take { Taken, Stale, Foreign };
    Take takeOrder(orderApiV2::Order order, Ticket ticket, const QString &logPrefix);

    enum class Outcome { Replaced, Refused, Failed, Stale };
    // What taking an order came to, as an operation's outcome (another order's: Failed, and why).
    static Outcome outcomeOf(Take take, QString *error);
    // The one handling of an order-service reply to a line operation: a stale reply is dropped;
    // status 200 with an order (the record the second-version client read, or the first version's
    // JSON object) replaces the order; another status is logged with the prefix and told to the
    // guest; a failure, or a body that is no order, is toasted, and puts the order in doubt when the
    // change may have been applied all the same.
    Outcome takeReply(const OrderReply &reply, const QString &errorPrefix);
    // A change's outcome is unknown: the order is in doubt until a read that starts after now.
    void raiseDoubt(const QString &logPrefix);
    // One read of the order by its id (joined while one is under way, unless `fresh`); clears the
    // doubt raised before it was sent.
    QCoro::Task<OrderCheck> readBack(bool fresh = false);
    QCoro::Task<> runReadBack(std::shared_ptr<OrderReadBack> call);
    // Reads the order back, pausing between failed reads, while it stays in doubt for this guest.
    QCoro::Task<> readBackWhileInDoubt();
    // The opening's call, with its late reply; `number` is the opening's.
    QCoro::Task<> runOpening(int number, QString orderType, QString customerId, QString customerName,
                             QString customerPhone);
    // An order the POS server opened for an opening the kiosk had given up: voided, and unlocked
    // unless the kiosk has opened another order since.
    QCoro::Task<> voidAbandonedOpening(orderApiV2::Order order, int number);
    // The reply's body (a JSON object) as the order: Failed with the reason when it is no order.
    Outcome replaceOrder(const OrderReply &reply, const QString &logPrefix, QString *error);
    // After a reply replaced the order: the selected line found again, listeners notified.
    void afterLineReply();
    // The combo line again in the newly selected line, matched by section and menu item; an empty
    // combo line when none matches. False when the selected line itself is gone.
    bool refindComboDetail();
    // After a combo reply replaced the order: the line and the combo line found again, listeners
    // notified. False (with a toast) when the selected line is no longer in the order.
    bool afterComboReply();

    QCoro::Task<CardCompletion> runCardCompletion(QString signature);

    static orderApiV2::Order emptyOrder() { return {.orderType = QString("")}; }

    // Line and payment requests name no order: the order service applies them to the order this
    // kiosk opened last, which after a failed opening is the previous guest's. So they wait for an
    // opening under way and do not go after one that failed. (None: nothing opened since the
    // start or a reset; the screens always open an order before they change one.)
    enum class Opening { None, InFlight, Open, Failed };
    // After waiting for an opening under way: false when it failed (the prefix and "no open order"
    // are logged), else true.
    QCoro::Task<bool> requireOpenOrder(QString logPrefix);

    orderApiV2::Order m_order = emptyOrder();
    std::optional<orderApiV2::OrderDetail> m_selectedOrderDetails;
    std::optional<localApi::MapperMenuMenuItem> m_selectedMenuItem;
    std::optional<orderApiV2::ComboOrderDetail> m_selectedComboDetail;
    double m_ccSurchargeAmount = 0;
    double m_cashDiscountAmount = 0;
    std::optional<PaymentResponseData> m_ccPaymentResponse;
    Opening m_opening = Opening::None;
    int m_openingNumber = 0;
    Ticket m_ticketsIssued = 0;
    // The ticket of the last reply taken (after a reset: one no request holds).
    Ticket m_ticketTaken = 0;
    bool m_completingCard = false;

    // The doubt: raised once per unknown outcome, cleared up to the count a successful read
    // covered. The guest count changes with every reset and letting go, so that a read or a
    // pause of an order given up ends without effect.
    int m_doubtRaised = 0;
    int m_doubtCleared = 0;
    CallFailure m_lastReadFailure = CallFailure::None;
    int m_guest = 0;
    // The guest the order held belongs to (m_guest when it was opened).
    int m_orderGuest = 0;
    std::shared_ptr<OrderReadBack> m_readBack; // the read under way, if any
    bool m_readBackLooping = false;
    // The money steps reading the order now (checkBeforePayment): what their halt says, the guest
    // is told by it.
    int m_paymentChecks = 0;
    // The guest-facing limit of the opening under way.
    KioskTimer *m_openingLimit = nullptr;
};
