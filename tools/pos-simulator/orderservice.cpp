/*
 * Plays the kiosk's order server: it keeps orders in memory, changes them on request and answers
 * mostly with the whole order as JSON. handle() picks a method by HTTP method and path;
 * onCurrentOrder() and onLine() first find the order or line and check that it is open. Changes
 * usually end in reply(), which has recompute() derive amounts, taxes, balance and paid status
 * from the lines, promotion and payments. The methods share m_orders, m_current (a terminal's
 * order) and m_sequence (the ids by age). A terminal needs openOrder() or lock() before the calls
 * that work on its current order.
 */
#include "orderservice.h"

#include "wireform.h"

#include "core/clock.h"
#include "records/possim.h"
#include "services/util/amounts.h"

#include <QUuid>

#include <algorithm>

namespace possim {

// An entry holds the code, its name, a percentage and a fixed amount. One of the last two is 0,
// and recompute() uses the percentage when it is above 0, else the amount. The list is a function
// static, so begin() and end() from separate calls belong to the same list.
const QList<PromotionCode> &promotionCodes()
{
    static const QList<PromotionCode> codes{
        {QStringLiteral("SAVE10"), QStringLiteral("10% off"), 10.0, 0.0},
        {QStringLiteral("FIVEOFF"), QStringLiteral("$5.00 off"), 0.0, 5.0},
    };
    return codes;
}

namespace {

// The status decides what is allowed: lines change only while an order is open, payments are taken
// while it is open or on hold, and a paid or void order cannot be voided.
const QString kOpen = QStringLiteral("open");
const QString kHold = QStringLiteral("hold");
const QString kPaid = QStringLiteral("paid");
const QString kVoid = QStringLiteral("void");

// The braces are left off so that an id can stand as it is in a path such as /api/Order/<id>.
QString newId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// Missing and unreadable text both give nothing, so a caller cannot tell them apart by the result.
// "2.5" does not read as a whole number.
std::optional<qint64> intValue(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    bool ok = false;
    const qint64 value = text->toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

std::optional<double> decimalValue(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    bool ok = false;
    const double value = text->toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

// Exact match only: "True" or "1" give nothing, like a missing value. Callers decide what nothing
// means; modifierOwner() refuses it and toggleModifier() takes it as false.
std::optional<bool> boolValue(const std::optional<QString> &text)
{
    if (text == QLatin1String("true"))
        return true;
    if (text == QLatin1String("false"))
        return false;
    return std::nullopt;
}

// openOrder() gives an order one seat and the lines all go there. The pointer leads into seatList
// and is lost when that list changes.
orderApiV2::OrderSeat *firstSeat(orderApiV2::Order &order)
{
    return order.seatList.empty() ? nullptr : &order.seatList.front();
}

// A tax of a line or of the whole order: the store's tax and what it comes to, to the cent.
orderApiV2::Tax taxEntry(const localApi::Tax &tax, double amount)
{
    orderApiV2::Tax entry;
    entry.taxID = tax.id;
    entry.name = tax.name;
    entry.taxRate = tax.rate;
    entry.amount = MathHelper::roundDouble(amount);
    // recompute() skips inclusive taxes before it comes here, so the flag is false for what it
    // passes in.
    entry.inclusiveTax = false;
    return entry;
}

} // namespace

OrderService::OrderService(const StoreCatalogue &store, QString pictureBase)
    : m_store(store), m_pictureBase(std::move(pictureBase))
{
}

SimReply OrderService::fail(const Failure &failure)
{
    return SimReply::text(failure.message, failure.status);
}

// The first match answers, so the order of the tests counts: "/api/Order/hold",
// "/api/Order/is-valid" and "/api/Order/unlock" also fit the pattern for an order id further down
// and have to be tested before it.
SimReply OrderService::handle(const SimRequest &r)
{
    const QString &p = r.path;
    const QByteArray &m = r.method;
    const auto is = [&](const char *method, const char *path) { return m == method && p == QLatin1String(path); };

    if (is("GET", "/api/Data"))
        return dataCall(r);
    if (is("GET", "/api/Data/terminal"))
        return registerTerminal(r);
    if (is("POST", "/api/Log/info"))
        return log(r, QStringLiteral("info"));
    if (is("POST", "/api/Log/error"))
        return log(r, QStringLiteral("error"));
    if (is("POST", "/api/Order"))
        return openOrder(r);
    if (is("GET", "/api/Order/is-valid"))
        return validity(r);
    if (is("GET", "/api/Order/hold"))
        return onCurrentOrder(r, &OrderService::hold);
    if (is("GET", "/api/Order/unlock"))
        return unlock(r);
    if (is("POST", "/api/Order/void"))
        return voidOrder(r);
    // 16 is the length of "/api/Order/lock/", and the 11 used below is that of "/api/Order/"; both
    // have to change with the text they cut off.
    if (m == "GET" && p.startsWith(QLatin1String("/api/Order/lock/")))
        return lock(r, p.mid(16));
    // Three slashes leave one segment after "/api/Order/". A longer path is not taken for an id
    // and ends in the 404.
    if (m == "GET" && p.startsWith(QLatin1String("/api/Order/")) && p.count(QLatin1Char('/')) == 3)
        return getOrder(p.mid(11));
    if (is("POST", "/api/Details"))
        return onCurrentOrder(r, &OrderService::addItem);
    if (is("DELETE", "/api/Details"))
        return deleteLines(r);
    if (is("POST", "/api/Details/note"))
        return onLine(r, &OrderService::setNote);
    if (is("POST", "/api/Details/quantity"))
        return onLine(r, &OrderService::setQuantity);
    if (is("POST", "/api/Details/variant"))
        return onLine(r, &OrderService::setVariant);
    if (is("POST", "/api/Details/send/all"))
        return sendToKitchen(r);
    if (is("POST", "/api/Modifier/toggle"))
        return toggleModifier(r);
    if (is("POST", "/api/Modifier/quantity"))
        return setModifierQuantity(r);
    if (is("DELETE", "/api/Modifier"))
        return deleteModifier(r);
    if (is("POST", "/api/ComboDetail"))
        return onLine(r, &OrderService::addComboLine);
    if (is("DELETE", "/api/ComboDetail"))
        return onLine(r, &OrderService::deleteComboLine);
    if (is("POST", "/api/ComboDetail/variant"))
        return setComboVariant(r);
    if (is("POST", "/api/ComboDetail/modifier"))
        return addComboModifier(r);
    if (is("POST", "/v2/Promotion"))
        return onCurrentOrder(r, &OrderService::applyPromotion);
    if (is("DELETE", "/v2/Promotion"))
        return onCurrentOrder(r, &OrderService::removePromotion);
    if (is("DELETE", "/v2/Order/delete/items"))
        return deleteItems(r);
    if (is("POST", "/v2/Payment/credit-card"))
        return recordCardPayment(r);
    return SimReply::text(QStringLiteral("no such call: %1 %2").arg(QString::fromLatin1(m), p), 404);
}

// ---- data, terminals, log --------------------------------------------------------------------

SimReply OrderService::dataCall(const SimRequest &r)
{
    Q_UNUSED(r)
    return SimReply::json(m_store.servedJson(m_pictureBase));
}

SimReply OrderService::registerTerminal(const SimRequest &r)
{
    const QString computer = r.queryText(QStringLiteral("computer_name"));
    if (computer.isEmpty())
        return SimReply::text(QStringLiteral("computer_name is required"), 400);
    // A computer that asks again gets the name it had. A new one is numbered by how many are
    // known: with two registered, the next is "Kiosk 3".
    auto it = m_terminals.find(computer);
    if (it == m_terminals.end())
        it = m_terminals.insert(computer, QStringLiteral("Kiosk %1").arg(m_terminals.size() + 1));
    // The terminal's name is the whole body, as text: the kiosk stores the body as it comes.
    return SimReply::text(*it, 200);
}

SimReply OrderService::log(const SimRequest &r, const QString &level)
{
    rec::Json json;
    if (!rec::tryParse(r.body.toStdString(), json) || !json.is_string())
        return SimReply::text(QStringLiteral("a log line is a JSON string"), 400);
    // The callback may be unset; the line is then accepted and dropped.
    if (onKioskLog)
        onKioskLog(level, QString::fromStdString(json.get<std::string>()));
    return SimReply::empty(200);
}

// ---- orders ----------------------------------------------------------------------------------

OrderService::Entry *OrderService::entryOf(const QString &id)
{
    // Also answers null for the empty id that m_current gives for a terminal without an order, so
    // callers can chain the two lookups and test once.
    const auto it = m_orders.find(id);
    return it == m_orders.end() ? nullptr : &it->second;
}

const orderApiV2::Order *OrderService::order(const QString &id) const
{
    const auto it = m_orders.find(id);
    return it == m_orders.end() ? nullptr : &it->second.order;
}

QStringList OrderService::orderIds() const
{
    return m_sequence;
}

// Empty for a terminal that has no order. Paying or voiding an order does not take it out of
// m_current, so the id may be that of a closed one.
QString OrderService::currentOrderOf(const QString &pos) const
{
    return m_current.value(pos);
}

// Nothing stands for an unknown order as well as for one without a lock.
std::optional<QString> OrderService::lockOf(const QString &id) const
{
    const auto it = m_orders.find(id);
    return it == m_orders.end() ? std::nullopt : it->second.lockedBy;
}

// Read the result with care: nothing means the order is open, and a Failure means it is not. An
// order on hold is refused just like a paid or void one.
std::optional<OrderService::Failure> OrderService::checkOpen(const Entry &entry)
{
    const QString status = entry.order.orderStatus.value_or(QString());
    if (status == kOpen)
        return std::nullopt;
    return Failure{409, QStringLiteral("order %1 is %2 and cannot be changed")
                            .arg(entry.order.orderNumber.value_or(QString()), status)};
}

// The terminal is known by its pos_id header. Having no order is a 404, having one that is closed
// or on hold a 409.
OrderService::Result<OrderService::Entry *> OrderService::currentOpenOrder(const SimRequest &r)
{
    const QString pos = r.headerText("pos_id");
    Entry *entry = entryOf(m_current.value(pos));
    if (!entry)
        return Failure{404, QStringLiteral("terminal \"%1\" has no order").arg(pos)};
    if (auto failure = checkOpen(*entry))
        return *failure;
    return entry;
}

// The request names a line but not its order, so the lines of all orders are searched. The status
// is checked only once the line is found: an unknown line is a 404, a line of a closed order a
// 409. The pointers lead into the stored order and hold only until its lines are added or removed.
OrderService::Result<std::pair<OrderService::Entry *, orderApiV2::OrderDetail *>>
OrderService::openLine(const QString &detailId)
{
    if (detailId.isEmpty())
        return Failure{400, QStringLiteral("detail_id is required")};
    for (auto &[id, entry] : m_orders) {
        orderApiV2::OrderSeat *seat = firstSeat(entry.order);
        if (!seat)
            continue;
        for (auto &line : seat->detailsList) {
            if (line.id != detailId)
                continue;
            if (auto failure = checkOpen(entry))
                return *failure;
            return std::pair{&entry, &line};
        }
    }
    return Failure{404, QStringLiteral("no order line %1").arg(detailId)};
}

// Works like openLine() one level deeper, on the picks inside each line. It does not say which
// line holds the pick; setComboVariant() looks that up through orderDetailsID.
OrderService::Result<std::pair<OrderService::Entry *, orderApiV2::ComboOrderDetail *>>
OrderService::openComboLine(const QString &comboId)
{
    if (comboId.isEmpty())
        return Failure{400, QStringLiteral("the combo line's id is required")};
    for (auto &[id, entry] : m_orders) {
        orderApiV2::OrderSeat *seat = firstSeat(entry.order);
        if (!seat)
            continue;
        for (auto &line : seat->detailsList) {
            for (auto &combo : line.comboDetailsList) {
                if (combo.id != comboId)
                    continue;
                if (auto failure = checkOpen(entry))
                    return *failure;
                return std::pair{&entry, &combo};
            }
        }
    }
    return Failure{404, QStringLiteral("no combo line %1").arg(comboId)};
}

// Methods called through here get an order that exists and is open, and they do not test it again.
// One that is to work on a held order cannot be routed this way.
SimReply OrderService::onCurrentOrder(const SimRequest &r, OrderCall call)
{
    auto current = currentOpenOrder(r);
    if (auto *failure = std::get_if<Failure>(&current))
        return fail(*failure);
    return (this->*call)(r, *std::get<Entry *>(current));
}

// Does for a line what onCurrentOrder() does for an order. The order is the one that holds the
// line, whatever the terminal's current order is.
SimReply OrderService::onLine(const SimRequest &r, LineCall call)
{
    auto found = openLine(r.queryText(QStringLiteral("detail_id")));
    if (auto *failure = std::get_if<Failure>(&found))
        return fail(*failure);
    auto [entry, line] = std::get<0>(found);
    return (this->*call)(r, *entry, *line);
}

rec::DateTime OrderService::nextAddedTime()
{
    // Lines added in the same instant (a clock that stands still in tests) still come in order:
    // the kiosk picks the newest line by its time.
    rec::DateTime now = Clock::nowLocal();
    // A clock that was set back is covered as well. The step is 1000 microseconds: three lines
    // added while the clock stands at 12:00:00.000 get .000, .001 and .002.
    if (m_lastAdded && !(*m_lastAdded < now))
        now = rec::DateTime::fromLocalMicros(m_lastAdded->micros() + 1000);
    m_lastAdded = now;
    return now;
}

// The common end of a change. Methods alter only lines, payments or status, so recompute() has to
// run before the order is written out; it may also turn the status to paid. getOrder() ends here
// too, so reading an order moves its lastModified.
SimReply OrderService::reply(Entry &entry)
{
    recompute(entry);
    entry.order.lastModified = Clock::nowLocal();
    return SimReply::json(wireOrder(entry.order));
}

// Reverses a copy. The stored lines keep the order in which they were added.
rec::Json OrderService::wireOrder(const orderApiV2::Order &order) const
{
    if (!m_linesNewestFirst)
        return wire::order(order);
    orderApiV2::Order newestFirst = order;
    for (auto &seat : newestFirst.seatList)
        std::reverse(seat.detailsList.begin(), seat.detailsList.end());
    return wire::order(newestFirst);
}

// All checks come before a sequence number is taken, so a refused request uses up no number and
// leaves the terminal's current order in place. The order type is compared with the store's only
// when the store lists types. A guest count that is missing or does not read becomes 1.
SimReply OrderService::openOrder(const SimRequest &r)
{
    const auto pos = r.header("pos_id");
    if (!pos)
        return SimReply::text(QStringLiteral("the pos_id header is required"), 400);
    const QString staff = r.queryText(QStringLiteral("staff"));
    if (!m_store.staffByNickName(staff))
        return SimReply::text(QStringLiteral("no active staff member \"%1\"").arg(staff), 400);
    const QString type = r.queryText(QStringLiteral("order_type"));
    if (type.isEmpty())
        return SimReply::text(QStringLiteral("order_type is required"), 400);
    if (!m_store.data().orderTypes.empty() && !m_store.orderType(type))
        return SimReply::text(QStringLiteral("unknown order type \"%1\"").arg(type), 400);
    const auto guests = intValue(r.queryValue(QStringLiteral("guests")));

    const qint64 sequence = m_nextSequence++;
    const rec::DateTime now = Clock::nowLocal();
    orderApiV2::Order o;
    o.id = newId();
    o.sequenceNumber = sequence;
    o.orderNumber = QString::number(sequence);
    o.numOfGuest = guests.value_or(1);
    o.orderType = type;
    o.orderStatus = kOpen;
    o.serverName = staff;
    o.terminal = r.queryText(QStringLiteral("terminal"));
    o.isTaxExempt = false;
    o.printCount = 0;
    o.isReprint = false;
    o.originPlatform = QStringLiteral("kiosk");
    o.tableName = r.queryText(QStringLiteral("table_name"));
    o.serviceChargeRate = 0.0;
    o.gratuityRate = 0.0;
    o.depositAmount = 0.0;
    o.gratutityAmount = 0.0;
    o.deliveryFee = 0.0;
    o.changeAmount = 0.0;
    o.serviceChargeAmount = 0.0;
    o.totalCost = 0.0;
    o.taxList = rec::List<orderApiV2::Tax>(rec::present);
    o.discountList = rec::List<orderApiV2::Discount>(rec::present);
    o.surchargeList = rec::List<orderApiV2::Surcharge>(rec::present);
    o.created = now;
    o.origin = QStringLiteral("kiosk");
    o.isCustom = false;
    o.customerID = r.queryValue(QStringLiteral("customer_id"));
    o.customerName = r.queryValue(QStringLiteral("customer_name"));
    o.customerPhone = r.queryValue(QStringLiteral("customer_phone"));
    o.customerAddress = r.queryValue(QStringLiteral("customer_address"));
    orderApiV2::OrderSeat seat;
    seat.seat = 1;
    seat.name = QStringLiteral("Seat 1");
    seat.updateTime = now;
    o.seatList = rec::List<orderApiV2::OrderSeat>{seat};
    o.paymentList = rec::List<orderApiV2::PaymentDetail>(rec::present);
    o.promotionList = rec::List<orderApiV2::PromotionDetail>(rec::present);

    // Copied out before the order is moved into the map, because the moved-from object can no
    // longer be asked for it.
    const QString id = *o.id;
    Entry &entry = m_orders[id];
    entry.order = std::move(o);
    entry.pos = QString::fromUtf8(*pos);
    m_sequence.append(id);
    // The terminal moves on to the new order. Its earlier one stays in m_orders and can still be
    // read, locked or voided by id.
    m_current.insert(entry.pos, id);
    return reply(entry);
}

SimReply OrderService::getOrder(const QString &id)
{
    Entry *entry = entryOf(id);
    if (!entry)
        return SimReply::text(QStringLiteral("no order %1").arg(id), 404);
    return reply(*entry);
}

// Answers 204 when the order is complete, else 400 with the first reason found. The status is not
// looked at, and a line whose item is not in the catalogue is passed over.
SimReply OrderService::validity(const SimRequest &r)
{
    const QString pos = r.headerText("pos_id");
    Entry *entry = entryOf(m_current.value(pos));
    const auto invalid = [](const QString &reason) {
        ReasonReply body;
        body.reason = reason;
        return SimReply::json(body.toJson(), 400);
    };
    if (!entry)
        return invalid(QStringLiteral("This terminal has no order."));
    orderApiV2::OrderSeat *seat = firstSeat(entry->order);
    if (!seat || seat->detailsList.empty())
        return invalid(QStringLiteral("The order has no items."));
    for (const auto &line : seat->detailsList) {
        const localApi::MenuItem *item = m_store.item(line.menuItemID.value_or(0));
        if (!item)
            continue;
        const QString itemName = line.menuItemName.value_or(StoreCatalogue::nameOf(*item));
        // addItem() already sets the default size, so this catches an item that has sizes but no
        // default, as long as setVariant() has not been called for it.
        if (!line.variantID && !m_store.variantGroupsOf(*item).isEmpty())
            return invalid(QStringLiteral("Choose a size for %1.").arg(itemName));
        for (const localApi::ModifierGroup *group : m_store.modifierGroupsOf(*item)) {
            // Quantities are counted, not entries: one modifier with qty 2 is two choices. With a
            // minimum of 1 and a maximum of 2 that passes, while qty 3 is refused. A missing
            // minimum is 0, and a maximum that is missing or 0 sets no limit.
            qint64 chosen = 0;
            for (const auto &m : line.modifierList) {
                if (m.modifierGroupID == group->id)
                    chosen += m.qty.value_or(1);
            }
            const qint64 least = group->minSelections.value_or(0);
            const qint64 most = group->maxSelections.value_or(0);
            if (chosen < least)
                return invalid(QStringLiteral("Choose at least %1 of %2 for %3.")
                                   .arg(least)
                                   .arg(StoreCatalogue::nameOf(*group), itemName));
            if (most > 0 && chosen > most)
                return invalid(QStringLiteral("Choose at most %1 of %2 for %3.")
                                   .arg(most)
                                   .arg(StoreCatalogue::nameOf(*group), itemName));
        }
        // Only the minimum is tested here; addComboLine() holds to the maximum when a pick is
        // made.
        for (const auto &section : item->comboSections) {
            qint64 chosen = 0;
            for (const auto &combo : line.comboDetailsList) {
                if (combo.comboSectionID == section.id)
                    chosen += combo.quantity.value_or(1);
            }
            if (chosen < section.minSelections.value_or(0))
                return invalid(QStringLiteral("%1: %2 for %3.")
                                   .arg(section.sectionName.value_or(QStringLiteral("Choose an item")))
                                   .arg(section.minSelections.value_or(0))
                                   .arg(itemName));
        }
    }
    return SimReply::empty(204);
}

// Reached through onCurrentOrder(), so the order is open. Once on hold, checkOpen() refuses
// further changes to it, while both ways of recording a payment still accept it.
SimReply OrderService::hold(const SimRequest &, Entry &entry)
{
    const orderApiV2::OrderSeat *seat = firstSeat(entry.order);
    if (!seat || seat->detailsList.empty())
        return SimReply::text(QStringLiteral("order %1 has no items to hold").arg(*entry.order.orderNumber), 400);
    // Held for payment at the counter.
    entry.order.orderStatus = kHold;
    return reply(entry);
}

// A lock belongs to a terminal: the same one may ask again, another gets status 423. Locking also
// makes the order this terminal's current one, which is how it takes up an order opened elsewhere.
// The order's status does not matter here.
SimReply OrderService::lock(const SimRequest &r, const QString &id)
{
    const QString pos = r.headerText("pos_id");
    Entry *entry = entryOf(id);
    if (!entry)
        return SimReply::text(QStringLiteral("no order %1").arg(id), 404);
    if (entry->lockedBy && *entry->lockedBy != pos)
        return SimReply::text(QStringLiteral("order %1 is locked by terminal \"%2\"")
                                  .arg(*entry->order.orderNumber, *entry->lockedBy),
                              423);
    entry->lockedBy = pos;
    m_current.insert(pos, id);
    // This call does not end in reply(), so the totals copied below have to be brought up to date
    // here. lastModified stays as it was.
    recompute(*entry);

    const orderApiV2::Order &o = entry->order;
    // This call answers with a different record type, whose fields have names of their own
    // (sequenceNumber becomes seqNum, totalAmount becomes totalAmt), so each one is copied by
    // hand.
    localApi::Order locked;
    locked.id = o.id;
    locked.orderNumber = o.orderNumber;
    locked.seqNum = o.sequenceNumber;
    locked.companyID = m_store.companyId();
    locked.orderStatus = o.orderStatus;
    locked.numOfGuest = o.numOfGuest;
    locked.promotionCode = o.promotionCode;
    locked.serverName = o.serverName;
    locked.customerID = o.customerID;
    locked.created = o.created;
    locked.tipsAmt = o.tipsAmount;
    locked.subtotalAmt = o.subtotalAmount;
    locked.totalAmt = o.totalAmount;
    locked.balanceAmt = o.balanceAmount;
    locked.paidAmt = o.paidAmount;
    locked.changeAmt = o.changeAmount;
    locked.totalTaxAmt = o.totalTaxAmount;
    locked.totalDiscountAmt = o.totalDiscountAmount;
    locked.orderDiscountAmt = o.orderDiscountAmount;
    locked.totalSurchargeAmt = o.totalSurchargeAmount;
    locked.depositAmt = o.depositAmount;
    locked.terminal = o.terminal;
    locked.customerName = o.customerName;
    locked.customerPhone = o.customerPhone;
    locked.tableName = o.tableName;
    locked.orderType = o.orderType;
    locked.lastModified = o.lastModified;
    // The order holds only the type's name; the id is added when the store knows that name.
    if (const auto type = m_store.orderType(o.orderType.value_or(QString())))
        locked.orderTypeID = type->id;
    return SimReply::json(wire::lockedOrder(locked));
}

// Frees every order this terminal has locked and answers 200, or 204 when there was none. The
// terminal keeps its current order.
SimReply OrderService::unlock(const SimRequest &r)
{
    const QString pos = r.headerText("pos_id");
    bool unlocked = false;
    for (auto &[id, entry] : m_orders) {
        // An order without a lock is not equal to any text, so it does not match even an empty
        // pos_id.
        if (entry.lockedBy == pos) {
            entry.lockedBy.reset();
            unlocked = true;
        }
    }
    return unlocked ? SimReply::empty(200) : SimReply::empty(204);
}

// The order is named by order_id, not by the terminal, and may be open or on hold. Its status is
// tested before the staff name, so a paid order gives 409 whoever asks.
SimReply OrderService::voidOrder(const SimRequest &r)
{
    const QString id = r.queryText(QStringLiteral("order_id"));
    Entry *entry = entryOf(id);
    if (!entry)
        return SimReply::text(QStringLiteral("no order %1").arg(id), 404);
    const QString status = entry->order.orderStatus.value_or(QString());
    if (status == kPaid || status == kVoid)
        return SimReply::text(QStringLiteral("order %1 is %2 and cannot be voided")
                                  .arg(entry->order.orderNumber.value_or(QString()), status),
                              409);
    const QString by = r.queryText(QStringLiteral("void_by"));
    if (!m_store.staffByNickName(by))
        return SimReply::text(QStringLiteral("no active staff member \"%1\"").arg(by), 400);
    // The recompute() inside reply() keeps this status, since it turns only open or held orders
    // into paid ones.
    entry->order.orderStatus = kVoid;
    entry->order.voidedByName = by;
    entry->order.authorizedVoidName = r.queryValue(QStringLiteral("authorized_by"));
    entry->order.voidReason = r.queryValue(QStringLiteral("void_reason"));
    return reply(*entry);
}

// ---- lines -----------------------------------------------------------------------------------

SimReply OrderService::addItem(const SimRequest &r, Entry &entry)
{
    const QString staff = r.queryText(QStringLiteral("staff"));
    if (!m_store.staffByNickName(staff))
        return SimReply::text(QStringLiteral("no active staff member \"%1\"").arg(staff), 400);
    const auto menuId = intValue(r.queryValue(QStringLiteral("menu_id")));
    const auto itemId = intValue(r.queryValue(QStringLiteral("item_id")));
    if (!menuId || !itemId)
        return SimReply::text(QStringLiteral("menu_id and item_id are required"), 400);
    // The item has to be in the catalogue and linked to this very menu; if either is missing the
    // answer is 404. An item that is known but sold out, inactive or deleted gives 409. Missing
    // flags count as active, not sold out and not deleted.
    const localApi::MapperMenuMenuItem *link = m_store.menuLink(*menuId, *itemId);
    const localApi::MenuItem *item = m_store.item(*itemId);
    if (!link || !item)
        return SimReply::text(QStringLiteral("item %1 is not on menu %2").arg(*itemId).arg(*menuId), 404);
    if (item->isSoldOut.value_or(false))
        return SimReply::text(QStringLiteral("%1 is sold out").arg(StoreCatalogue::nameOf(*item)), 409);
    if (!item->active.value_or(true) || item->isDeleted.value_or(false))
        return SimReply::text(QStringLiteral("%1 is not sold now").arg(StoreCatalogue::nameOf(*item)), 409);

    // Taken after the checks, so a refused item does not push the time of the next line forward.
    const rec::DateTime added = nextAddedTime();
    orderApiV2::OrderDetail line;
    line.id = newId();
    line.orderType = entry.order.orderType;
    line.menuID = *menuId;
    line.menuItemID = *itemId;
    // The category of the menu link goes before the item's own. If none is found the line simply
    // carries no category name.
    const localApi::MenuCategory *category = m_store.category(link->menuCategoryId.value_or(item->menuCategoryID.value_or(0)));
    line.menuCategory = category ? std::optional(StoreCatalogue::nameOf(*category)) : std::nullopt;
    // Chosen before the price, because priceOf() depends on the size. It may be empty, and
    // validity() then asks for a size if the item has any.
    line.variantID = m_store.defaultVariantOf(*item, link);
    if (line.variantID) {
        if (const localApi::Variant *v = m_store.variant(*line.variantID))
            line.variantName = StoreCatalogue::nameOf(*v);
    }
    line.quantity = 1;
    line.splitCount = 1;
    line.weight = 0.0;
    line.breakLine = false;
    const localApi::Menu *menu = m_store.menu(*menuId);
    line.menuName = menu ? std::optional(StoreCatalogue::nameOf(*menu)) : std::nullopt;
    line.menuItemName = StoreCatalogue::nameOf(*item);
    line.price = m_store.priceOf(*item, link, line.variantID);
    line.addedBy = staff;
    line.itemCost = 0.0;
    line.totalDiscountAmount = 0.0;
    line.addedTime = added;
    // sendToKitchen() turns this to "sent" and uses it to tell new lines from those already sent.
    line.sendStatus = QStringLiteral("pending");
    line.splitRatio = 1.0;
    line.updateTime = added;
    // Relies on the seat that openOrder() creates with the order.
    firstSeat(entry.order)->detailsList.push_back(std::move(line));
    return reply(entry);
}

// All or nothing: the loop first checks that every id is known, lies in an open order and belongs
// to the same order as the others. Only then are lines removed, so a refusal leaves the order as
// it was. An id given twice counts once.
SimReply OrderService::deleteLines(const SimRequest &r)
{
    auto body = readBody<DeleteDetailsRequest>(r);
    if (auto *error = std::get_if<QString>(&body))
        return SimReply::text(*error, 400);
    const DeleteDetailsRequest &request = std::get<DeleteDetailsRequest>(body);
    if (request.detailIDs.empty())
        return SimReply::text(QStringLiteral("detailIDs names no line"), 400);
    Entry *owner = nullptr;
    for (const QString &detailId : request.detailIDs) {
        auto found = openLine(detailId);
        if (auto *failure = std::get_if<Failure>(&found))
            return fail(*failure);
        Entry *entry = std::get<0>(found).first;
        if (owner && owner != entry)
            return SimReply::text(QStringLiteral("the lines belong to different orders"), 400);
        owner = entry;
    }
    // The owner is set by now, because the list is not empty and each round either sets it or
    // returns.
    auto &lines = firstSeat(owner->order)->detailsList.items();
    std::erase_if(lines, [&](const orderApiV2::OrderDetail &line) {
        return line.id && std::find(request.detailIDs.begin(), request.detailIDs.end(), *line.id)
                              != request.detailIDs.end();
    });
    return reply(*owner);
}

SimReply OrderService::setNote(const SimRequest &r, Entry &entry, orderApiV2::OrderDetail &line)
{
    const QString note = r.queryText(QStringLiteral("note"));
    // An empty note takes the old one off, so the order carries no note instead of an empty text.
    line.note = note.isEmpty() ? std::nullopt : std::optional(note);
    line.updateTime = Clock::nowLocal();
    return reply(entry);
}

SimReply OrderService::setQuantity(const SimRequest &r, Entry &entry, orderApiV2::OrderDetail &line)
{
    const auto quantity = intValue(r.queryValue(QStringLiteral("quantity")));
    // 0 is refused and does not delete the line; deleteLines() and deleteItems() do that.
    if (!quantity || *quantity < 1 || *quantity > 999)
        return SimReply::text(QStringLiteral("quantity is a whole number from 1 to 999"), 400);
    line.quantity = *quantity;
    line.updateTime = Clock::nowLocal();
    return reply(entry);
}

SimReply OrderService::setVariant(const SimRequest &r, Entry &entry, orderApiV2::OrderDetail &line)
{
    if (auto failure = takeSize(r, line))
        return fail(*failure);
    const localApi::MenuItem *item = m_store.item(line.menuItemID.value_or(0));
    // takeSize() has just changed variantID, and the price depends on it, so the price is looked
    // up anew for the menu the line came from. Without this the line would keep the price of the
    // old size.
    line.price = m_store.priceOf(*item, m_store.menuLink(line.menuID.value_or(0), *item->id), line.variantID);
    line.updateTime = Clock::nowLocal();
    return reply(entry);
}

// Needs lock() from the same terminal first; having opened the order is not enough. It does not
// ask for an open order: one on hold or already paid can be sent, a void one cannot.
SimReply OrderService::sendToKitchen(const SimRequest &r)
{
    const QString pos = r.headerText("pos_id");
    Entry *entry = entryOf(m_current.value(pos));
    if (!entry)
        return SimReply::text(QStringLiteral("terminal \"%1\" has no order").arg(pos), 404);
    // The kitchen takes an order only from the terminal that holds its lock.
    if (entry->lockedBy != pos)
        return SimReply::text(QStringLiteral("order %1 is not locked by terminal \"%2\"")
                                  .arg(entry->order.orderNumber.value_or(QString()), pos),
                              409);
    if (entry->order.orderStatus == kVoid)
        return SimReply::text(QStringLiteral("order %1 is void").arg(*entry->order.orderNumber), 409);
    const rec::DateTime now = Clock::nowLocal();
    if (orderApiV2::OrderSeat *seat = firstSeat(entry->order)) {
        for (auto &line : seat->detailsList) {
            // Lines that were sent before keep their first sendTime, so a second call marks only
            // what was added since.
            if (line.sendStatus != QLatin1String("sent")) {
                line.sendStatus = QStringLiteral("sent");
                line.sendTime = now;
            }
        }
    }
    return reply(*entry);
}

// ---- modifiers -------------------------------------------------------------------------------

OrderService::Result<OrderService::ModifierOwner> OrderService::modifierOwner(const QString &detailId, bool isCombo)
{
    // Gives an order line and a combo line the same shape (order, item, modifier list, id), so
    // that the callers and addModifier() need not know which one they work on. The list pointer
    // leads into the stored order, so it has to be used before lines are added or removed.
    ModifierOwner owner;
    if (isCombo) {
        auto found = openComboLine(detailId);
        if (auto *failure = std::get_if<Failure>(&found))
            return *failure;
        auto [entry, combo] = std::get<0>(found);
        owner = {entry, m_store.item(combo->menuItemID.value_or(0)), &combo->modifierList, *combo->id};
    } else {
        auto found = openLine(detailId);
        if (auto *failure = std::get_if<Failure>(&found))
            return *failure;
        auto [entry, line] = std::get<0>(found);
        owner = {entry, m_store.item(line->menuItemID.value_or(0)), &line->modifierList, *line->id};
    }
    // A line can outlast its item in the catalogue. The callers use the item without a test of
    // their own, so it is refused here.
    if (!owner.item)
        return Failure{409, QStringLiteral("the item of %1 is no longer sold").arg(detailId)};
    return owner;
}

// Tests the offer and the group's maximum before it touches the list, so a Failure leaves the
// modifiers unchanged. It neither looks for the same modifier on the list nor recomputes; both are
// left to the caller.
std::optional<OrderService::Failure> OrderService::addModifier(ModifierOwner &owner, qint64 modifierId, qint64 quantity)
{
    const auto [modifier, group] = m_store.modifierItem(modifierId);
    bool offered = false;
    if (modifier) {
        // Groups are compared by address, which works as long as modifierItem() and
        // modifierGroupsOf() point to the same catalogue objects.
        for (const localApi::ModifierGroup *g : m_store.modifierGroupsOf(*owner.item))
            offered = offered || g == group;
    }
    if (!offered)
        return Failure{400, QStringLiteral("modifier %1 is not offered with %2")
                                .arg(modifierId)
                                .arg(StoreCatalogue::nameOf(*owner.item))};
    auto &list = owner.modifiers->items();
    const qint64 most = group->maxSelections.value_or(0);
    // Adds up quantities: with a maximum of 3, one modifier with qty 2 and one with qty 1 fill the
    // group and the next is refused with 409. A maximum of 0 or none sets no limit.
    qint64 inGroup = 0;
    for (const auto &m : list)
        inGroup += m.modifierGroupID == group->id ? m.qty.value_or(1) : 0;
    if (most == 1 && inGroup >= 1) {
        // A group of one choice: the new choice takes the old one's place.
        const std::optional<qint64> groupId = group->id; // clang 14 cannot capture a structured binding
        std::erase_if(list, [&](const orderApiV2::ModifierDetail &m) { return m.modifierGroupID == groupId; });
    } else if (most > 0 && inGroup >= most) {
        return Failure{409, QStringLiteral("choose at most %1 of %2").arg(most).arg(StoreCatalogue::nameOf(*group))};
    }
    orderApiV2::ModifierDetail detail;
    detail.id = newId();
    detail.name = StoreCatalogue::nameOf(*modifier);
    detail.orderDetailsID = owner.id;
    detail.modifierItemID = modifierId;
    detail.modifierGroupID = group->id;
    detail.menuItemQty = 1;
    detail.qty = quantity;
    // Taken before the push, so the first modifier of an empty list gets 0.
    detail.orderIndex = qint64(list.size());
    detail.specialRequestList = rec::List<localApi::SpecialRequestModifier>(rec::present);
    list.push_back(std::move(detail));
    return std::nullopt;
}

// Shared by deleteComboLine() and deleteItems(). It only takes the pick out, so the caller has to
// send reply() to bring the totals up to date.
std::optional<OrderService::Failure> OrderService::removeComboLine(orderApiV2::OrderDetail &line, const QString &comboId)
{
    const auto removed = std::erase_if(line.comboDetailsList.items(),
                                       [&](const orderApiV2::ComboOrderDetail &c) { return c.id == comboId; });
    if (removed == 0)
        return Failure{404, QStringLiteral("line %1 has no combo line %2").arg(*line.id, comboId)};
    return std::nullopt;
}

// Serves order lines and combo lines alike, which share the fields used here. It sets only the
// size and its name, because the price comes from different places: setVariant() asks the menu,
// setComboVariant() the combo's section.
template<class Line>
std::optional<OrderService::Failure> OrderService::takeSize(const SimRequest &r, Line &line) const
{
    const auto variantId = intValue(r.queryValue(QStringLiteral("variant_id")));
    const localApi::Variant *variant = m_store.sizeOf(m_store.item(line.menuItemID.value_or(0)), variantId);
    if (!variant)
        return Failure{400, QStringLiteral("variant %1 is not a size of %2")
                                .arg(r.queryText(QStringLiteral("variant_id")), line.menuItemName.value_or(QString()))};
    line.variantID = *variantId;
    line.variantName = StoreCatalogue::nameOf(*variant);
    return std::nullopt;
}

// Here is_combo has to be given, whereas toggleModifier() takes a missing one as false. It decides
// whether detail_id is looked up among order lines or combo lines.
OrderService::Result<OrderService::ModifierOwner> OrderService::modifierOwner(const SimRequest &r)
{
    const auto isCombo = boolValue(r.queryValue(QStringLiteral("is_combo")));
    if (!isCombo)
        return Failure{400, QStringLiteral("is_combo is true or false")};
    return modifierOwner(r.queryText(QStringLiteral("detail_id")), *isCombo);
}

// Takes the modifier off if it is there and adds it once if it is not, so two equal calls usually
// cancel out. In a group of one choice, toggling B while A is chosen replaces A, and toggling B
// again leaves the group empty.
SimReply OrderService::toggleModifier(const SimRequest &r)
{
    const bool isCombo = boolValue(r.queryValue(QStringLiteral("is_combo"))).value_or(false);
    auto found = modifierOwner(r.queryText(QStringLiteral("detail_id")), isCombo);
    if (auto *failure = std::get_if<Failure>(&found))
        return fail(*failure);
    ModifierOwner owner = std::get<ModifierOwner>(found);
    const auto modifierId = intValue(r.queryValue(QStringLiteral("modifier_id")));
    if (!modifierId)
        return SimReply::text(QStringLiteral("modifier_id is required"), 400);
    auto &list = owner.modifiers->items();
    // The size tells what happened: unchanged means nothing was removed, so the modifier has to be
    // added.
    const auto before = list.size();
    std::erase_if(list, [&](const orderApiV2::ModifierDetail &m) { return m.modifierItemID == modifierId; });
    if (list.size() == before) {
        if (auto failure = addModifier(owner, *modifierId, 1))
            return fail(*failure);
    }
    return reply(*owner.entry);
}

// Sets the quantity and does not add to it: a modifier at 2 that is asked for with 3 ends at 3.
// One that is not yet on the line is added with that quantity. 0 is refused; removing is the work
// of deleteModifier().
SimReply OrderService::setModifierQuantity(const SimRequest &r)
{
    auto found = modifierOwner(r);
    if (auto *failure = std::get_if<Failure>(&found))
        return fail(*failure);
    ModifierOwner owner = std::get<ModifierOwner>(found);
    const auto modifierId = intValue(r.queryValue(QStringLiteral("modifier_id")));
    const auto quantity = intValue(r.queryValue(QStringLiteral("quantity")));
    if (!modifierId || !quantity || *quantity < 1 || *quantity > 99)
        return SimReply::text(QStringLiteral("modifier_id is required and quantity is from 1 to 99"), 400);
    for (auto &m : owner.modifiers->items()) {
        if (m.modifierItemID == modifierId) {
            m.qty = *quantity;
            return reply(*owner.entry);
        }
    }
    if (auto failure = addModifier(owner, *modifierId, *quantity))
        return fail(*failure);
    return reply(*owner.entry);
}

SimReply OrderService::deleteModifier(const SimRequest &r)
{
    auto found = modifierOwner(r);
    if (auto *failure = std::get_if<Failure>(&found))
        return fail(*failure);
    ModifierOwner owner = std::get<ModifierOwner>(found);
    const auto modifierId = intValue(r.queryValue(QStringLiteral("modifier_id")));
    const auto removed = std::erase_if(owner.modifiers->items(), [&](const orderApiV2::ModifierDetail &m) {
        // The test of modifierId itself is needed: two empty optionals compare equal, so an
        // unreadable id would otherwise remove the entries that have no modifierItemID.
        return modifierId && m.modifierItemID == modifierId;
    });
    if (removed == 0)
        return SimReply::text(QStringLiteral("%1 has no modifier %2")
                                  .arg(owner.id, r.queryText(QStringLiteral("modifier_id"))),
                              404);
    return reply(*owner.entry);
}

// ---- combo lines -----------------------------------------------------------------------------

SimReply OrderService::addComboLine(const SimRequest &r, Entry &entry, orderApiV2::OrderDetail &line)
{
    // The line is the combo, and the request puts one pick into one of its sections. Section, item
    // and maximum are tested before the list changes.
    const localApi::MenuItem *combo = m_store.item(line.menuItemID.value_or(0));
    const QString sectionId = r.queryText(QStringLiteral("combo_section_id"));
    const localApi::ComboSection *section = combo ? m_store.comboSection(*combo, sectionId) : nullptr;
    if (!section)
        return SimReply::text(QStringLiteral("%1 has no combo section %2")
                                  .arg(line.menuItemName.value_or(QString()), sectionId),
                              400);
    const auto itemId = intValue(r.queryValue(QStringLiteral("item_id")));
    const localApi::ComboItem *offer = nullptr;
    // The section itself has to offer the item, and the catalogue has to know it as well. A
    // missing item_id leaves the offer null and ends in the 400 below.
    for (const auto &candidate : section->items) {
        if (itemId && candidate.menuItemId == itemId)
            offer = &candidate;
    }
    const localApi::MenuItem *item = itemId ? m_store.item(*itemId) : nullptr;
    if (!offer || !item)
        return SimReply::text(QStringLiteral("item %1 is not offered in %2")
                                  .arg(r.queryText(QStringLiteral("item_id")),
                                       section->sectionName.value_or(sectionId)),
                              400);
    auto &lines = line.comboDetailsList.items();
    // The id the section has in the catalogue, or the requested one if it has none. New picks are
    // stored under the same key they are counted by.
    const QString sectionKey = section->id.value_or(sectionId);
    // Counts picks by quantity: one line with quantity 2 takes two places in the section.
    qint64 inSection = 0;
    for (const auto &c : lines)
        inSection += c.comboSectionID == sectionKey ? c.quantity.value_or(1) : 0;
    const qint64 most = section->maxSelections.value_or(0);
    // The same item again, where the section allows it, is one more of the same pick.
    for (auto &c : lines) {
        // With a maximum of 3 and 2 chosen, the same item again raises its quantity. With a
        // maximum of 1 the test fails, and the code below replaces the old pick by a new line with
        // a new id. Where the section does not allow the same option, the item becomes a line of
        // its own if there is room.
        if (c.comboSectionID == sectionKey && c.menuItemID == itemId && section->allowSameOption.value_or(false)
            && (most == 0 || inSection < most)) {
            c.quantity = c.quantity.value_or(1) + 1;
            return reply(entry);
        }
    }
    if (most == 1 && inSection >= 1) {
        // One choice in this section: the new pick replaces the old one.
        std::erase_if(lines, [&](const orderApiV2::ComboOrderDetail &c) { return c.comboSectionID == sectionKey; });
    } else if (most > 0 && inSection >= most) {
        return SimReply::text(QStringLiteral("%1: at most %2").arg(section->sectionName.value_or(sectionId)).arg(most), 409);
    }
    orderApiV2::ComboOrderDetail c;
    c.id = newId();
    c.menuItemID = *itemId;
    c.orderDetailsID = line.id;
    c.comboSectionID = sectionKey;
    c.weight = 0.0;
    c.taxList = rec::List<orderApiV2::Tax>(rec::present);
    c.modifierList = rec::List<orderApiV2::ModifierDetail>(rec::present);
    c.specialRequestList = rec::List<orderApiV2::SpecialRequest>(rec::present);
    c.quantity = 1;
    // The price in the request goes first, then the section's price for the item, then 0.
    c.price = decimalValue(r.queryValue(QStringLiteral("item_value"))).value_or(offer->price.value_or(0.0));
    c.orderIndex = qint64(lines.size());
    c.menuItemName = StoreCatalogue::nameOf(*item);
    lines.push_back(std::move(c));
    return reply(entry);
}

SimReply OrderService::deleteComboLine(const SimRequest &r, Entry &entry, orderApiV2::OrderDetail &line)
{
    if (auto failure = removeComboLine(line, r.queryText(QStringLiteral("combo_detail_id"))))
        return fail(*failure);
    return reply(entry);
}

// The pick is found by combo_detail_id alone; detail_id has to name the line that holds it, or the
// answer is 400 before anything changes.
SimReply OrderService::setComboVariant(const SimRequest &r)
{
    auto found = openComboLine(r.queryText(QStringLiteral("combo_detail_id")));
    if (auto *failure = std::get_if<Failure>(&found))
        return fail(*failure);
    auto [entry, combo] = std::get<0>(found);
    if (combo->orderDetailsID != r.queryValue(QStringLiteral("detail_id")))
        return SimReply::text(QStringLiteral("combo line %1 is not in line %2")
                                  .arg(*combo->id, r.queryText(QStringLiteral("detail_id"))),
                              400);
    if (auto failure = takeSize(r, *combo))
        return fail(*failure);
    // The combo's own price of that size, when the section prices sizes.
    const orderApiV2::OrderDetail *line = nullptr;
    // openComboLine() does not answer the parent line, but the combo's item is needed to find the
    // section with the prices.
    for (const auto &l : firstSeat(entry->order)->detailsList) {
        if (l.id == combo->orderDetailsID)
            line = &l;
    }
    const localApi::MenuItem *comboItem = line ? m_store.item(line->menuItemID.value_or(0)) : nullptr;
    const localApi::ComboSection *section = comboItem ? m_store.comboSection(*comboItem, combo->comboSectionID.value_or(QString())) : nullptr;
    if (section) {
        for (const auto &offer : section->items) {
            if (offer.menuItemId != combo->menuItemID)
                continue;
            for (const auto &price : offer.prices) {
                // A price listed for this size replaces the pick's price. If the section lists
                // none, the pick keeps the price it had.
                if (price.variantId == combo->variantID && price.price)
                    combo->price = *price.price;
            }
        }
    }
    return reply(*entry);
}

// Unlike toggleModifier(), a modifier that is already there stays, with its quantity, and the
// order is answered as it is. Repeating the call therefore changes nothing.
SimReply OrderService::addComboModifier(const SimRequest &r)
{
    auto found = modifierOwner(r.queryText(QStringLiteral("combo_detail_id")), true);
    if (auto *failure = std::get_if<Failure>(&found))
        return fail(*failure);
    ModifierOwner owner = std::get<ModifierOwner>(found);
    const auto modifierId = intValue(r.queryValue(QStringLiteral("modifier_id")));
    if (!modifierId)
        return SimReply::text(QStringLiteral("modifier_id is required"), 400);
    for (const auto &m : *owner.modifiers) {
        if (m.modifierItemID == modifierId)
            return reply(*owner.entry);
    }
    if (auto failure = addModifier(owner, *modifierId, 1))
        return fail(*failure);
    return reply(*owner.entry);
}

SimReply OrderService::deleteItems(const SimRequest &r)
{
    rec::Json json;
    if (!rec::tryParse(r.body.toStdString(), json) || !json.is_array() || json.empty())
        return SimReply::text(QStringLiteral("the body is a JSON array of items to delete"), 400);
    // The whole array is read before the first deletion, so a body with one unreadable element
    // changes nothing.
    std::vector<DeleteItemEntry> items;
    try {
        for (const rec::Json &element : json)
            items.push_back(DeleteItemEntry::fromJson(element));
    } catch (const rec::ReadError &e) {
        return SimReply::text(QStringLiteral("the body does not read: ") + QString::fromUtf8(e.what()), 400);
    }
    Entry *changed = nullptr;
    for (const DeleteItemEntry &item : items) {
        // The type decides what the ids mean. For "item", itemID is the line and no parent is
        // needed. For "combo_item" the parent is the line and itemID the pick. For the two
        // modifier types itemID is the modifier's number in the catalogue, and the parent is the
        // line or the pick.
        const QString type = item.itemType.value_or(QString());
        const QString parent = item.detailParentID.value_or(QString());
        const QString target = item.itemID.value_or(QString());
        if (type == QLatin1String("combo_modifier") || type == QLatin1String("modifier")) {
            auto found = modifierOwner(parent, type == QLatin1String("combo_modifier"));
            if (auto *failure = std::get_if<Failure>(&found))
                return fail(*failure);
            ModifierOwner owner = std::get<ModifierOwner>(found);
            const auto removed = std::erase_if(owner.modifiers->items(), [&](const orderApiV2::ModifierDetail &m) {
                // itemID is text for all types, so the number is turned into text for the
                // comparison: 12 matches "12" but not "012".
                return m.modifierItemID && QString::number(*m.modifierItemID) == target;
            });
            if (removed == 0)
                return SimReply::text(QStringLiteral("%1 has no modifier %2").arg(parent, target), 404);
            changed = owner.entry;
        } else if (type == QLatin1String("combo_item")) {
            auto found = openLine(parent);
            if (auto *failure = std::get_if<Failure>(&found))
                return fail(*failure);
            auto [entry, line] = std::get<0>(found);
            if (auto failure = removeComboLine(*line, target))
                return fail(*failure);
            changed = entry;
        } else if (type == QLatin1String("item")) {
            auto found = openLine(target);
            if (auto *failure = std::get_if<Failure>(&found))
                return fail(*failure);
            auto [entry, line] = std::get<0>(found);
            // A copy is needed: erase_if moves later lines over the one the pointer leads to, and
            // a reference to its id would change in the middle of the search.
            const QString id = *line->id;
            std::erase_if(firstSeat(entry->order)->detailsList.items(),
                          [&](const orderApiV2::OrderDetail &l) { return l.id == id; });
            changed = entry;
        } else {
            return SimReply::text(QStringLiteral("unknown itemType \"%1\": item, modifier, combo_item or combo_modifier")
                                      .arg(type),
                                  400);
        }
    }
    // The pointer is set, since the array is not empty and each round either sets it or returns.
    return reply(*changed);
}

// ---- promotion codes -------------------------------------------------------------------------

SimReply OrderService::applyPromotion(const SimRequest &r, Entry &entry)
{
    const QString code = r.queryText(QStringLiteral("code"));
    // Codes are printed in capitals and taken exactly so.
    const auto known = std::find_if(promotionCodes().begin(), promotionCodes().end(),
                                    [&](const PromotionCode &p) { return p.code == code; });
    if (known == promotionCodes().end())
        return SimReply::text(QStringLiteral("Promotion code %1 is not valid").arg(code.isEmpty() ? QStringLiteral("\"\"") : code), 400);
    const orderApiV2::OrderSeat *seat = firstSeat(entry.order);
    if (!seat || seat->detailsList.empty())
        return SimReply::text(QStringLiteral("Add an item before using a promotion code"), 400);
    // Only the code is stored. recompute() works the discount out afresh each time, so it follows
    // lines that are added or removed later. A second code takes the place of the first, so two do
    // not add up.
    entry.promotion = code;
    return reply(entry);
}

SimReply OrderService::removePromotion(const SimRequest &, Entry &entry)
{
    if (entry.promotion.isEmpty())
        return SimReply::text(QStringLiteral("order %1 has no promotion code").arg(*entry.order.orderNumber), 400);
    // The discount and the promotion fields of the order go away in the recompute() that reply()
    // runs.
    entry.promotion.clear();
    return reply(entry);
}

// ---- payments --------------------------------------------------------------------------------

SimReply OrderService::recordCardPayment(const SimRequest &r)
{
    auto body = readBody<localApi::CreditCardTransaction>(r);
    if (auto *error = std::get_if<QString>(&body))
        return SimReply::text(*error, 400);
    const localApi::CreditCardTransaction &t = std::get<localApi::CreditCardTransaction>(body);
    // invoiceId holds the order's id. The order is found by it alone, so the terminal's current
    // order and its lock play no part.
    Entry *entry = entryOf(t.invoiceId.value_or(QString()));
    if (!entry)
        return SimReply::text(QStringLiteral("no order %1").arg(t.invoiceId.value_or(QString())), 404);
    if (t.statusID != 5 || !t.totalAmount)
        return SimReply::text(QStringLiteral("only an approved sale (statusID 5) with its totalAmount is recorded"), 400);
    orderApiV2::Order &o = entry->order;
    // The kiosk retries a record whose reply it lost: the same sale again is no second payment.
    for (const auto &payment : o.paymentList) {
        // Has to come before the status test: the first record may have paid the order, and its
        // retry would then be refused with 409. The second condition keeps a sale without a
        // reference from matching a payment without one, as two empty optionals compare equal.
        if (payment.paymentTypeNote == t.ecrRefNum && t.ecrRefNum)
            return reply(*entry);
    }
    if (o.orderStatus != kOpen && o.orderStatus != kHold)
        return SimReply::text(QStringLiteral("order %1 is %2").arg(*o.orderNumber, o.orderStatus.value_or(QString())), 409);

    const double surcharge = t.creditCardSurchargeCharge.value_or(0.0);
    // The surcharge becomes part of the order, so the total rises with what the card was charged.
    // With 20.00 of items and tax, 0.60 surcharge and 2.00 tip, the total is 22.60, and a
    // totalAmount of 22.60 leaves a balance of 0.
    if (surcharge > 0) {
        orderApiV2::Surcharge s;
        s.surchargeID = newId();
        s.surchargeBy = t.posName;
        s.name = QStringLiteral("Credit Card Surcharge");
        s.amount = MathHelper::roundDouble(surcharge);
        s.surchargeType = QStringLiteral("amount");
        s.creditCardSurchargeIdentifier = t.ecrRefNum;
        o.surchargeList.push_back(s);
    }
    // Added to the earlier tips, since an order can be paid in several parts.
    o.tipsAmount = MathHelper::roundDouble(o.tipsAmount.value_or(0.0) + t.tipAmount.value_or(0.0));
    orderApiV2::PaymentDetail payment;
    payment.paymentTime = Clock::nowLocal();
    payment.paymentType = t.cardType.value_or(QStringLiteral("Credit Card"));
    // The terminal's reference: the record of a retried request is found by it.
    payment.paymentTypeNote = t.ecrRefNum;
    payment.orderAmount = t.saleAmount;
    payment.paidAmount = *t.totalAmount;
    payment.taxAmount = t.taxAmount;
    payment.tipsAmount = t.tipAmount;
    payment.gratuityAmount = 0.0;
    payment.serviceChargeAmount = 0.0;
    payment.isDeposit = false;
    // The status is not set here: the recompute() in reply() turns the order to paid when the
    // balance has come down to 0, and a part payment leaves it as it was.
    o.paymentList.push_back(payment);
    return reply(*entry);
}

// Has no answer to give: an unknown order, or one that is neither open nor on hold, is left
// unchanged.
void OrderService::recordWalletPayment(const QString &orderId, double amount, const QString &transactionId)
{
    Entry *entry = entryOf(orderId);
    if (!entry || (entry->order.orderStatus != kOpen && entry->order.orderStatus != kHold))
        return;
    // The balance is needed to split the amount, so it is brought up to date first. The second
    // call at the end counts the new payment and may set the order to paid.
    recompute(*entry);
    orderApiV2::Order &o = entry->order;
    // What the guest paid beyond the order is the tip.
    const double tip = MathHelper::roundDouble(amount - o.balanceAmount.value_or(0.0));
    // With a balance of 21.80, paying 25.00 gives a tip of 3.20; the total rises to 25.00 and
    // nothing is left to pay. Paying 10.00 gives a negative difference, so no tip, and 11.80 stays
    // due.
    if (tip > 0)
        o.tipsAmount = MathHelper::roundDouble(o.tipsAmount.value_or(0.0) + tip);
    orderApiV2::PaymentDetail payment;
    payment.paymentTime = Clock::nowLocal();
    payment.paymentType = QStringLiteral("Citcon");
    payment.paymentTypeNote = transactionId;
    // Still the balance from before this payment, because the second recompute() has not run yet.
    payment.orderAmount = o.balanceAmount;
    payment.paidAmount = MathHelper::roundDouble(amount);
    payment.taxAmount = o.totalTaxAmount;
    payment.tipsAmount = tip > 0 ? tip : 0.0;
    payment.gratuityAmount = 0.0;
    payment.serviceChargeAmount = 0.0;
    payment.isDeposit = false;
    o.paymentList.push_back(payment);
    recompute(*entry);
}

// Looks for the order a request concerns: first a path segment that is an order id, then order_id,
// then the terminal's current order. The body is not read, so an order named only there is not
// found. It answers the id of the order it voided, or nothing.
std::optional<QString> OrderService::voidBehind(const SimRequest &request)
{
    Entry *entry = nullptr;
    const QString path = request.path;
    for (const QString &segment : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (Entry *named = entryOf(segment))
            entry = named;
    }
    if (!entry)
        entry = entryOf(request.queryText(QStringLiteral("order_id")));
    if (!entry)
        entry = entryOf(currentOrderOf(request.headerText("pos_id")));
    // checkOpen() answers a Failure for an order that is not open, so held, paid and void orders
    // are left alone.
    if (!entry || checkOpen(*entry))
        return std::nullopt;
    // No recompute() here, so the amounts stay as they were when the order turned void.
    entry->order.orderStatus = kVoid;
    entry->order.voidReason = QStringLiteral("Voided at the counter");
    return entry->order.id;
}

// Works on the JSON of a finished answer, so the stored order keeps its real balance. An answer
// that is not status 200, is not an object or has no balanceAmount goes back unchanged.
SimReply OrderService::withBalanceZeroUntilPaid(const SimReply &answered)
{
    rec::Json json;
    if (answered.status != 200 || !rec::tryParse(answered.body.toStdString(), json) || !json.is_object()
        || !json.contains("balanceAmount"))
        return answered;
    // Either sign is enough: a paid amount above 0 or a payment on the list. The types are tested
    // first because get<double>() throws for a value that is not a number.
    const bool paid = (json.contains("paidAmount") && json["paidAmount"].is_number() && json["paidAmount"].get<double>() > 0)
                      || (json.contains("paymentList") && json["paymentList"].is_array() && !json["paymentList"].empty());
    if (paid)
        return answered;
    json["balanceAmount"] = 0.0;
    SimReply reply = SimReply::json(json, answered.status);
    return reply;
}

// Takes the order that was answered and looks for one that belongs to another terminal, newest
// first. Only when there is none does it make one up from a copy.
SimReply OrderService::anotherOrderThan(const QByteArray &answered)
{
    rec::Json json;
    if (!rec::tryParse(answered.toStdString(), json) || !json.is_object() || !json.contains("id")
        || !json["id"].is_string())
        return SimReply::text(QStringLiteral("simulated: the answer names no order to replace"), 500);
    const QString id = QString::fromStdString(json["id"].get<std::string>());
    const Entry *asked = entryOf(id);
    for (auto it = m_sequence.crbegin(); it != m_sequence.crend(); ++it) {
        Entry *other = entryOf(*it);
        // If the order that was asked for is not known, its terminal is not known either, and any
        // order with a different id will do.
        if (other && *it != id && (!asked || other->pos != asked->pos))
            return SimReply::json(wireOrder(other->order));
    }
    if (!asked)
        return SimReply::text(QStringLiteral("simulated: no order %1").arg(id), 500);
    // The original stays untouched. The copy gets a new id and number and new line ids, and its
    // quantities are doubled (1 becomes 2), so its lines and amounts differ from what the kiosk
    // asked for.
    Entry copy = *asked;
    copy.pos = QStringLiteral("other-terminal");
    copy.lockedBy.reset();
    const qint64 sequence = m_nextSequence++;
    copy.order.id = newId();
    copy.order.sequenceNumber = sequence;
    copy.order.orderNumber = QString::number(sequence);
    copy.order.terminal = QStringLiteral("other-terminal");
    if (orderApiV2::OrderSeat *seat = firstSeat(copy.order)) {
        for (auto &line : seat->detailsList) {
            line.id = newId();
            line.quantity = line.quantity.value_or(1) * 2;
        }
    }
    const QString otherId = *copy.order.id;
    // Kept like a real order, so that later requests with its id find it, and the next call picks
    // it up in the loop above instead of making another. It is no terminal's current order.
    m_orders[otherId] = std::move(copy);
    m_sequence.append(otherId);
    return reply(m_orders[otherId]);
}

// ---- totals ----------------------------------------------------------------------------------

void OrderService::recompute(Entry &entry)
{
    // Derives the amounts afresh from prices, quantities, promotion code, surcharges, tips and
    // payments, so running it twice gives the same result. The steps depend on each other: line
    // amounts, then discount, then tax on what is left, then totals, then status.
    orderApiV2::Order &o = entry.order;
    orderApiV2::OrderSeat *seat = firstSeat(o);
    const QString orderTypeName = o.orderType.value_or(QString());
    const auto orderType = m_store.orderType(orderTypeName);

    // Prices come from the catalogue, not from the order, so a modifier that is no longer listed
    // costs 0. The sum is for one unit of its owner; the owner's quantity is applied by the
    // caller. The amounts are also written into the modifiers.
    const auto modifierTotal = [&](rec::List<orderApiV2::ModifierDetail> &modifiers) {
        double sum = 0;
        for (auto &m : modifiers) {
            const localApi::ModifierItem *item = m_store.modifierItem(m.modifierItemID.value_or(0)).first;
            const double price = item ? item->price.value_or(0.0) : 0.0;
            const double amount = MathHelper::roundDouble(price * double(m.qty.value_or(1)));
            m.totalAmount = amount;
            m.subtotalAmount = amount;
            sum += amount;
        }
        return sum;
    };

    // Line amounts before the promotion.
    double gross = 0;
    if (seat) {
        for (auto &line : seat->detailsList) {
            // A line at 10.00 with a modifier of 1.50 and a combo pick of 2.00 taken twice has a
            // unit price of 15.50; with quantity 3 its subtotal is 46.50.
            double unit = line.price.value_or(0.0) + modifierTotal(line.modifierList);
            for (auto &c : line.comboDetailsList) {
                const double amount = MathHelper::roundDouble((c.price.value_or(0.0) + modifierTotal(c.modifierList))
                                             * double(c.quantity.value_or(1)));
                c.subtotalAmt = amount;
                unit += amount;
            }
            line.subtotalAmount = MathHelper::roundDouble(unit * double(line.quantity.value_or(1)));
            gross += *line.subtotalAmount;
        }
    }
    gross = MathHelper::roundDouble(gross);

    // The promotion comes off the items before tax.
    double discount = 0;
    // Cleared on each run and filled again only if the stored code is known, so a code that was
    // removed leaves no trace.
    o.promotionList = rec::List<orderApiV2::PromotionDetail>(rec::present);
    o.promotionCode.reset();
    const auto promotion = std::find_if(promotionCodes().begin(), promotionCodes().end(),
                                        [&](const PromotionCode &p) { return p.code == entry.promotion; });
    if (promotion != promotionCodes().end()) {
        // The discount cannot exceed the items: 5.00 off an order of 3.00 takes 3.00. 10 percent
        // of 46.50 takes 4.65.
        discount = std::min(gross, promotion->rate > 0 ? MathHelper::roundDouble(gross * promotion->rate / 100.0)
                                                       : promotion->amount);
        orderApiV2::PromotionDetail detail;
        detail.name = promotion->name;
        detail.promotionType = QStringLiteral("code");
        detail.promotionID = promotion->code;
        detail.promotionCode = promotion->code;
        detail.amount = discount;
        detail.rate = promotion->rate;
        detail.maxValue = promotion->amount > 0 ? std::optional(promotion->amount) : std::nullopt;
        o.promotionList.push_back(detail);
        o.promotionCode = promotion->code;
    }
    // The part of each line that is left once the discount is spread in proportion: 4.65 off 46.50
    // leaves 0.9. The test keeps an order without items from dividing by 0.
    const double share = gross > 0 ? (gross - discount) / gross : 0.0;

    // Taxes per line on the line's share of the discounted items; per order summed, then rounded.
    struct TaxSum
    {
        // Taxes are told apart by address, so taxesOf() has to give the same object for the same
        // tax on different lines. The amount is kept unrounded until all lines are in.
        const localApi::Tax *tax;
        double amount;
    };
    QList<TaxSum> sums;
    const auto taxed = [&](const localApi::Tax &tax) {
        for (const auto &excluded : tax.excludedOrderTypes) {
            // If the store does not know the order's type, no exclusion applies and all taxes are
            // charged.
            if (orderType && excluded.orderTypeId == orderType->id)
                return false;
        }
        return true;
    };
    if (seat) {
        for (auto &line : seat->detailsList) {
            const double base = line.subtotalAmount.value_or(0.0) * share;
            // The line's part of the discount, rounded for display; the tax below is worked out
            // from the unrounded base.
            line.totalDiscountAmount = MathHelper::roundDouble(line.subtotalAmount.value_or(0.0) - base);
            line.taxList = rec::List<orderApiV2::Tax>(rec::present);
            double lineTax = 0;
            const localApi::MenuItem *item = m_store.item(line.menuItemID.value_or(0));
            const auto taxes = item ? m_store.taxesOf(*item) : QList<const localApi::Tax *>();
            for (const localApi::Tax *tax : taxes) {
                // Inclusive taxes add nothing to the price, so they appear neither on the line nor
                // in the order's tax.
                if (!taxed(*tax) || tax->inclusiveTax.value_or(false))
                    continue;
                const double amount = base * tax->rate.value_or(0.0) / 100.0;
                line.taxList.push_back(taxEntry(*tax, amount));
                lineTax += amount;
                auto sum = std::find_if(sums.begin(), sums.end(), [&](const TaxSum &s) { return s.tax == tax; });
                if (sum == sums.end())
                    sums.append({tax, amount});
                else
                    sum->amount += amount;
            }
            line.taxAmount = MathHelper::roundDouble(lineTax);
            line.totalAmount = MathHelper::roundDouble(base + lineTax);
        }
    }
    o.taxList = rec::List<orderApiV2::Tax>(rec::present);
    double taxTotal = 0;
    // Rounding at the end matters: two lines with 0.124 tax each show 0.12 apiece, but the order
    // shows 0.25 for 0.248. The order's tax can therefore differ by a cent from the sum of its
    // lines.
    for (const TaxSum &sum : sums) {
        o.taxList.push_back(taxEntry(*sum.tax, sum.amount));
        // Adds the rounded entries, so the total agrees with the taxes listed on the order.
        taxTotal += *o.taxList.back().amount;
    }

    double surcharge = 0;
    for (const auto &s : o.surchargeList)
        surcharge += s.amount.value_or(0.0);
    double paid = 0;
    for (const auto &p : o.paymentList)
        paid += p.paidAmount.value_or(0.0);

    // The promotion is the only discount worked out here, so both fields hold the same amount.
    o.orderDiscountAmount = MathHelper::roundDouble(discount);
    o.totalDiscountAmount = MathHelper::roundDouble(discount);
    // The order's subtotal is after the discount, while the subtotals of the lines are before it.
    o.subtotalAmount = MathHelper::roundDouble(gross - discount);
    o.totalTaxAmount = MathHelper::roundDouble(taxTotal);
    o.totalSurchargeAmount = MathHelper::roundDouble(surcharge);
    // Given a value even when there was no tip, because the sum below reads it without a test.
    o.tipsAmount = MathHelper::roundDouble(o.tipsAmount.value_or(0.0));
    o.totalAmount =
        MathHelper::roundDouble(*o.subtotalAmount + *o.totalTaxAmount + *o.totalSurchargeAmount + *o.tipsAmount);
    o.paidAmount = MathHelper::roundDouble(paid);
    // Paying too much gives a balance of 0, not a negative one, and no change is recorded.
    o.balanceAmount = std::max(0.0, MathHelper::roundDouble(*o.totalAmount - *o.paidAmount));
    o.changeAmount = 0.0;
    // An order without items has a balance of 0 as well, so at least one payment is required. Half
    // a cent is allowed for floating-point error. Only open and held orders turn to paid, which
    // keeps a void order void.
    if (!o.paymentList.empty() && *o.balanceAmount < 0.005
        && (o.orderStatus == kOpen || o.orderStatus == kHold))
        o.orderStatus = kPaid;
}

} // namespace possim
