#include "takingorderprovider.h"

#include "openordermark.h"
#include "orderasshown.h"
#include "orderbalance.h"
#include "ordervoids.h"
#include "services/logging/logservice.h"
#include "services/messages/messagesink.h"
#include "services/rest/orderapi.h"
#include "services/rest/orderapiv2.h"
#include "services/settings/globalhelper.h"
#include "services/store/storedata.h"
#include "takeownservice.h"

#include <QCoroSignal>
#include <QScopeGuard>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kNoLine = u"no order line is selected"_s;
const QString kNoComboLine = u"no combo line is selected"_s;
const QString kForeignOrder = u"the reply names another order"_s;
// The guest's text when the line a screen worked on is gone from the order the server answered.
constexpr auto kLineGoneKey = "lineGone";

QString text(const std::optional<QString> &value)
{
    return value.value_or(QString());
}

// The first seat's lines, or nothing.
const rec::List<orderApiV2::OrderDetail> *firstSeatLines(const orderApiV2::Order &order)
{
    if (order.seatList.empty())
        return nullptr;
    return &order.seatList.front().detailsList;
}

const orderApiV2::ModifierDetail *findModifier(const rec::List<orderApiV2::ModifierDetail> &modifiers, qint64 id)
{
    for (const orderApiV2::ModifierDetail &m : modifiers) {
        if (m.modifierItemID == id)
            return &m;
    }
    return nullptr;
}

// The quantity a modifier is counted at: a modifier on the line that came without a quantity still
// counts once.
qint64 quantityOf(const orderApiV2::ModifierDetail *modifier)
{
    if (!modifier)
        return 0;
    return modifier->qty.value_or(1);
}

const orderApiV2::ComboOrderDetail *findComboLine(const orderApiV2::OrderDetail &line,
                                                  const std::optional<QString> &sectionId,
                                                  const std::optional<qint64> &menuItemId)
{
    for (const orderApiV2::ComboOrderDetail &c : line.comboDetailsList) {
        if (c.comboSectionID == sectionId && c.menuItemID == menuItemId)
            return &c;
    }
    return nullptr;
}

} // namespace

TakingOrderProvider &TakingOrderProvider::instance()
{
    static TakingOrderProvider provider;
    return provider;
}

void TakingOrderProvider::reset()
{
    const bool wasOpening = opening();
    m_opening = Opening::None;
    if (wasOpening)
        ++m_openingNumber; // its late reply is not taken
    delete m_openingLimit;
    m_openingLimit = nullptr;
    letGoOfOrder();
    m_orderGuest = m_guest; // the order to come is this guest's
    m_order = emptyOrder();
    m_selectedOrderDetails.reset();
    m_selectedMenuItem.reset();
    m_selectedComboDetail.reset();
    m_ccSurchargeAmount = 0;
    m_cashDiscountAmount = 0;
    m_ccPaymentResponse.reset();
    if (wasOpening)
        emit openingEnded();
}

QCoro::Task<bool> TakingOrderProvider::whenOpened()
{
    if (opening())
        co_await qCoro(this, &TakingOrderProvider::openingEnded);
    co_return hasOpenOrder();
}

QCoro::Task<bool> TakingOrderProvider::requireOpenOrder(QString logPrefix)
{
    co_await whenOpened();
    if (m_opening != Opening::Failed)
        co_return true;
    LogService::error(logPrefix + u"no open order"_s);
    co_return false;
}

std::optional<orderApiV2::OrderDetail> TakingOrderProvider::getOrderDetail() const
{
    if (!m_selectedOrderDetails)
        return std::nullopt;
    const auto *lines = firstSeatLines(m_order);
    if (!lines)
        return std::nullopt;
    for (const orderApiV2::OrderDetail &line : *lines) {
        if (line.id == m_selectedOrderDetails->id)
            return line;
    }
    return std::nullopt;
}

// ---- reply handling -----------------------------------------------------------------------------

QCoro::Task<TakingOrderProvider::OrderReply> TakingOrderProvider::ticketed(QCoro::Task<ApiResponse> request)
{
    // The request has started, and its reply cannot be taken before it is awaited here.
    const Ticket ticket = nextTicket();
    ApiResponse reply = co_await request;
    co_return OrderReply{std::move(reply), ticket};
}

bool TakingOrderProvider::stale(Ticket ticket, const QString &logPrefix) const
{
    if (ticket >= m_ticketTaken)
        return false;
    LogService::info(logPrefix + u"a stale reply was dropped: the order was replaced after its request was sent"_s);
    return true;
}

TakingOrderProvider::Take TakingOrderProvider::takeOrder(orderApiV2::Order order, Ticket ticket,
                                                         const QString &logPrefix)
{
    if (stale(ticket, logPrefix))
        return Take::Stale;
    // Whatever answered (a POS server that mixed its replies up, something between), another
    // order is never the guest's to see or pay.
    if (m_order.id && !m_order.id->isEmpty() && order.id != m_order.id) {
        LogService::error(logPrefix + u"the reply names order %1, not the guest's order %2: not taken"_s
                                          .arg(order.id.value_or(u"none"_s), *m_order.id));
        return Take::Foreign;
    }
    m_order = std::move(order);
    m_ticketTaken = ticket;
    return Take::Taken;
}

