// The POS simulator's order and payment services, driven through the kiosk's own clients: an order
// from start to card payment, the cash chain, the card terminal's test amounts, receipt images, the
// request log and the faults per route.

#include "simulatorfixture.h"

#include "paymentservice.h"

#include "core/clock.h"
#include "records/convert.h"
#include "records/localApi.h"
#include "records/orderApiV2.h"
#include "services/order/takeownservice.h"
#include "services/rest/httpclient.h"
#include "services/rest/jsonconvert.h"
#include "services/rest/orderapi.h"
#include "services/rest/orderapiv2.h"
#include "services/rest/printerapi.h"
#include "services/settings/baseurl.h"

#include <QCoroTask>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>

#include <cmath>

using namespace simtest;

namespace {

// The terminal id and staff name that the calls and checks share. requestLog compares logged text
// letter by letter, where the space in the staff name appears as %20 in a query and plain in a
// JSON body, so changing either the name or its spacing breaks those literals.
const QString kPos = QStringLiteral("KIOSK-SIM-1");
const QString kStaff = QStringLiteral("Self order");

// Turns a reply into an order. A failed request, a status other than 200 and a body that does not
// read as an order all give nullopt, so the QVERIFY(order) after a change also catches a refusal
// such as 409. Tests that want to see the refusal look at the ApiResponse itself.
std::optional<orderApiV2::Order> orderOf(const ApiResponse &r)
{
    if (r.failed() || r.status != 200)
        return std::nullopt;
    // The typed record is taken when the reply carries one; otherwise the body is parsed. Only
    // rec::ReadError counts as "no order"; another kind of exception would pass through to the
    // test.
    if (const auto *order = r.record<orderApiV2::Order>())
        return *order;
    try {
        return orderApiV2::Order::fromJson(r.json());
    } catch (const rec::ReadError &) {
        return std::nullopt;
    }
}

// Finds a line by id on the first seat, or gives null. The order needs at least one seat, since
// front() of an empty list is undefined. The pointer refers into the order passed in, so look the
// line up again after the order has been replaced by a newer reply.
const orderApiV2::OrderDetail *lineOf(const orderApiV2::Order &order, const QString &id)
{
    for (const auto &line : order.seatList.front().detailsList) {
        if (line.id == id)
            return &line;
    }
    return nullptr;
}

// Brings a sum of doubles back to whole cents, so that it can be compared with an amount that was
// rounded the same way. For example 0.1 + 0.2 gives 0.30000000000000004; times 100 and rounded
// that is 30, and 30 / 100 is the same double as 0.3.
double cents(double value)
{
    return std::round(value * 100.0) / 100.0;
}

// The amounts of an order agree with each other.
bool totalsAgree(const orderApiV2::Order &o)
{
    // Lines and taxes are added up unrounded and rounded once at the comparison. A line without a
    // subtotal or a tax without an amount counts as 0.
    double lines = 0;
    for (const auto &line : o.seatList.front().detailsList)
        lines += line.subtotalAmount.value_or(0);
    double taxes = 0;
    for (const auto &tax : o.taxList)
        taxes += tax.amount.value_or(0);
    // With lines of 20.00, a discount of 2.00, tax 1.50, surcharge 0.60 and a tip of 2.50, the
    // subtotal must be 18.00 and the total 22.60; once 22.60 is paid the balance is 0. The order
    // of the checks matters: comparing a number with an empty optional is false, so && stops
    // before a missing subtotal, tax or total would be dereferenced.
    return cents(lines - o.totalDiscountAmount.value_or(0)) == o.subtotalAmount
        && cents(taxes) == o.totalTaxAmount
        && cents(*o.subtotalAmount + *o.totalTaxAmount + o.totalSurchargeAmount.value_or(0) + o.tipsAmount.value_or(0))
               == o.totalAmount
        && cents(*o.totalAmount - o.paidAmount.value_or(0)) == o.balanceAmount;
}

// The price of one size of an item, read from the link that puts the item on a menu and not from
// the item itself. A size without an entry there gives nullopt.
std::optional<double> linkPrice(const localApi::MapperMenuMenuItem &link, qint64 variantId)
{
    for (const auto &price : link.prices) {
        if (price.variantId == variantId)
            return price.price;
    }
    return std::nullopt;
}

} // namespace

// Qt Test runs each private slot as a test, once per row when a slot with the same name and the
// ending _data supplies rows. Most tests send a request with the kiosk's client and then check two
// sides: the reply, and the simulator's own state, which is reachable because it runs in the same
// process.
class TestPosSimulator : public QObject
{
    Q_OBJECT

private:
    // One fixture for all tests; init() starts it and cleanup() stops it around each run, so a
    // test finds no orders, faults or logged requests of the one before.
    SimulatorFixture m_pos;
    possim::PosSimulator &sim() const { return m_pos.sim(); }

    // A new client for each call. The temporary lives until the end of the full expression, which
    // includes the waitFor or co_await around the call, so it outlasts the request.
    OrderApi api() const { return OrderApi::create(); }

    // Opens an order on terminal kPos and runs the event loop until the reply is in. The calls
    // that add or change lines name the terminal and not the order, so a test has to open an order
    // before using them.
    std::optional<orderApiV2::Order> openOrder(const QString &type = QStringLiteral("to go"))
    {
        return orderOf(QCoro::waitFor(api().apiOrderPost(kPos, kStaff, type, "K1", "", "", "")));
    }

private slots:
    // Runs before each test and each data row. If the simulator does not start, Qt Test skips the
    // test body and reports the fixture's error. The checks on complete call lists and on the
    // numbering of terminals depend on this fresh start.
    void init()
    {
        QVERIFY2(m_pos.start(60, kPos), qPrintable(m_pos.error()));
    }

    // Runs after a failed test too, because a failed QVERIFY or QCOMPARE merely returns from the
    // test function.
    void cleanup()
    {
        m_pos.stop();
    }

