#pragma once

// The POS server's order service (port 5000) as the simulator plays it: the store's data, the
// terminal registration, the log, and orders that the order calls change.
//
// An order belongs to the terminal that opened it (the "pos_id" header); the calls that name no
// order (add an item, validity, hold, unlock, kitchen, promotion code) work on that terminal's
// current order: the one it opened or locked last. Every change answers the whole order, with
// totals worked out again from the store's prices and taxes.

#include "simhttp.h"
#include "storecatalogue.h"

#include "records/orderApiV2.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <variant>

namespace possim {

// Promotion codes the order service takes; any other code is refused.
struct PromotionCode
{
    QString code;
    QString name;
    double rate = 0; // percent of the order's items, or
    double amount = 0; // a fixed amount, never more than the items
};
const QList<PromotionCode> &promotionCodes();

class OrderService
{
public:
    OrderService(const StoreCatalogue &store, QString pictureBase);

    SimReply handle(const SimRequest &request);

    // Called with every line the kiosk writes to the POS server's log ("info" or "error").
    std::function<void(const QString &level, const QString &line)> onKioskLog;

    // Every order answered lists each seat's lines newest first (the reverse of the order they
    // were added in), as a POS server that sorts them so does; the orders kept are unchanged.
    void setLinesNewestFirst(bool newestFirst) { m_linesNewestFirst = newestFirst; }
    bool linesNewestFirst() const { return m_linesNewestFirst; }

    // What tests and the other services look at and change.
    const orderApiV2::Order *order(const QString &id) const;
    QStringList orderIds() const; // in the order they were opened
    QString currentOrderOf(const QString &pos) const;
    // The terminal that holds the order's lock, or nothing.
    std::optional<QString> lockOf(const QString &id) const;
    // A wallet payment the relay approved for the order (the order's total plus the tip).
    void recordWalletPayment(const QString &orderId, double amount, const QString &transactionId);
    // The "other-order" fault's answer: another terminal's order instead of the one in `answered`
    // (an order reply's body). The most recent order of another terminal, or, when there is none,
    // a new one of terminal "other-terminal" holding each line twice as often.
    SimReply anotherOrderThan(const QByteArray &answered);
    // The "voided-behind" fault: the order the request concerns (named in its path or its
    // "order_id", else its terminal's current order) voided as the staff do at the POS server, its
    // lines and balance as they were. Answers the order's id, or nothing when no open order was
    // voided.
    std::optional<QString> voidBehind(const SimRequest &request);
    // The "balance-zero-until-paid" fault's answer: `answered` (an order reply) with
    // "balanceAmount" 0 when nothing is paid on the order; any other reply as it is.
    static SimReply withBalanceZeroUntilPaid(const SimReply &answered);

private:
    struct Entry
    {
        orderApiV2::Order order;
        QString pos; // the terminal that opened it
        std::optional<QString> lockedBy;
        QString promotion; // the applied code
    };

    // A failed call: a status and a text the kiosk logs.
    struct Failure
    {
        int status;
        QString message;
    };
    template<class T>
    using Result = std::variant<T, Failure>;