TakingOrderProvider::Outcome TakingOrderProvider::replaceOrder(const OrderReply &reply, const QString &logPrefix,
                                                               QString *error)
{
    const rec::Json &body = reply.json();
    if (!body.is_object()) {
        *error = u"the reply holds no order"_s;
        return Outcome::Failed;
    }
    orderApiV2::Order order;
    try {
        order = orderApiV2::Order::fromJson(body);
    } catch (const rec::ReadError &e) {
        *error = QString::fromStdString(e.what());
        return Outcome::Failed;
    }
    return outcomeOf(takeOrder(std::move(order), reply.ticket, logPrefix), error);
}

TakingOrderProvider::Outcome TakingOrderProvider::outcomeOf(Take take, QString *error)
{
    switch (take) {
    case Take::Taken:
        return Outcome::Replaced;
    case Take::Stale:
        return Outcome::Stale;
    case Take::Foreign:
        break;
    }
    *error = kForeignOrder;
    return Outcome::Failed;
}

QCoro::Task<bool> TakingOrderProvider::reloadOrder(QString logPrefix)
{
    if (orderLetGo()) {
        LogService::info(logPrefix + u" -- not read: the order was let go"_s);
        co_return false;
    }
    const OrderReply r = co_await ticketed(OrderApi::create().apiOrderIdGet(m_order.id.value_or(QString())));
    QString error;
    if (r.failed()) {
        error = *r.failure;
    } else if (r.status != 200) {
        error = r.bodyText;
    } else if (const Outcome outcome = replaceOrder(r, logPrefix + u" -- "_s, &error); outcome != Outcome::Failed) {
        if (outcome == Outcome::Replaced)
            emit changed();
        co_return outcome == Outcome::Replaced;
    }
    LogService::error(logPrefix + u" -- the order could not be read back: "_s + error);
    co_return false;
}

// ---- an order in doubt ---------------------------------------------------------------------------

void TakingOrderProvider::raiseDoubt(const QString &logPrefix)
{
    if (!m_order.id || m_order.id->isEmpty() || orderLetGo())
        return;
    ++m_doubtRaised;
    LogService::error(logPrefix + u"the outcome is unknown: the order is read back"_s);
    readBackWhileInDoubt();
}

void TakingOrderProvider::letGoOfOrder()
{
    ++m_guest;
    // Nothing sent so far is taken any more: those replies are about the order let go.
    m_ticketTaken = nextTicket();
    m_doubtCleared = m_doubtRaised;
    // A read or a pause still under way ends without effect (it belongs to the order let go).
    m_readBack.reset();
    m_readBackLooping = false;
}

QCoro::Task<TakingOrderProvider::OrderCheck> TakingOrderProvider::confirmOrder()
{
    const int guest = m_guest;
    bool updated = false;
    // A read sent before the latest unknown outcome does not clear it: then one more read. Each
    // round needs a new unknown outcome while the read was under way, which only a guest's tap
    // makes, so the rounds end.
    while (orderInDoubt() && guest == m_guest) {
        const OrderCheck check = co_await readBack();
        if (check == OrderCheck::Unknown || check == OrderCheck::Refused)
            co_return check;
        updated = updated || check == OrderCheck::Updated;
    }
    if (guest != m_guest)
        co_return OrderCheck::Unknown;
    co_return updated ? OrderCheck::Updated : OrderCheck::Same;
}