    void orderFromStartToPayment()
    {
        const auto &store = sim().store();
        // A dish in sizes with a group of options that may be taken more than once, and a combo.
        const Pick dish = findDishInSizes(store);
        const Pick combo = findCombo(store);
        QVERIFY(dish);
        QVERIFY(combo);

        // From here on, order is overwritten by the reply to each change. Whatever must outlive
        // the next call is therefore copied out as a value, such as orderId, dishId and comboId.
        auto order = openOrder();
        QVERIFY(order);
        QCOMPARE(order->orderStatus, QStringLiteral("open"));
        QCOMPARE(order->orderType, QStringLiteral("to go"));
        QCOMPARE(order->serverName, kStaff);
        // The single seat checked here is what lineOf and totalsAgree rely on when they take the
        // front of the seat list.
        QCOMPARE(order->seatList.size(), 1u);
        QVERIFY(order->seatList.front().detailsList.empty());
        const QString orderId = *order->id;

        // The dish comes in its default size at the menu's price for it.
        order = orderOf(QCoro::waitFor(api().apiDetailsPost(kPos, kStaff, dish.menuId, *dish.item->id)));
        QVERIFY(order);
        QCOMPARE(order->seatList.front().detailsList.size(), 1u);
        // A copy and not a reference, since the vector it comes from goes away with the next
        // assignment to order.
        const orderApiV2::OrderDetail dishLine = order->seatList.front().detailsList.front();
        QCOMPARE(dishLine.menuItemID, dish.item->id);
        QVERIFY(dishLine.variantID);
        QCOMPARE(dishLine.price, linkPrice(*dish.link, *dishLine.variantID));
        const QString dishId = *dishLine.id;

        // Another size: its own price.
        const qint64 size = otherSize(store, *dish.item, dishLine.variantID);
        order = orderOf(QCoro::waitFor(api().apiDetailsVariantPost(kPos, dishId, size)));
        QVERIFY(order);
        // The line is looked up under its old id: a change of size alters the line in place and
        // does not replace it with a new one.
        QCOMPARE(lineOf(*order, dishId)->variantID, size);
        QCOMPARE(lineOf(*order, dishId)->price, linkPrice(*dish.link, size));

        // Required choices first, then one option twice: the kiosk's reader sees the quantity.
        const localApi::ModifierGroup *twice = nullptr;
        // Each required group gets its first option, so that the line is complete. The first
        // optional group that allows an option twice is only remembered here. Leaving required
        // groups out of that choice means the toggle after the loop is the first one for its
        // option, not a second toggle of an option already chosen.
        for (const auto *group : store.modifierGroupsOf(*dish.item)) {
            if (group->minSelections.value_or(0) > 0) {
                order = orderOf(QCoro::waitFor(api().apiModifierTogglePost(kPos, dishId, *group->modifierItems.front().id)));
                QVERIFY(order);
            } else if (!twice && takesAnOptionTwice(*group)) {
                twice = group;
            }
        }
        QVERIFY(twice);
        const localApi::ModifierItem &option = twice->modifierItems.front();
        order = orderOf(QCoro::waitFor(api().apiModifierTogglePost(kPos, dishId, *option.id)));
        QVERIFY(order);
        order = orderOf(QCoro::waitFor(api().apiModifierQuantityPost(kPos, dishId, *option.id, false, 2)));
        QVERIFY(order);
        // This pointer refers into the current order, so all checks on it stand before the next
        // call replaces that order.
        const orderApiV2::ModifierDetail *chosen = nullptr;
        for (const auto &m : lineOf(*order, dishId)->modifierList) {
            if (m.modifierItemID == option.id)
                chosen = &m;
        }
        QVERIFY(chosen);
        QCOMPARE(chosen->qty, 2);
        QCOMPARE(chosen->orderDetailsID, dishId);
        QCOMPARE(chosen->modifierGroupID, twice->id);
        // The total covers the quantity: an option at 1.25 taken twice must show 2.50. An option
        // without a price counts as 0.
        QCOMPARE(chosen->totalAmount, cents(2 * option.price.value_or(0)));

        // The combo is not ready until every section that asks for a pick has one.
        order = orderOf(QCoro::waitFor(api().apiDetailsPost(kPos, kStaff, combo.menuId, *combo.item->id)));
        QVERIFY(order);
        // A new line is added at the end of the list, which is how the combo's line id is found
        // after the dish.
        const QString comboId = *order->seatList.front().detailsList.back().id;
        // The not-ready answer is a 400 whose body is JSON with a reason that must not be empty;
        // the ready answer further down is a 204. This first check needs a combo with at least one
        // section that requires a pick.
        auto validity = QCoro::waitFor(api().apiOrderIsValidGet(kPos));
        QCOMPARE(validity.status, 400);
        QVERIFY(!rec::parse(validity.bodyText.toStdString())["reason"].get<std::string>().empty());
        // Sections with a minimum of 0 are passed over, so the 204 after the loop also shows that
        // an optional section may stay empty.
        for (const auto &section : combo.item->comboSections) {
            if (section.minSelections.value_or(0) == 0)
                continue;
            const localApi::ComboItem &pick = section.items.front();
            order = orderOf(QCoro::waitFor(
                api().apiComboDetailPost(kPos, comboId, *section.id, *pick.menuItemId, pick.price)));
            QVERIFY(order);
            // The flag collects over all picks of the combo, as the one just added need not be the
            // first in the list. Section, item and owning line must all match in the same entry.
            bool found = false;
            for (const auto &c : lineOf(*order, comboId)->comboDetailsList)
                found = found || (c.comboSectionID == section.id && c.menuItemID == pick.menuItemId && c.orderDetailsID == comboId);
            QVERIFY2(found, "the combo line is found again by its section and item");
        }
        validity = QCoro::waitFor(api().apiOrderIsValidGet(kPos));
        QCOMPARE(validity.status, 204);
        QVERIFY(totalsAgree(*order));
        // The subtotal before any discount. Both promotion checks are worked out from it, so it
        // has to be read before the code is applied: 41.30 gives a discount of 4.13 and a new
        // subtotal of 37.17.
        const double before = *order->subtotalAmount;

        // Promotion codes: taken exactly as printed; 10 % off the items.
        auto refused = QCoro::waitFor(OrderApiV2::create().v2PromotionPost(kPos, "save10"));
        // The refused code differs from the accepted one in upper and lower case alone, which
        // shows that the comparison is exact. This reply is kept apart from order, so the state
        // before the discount stays at hand.
        QCOMPARE(refused.status, 400);
        QCOMPARE(refused.bodyText, QStringLiteral("Promotion code save10 is not valid"));
        order = orderOf(QCoro::waitFor(OrderApiV2::create().v2PromotionPost(kPos, "SAVE10")));
        QVERIFY(order);
        QCOMPARE(order->promotionCode, QStringLiteral("SAVE10"));
        QCOMPARE(order->promotionList.size(), 1u);
        QCOMPARE(order->totalDiscountAmount, cents(before * 0.10));
        QCOMPARE(order->subtotalAmount, cents(before - cents(before * 0.10)));
        QVERIFY(totalsAgree(*order));

        // Lock, kitchen.
        const auto locked = QCoro::waitFor(TakeOwnService::lockOrder(orderId));
        QVERIFY(locked);
        QCOMPARE(locked->id, orderId);
        QCOMPARE(locked->totalAmt, order->totalAmount);
        QCOMPARE(sim().orders().lockOf(orderId), kPos);
        order = orderOf(QCoro::waitFor(api().apiDetailsSendAllPost(kPos, true)));
        QVERIFY(order);
        for (const auto &line : order->seatList.front().detailsList)
            QCOMPARE(line.sendStatus, QStringLiteral("sent"));

        // The card sale: the order's total and a 3 % surcharge, kept clear of the test amounts.
        double surcharge = cents(*order->totalAmount * 0.03);
        // Rounded and not cut off, because a product such as 51.51 * 100 may lie just below 5151
        // and would then yield 50. The endings 51 to 54 move to 56 to 59, which are clear of the
        // range.
        const int end = int(std::llround((*order->totalAmount + surcharge) * 100)) % 100;
        if (end >= 51 && end <= 54)
            surcharge = cents(surcharge + 0.05);
        const double amount = cents(*order->totalAmount + surcharge);
        const double tip = 2.5;
        // The sale goes out as plain JSON over the shared HTTP client. The port is text, and it
        // must be the terminal's own: cardTerminalTestAmounts shows another port ending in a
        // connect error.
        rec::Json sale = rec::Json::object();
        sale["tip"] = tip;
        sale["amount"] = amount;
        sale["terminalIP"] = sim().config().posAddress.toString().toStdString();
        sale["terminalPort"] = "10009";
        // The reference is the first 16 characters of the order id; the terminal's reply must
        // return the same shortened text.
        sale["eCRRefNum"] = orderId.left(16).toStdString();
        // The path is appended without a slash, so the base address has to end in one for the
        // request to reach /api/pax/pay.
        const HttpResult paid = QCoro::waitFor(sharedHttpClient().post(BaseUrl::paymentServer() + "api/pax/pay", sale));
        QVERIFY2(paid.ok(), qPrintable(paid.failure.value_or(QString())));
        const auto terminal = JsonConvert::fromJsonAsT<PaymentResponseData>(paid.data);
        QVERIFY(terminal);
        // Status 5 stands for an approved sale. A 200 alone does not say so, since a duplicate is
        // also answered 200 but with status 2.
        QCOMPARE(terminal->statusID, 5);
        QCOMPARE(terminal->saleAmount, amount);
        QCOMPARE(terminal->totalAmount, cents(amount + tip));
        QCOMPARE(terminal->ecrRefNum, orderId.left(16));

        // The card record pays the order; the same record again (a retry) pays nothing more.
        localApi::CreditCardTransaction record;
        // The record repeats the terminal's figures, as the order service learns of the sale from
        // this record. The ids and amounts must come from the same sale, otherwise the paid amount
        // and the balance checked below do not meet.
        record.invoiceId = orderId;
        record.saleAmount = terminal->saleAmount;
        record.totalAmount = terminal->totalAmount;
        // The surcharge comes from this test and not from the terminal, which was sent just the
        // sum of order total and surcharge. Stated separately, it lets the order's total grow by
        // the same amount that was charged.
        record.creditCardSurchargeCharge = surcharge;
        record.tipAmount = terminal->tipAmount;
        record.authCode = terminal->authCode;
        record.cardNum = terminal->cardNum;
        record.cardType = terminal->cardType;
        record.ecrRefNum = terminal->ecrRefNum;
        record.status = QStringLiteral("Approved");
        record.statusID = 5;
        record.transactionTime = Clock::nowLocal();
        // Both rounds expect the same result. With the figures from above, the total becomes 50.01
        // + 1.55 + 2.50 = 54.06 and the payment is 51.56 + 2.50 = 54.06, so the balance is 0. If
        // the second record counted again, the payment list would hold two entries and the paid
        // amount would double.
        for (int attempt = 0; attempt < 2; ++attempt) {
            order = orderOf(QCoro::waitFor(OrderApiV2::create().v2PaymentCreditCardPost(kPos, record)));
            QVERIFY(order);
            QCOMPARE(order->orderStatus, QStringLiteral("paid"));
            QCOMPARE(order->paidAmount, cents(amount + tip));
            QCOMPARE(order->balanceAmount, 0.0);
            QCOMPARE(order->tipsAmount, tip);
            QCOMPARE(order->totalSurchargeAmount, surcharge);
            QCOMPARE(order->paymentList.size(), 1u);
            QVERIFY(totalsAgree(*order));
        }

        // Unlocking takes no order id. The simulator's own state then confirms that this order has
        // no holder left.
        QVERIFY(QCoro::waitFor(TakeOwnService::unlockOrder()));
        QCOMPARE(sim().orders().lockOf(orderId), std::nullopt);

        // Only the start and the end of the log are compared. The number of calls between them
        // depends on how many required groups and sections the picked dish and combo have.
        const QStringList all = calls(sim());
        QCOMPARE(all.mid(0, 3), QStringList({"POST /api/Order", "POST /api/Details", "POST /api/Details/variant"}));
        QCOMPARE(all.mid(all.size() - 6),
                 QStringList({"GET /api/Order/lock/" + orderId, "POST /api/Details/send/all", "POST /api/pax/pay",
                              "POST /v2/Payment/credit-card", "POST /v2/Payment/credit-card", "GET /api/Order/unlock"}));
    }