    SimReply dataCall(const SimRequest &r);
    SimReply registerTerminal(const SimRequest &r);
    SimReply log(const SimRequest &r, const QString &level);
    SimReply openOrder(const SimRequest &r);
    SimReply getOrder(const QString &id);
    SimReply validity(const SimRequest &r);
    SimReply hold(const SimRequest &r, Entry &entry);
    SimReply lock(const SimRequest &r, const QString &id);
    SimReply unlock(const SimRequest &r);
    SimReply voidOrder(const SimRequest &r);
    SimReply addItem(const SimRequest &r, Entry &entry);
    SimReply deleteLines(const SimRequest &r);
    SimReply setNote(const SimRequest &r, Entry &entry, orderApiV2::OrderDetail &line);
    SimReply setQuantity(const SimRequest &r, Entry &entry, orderApiV2::OrderDetail &line);
    SimReply setVariant(const SimRequest &r, Entry &entry, orderApiV2::OrderDetail &line);
    SimReply sendToKitchen(const SimRequest &r);
    SimReply toggleModifier(const SimRequest &r);
    SimReply setModifierQuantity(const SimRequest &r);
    SimReply deleteModifier(const SimRequest &r);
    SimReply addComboLine(const SimRequest &r, Entry &entry, orderApiV2::OrderDetail &line);
    SimReply deleteComboLine(const SimRequest &r, Entry &entry, orderApiV2::OrderDetail &line);
    SimReply setComboVariant(const SimRequest &r);
    SimReply addComboModifier(const SimRequest &r);
    SimReply applyPromotion(const SimRequest &r, Entry &entry);
    SimReply removePromotion(const SimRequest &r, Entry &entry);
    SimReply deleteItems(const SimRequest &r);
    SimReply recordCardPayment(const SimRequest &r);

    // The terminal's current order, open for changes.
    Result<Entry *> currentOpenOrder(const SimRequest &r);
    // The order line with that id, in an order open for changes.
    Result<std::pair<Entry *, orderApiV2::OrderDetail *>> openLine(const QString &detailId);
    // A call on the terminal's current order, and one on the line of the request's "detail_id":
    // each runs on what it changes, or the request is answered with why there is none.
    using OrderCall = SimReply (OrderService::*)(const SimRequest &, Entry &);
    using LineCall = SimReply (OrderService::*)(const SimRequest &, Entry &, orderApiV2::OrderDetail &);
    SimReply onCurrentOrder(const SimRequest &r, OrderCall call);
    SimReply onLine(const SimRequest &r, LineCall call);
    // The combo line with that id, in an order open for changes.
    Result<std::pair<Entry *, orderApiV2::ComboOrderDetail *>> openComboLine(const QString &comboId);
    // The line or combo line (isCombo) that owns modifiers, its item, and its modifier list.
    struct ModifierOwner
    {
        Entry *entry = nullptr;
        const localApi::MenuItem *item = nullptr;
        rec::List<orderApiV2::ModifierDetail> *modifiers = nullptr;
        QString id;
    };
    Result<ModifierOwner> modifierOwner(const QString &detailId, bool isCombo);
    // The owner named by a request's "detail_id" and "is_combo" (which must be given).
    Result<ModifierOwner> modifierOwner(const SimRequest &r);
    std::optional<Failure> addModifier(ModifierOwner &owner, qint64 modifierId, qint64 quantity);
    // Takes the combo line `comboId` out of the order line.
    static std::optional<Failure> removeComboLine(orderApiV2::OrderDetail &line, const QString &comboId);
    // Gives an order line or a combo line the size the request's "variant_id" names, when its item
    // comes in that size.
    template<class Line>
    std::optional<Failure> takeSize(const SimRequest &r, Line &line) const;

    // Every amount of the order again, from its lines, promotion, surcharges, tips and payments.
    void recompute(Entry &entry);
    SimReply reply(Entry &entry); // recompute, stamp and answer the order
    rec::Json wireOrder(const orderApiV2::Order &order) const; // the order as a reply carries it
    static SimReply fail(const Failure &failure);
    static std::optional<Failure> checkOpen(const Entry &entry);
    rec::DateTime nextAddedTime();
    Entry *entryOf(const QString &id);

    const StoreCatalogue &m_store;
    QString m_pictureBase;
    std::map<QString, Entry> m_orders;
    QStringList m_sequence;
    QHash<QString, QString> m_current; // terminal → order id
    QHash<QString, QString> m_terminals; // computer name → terminal name
    qint64 m_nextSequence = 1001;
    std::optional<rec::DateTime> m_lastAdded;
    bool m_linesNewestFirst = false;
};

} // namespace possim