QCoro::Task<TakingOrderProvider::PaymentCheck> TakingOrderProvider::checkBeforePayment(QString logPrefix)
{
    const int guest = m_guest;
    ++m_paymentChecks;
    const auto checked = qScopeGuard([this] { --m_paymentChecks; });
    bool updated = false;
    // A read of its own, sent now: one sent before the step started may have been answered before
    // a change the POS server still held. As in confirmOrder, a change whose outcome became unknown
    // while the read was under way needs one more.
    bool fresh = true;
    do {
        const OrderCheck check = co_await readBack(std::exchange(fresh, false));
        if (guest != m_guest)
            co_return PaymentCheck{PaymentHalt::OrderNotRead, Messages::failureText(CallFailure::Unreachable)};
        if (check == OrderCheck::Unknown || check == OrderCheck::Refused) {
            LogService::error(logPrefix + u"not started: the order could not be read back"_s);
            co_return PaymentCheck{check == OrderCheck::Refused ? PaymentHalt::OrderRefused : PaymentHalt::OrderNotRead,
                                   Messages::failureText(m_lastReadFailure)};
        }
        updated = updated || check == OrderCheck::Updated;
    } while (orderInDoubt());
    // Money moves only for an order that still stands: one the staff voided or cancelled on the
    // POS server meanwhile is not charged, whatever its balance says.
    if (OrderBalance::standing(m_order) == OrderBalance::Standing::Void) {
        LogService::error(logPrefix + u"not started: the order is no longer open (status \"%1\")"_s.arg(
                                          m_order.orderStatus.value_or(QString())));
        co_return PaymentCheck{PaymentHalt::OrderVoided, Messages::text("orderVoided.title")};
    }
    // Money moves only for what the POS server says is due: an order paid meanwhile (by the staff,
    // or by a payment whose answer the kiosk never had) is not charged again.
    if (OrderBalance::settled(m_order)) {
        LogService::error(logPrefix + u"not started: the order has nothing left to pay"_s);
        co_return PaymentCheck{PaymentHalt::NothingDue, Messages::text("alreadyPaid.toast")};
    }
    // Nothing paid and nothing on it (every line taken off): there is nothing to ask for.
    if (OrderBalance::nothingToPay(m_order)) {
        LogService::error(logPrefix + u"not started: the order has nothing on it to pay"_s);
        co_return PaymentCheck{PaymentHalt::NothingToPay, Messages::text("nothingToPay.title")};
    }
    if (updated) {
        LogService::error(logPrefix + u"not started: the order read back differs from the one shown"_s);
        co_return PaymentCheck{PaymentHalt::OrderChanged, Messages::text("orderUpdated")};
    }
    co_return PaymentCheck{};
}

QCoro::Task<TakingOrderProvider::OrderCheck> TakingOrderProvider::readBack(bool fresh)
{
    if (orderLetGo()) {
        LogService::info(u"read back order -- not sent: the order was let go"_s);
        co_return OrderCheck::Unknown;
    }
    std::shared_ptr<OrderReadBack> call = m_readBack;
    if (!call || fresh) {
        // A read that starts now is the one any later step joins. It may end before it returns
        // here (nothing to send to), and let go of m_readBack as it does.
        call = std::make_shared<OrderReadBack>();
        m_readBack = call;
        runReadBack(call);
    }
    if (!call->done)
        co_await qCoro(call.get(), &OrderReadBack::ended);
    co_return OrderCheck(call->check);
}

QCoro::Task<> TakingOrderProvider::runReadBack(std::shared_ptr<OrderReadBack> call)
{
    const int guest = m_guest;
    const int covers = m_doubtRaised;
    const QString prefix = u"read back order -- "_s;
    const orderApiV2::Order shown = m_order;
    const OrderReply r = co_await ticketed(OrderApi::create().apiOrderIdGet(text(shown.id)));
    OrderCheck check = OrderCheck::Unknown;
    CallFailure failure = CallFailure::None;
    if (guest != m_guest) {
        // The order was given up meanwhile: nothing of this read is shown.
    } else if (r.failed()) {
        failure = r.failureKind;
        LogService::error(prefix + *r.failure);
    } else if (r.status != 200) {
        LogService::error(prefix + u"status %1: "_s.arg(r.status) + r.bodyText);
        // A server error may pass; a refusal (the order not found, not this kiosk's) will not.
        failure = r.status >= 200 && r.status < 300 ? CallFailure::Unreadable : CallFailure::Refused;
        if (r.status >= 400 && r.status < 500)
            check = OrderCheck::Refused;
    } else {
        QString error;
        const Outcome outcome = replaceOrder(r, prefix, &error);
        if (outcome == Outcome::Failed) {
            failure = CallFailure::Unreadable;
            LogService::error(prefix + error);
        } else {
            // A stale read was overtaken by the reply to a request sent after it: the order that
            // reply brought is newer than this read's, and the screens show it already.
            m_doubtCleared = std::max(m_doubtCleared, covers);
            if (outcome == Outcome::Replaced && !OrderAsShown::same(shown, m_order))
                check = OrderCheck::Updated;
            else
                check = OrderCheck::Same;
            if (outcome == Outcome::Replaced) {
                LogService::info(prefix + (check == OrderCheck::Updated ? u"the order differs from the one shown"_s
                                                                        : u"the order is as shown"_s));
                m_selectedOrderDetails = getOrderDetail();
                if (m_selectedComboDetail)
                    refindComboDetail();
                if (!(m_order == shown))
                    emit changed();
            }
            // A money step that finds the order void says so in its dialog: "updated, check it"
            // beside it would tell the guest something else.
            const bool toldByTheHalt =
                m_paymentChecks > 0 && OrderBalance::standing(m_order) == OrderBalance::Standing::Void;
            if (check == OrderCheck::Updated && !toldByTheHalt)
                Messages::showMessage(Messages::text("orderUpdated"));
        }
    }
    if (guest == m_guest && failure != CallFailure::None)
        m_lastReadFailure = failure;
    if (m_readBack == call)
        m_readBack.reset();
    call->done = true;
    call->check = int(check);
    emit call->ended();
}