    void taxesFollowTheOrderType()
    {
        // The store charges a tax on orders eaten in only; a "to go" order does not pay it.
        const auto &store = sim().store();
        // Any item will do, since the test is about which taxes the order lists and not about
        // their amounts.
        const Pick pick = findItem(store, [](const localApi::MenuItem &) { return true; });
        QVERIFY(pick);
        // Zero means that no tax with excluded order types was found, and the test stops there. If
        // several exist, the last one is used, so it has to be one that excludes "to go" and still
        // applies to "stay".
        qint64 eatenInOnly = 0;
        for (const auto &tax : store.data().taxes) {
            if (!tax.excludedOrderTypes.empty())
                eatenInOnly = *tax.id;
        }
        QVERIFY(eatenInOnly);
        // Opens a new order of the given type, adds the item and returns the ids of the taxes on
        // it. The second call opens its order on the same terminal, and the item goes to that
        // newer one. Failures return the empty list because QVERIFY leaves with a bare return,
        // which a lambda with a result cannot do.
        const auto taxIds = [&](const QString &type) {
            QList<qint64> ids;
            if (!openOrder(type))
                return ids;
            const auto order = orderOf(QCoro::waitFor(api().apiDetailsPost(kPos, kStaff, pick.menuId, *pick.item->id)));
            if (order) {
                for (const auto &tax : order->taxList)
                    ids.append(*tax.taxID);
            }
            return ids;
        };
        QVERIFY(!taxIds("to go").contains(eatenInOnly));
        QVERIFY(taxIds("stay").contains(eatenInOnly));
    }

    void cashChain()
    {
        // Combos are left out, so the order does not have to be completed with picks before it is
        // sent and held.
        const Pick pick = findItem(sim().store(), [&](const localApi::MenuItem &item) { return item.comboSections.empty(); });
        QVERIFY(pick);
        // This early call is in the request log as well, which is why the list at the end of the
        // test is compared from index 1.
        QCOMPARE(QCoro::waitFor(api().apiOrderHoldGet(kPos)).status, 404); // no order yet
        auto order = openOrder();
        QVERIFY(order);
        const QString id = *order->id;
        order = orderOf(QCoro::waitFor(api().apiDetailsPost(kPos, kStaff, pick.menuId, *pick.item->id)));
        QVERIFY(order);

        // The kitchen takes the order only from the terminal that locked it.
        QCOMPARE(QCoro::waitFor(api().apiDetailsSendAllPost(kPos, true)).status, 409);
        // The same send is tried before and after the lock. Nothing else changes in between, so
        // the lock alone accounts for 409 turning into 200.
        QVERIFY(QCoro::waitFor(TakeOwnService::lockOrder(id)));
        QCOMPARE(QCoro::waitFor(api().apiDetailsSendAllPost(kPos, true)).status, 200);

        QCOMPARE(QCoro::waitFor(api().apiOrderHoldGet(kPos)).status, 200);
        // The reply to the hold call is checked by status only, so the order is fetched by its id.
        // That gives the held state, and the complete order that the receipt call needs as its
        // body.
        const auto reload = QCoro::waitFor(api().apiOrderIdGet(id));
        order = orderOf(reload);
        QVERIFY(order);
        QCOMPARE(order->orderStatus, QStringLiteral("hold"));
        // A held order takes no more changes.
        QCOMPARE(QCoro::waitFor(api().apiDetailsPost(kPos, kStaff, pick.menuId, *pick.item->id)).status, 409);

        // The picture comes back as a JSON string holding a PNG in base64, not as raw image bytes.
        // It is therefore unpacked in three steps: JSON string, base64, PNG.
        const auto image = QCoro::waitFor(PrinterApi::create().apiPrintv2OrderImagePost(*order, ""));
        QCOMPARE(image.status, 200);
        QVERIFY(image.json().is_string());
        QImage receipt;
        QVERIFY(receipt.loadFromData(QByteArray::fromBase64(QByteArray::fromStdString(image.json().get<std::string>())),
                                     "PNG"));
        // The width is exact, while the height is only bounded from below, so the check does not
        // depend on which item was picked.
        QCOMPARE(receipt.width(), 572);
        QVERIFY(receipt.height() > 300);
        QCOMPARE(sim().payments().receiptsRendered(), 1);

        QVERIFY(QCoro::waitFor(TakeOwnService::unlockOrder()));
        // Nothing is locked any more: the second unlock answers 204, which counts as unlocked too.
        QCOMPARE(QCoro::waitFor(api().apiOrderUnlockGet(kPos)).status, 204);
        // Refused calls are logged like the others: the send that got 409 and the item refused on
        // the held order both have their place in the list. Leaving a refused call out of the
        // expected list would shift everything after it.
        QCOMPARE(calls(sim()).mid(1),
                 QStringList({"POST /api/Order", "POST /api/Details", "POST /api/Details/send/all",
                              "GET /api/Order/lock/" + id, "POST /api/Details/send/all", "GET /api/Order/hold",
                              "GET /api/Order/" + id, "POST /api/Details", "POST /api/printv2/order/image",
                              "GET /api/Order/unlock", "GET /api/Order/unlock"}));
    }