QCoro::Task<> TakingOrderProvider::readBackWhileInDoubt()
{
    if (m_readBackLooping)
        co_return;
    m_readBackLooping = true;
    const int guest = m_guest;
    std::chrono::milliseconds pause = kReadBackPause;
    while (guest == m_guest && orderInDoubt()) {
        if (co_await confirmOrder() != OrderCheck::Unknown || guest != m_guest)
            break;
        co_await KioskTimer::sleep(pause);
        pause = std::min(pause * 2, kReadBackLongestPause);
    }
    if (guest == m_guest)
        m_readBackLooping = false;
}

TakingOrderProvider::Outcome TakingOrderProvider::takeReply(const OrderReply &reply, const QString &errorPrefix)
{
    if (stale(reply.ticket, errorPrefix))
        return Outcome::Stale;
    if (reply.failed()) {
        Messages::showFailure(reply.failureKind, *reply.failure);
        if (reply.outcomeUnknown())
            raiseDoubt(errorPrefix);
        return Outcome::Failed;
    }
    if (reply.status != 200) {
        LogService::error(errorPrefix + reply.bodyText);
        // The guest sees that the tap did not go through. A refusal (a 4xx) changed nothing; any
        // other status may come after the POS server made the change: the order is read back.
        Messages::showMessage(Messages::failureText(CallFailure::Refused));
        if (statusMayFollowTheAct(reply.status))
            raiseDoubt(errorPrefix);
        return Outcome::Refused;
    }
    // The second version's client has already read the order; the first version's reply is JSON.
    QString error;
    const auto *order = reply.record<orderApiV2::Order>();
    const Outcome outcome = order ? outcomeOf(takeOrder(*order, reply.ticket, errorPrefix), &error)
                                  : replaceOrder(reply, errorPrefix, &error);
    if (outcome == Outcome::Failed) {
        Messages::showFailure(CallFailure::Unreadable, error);
        // The server said it took the change, and what it holds now is unknown.
        raiseDoubt(errorPrefix);
    }
    return outcome;
}

void TakingOrderProvider::afterLineReply()
{
    m_selectedOrderDetails = getOrderDetail();
    emit changed();
}

bool TakingOrderProvider::refindComboDetail()
{
    if (!m_selectedOrderDetails) {
        m_selectedComboDetail.reset();
        return false;
    }
    const std::optional<QString> section = m_selectedComboDetail ? m_selectedComboDetail->comboSectionID : std::nullopt;
    const std::optional<qint64> item = m_selectedComboDetail ? m_selectedComboDetail->menuItemID : std::nullopt;
    const orderApiV2::ComboOrderDetail *found = findComboLine(*m_selectedOrderDetails, section, item);
    m_selectedComboDetail = found ? *found : orderApiV2::ComboOrderDetail{};
    return true;
}

bool TakingOrderProvider::afterComboReply()
{
    m_selectedOrderDetails = getOrderDetail();
    const bool lineFound = refindComboDetail();
    // The order was replaced either way: the screens must see it.
    emit changed();
    if (!lineFound)
        Messages::showMessage(Messages::text(kLineGoneKey));
    return lineFound;
}

// ---- line operations ----------------------------------------------------------------------------

QCoro::Task<orderApiV2::Order> TakingOrderProvider::initOrder(QString orderType, QString customerId,
                                                              QString customerName, QString customerPhone)
{
    // The previous guest's order, its selection and its amounts are gone before anything is sent,
    // so that whatever this opening ends in, nothing of that order is shown, charged or sent again.
    reset();
    const int number = ++m_openingNumber;
    m_opening = Opening::InFlight;
    emit changed();

    // The guest waits no longer than any other call lasts; the call itself goes on listening.
    m_openingLimit = new KioskTimer(this);
    m_openingLimit->setSingleShot(true);
    connect(m_openingLimit, &KioskTimer::timeout, this, [this, number] {
        if (number != m_openingNumber || m_opening != Opening::InFlight)
            return;
        const QString why = u"no reply within %1 seconds"_s.arg(kOpeningGuestLimit.count() / 1000);
        LogService::error(u"create order -- "_s + why + u": given up; an order opened later is voided"_s);
        Messages::showFailure(CallFailure::TimedOut, why);
        m_opening = Opening::Failed;
        emit openingEnded();
    });
    m_openingLimit->start(kOpeningGuestLimit);
    runOpening(number, std::move(orderType), std::move(customerId), std::move(customerName),
               std::move(customerPhone));

    co_await whenOpened();
    co_return number == m_openingNumber ? order() : emptyOrder();
}

QCoro::Task<> TakingOrderProvider::runOpening(int number, QString orderType, QString customerId,
                                              QString customerName, QString customerPhone)
{
    const QString prefix = u"create order -- "_s;
    OrderApi api = OrderApi::create();
    api.setTransferTimeout(kOpeningReplyWindow);
    const OrderReply r = co_await ticketed(api.apiOrderPost(GlobalHelper::posId(), actingStaffName(), orderType,
                                                            GlobalHelper::terminalName(), customerId, customerName,
                                                            customerPhone));
    if (number != m_openingNumber || m_opening != Opening::InFlight) {
        // Given up (the guest's wait ran out, the guest left, or a newer opening took over): the
        // reply belongs to nobody now, but an order it opened must not stay open on the server.
        LogService::error(prefix + u"a late reply to an opening that was given up (status %1)"_s.arg(r.status));
        if (!r.failed() && r.status == 200 && r.json().is_object()) {
            try {
                orderApiV2::Order opened = orderApiV2::Order::fromJson(r.json());
                if (opened.id && !opened.id->isEmpty())
                    co_await voidAbandonedOpening(std::move(opened), number);
            } catch (const rec::ReadError &e) {
                LogService::error(prefix + QString::fromStdString(e.what()));
            }
        }
        co_return;
    }
    delete m_openingLimit;
    m_openingLimit = nullptr;
    // The screens tell the guest when no order came of it (OrderStart): a refusal is only logged.
    Outcome outcome = Outcome::Refused;
    if (!r.failed() && r.status != 200)
        LogService::error(prefix + r.bodyText);
    else
        outcome = takeReply(r, prefix);
    if (outcome == Outcome::Replaced && (!m_order.id || m_order.id->isEmpty())) {
        // Nothing can be sent for an order without an id: no order was opened for this guest.
        m_order = emptyOrder();
        // A reply the kiosk cannot use: the guest reads it as such, the log says what it lacked.
        LogService::error(prefix + u"the opened order has no id"_s);
        Messages::showMessage(Messages::failureText(CallFailure::Unreadable));
        outcome = Outcome::Failed;
    }
    m_opening = outcome == Outcome::Replaced ? Opening::Open : Opening::Failed;
    if (outcome == Outcome::Replaced) {
        OpenOrderMark::set(*m_order.id);
        emit changed();
    }
    emit openingEnded();
}

QCoro::Task<> TakingOrderProvider::voidAbandonedOpening(orderApiV2::Order order, int number)
{
    const QString id = *order.id;
    LogService::error(u"create order -- order %1 was opened after its opening was given up: it is voided"_s.arg(id));
    const QString named = u"void order %1"_s.arg(id);
    const OrderVoids::LogTexts texts{named + u" -- voided"_s, named, true, named + u" -- no answer"_s, QString(), true};
    // Not awaited: the kiosk's own order is made current again at once, whatever the void's tries.
    OrderVoids::voidOrder(id, texts, number);
    if (number == m_openingNumber)
        co_return;

    // The late opening made its order the terminal's current one, the one the calls that name no
    // order (an item's add, the hold, the kitchen) change: the kiosk's own order is made current
    // again, as its lock does. A newer opening still under way may be carried out before or after
    // the late one: its order is made current once it is open.
    while (opening())
        co_await whenOpened();
    const QString own = text(m_order.id);
    // Only an order still in the guest's hands: one handed to the counter stays unlocked for the
    // staff, and one paid or voided is no guest's to change.
    if (!hasOpenOrder() || own.isEmpty() || !OpenOrderMark::isSet(own)) {
        LogService::info(u"create order -- no order of this kiosk's is open to make current again after %1"_s.arg(id));
        co_return;
    }
    if (co_await TakeOwnService::lockOrder(own))
        LogService::info(u"create order -- order %1 is the terminal's current order again after %2"_s.arg(own, id));
}

QCoro::Task<std::optional<orderApiV2::OrderDetail>> TakingOrderProvider::addItem(localApi::MapperMenuMenuItem menuItem,
                                                                                  qint64 menuId)
{
    m_selectedMenuItem = menuItem;
    if (!menuItem.menuItemID) {
        LogService::error(u"add item to order -- the menu entry has no item id"_s);
        co_return std::nullopt;
    }
    // A tap while the order is still being opened waits for it.
    if (!co_await requireOpenOrder(u"add item to order -- "_s))
        co_return std::nullopt;
    const OrderReply r = co_await ticketed(
        OrderApi::create().apiDetailsPost(GlobalHelper::posId(), actingStaffName(), menuId, *menuItem.menuItemID));
    if (takeReply(r, u"add item to order -- "_s) != Outcome::Replaced)
        co_return std::nullopt;

    // The newest line is the one just added. A line without a time sorts first, so it is never
    // taken for the new one.
    m_selectedOrderDetails.reset();
    if (!m_order.seatList.empty()) {
        std::vector<orderApiV2::OrderDetail> &lines = m_order.seatList.front().detailsList.items();
        std::stable_sort(lines.begin(), lines.end(), [](const orderApiV2::OrderDetail &a, const orderApiV2::OrderDetail &b) {
            if (!a.addedTime || !b.addedTime)
                return !a.addedTime && b.addedTime;
            return a.addedTime->toUtc().micros() < b.addedTime->toUtc().micros();
        });
        if (!lines.empty())
            m_selectedOrderDetails = lines.back();
    }
    emit changed();
    // A copy: the compiler would move out of a member named in co_return.
    const std::optional<orderApiV2::OrderDetail> added = m_selectedOrderDetails;
    co_return added;
}