    void voidedOrder()
    {
        auto order = openOrder();
        QVERIFY(order);
        // The order is named by its id here, unlike the line calls. The test passes no reason, yet
        // the voided order must carry one. A second void of the same order is a conflict, 409,
        // whereas an id that does not exist is 404.
        const auto voided = orderOf(QCoro::waitFor(api().apiOrderVoidPost(kPos, *order->id, kStaff)));
        QVERIFY(voided);
        QCOMPARE(voided->orderStatus, QStringLiteral("void"));
        QCOMPARE(voided->voidReason, QStringLiteral("Customer left"));
        QCOMPARE(voided->voidedByName, kStaff);
        QCOMPARE(QCoro::waitFor(api().apiOrderVoidPost(kPos, *order->id, kStaff)).status, 409);
        QCOMPARE(QCoro::waitFor(api().apiOrderVoidPost(kPos, "no-such-order", kStaff)).status, 404);
    }

    void lineOperationsRefuseWhatTheStoreDoesNotOffer_data()
    {
        // The text in this column selects the branch in the test function. A value without a
        // branch of its own ends in the last else, the note on an unknown line, so a new row also
        // needs a new branch.
        QTest::addColumn<QString>("what");
        QTest::newRow("unknown staff") << "staff";
        QTest::newRow("item not on the menu") << "menu";
        QTest::newRow("size of another item") << "variant";
        QTest::newRow("modifier of another item") << "modifier";
        QTest::newRow("quantity 0") << "quantity";
        QTest::newRow("unknown line") << "line";
        QTest::newRow("option quantity, line or combo line not said") << "quantity without is_combo";
        QTest::newRow("option removal, line or combo line not said") << "removal without is_combo";
    }

    void lineOperationsRefuseWhatTheStoreDoesNotOffer()
    {
        QFETCH(QString, what);
        const auto &store = sim().store();
        // The plain item has neither sizes, modifiers nor combo sections, so whatever size or
        // modifier is sent for its line cannot belong to it. The dish merely supplies a modifier
        // that really exists, but on another item.
        const Pick plain = findItem(store, [&](const localApi::MenuItem &item) {
            return store.variantGroupsOf(item).isEmpty() && store.modifierGroupsOf(item).isEmpty()
                && item.comboSections.empty();
        });
        const Pick dish = findItem(store, [&](const localApi::MenuItem &item) {
            return !store.modifierGroupsOf(item).isEmpty() && item.comboSections.empty();
        });
        QVERIFY(plain);
        QVERIFY(dish);
        QVERIFY(openOrder());
        // The order as it stands with one line, kept as the baseline for the comparison after the
        // refused call.
        const auto added = orderOf(QCoro::waitFor(api().apiDetailsPost(kPos, kStaff, plain.menuId, *plain.item->id)));
        QVERIFY(added);
        const QString line = *added->seatList.front().detailsList.front().id;
        ApiResponse r;
        if (what == "staff")
            r = QCoro::waitFor(api().apiDetailsPost(kPos, "Nobody", plain.menuId, *plain.item->id));
        else if (what == "menu")
            r = QCoro::waitFor(api().apiDetailsPost(kPos, kStaff, 9999, *plain.item->id));
        else if (what == "variant")
            r = QCoro::waitFor(api().apiDetailsVariantPost(kPos, line, 3001));
        else if (what == "modifier")
            r = QCoro::waitFor(
                api().apiModifierTogglePost(kPos, line, *store.modifierGroupsOf(*dish.item).front()->modifierItems.front().id));
        else if (what == "quantity")
            r = QCoro::waitFor(api().apiDetailsQuantityPost(kPos, line, 0));
        else if (what.endsWith("without is_combo")) {
            // Built by hand to leave is_combo out of the query. The %1 takes the rest of the path:
            // with "/quantity" it becomes a POST to /api/Modifier/quantity, and with an empty text
            // a DELETE on /api/Modifier, both with the same parameters.
            const QString query = sim().orderServiceUrl() + "/api/Modifier%1?pos_id=" + kPos + "&detail_id=" + line
                                + "&modifier_id=1&quantity=2";
            const HttpResult raw = QCoro::waitFor(what.startsWith("quantity")
                                                      ? sharedHttpClient().post(query.arg("/quantity"))
                                                      : sharedHttpClient().del(query.arg(QString())));
            // Status and text are copied into the common response, so the checks after the
            // branches apply to this raw call too.
            r.status = raw.status;
            r.bodyText = raw.text();
            QCOMPARE(r.bodyText, QStringLiteral("is_combo is true or false"));
        }
        else
            r = QCoro::waitFor(api().apiDetailsNotePost(kPos, "no-such-line", "hot"));
        // Any status from 400 to 499 counts as a refusal, because the cases differ in theirs. A
        // 500 would fail here: it would mean that the service broke instead of refusing.
        QVERIFY(r.status >= 400 && r.status < 500);
        QVERIFY(!r.bodyText.isEmpty());
        // Nothing changed.
        const auto now = orderOf(QCoro::waitFor(api().apiOrderIdGet(*added->id)));
        QVERIFY(now);
        QCOMPARE(now->seatList.front().detailsList.size(), 1u);
        QCOMPARE(now->totalAmount, added->totalAmount);
    }

    void cardTerminalTestAmounts_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("port");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("statusId"); // 0: no sale record