QCoro::Task<> TakingOrderProvider::setVariant(qint64 variantId)
{
    const QString prefix = u"set variant -- "_s;
    if (!m_selectedOrderDetails) {
        LogService::error(prefix + kNoLine);
        co_return;
    }
    const OrderReply r = co_await ticketed(
        OrderApi::create().apiDetailsVariantPost(GlobalHelper::posId(), text(m_selectedOrderDetails->id), variantId));
    if (takeReply(r, prefix) != Outcome::Replaced)
        co_return;
    afterLineReply();
}

QCoro::Task<> TakingOrderProvider::setQuantity(qint64 quantity)
{
    if (!m_selectedOrderDetails)
        co_return;
    const OrderReply r = co_await ticketed(
        OrderApi::create().apiDetailsQuantityPost(GlobalHelper::posId(), text(m_selectedOrderDetails->id), quantity));
    if (takeReply(r, u"set quantity -- "_s) != Outcome::Replaced)
        co_return;
    afterLineReply();
}

QCoro::Task<> TakingOrderProvider::setNote(QString note)
{
    const QString prefix = u"set note -- "_s;
    if (!m_selectedOrderDetails) {
        LogService::error(prefix + kNoLine);
        co_return;
    }
    const OrderReply r = co_await ticketed(
        OrderApi::create().apiDetailsNotePost(GlobalHelper::posId(), text(m_selectedOrderDetails->id), note));
    if (takeReply(r, prefix) != Outcome::Replaced)
        co_return;
    afterLineReply();
}

QCoro::Task<> TakingOrderProvider::deleteItem()
{
    if (!m_selectedOrderDetails)
        co_return;
    QStringList ids;
    ids << text(m_selectedOrderDetails->id);
    const OrderReply r =
        co_await ticketed(OrderApi::create().apiDetailsDelete(GlobalHelper::posId(), ids, actingStaffName()));
    if (takeReply(r, u"delete item -- "_s) != Outcome::Replaced)
        co_return;
    m_selectedOrderDetails.reset();
    emit changed();
}

QCoro::Task<bool> TakingOrderProvider::setModifier(qint64 modifierId, bool allowSameOption)
{
    const QString prefix = u"set modifier -- "_s;
    if (!m_selectedOrderDetails) {
        LogService::error(prefix + kNoLine);
        co_return false;
    }
    if (allowSameOption && findModifier(m_selectedOrderDetails->modifierList, modifierId))
        co_return false;

    LogService::info(u"set modifier: modifier id %1, with item %2"_s
                         .arg(modifierId)
                         .arg(text(m_selectedOrderDetails->menuItemName)));
    const OrderReply r = co_await ticketed(
        OrderApi::create().apiModifierTogglePost(GlobalHelper::posId(), text(m_selectedOrderDetails->id), modifierId));
    if (takeReply(r, prefix) != Outcome::Replaced)
        co_return false;
    m_selectedOrderDetails = getOrderDetail();
    emit changed();

    QStringList ids;
    QString itemName;
    if (m_selectedOrderDetails) {
        for (const orderApiV2::ModifierDetail &m : m_selectedOrderDetails->modifierList)
            ids << (m.modifierItemID ? QString::number(*m.modifierItemID) : u"null"_s);
        itemName = text(m_selectedOrderDetails->menuItemName);
    }
    LogService::info(u"set modifier success: "_s + ids.join(u", "_s)
                     + u", with item "_s + itemName);
    co_return true;
}

QCoro::Task<> TakingOrderProvider::setModifierQty(qint64 modifierId, QString op)
{
    if (!m_selectedOrderDetails) {
        LogService::error(u"set modifier quantity -- "_s + kNoLine);
        co_return;
    }
    const QString detailId = text(m_selectedOrderDetails->id);
    const qint64 quantity = quantityOf(findModifier(m_selectedOrderDetails->modifierList, modifierId))
                            + (op == QLatin1String("add") ? 1 : -1);
    OrderReply r;
    QString prefix;
    if (quantity > 0) {
        prefix = u"set modifier quantity -- "_s;
        r = co_await ticketed(
            OrderApi::create().apiModifierQuantityPost(GlobalHelper::posId(), detailId, modifierId, false, quantity));
    } else {
        prefix = u"delete modifier -- "_s;
        r = co_await ticketed(OrderApi::create().apiModifierDelete(GlobalHelper::posId(), detailId, modifierId, false));
    }
    if (takeReply(r, prefix) != Outcome::Replaced)
        co_return;
    afterLineReply();
}

QCoro::Task<bool> TakingOrderProvider::addComboItem(localApi::ComboItem comboItem, std::optional<double> price)
{
    const QString prefix = u"add combo item -- "_s;
    if (!m_selectedOrderDetails) {
        LogService::error(prefix + kNoLine);
        co_return false;
    }
    if (!comboItem.menuItemId) {
        LogService::error(prefix + u"the combo item has no menu item"_s);
        co_return false;
    }
    const OrderReply r = co_await ticketed(OrderApi::create().apiComboDetailPost(
        GlobalHelper::posId(), text(m_selectedOrderDetails->id), text(comboItem.sectionId), *comboItem.menuItemId,
        price));
    // A refused pick answers false: the previous selection says nothing about this pick. A stale
    // reply was overtaken by the reply to a later request, whose order has this pick already
    // (unless that request took it off again): the pick is found there.
    const Outcome outcome = takeReply(r, prefix);
    if (outcome != Outcome::Replaced && outcome != Outcome::Stale)
        co_return false;
    if (outcome == Outcome::Replaced)
        m_selectedOrderDetails = getOrderDetail();
    m_selectedComboDetail.reset();
    if (m_selectedOrderDetails) {
        if (const auto *found = findComboLine(*m_selectedOrderDetails, comboItem.sectionId, comboItem.menuItemId))
            m_selectedComboDetail = *found;
    }
    if (outcome == Outcome::Replaced)
        emit changed();
    co_return m_selectedComboDetail.has_value();
}

QCoro::Task<> TakingOrderProvider::deleteComboItem(localApi::ComboItem comboItem)
{
    const QString prefix = u"delete combo item -- "_s;
    if (!m_selectedOrderDetails)
        co_return;
    const auto *comboLine = findComboLine(*m_selectedOrderDetails, comboItem.sectionId, comboItem.menuItemId);
    if (!comboLine)
        co_return;
    const OrderReply r = co_await ticketed(OrderApi::create().apiComboDetailDelete(
        GlobalHelper::posId(), text(m_selectedOrderDetails->id), text(comboLine->id)));
    if (takeReply(r, prefix) != Outcome::Replaced)
        co_return;
    afterLineReply();
}

QCoro::Task<> TakingOrderProvider::setComboItemVariant(localApi::ComboItemPrice price)
{
    const QString prefix = u"set combo item variant -- "_s;
    if (!m_selectedOrderDetails || !m_selectedComboDetail || !m_selectedComboDetail->id) {
        LogService::error(prefix + kNoComboLine);
        co_return;
    }
    if (!price.variantId) {
        LogService::error(prefix + u"the price names no size"_s);
        co_return;
    }
    const OrderReply r = co_await ticketed(OrderApi::create().apiComboDetailVariantPost(
        GlobalHelper::posId(), text(m_selectedOrderDetails->id), *m_selectedComboDetail->id, *price.variantId));
    if (takeReply(r, prefix) == Outcome::Replaced)
        afterComboReply();
}

QCoro::Task<bool> TakingOrderProvider::updateComboItemModifier(qint64 modifierId, bool allowSameOption)
{
    const QString prefix = u"set combo item modifier -- "_s;
    if (!m_selectedOrderDetails || !m_selectedComboDetail || !m_selectedComboDetail->id) {
        LogService::error(prefix + kNoComboLine);
        co_return false;
    }
    const bool present = findModifier(m_selectedComboDetail->modifierList, modifierId) != nullptr;
    if (present && allowSameOption)
        co_return co_await setComboItemModifierQty(modifierId, u"add"_s);
    if (present)
        co_return co_await removeComboItemModifier(modifierId);

    LogService::info(u"set combo item modifier: modifier id %1, with item %2"_s
                         .arg(modifierId)
                         .arg(text(m_selectedComboDetail->menuItemName)));
    const OrderReply r = co_await ticketed(OrderApi::create().apiComboDetailModifierPost(
        GlobalHelper::posId(), text(m_selectedOrderDetails->id), *m_selectedComboDetail->id, modifierId));
    if (takeReply(r, prefix) != Outcome::Replaced)
        co_return false;
    co_return afterComboReply();
}

QCoro::Task<bool> TakingOrderProvider::removeComboItemModifier(qint64 modifierId)
{
    const QString prefix = u"remove combo item modifier -- "_s;
    if (!m_selectedComboDetail || !m_selectedComboDetail->id) {
        LogService::error(prefix + kNoComboLine);
        co_return false;
    }
    LogService::info(u"remove combo item modifier: modifier id %1, in item %2"_s
                         .arg(modifierId)
                         .arg(text(m_selectedComboDetail->menuItemName)));
    const OrderReply r = co_await ticketed(
        OrderApi::create().apiModifierDelete(GlobalHelper::posId(), *m_selectedComboDetail->id, modifierId, true));
    if (takeReply(r, prefix) != Outcome::Replaced)
        co_return false;
    co_return afterComboReply();
}