        // The cents of the amount choose the outcome and the rest of it plays no part, as in 20.51
        // for declined and 7.52 for cancelled. In the row with the other port the amount is an
        // ordinary one, so the port alone causes the error.
        QTest::newRow("approved") << 12.34 << "10009" << 200 << "APPROVED" << 5;
        QTest::newRow("declined at .51") << 20.51 << "10009" << 400 << "DECLINED" << 0;
        QTest::newRow("cancelled at .52") << 7.52 << "10009" << 400 << "ABORTED" << 0;
        QTest::newRow("terminal not reached at .53") << 9.53 << "10009" << 400
                                                     << "POSLINK COMMUNICATION ERROR: CONNECT ERROR" << 0;
        QTest::newRow("duplicate at .54") << 15.54 << "10009" << 200 << "DUPLICATE TRANSACTION" << 2;
        QTest::newRow("another terminal's port") << 12.34 << "8443" << 400
                                                 << "POSLINK COMMUNICATION ERROR: CONNECT ERROR" << 0;
    }

    void cardTerminalTestAmounts()
    {
        QFETCH(double, amount);
        QFETCH(QString, port);
        QFETCH(int, status);
        QFETCH(QString, message);
        QFETCH(int, statusId);

        // The tip is a whole 1.00, so it leaves the cents that steer the outcome untouched in the
        // total as well.
        rec::Json sale = rec::Json::object();
        sale["tip"] = 1.0;
        sale["amount"] = amount;
        sale["terminalIP"] = sim().config().posAddress.toString().toStdString();
        sale["terminalPort"] = port.toStdString();
        sale["eCRRefNum"] = "0123456789abcdef";
        HttpOptions options;
        options.sendTimeout = std::chrono::seconds(60);
        options.receiveTimeout = std::chrono::seconds(120);
        const HttpResult r = QCoro::waitFor(sharedHttpClient().post(BaseUrl::paymentServer() + "api/pax/pay", sale, options));
        QCOMPARE(r.status, status);
        // The message is read from the body for the 400 answers too, so the client has to hand
        // over parsed data even when the request counts as not ok.
        QCOMPARE(QString::fromStdString(r.data["message"].get<std::string>()), message);
        if (statusId) {
            QCOMPARE(r.data["statusID"].get<qint64>(), statusId);
            // Sale and tip together: 12.34 + 1.00 gives 13.34. The duplicate is checked the same
            // way, 15.54 to 16.54, since it also comes with a sale record.
            QCOMPARE(r.data["totalAmount"].get<double>(), cents(amount + 1.0));
        } else {
            QVERIFY(!r.ok());
        }
        // The simulator keeps one entry per attempt, whatever the outcome. Declined, cancelled and
        // unreachable sales are listed with their message, just like approved ones.
        QCOMPARE(sim().payments().sales().size(), 1);
        QCOMPARE(sim().payments().sales().front().message, message);
    }

    void dataCallAndTerminalRegistration()
    {
        const auto data = QCoro::waitFor(api().apiDataGet("b1", "c1", kPos));
        QCOMPARE(data.status, 200);
        const auto init = localApi::InitData::fromJson(data.json());
        // Every picture of the data is served by this simulator's picture server.
        const QString pictures = sim().vendorUrl() + QStringLiteral("/images");
        // Without this check, an empty list would let the loop below pass without looking at a
        // single picture.
        QVERIFY(!init.images.empty());
        for (const auto &image : init.images)
            QVERIFY2(image.imageUrl->startsWith(pictures), qPrintable(*image.imageUrl));
        for (const auto &ad : init.selfOrderSetting->kioskADImagesList)
            QVERIFY2(ad.url->startsWith(pictures), qPrintable(*ad.url));

        // Terminals are numbered in the order in which their host names first ask. The first host
        // is Kiosk 1, the second Kiosk 2, and when the first asks again it keeps its number. An
        // empty host name is refused with 400.
        const auto first = QCoro::waitFor(api().apiDataTerminalGet("KIOSK-HOST-A"));
        QCOMPARE(first.status, 200);
        QCOMPARE(first.bodyText, QStringLiteral("Kiosk 1"));
        QCOMPARE(QCoro::waitFor(api().apiDataTerminalGet("KIOSK-HOST-B")).bodyText, QStringLiteral("Kiosk 2"));
        QCOMPARE(QCoro::waitFor(api().apiDataTerminalGet("KIOSK-HOST-A")).bodyText, QStringLiteral("Kiosk 1"));
        QCOMPARE(QCoro::waitFor(api().apiDataTerminalGet("")).status, 400);
    }

    void kioskLogLines()
    {
        // The spy has to exist before the call, as it records only the signals sent after its
        // creation. Other lines may be printed for the same request, hence the search through all
        // of them. The quotes and the line break in the text must arrive unchanged behind the
        // prefix.
        QSignalSpy lines(&sim(), &possim::PosSimulator::logLine);
        QCOMPARE(QCoro::waitFor(api().apiLogErrorPost("T(K1), V(1.0): card \"declined\"\n", "selforder")).status, 200);
        QVERIFY(std::any_of(lines.begin(), lines.end(), [](const QList<QVariant> &args) {
            return args.first().toString() == QStringLiteral("kiosk error: T(K1), V(1.0): card \"declined\"\n");
        }));
    }

    // Staff passwords never reach the request log or its printed lines, wherever they are sent.
    void requestLogMasksPasswords_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("logged"); // the body as the log keeps it
        // Apart from the masked values, the body must be logged exactly as sent, the user name
        // included. The mask has eight characters while the password has ten, so its length is not
        // revealed either. Field names match in different spellings and at any depth, in objects
        // as well as in lists.
        QTest::newRow("the staff login") << "/api/v1/login/self-order/pre"
                                         << QByteArray(R"({"UserName":"demo","Passcode":"Zq7-secret"})")
                                         << R"({"UserName":"demo","Passcode":"********"})";
        QTest::newRow("nested, any case") << "/api/v1/login/self-order/pre"
                                          << QByteArray(R"({"user":{"name":"demo","PASSWORD":"Zq7-secret"},"list":[{"pwd":"Zq7-secret"}]})")
                                          << R"({"user":{"name":"demo","PASSWORD":"********"},"list":[{"pwd":"********"}]})";
        QTest::newRow("a form body") << "/api/v1/login/self-order/pre" << QByteArray("user=demo&password=Zq7-secret")
                                     << "user=demo&password=********";
        // Here the body holds nothing to hide and stays as it is; the password is in the target,
        // which the test function searches separately.
        QTest::newRow("in the query") << "/api/v1/login/self-order/pre?user=demo&passcode=Zq7-secret" << QByteArray("{}")
                                      << "{}";
    }
    void requestLogMasksPasswords()
    {
        QFETCH(QString, target);
        QFETCH(QByteArray, body);
        QFETCH(QString, logged);
        QSignalSpy lines(&sim(), &possim::PosSimulator::logLine);
        // A bare network manager is used so that body and content type go out exactly as the row
        // states them. NoProxy keeps a proxy set on the machine from taking the request to the
        // local address.
        QNetworkAccessManager network;
        network.setProxy(QNetworkProxy::NoProxy);
        QNetworkRequest request(QUrl(sim().vendorUrl() + target));
        request.setHeader(QNetworkRequest::ContentTypeHeader, body.startsWith('{') ? "application/json"
                                                                                   : "application/x-www-form-urlencoded");
        // The reply is owned here and declared after the manager, so it is destroyed before it.
        // Creating the spy after the post loses nothing, since the finished signal needs the event
        // loop, which does not run until the wait.
        std::unique_ptr<QNetworkReply> reply(network.post(request, body));
        QSignalSpy finished(reply.get(), &QNetworkReply::finished);
        QVERIFY(finished.wait(kPatienceMs));

        QCOMPARE(sim().requests().size(), 1);
        const possim::LoggedRequest &entry = sim().requests().first();
        QCOMPARE(entry.body, logged);
        QVERIFY2(!entry.target->contains("Zq7-secret"), qPrintable(*entry.target));
        // There must be printed lines at all, otherwise the loop after this would prove nothing.
        QVERIFY(!lines.isEmpty());
        for (const QList<QVariant> &line : lines)
            QVERIFY2(!line.first().toString().contains("Zq7-secret"), qPrintable(line.first().toString()));
    }

    void requestLog()
    {
        QVERIFY(openOrder("stay"));
        QVERIFY(QCoro::waitFor(api().apiDetailsDelete(kPos, {"no-such-line"}, kStaff)).status >= 400);
        // The log is read over HTTP, and this request does not appear in it: there are two
        // entries, for the order and the removal. The refused removal counts as a request like any
        // other.
        const HttpResult log = QCoro::waitFor(sharedHttpClient().get(sim().orderServiceUrl() + "/__sim/requests"));
        QVERIFY(log.ok());
        QVERIFY(log.data.is_array());
        QCOMPARE(log.data.size(), 2u);
        const auto open = possim::LoggedRequest::fromJson(log.data[0]);
        QCOMPARE(open.method, QStringLiteral("POST"));
        // The query is compared as sent, with the space in encoded form. The terminal id is not
        // part of it; it travels in the pos_id header, which is looked for below without regard to
        // case, as HTTP header names have none.
        QCOMPARE(open.target, QStringLiteral("/api/Order?staff=Self%20order&order_type=stay&guests=1&terminal=K1"));
        QCOMPARE(open.status, 200);
        QCOMPARE(open.service, QStringLiteral("orders"));
        QCOMPARE(open.port, 5000);
        bool posHeader = false;
        for (const auto &h : open.headers)
            posHeader = posHeader || (h.name->compare("pos_id", Qt::CaseInsensitive) == 0 && h.value == kPos);
        QVERIFY(posHeader);
        const auto removal = possim::LoggedRequest::fromJson(log.data[1]);
        QCOMPARE(removal.method, QStringLiteral("DELETE"));
        // The reason is not given by this test but is part of the body that the client sends. A
        // removal that names an unknown line is logged with its whole body and status 404.
        QCOMPARE(removal.body, QStringLiteral(R"({"detailIDs":["no-such-line"],"deleteBy":"Self order","deleteReason":"Not a right one"})"));
        QCOMPARE(removal.status, 404);

        // The log is read through the order service and cleared through the vendor address, so
        // both act on the same log. The clearing call leaves no entry of its own, or the list
        // would not be empty afterwards.
        QVERIFY(QCoro::waitFor(sharedHttpClient().del(sim().vendorUrl() + "/__sim/requests")).ok());
        QVERIFY(sim().requests().isEmpty());
    }

    void cardTerminalAcceptsConnections()
    {
        // What the setup screens' network probe looks for: a host that accepts on the terminal's port.
        QTcpSocket probe;
        // Nothing is sent; a listening socket is enough, because the system completes the
        // connection on its behalf. The wait blocks for at most 5 seconds.
        probe.connectToHost(sim().config().posAddress, possim::PosSimulator::kTerminalPort);
        QVERIFY(probe.waitForConnected(5000));
    }

    void faultsAnswerWrongly_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("body");

        // The texts are the complete bodies and are compared letter by letter. The second row is
        // the special one: its status is 200, so only reading the body shows that something is
        // wrong.
        QTest::newRow("status 500") << "status-500" << 500 << "simulated server error";
        QTest::newRow("not JSON") << "not-json" << 200 << "<html>simulated reply that is not JSON";
        QTest::newRow("status 404") << "status-404" << 404 << "simulated: no such order";
    }

    void faultsAnswerWrongly()
    {
        QFETCH(QString, fault);
        QFETCH(int, status);
        QFETCH(QString, body);

        // The fault is set the way an outside tool would do it, over the control route. The route
        // is written as method, space and path, and times limits how many requests it affects.
        rec::Json control = rec::Json::object();
        control["route"] = "GET /api/Data";
        control["fault"] = fault.toStdString();
        control["times"] = 1;
        QVERIFY(QCoro::waitFor(sharedHttpClient().post(sim().orderServiceUrl() + "/__sim/fault", control)).ok());
        // Listing the faults does not use them up: the one set above must still be there for the
        // data call that follows.
        const HttpResult listed = QCoro::waitFor(sharedHttpClient().get(sim().orderServiceUrl() + "/__sim/fault"));
        QCOMPARE(listed.data.size(), 1u);
        QCOMPARE(possim::FaultEntry::fromJson(listed.data[0]).fault, fault);

        const auto faulted = QCoro::waitFor(api().apiDataGet("b1", "c1", kPos));
        QCOMPARE(faulted.status, status);
        QCOMPARE(faulted.bodyText, body);
        // Once only: the next call is answered as usual.
        QCOMPARE(QCoro::waitFor(api().apiDataGet("b1", "c1", kPos)).status, 200);
        // A fault that has been applied as often as asked is removed from the table and does not
        // remain as a spent entry.
        QVERIFY(sim().faults().entries().isEmpty());
    }

    void faultNoAnswer()
    {
        // Created before the request, so that the client's timeout runs on this clock and elapses
        // when the test advances it, without real waiting.
        ManualClock clock;
        sim().faults().set(QStringLiteral("GET /api/Order/is-valid"), {possim::FaultKind::NoAnswer});
        bool done = false;
        ApiResponse reply;
        // The lambda outlives the call: the coroutine refers to its captures.
        const auto call = [&]() -> QCoro::Task<> {
            reply = co_await api().apiOrderIsValidGet(kPos);
            done = true;
        };
        // The coroutine starts at once and runs to its first suspension, so the request is under
        // way when this returns. Its result arrives through done and reply.
        auto task = call();
        // The request must have reached the simulator before the clock moves. Otherwise the
        // timeout could strike while it is still on its way, and the test would not show what
        // happens when an answer fails to come.
        QTRY_COMPARE_WITH_TIMEOUT(sim().requests().size(), 1, kPatienceMs);
        // One millisecond before the limit the call must still be waiting; the next millisecond
        // ends it. This pins the timeout to its exact value instead of some time around it.
        clock.advance(OrderApi::kTransferTimeout - std::chrono::milliseconds(1));
        QVERIFY(!done);
        clock.advance(std::chrono::milliseconds(1));
        QTRY_VERIFY_WITH_TIMEOUT(done, kPatienceMs);
        QVERIFY(reply.failed());
        // The log entry exists from the arrival of the request, but its status stays empty because
        // no answer was given.
        QCOMPARE(sim().requests().front().status, std::nullopt);
    }

    // Both answer after the delay; a slow answer is handled then, a late one at once (its order is
    // there for the requests that come meanwhile).
    void faultDelaysTheAnswer_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("handledAtOnce");
        QTest::newRow("slow") << int(possim::FaultKind::Slow) << false;
        QTest::newRow("answer late") << int(possim::FaultKind::AnswerLate) << true;
    }

    void faultDelaysTheAnswer()
    {
        QFETCH(int, kind);
        QFETCH(bool, handledAtOnce);
        ManualClock clock;
        // The delay of 5000 ms runs on the manual clock as well. The test looks at 4999 ms and
        // again one millisecond later.
        sim().faults().set(QStringLiteral("POST /api/Order"), {possim::FaultKind(kind), std::chrono::milliseconds(5000)});
        bool done = false;
        ApiResponse reply;
        const auto call = [&]() -> QCoro::Task<> {
            reply = co_await api().apiOrderPost(kPos, kStaff, "to go", "K1", "", "", "");
            done = true;
        };
        auto task = call();
        QTRY_COMPARE_WITH_TIMEOUT(sim().requests().size(), 1, kPatienceMs);
        clock.advance(std::chrono::milliseconds(4999));
        QVERIFY(!done);
        // Here the two kinds differ. While the answer is still held back, the late one has already
        // created the order and made it the terminal's current one; the slow one has created none.
        QCOMPARE(sim().orders().orderIds().size(), handledAtOnce ? 1 : 0);
        if (handledAtOnce)
            QCOMPARE(sim().orders().currentOrderOf(kPos), sim().orders().orderIds().front());
        clock.advance(std::chrono::milliseconds(1));
        QTRY_VERIFY_WITH_TIMEOUT(done, kPatienceMs);
        QCOMPARE(reply.status, 200);
        // In both cases there is exactly one order in the end, and the reply names it: the delayed
        // answer belongs to the order made earlier and does not create a second.
        QCOMPARE(sim().orders().orderIds().size(), 1);
        QCOMPARE(QString::fromStdString(reply.json()["id"].get<std::string>()), sim().orders().orderIds().front());
    }

    // The change is made and its answer lost: the kiosk sees a connection cut off.
    void faultLostReply()
    {
        const auto order = openOrder();
        QVERIFY(order);
        // Set after the order was opened, and for the void route alone, so the opening itself is
        // answered normally.
        sim().faults().set(QStringLiteral("POST /api/Order/void"), {possim::FaultKind::LostReply});
        const ApiResponse r = QCoro::waitFor(api().apiOrderVoidPost(kPos, *order->id, kStaff));
        QVERIFY(r.failed());
        // A lost connection does not tell the client whether the void happened, and the response
        // must say so. That it did happen is read from the simulator directly, because the client
        // was not told.
        QVERIFY(r.outcomeUnknown());
        QCOMPARE(sim().orders().order(*order->id)->orderStatus, QStringLiteral("void"));
    }

    // Asked for one order, it answers with another terminal's: the most recent one, or a copy of the
    // asked order under a new id with twice the dishes when there is none.
    void faultOtherOrder()
    {
        const Pick dish = findDishInSizes(sim().store());
        QVERIFY(dish);
        // This is the sole order in the simulator, so the fault has no other terminal's order to
        // hand out and must make the copy. One dish with quantity 1 is added first, so that the
        // doubled quantity and the higher total can be seen.
        const auto order = openOrder();
        QVERIFY(order);
        QVERIFY(orderOf(QCoro::waitFor(api().apiDetailsPost(kPos, kStaff, dish.menuId, *dish.item->id))));
        // The star covers the order id at the end of the path. No number of times is given, and
        // the fault still applies to the second request below.
        sim().faults().set(QStringLiteral("GET /api/Order/*"), {possim::FaultKind::OtherOrder});
        const auto first = orderOf(QCoro::waitFor(api().apiOrderIdGet(*order->id)));
        QVERIFY(first);
        QVERIFY(first->id != order->id);
        QCOMPARE(first->terminal, QStringLiteral("other-terminal"));
        QCOMPARE(first->seatList.front().detailsList.front().quantity, 2);
        QVERIFY(first->totalAmount > sim().orders().order(*order->id)->totalAmount);
        // The same other order the next time; the asked one is unchanged.
        QCOMPARE(orderOf(QCoro::waitFor(api().apiOrderIdGet(*order->id)))->id, first->id);
        // The copy leaves the original alone: its quantity stays 1, and the terminal's current
        // order is still the one that was opened.
        QCOMPARE(sim().orders().order(*order->id)->seatList.front().detailsList.front().quantity, 1);
        QCOMPARE(sim().orders().currentOrderOf(kPos), *order->id);
    }

    // A stalled order service releases what it held in the order it arrived, or, as a stopped
    // server may, the reads first: a read sent after a change then answers the order before it.
    void stallReleasesWhatItHeld_data()
    {
        QTest::addColumn<bool>("readsFirst");
        QTest::addColumn<QString>("statusRead");
        QTest::newRow("in the order they arrived") << false << "void";
        QTest::newRow("reads first") << true << "open";
    }

    void stallReleasesWhatItHeld()
    {
        QFETCH(bool, readsFirst);
        QFETCH(QString, statusRead);
        ManualClock clock;
        // Opened before the stall begins; the request would otherwise be held too, and the test
        // would wait for it in vain while the clock stands still.
        const auto order = openOrder();
        QVERIFY(order);
        sim().stallOrders(std::chrono::seconds(5), readsFirst ? possim::PosSimulator::StallRelease::ReadsFirst
                                                              : possim::PosSimulator::StallRelease::InOrder);
        std::optional<ApiResponse> voided, read;
        const auto change = [&]() -> QCoro::Task<> { voided = co_await api().apiOrderVoidPost(kPos, *order->id, kStaff); };
        const auto fetch = [&]() -> QCoro::Task<> { read = co_await api().apiOrderIdGet(*order->id); };
        // The second request is sent after the first is known to be held. That fixes the order of
        // arrival: first the change, then the read.
        auto first = change();
        QTRY_COMPARE_WITH_TIMEOUT(sim().heldRequests().size(), 1, kPatienceMs);
        auto second = fetch();
        QTRY_COMPARE_WITH_TIMEOUT(sim().heldRequests().size(), 2, kPatienceMs);
        clock.advance(std::chrono::seconds(5));
        QTRY_VERIFY_WITH_TIMEOUT(voided && read, kPatienceMs);
        // In order of arrival the void is handled first and the read finds "void". With the reads
        // first, the same read finds "open", although it was sent after the change. The order
        // itself ends up void both ways.
        QCOMPARE(orderOf(*read)->orderStatus, statusRead);
        QCOMPARE(sim().orders().order(*order->id)->orderStatus, QStringLiteral("void"));
    }

    void faultOptions_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("route");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("delayMs");

        // Where an option states no delay, the parsed fault carries 10000 ms, even for kinds that
        // do not wait.
        QTest::newRow("method and path") << "POST /api/Details=status-500" << true << "POST /api/Details"
                                         << int(possim::FaultKind::Status500) << 10000;
        QTest::newRow("any method") << "/api/Data=not-json" << true << "/api/Data" << int(possim::FaultKind::NotJson) << 10000;
        QTest::newRow("slow with a delay") << "/payment/citcon/inquiry=slow:2500" << true << "/payment/citcon/inquiry"
                                           << int(possim::FaultKind::Slow) << 2500;
        QTest::newRow("answer late with a delay") << "POST /api/Order=answer-late:40000" << true << "POST /api/Order"
                                                  << int(possim::FaultKind::AnswerLate) << 40000;
        QTest::newRow("prefix") << "GET /api/Order/lock/*=no-answer" << true << "GET /api/Order/lock/*"
                                << int(possim::FaultKind::NoAnswer) << 10000;
        QTest::newRow("handled, then 500") << "POST /api/pax/pay=acted-500" << true << "POST /api/pax/pay"
                                           << int(possim::FaultKind::ActedStatus500) << 10000;
        QTest::newRow("status 409") << "POST /v2/Payment/credit-card=status-409" << true
                                    << "POST /v2/Payment/credit-card" << int(possim::FaultKind::Status409) << 10000;
        // The number after the colon is a status here and not a delay, so the delay stays at
        // 10000. The rows below show that the status is required, must be a number and may not be
        // 600.
        QTest::newRow("handled, then a status of its own") << "POST /api/pax/pay=acted-status:302" << true
                                                           << "POST /api/pax/pay" << int(possim::FaultKind::ActedStatus) << 10000;
        // For refused options the remaining columns are mere fillers, as the test returns before
        // it compares them.
        QTest::newRow("acted-status without a status") << "/api/Data=acted-status" << false << "" << 0 << 0;
        QTest::newRow("acted-status beyond the statuses") << "/api/Data=acted-status:600" << false << "" << 0 << 0;
        QTest::newRow("acted-status, not a number") << "/api/Data=acted-status:moved" << false << "" << 0 << 0;
        QTest::newRow("a delay on acted-500") << "/api/Data=acted-500:100" << false << "" << 0 << 0;
        QTest::newRow("unknown kind") << "/api/Data=explode" << false << "" << 0 << 0;
        QTest::newRow("no kind") << "/api/Data" << false << "" << 0 << 0;
        QTest::newRow("not a path") << "api/Data=status-500" << false << "" << 0 << 0;
        QTest::newRow("delay not a number") << "/api/Data=slow:soon" << false << "" << 0 << 0;
        QTest::newRow("a delay on a kind without one") << "/api/Data=status-500:100" << false << "" << 0 << 0;
    }

    void faultOptions()
    {
        QFETCH(QString, option);
        QFETCH(bool, valid);
        QFETCH(QString, route);
        QFETCH(int, kind);
        QFETCH(int, delayMs);

        QString parsedRoute;
        possim::Fault fault;
        // The result is an error text, or nothing on success; route and fault are filled in
        // through the pointers. They are compared only for valid options.
        const auto error = possim::FaultTable::parseOption(option, &parsedRoute, &fault);
        QCOMPARE(!error, valid);
        if (!valid)
            return;
        QCOMPARE(parsedRoute, route);
        QCOMPARE(int(fault.kind), kind);
        QCOMPARE(int(fault.delay.count()), delayMs);
    }

    // GET "/__sim/fault" lists the delay of the faults that have one.
    void faultListShowsTheDelay_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<std::optional<qint64>>("delayMs");
        // The row without a delay expects an empty value, although faultOptions shows that such a
        // fault carries 10000 ms internally. The list leaves the number out where the kind makes
        // no use of it.
        QTest::newRow("slow") << "/api/Data=slow:2500" << std::optional<qint64>(2500);
        QTest::newRow("answer late") << "POST /api/Order=answer-late:40000" << std::optional<qint64>(40000);
        QTest::newRow("no delay") << "/api/Data=status-500" << std::optional<qint64>();
    }

    void faultListShowsTheDelay()
    {
        QFETCH(QString, option);
        QFETCH(std::optional<qint64>, delayMs);
        QString route;
        possim::Fault fault;
        QCOMPARE(possim::FaultTable::parseOption(option, &route, &fault), std::nullopt);
        sim().faults().set(route, fault);
        const HttpResult listed = QCoro::waitFor(sharedHttpClient().get(sim().orderServiceUrl() + "/__sim/fault"));
        QCOMPARE(listed.data.size(), 1u);
        QCOMPARE(possim::FaultEntry::fromJson(listed.data[0]).delayMs, delayMs);
    }

    void prefixRoutesMatchWholeSegments()
    {
        // A table of its own, without any server. The rule matches "/api/Order/lock/abc" but not
        // "/api/Order/lockout", which shares the letters but not the path segment, and it holds
        // for GET only.
        possim::FaultTable table;
        table.set(QStringLiteral("GET /api/Order/lock/*"), {possim::FaultKind::Status500});
        QVERIFY(table.take("GET", QStringLiteral("/api/Order/lock/abc")));
        QVERIFY(!table.take("GET", QStringLiteral("/api/Order/lockout")));
        QVERIFY(!table.take("POST", QStringLiteral("/api/Order/lock/abc")));
    }

    void faultsFromTheCommandLineApplyFromTheStart()
    {
        // The configuration is copied from the running simulator, so the restart keeps its
        // addresses and the kiosk's client still reaches it. The new settings go in between stop
        // and start.
        possim::SimulatorConfig config = sim().config();
        sim().stop();
        config.faults = {{QStringLiteral("GET /api/Data"), {possim::FaultKind::Status500}}};
        sim().setConfig(config);
        QCOMPARE(sim().start(), std::nullopt);
        // Called twice on purpose: a fault without a number of times stays in force, unlike the
        // one set with times 1 in faultsAnswerWrongly.
        QCOMPARE(QCoro::waitFor(api().apiDataGet("b1", "c1", kPos)).status, 500);
        QCOMPARE(QCoro::waitFor(api().apiDataGet("b1", "c1", kPos)).status, 500);
    }

    void listensOnLoopbackOnly_data()
    {
        QTest::addColumn<QString>("pos");
        QTest::addColumn<QString>("vendor");
        // Each row pairs one address that must be refused with one in the 127 range, so both the
        // order service's address and the vendor's are shown to be checked. The IPv6 loopback
        // address is refused as well.
        QTest::newRow("any address") << "0.0.0.0" << "127.0.0.3";
        QTest::newRow("a LAN address") << "192.168.1.20" << "127.0.0.3";
        QTest::newRow("vendor on a LAN address") << "127.0.0.2" << "10.0.0.7";
        QTest::newRow("IPv6 loopback") << "::1" << "127.0.0.3";
    }

    void listensOnLoopbackOnly()
    {
        QFETCH(QString, pos);
        QFETCH(QString, vendor);
        // A second simulator beside the one from the fixture. It gets valid store data, so that
        // the start does not fail for lack of data, and the check on the error text makes sure
        // that the address was the reason and not, say, a port in use.
        possim::SimulatorConfig config;
        config.posAddress = QHostAddress(pos);
        config.vendorAddress = QHostAddress(vendor);
        config.storeDataPath = QStringLiteral(POSSIM_STORE_DATA);
        possim::PosSimulator simulator(config);
        const auto error = simulator.start();
        QVERIFY(error);
        QVERIFY2(error->contains(QLatin1String("not a loopback address")), qPrintable(*error));
        QVERIFY(!simulator.isRunning());
    }
};

// The class is declared in this source file, so the code that moc generates for it must be
// included here, after the class, for its signals and slots to be known.
QTEST_MAIN(TestPosSimulator)
#include "tst_possimulator.moc"
#include "support/testwait.h"