QCoro::Task<bool> TakingOrderProvider::setComboItemModifierQty(qint64 modifierId, QString op)
{
    if (!m_selectedComboDetail || !m_selectedComboDetail->id) {
        LogService::error(u"set combo item modifier quantity -- "_s + kNoComboLine);
        co_return false;
    }
    const orderApiV2::ModifierDetail *modifier = findModifier(m_selectedComboDetail->modifierList, modifierId);
    const qint64 quantity = quantityOf(modifier) + (op == QLatin1String("add") ? 1 : -1);
    if (quantity > 0) {
        const QString prefix = u"set combo item modifier quantity -- "_s;
        const OrderReply r = co_await ticketed(OrderApi::create().apiModifierQuantityPost(
            GlobalHelper::posId(), *m_selectedComboDetail->id, modifierId, true, quantity));
        if (takeReply(r, prefix) != Outcome::Replaced)
            co_return false;
        co_return afterComboReply();
    }
    // Lowering a modifier the combo line does not have leaves nothing to remove.
    if (!modifier)
        co_return false;
    const QString prefix = u"delete combo item modifier -- "_s;
    std::vector<orderApiV2::DeleteItemRequest> requests(1);
    requests[0].itemID = QString::number(modifierId);
    requests[0].itemType = u"combo_modifier"_s;
    requests[0].detailParentID = modifier->orderDetailsID;
    requests[0].deletedBy = QString("");
    requests[0].deleteReason = QString("");
    const OrderReply r =
        co_await ticketed(OrderApiV2::create().v2OrderDeleteItemsDelete(GlobalHelper::posId(), requests));
    if (takeReply(r, prefix) != Outcome::Replaced)
        co_return false;
    co_return afterComboReply();
}

QCoro::Task<TakingOrderProvider::PromoCodeResult> TakingOrderProvider::setPromoCode(QString code)
{
    const OrderReply r = co_await ticketed(OrderApiV2::create().v2PromotionPost(GlobalHelper::posId(), code.toUpper()));
    if (r.failed()) {
        LogService::error(u"set promo code -- "_s + *r.failure);
        if (!stale(r.ticket, u"set promo code -- "_s) && r.outcomeUnknown())
            raiseDoubt(u"set promo code -- "_s);
        // The entry shows it to the guest: the failure's kind in the guest's words.
        co_return PromoCodeResult{false, Messages::failureText(r.failureKind)};
    }
    const auto *order = r.record<orderApiV2::Order>();
    if (r.status == 200 && order) {
        // The code is applied either way; a stale reply's order is older than the one held.
        const Take take = takeOrder(*order, r.ticket, u"set promo code -- "_s);
        if (take == Take::Taken)
            emit changed();
        if (take != Take::Foreign)
            co_return PromoCodeResult{true, u"Promotion code applied"_s};
        // Whether this order has the code is unknown.
        raiseDoubt(u"set promo code -- "_s);
        co_return PromoCodeResult{false, Messages::failureText(CallFailure::Unreadable)};
    }
    Messages::showMessage(r.bodyText);
    co_return PromoCodeResult{false, r.bodyText};
}

QCoro::Task<bool> TakingOrderProvider::removePromoCode()
{
    const OrderReply r = co_await ticketed(OrderApiV2::create().v2PromotionDelete(GlobalHelper::posId()));
    if (r.failed()) {
        LogService::error(u"remove promo code -- "_s + *r.failure);
        if (!stale(r.ticket, u"remove promo code -- "_s) && r.outcomeUnknown())
            raiseDoubt(u"remove promo code -- "_s);
        co_return false;
    }
    const auto *order = r.record<orderApiV2::Order>();
    if (r.status == 200 && order) {
        const Take take = takeOrder(*order, r.ticket, u"remove promo code -- "_s);
        if (take == Take::Taken)
            emit changed();
        if (take != Take::Foreign)
            co_return true;
        raiseDoubt(u"remove promo code -- "_s);
        co_return false;
    }
    LogService::error(u"remove promo code -- "_s + r.bodyText);
    co_return false;
}

QCoro::Task<bool> TakingOrderProvider::isValidOrder()
{
    const ApiResponse r = co_await OrderApi::create().apiOrderIsValidGet(GlobalHelper::posId());
    if (!r.failed() && r.status == 204)
        co_return true;
    const QString logLine = u"invalid order: "_s + text(order().id);
    if (r.failed()) {
        LogService::error(logLine);
        co_return false;
    }
    // A refusal outside 200 to 299 arrives as raw text; read it as JSON as a success body would be.
    rec::Json body = r.json();
    if (!r.isSuccessful() && !rec::tryParse(r.bodyText.toStdString(), body))
        body = rec::Json();
    if (body.is_object() && body.contains("reason") && body["reason"].is_string())
        Messages::showMessage(QString::fromStdString(body["reason"].get<std::string>()), MessageSink::Position::Center);
    LogService::error(logLine);
    co_return false;
}
