// The order review: its totals, item count and check-out table, what each line's tile shows, and
// every tile control, the note and remove dialogs, the promotion code entry with its availability
// check and the cash order at check-out against a fake POS server, with the exact requests.

#include "core/applocale.h"
#include "core/clock.h"
#include "pages/checkoutmethods.h"
#include "pages/vieworderline.h"
#include "pages/viewordernotestate.h"
#include "pages/vieworderpagestate.h"
#include "route/navigator.h"
#include "route/routenames.h"
#include "services/store/myorderprovider.h"
#include "services/store/settingsprovider.h"
#include "support/testwait.h"
#include "tst_takingorder_support.h"
#include "ui/appshell.h"
#include "ui/kitdialogs.h"
#include "ui/translator.h"

#include <QCoroTask>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

#include <algorithm>

using namespace orderfixture;
using Step = CheckOutMethods::Step;
// Lets the enum be a QTest data column. The macro has to stand at global scope, outside the
// unnamed namespace.
Q_DECLARE_METATYPE(Step)

namespace {

const QUrl kRemoveDialog(QStringLiteral("qrc:/qt/qml/Kiosk/dialogs/RemoveLineDialog.qml"));
const QUrl kPayAtCounterDialog = KitDialogs::kPayAtCounterDialog;

orderApiV2::Order orderOf(const char *json)
{
    return orderApiV2::Order::fromJson(rec::parse(json));
}

// The rows as the footer shows them: "label amount", the translated rows by their kind.
QStringList shown(const QList<ViewOrderPageState::TotalRow> &rows)
{
    // Indexed by the row's kind, so these names must stay in the order of the enum's values.
    static const char *const kinds[] = {"subtotal", "discount", "promotion", "tax", "total"};
    QStringList out;
    for (const auto &row : rows) {
        // A promotion row carries its own label from the order, such as "FIVEOFF $5.00"; the other
        // kinds get the fixed word for their kind.
        const QString label = row.kind == ViewOrderPageState::TotalRow::Promotion ? row.label : kinds[row.kind];
        out << label + ' ' + OrderLineText::money(row.amount);
    }
    return out;
}

// Enters an English name the way the name maps are laid out: the id as a decimal string, then the
// language id as a string, where "1" is English.
void name(GlobalHelper::NameMap &map, qint64 id, const QString &english)
{
    map[QString::number(id)] = {{QStringLiteral("1"), english}};
}

} // namespace

// Runs the order review against local HTTP servers. init() builds a new shell and new servers for
// each test, openReview() places an order in the shared provider and opens the review over it, and
// the tests then act as the guest and compare the screen's state and the exact requests. Settings,
// name maps and providers outlive a test, so init() has to clear what an earlier one left.
class ViewOrderTest : public QObject
{
    Q_OBJECT

private:
    // The fake POS side. Replies set with enqueue() are used up by a request, those set with on()
    // stay, and flow() lists the requests in the order they came, as "METHOD path?query".
    PosServer pos;
    TakingOrderProvider &provider = TakingOrderProvider::instance();
    // Held by pointer so that init() can create the shell after the servers it talks to and
    // cleanup() can destroy it before them.
    std::unique_ptr<AppShell> shell;
    std::unique_ptr<FakeHttpServer> vendor;

    Navigator &nav() { return shell->navigator(); }

    // The review over the open order of the fixture (or the given one); the availability check
    // is answered false unless a test says otherwise.
    std::unique_ptr<ViewOrderPageState> openReview(const rec::Json &json)
    {
        pos.orders->enqueue("POST", "/api/Order", orderReply(json));
        // Blocks until the order has arrived, so the review finds it in the provider when it
        // starts.
        QCoro::waitFor(provider.initOrder(QStringLiteral("to go")));
        // The order service holds it as shown: a money step's read finds it so.
        pos.orders->on("GET", "/api/Order/" + kOrderId.toUtf8(), orderReply(json));
        // Drops the request that created the order, so that flow() begins with what the review
        // itself sends.
        pos.orders->clearRequests();
        auto review = std::make_unique<ViewOrderPageState>();
        review->start();
        return review;
    }

    // Finds the first open route with this source, or null. The pointer leads into the navigator's
    // own list, so fetch it again after a route was opened or closed.
    const Navigator::Route *routeOf(const QUrl &source)
    {
        for (const Navigator::Route &r : nav().routes()) {
            if (r.source == source)
                return &r;
        }
        return nullptr;
    }

    // The note dialog's state travels as a QObject in the route's "dialogState" property. Null
    // means that the dialog is not open or that the property holds something else, so a test
    // checks it before use where opening is in question.
    ViewOrderNoteState *noteDialog()
    {
        const Navigator::Route *r = routeOf(ViewOrderNoteState::kDialog);
        return r ? qobject_cast<ViewOrderNoteState *>(r->properties.value("dialogState").value<QObject *>()) : nullptr;
    }

    QList<QByteArray> flowWithout(const QByteArray &path) const
    {
        QList<QByteArray> out;
        for (const QByteArray &r : pos.flow()) {
            if (!r.contains(path))
                out << r;
        }
        return out;
    }

private slots:
    void initTestCase()
    {
        // The guest's texts: a line's promotions and the applied code are worded from the tables.
        if (!Translator::instance().isLoaded())
            QVERIFY(Translator::instance().load());
    }

    void init()
    {
        QVERIFY(pos.start(215));
        shell = std::make_unique<AppShell>();
        // The screens the review opens with an argument, shown as their pushers build them.
        nav().routeFactory()->setScreen(RouteNames::tipInput, {QUrl(), true});
        nav().routeFactory()->setScreen(RouteNames::option, {QUrl(), true});
        vendor = std::make_unique<FakeHttpServer>();
        // Port 0 lets the system pick a free port, so listening has to come before baseUrl() is
        // stored as the online order server below.
        QVERIFY(vendor->listen(QHostAddress(SpUtil::getString(SettingsKeys::localServerIP)), 0));
        SpUtil::putString(SettingsKeys::onlineOrderServer, vendor->baseUrl() + '/');
        SpUtil::putString(SettingsKeys::companyId, QStringLiteral("c1"));
        // "false" keeps the promotion entry hidden, which gives the tests a known footer height
        // and no further vendor traffic to expect.
        vendor->setHandler([](const FakeHttpServer::Request &) { return Reply::json("false"); });
        SettingsProvider::instance().reset();
        MyOrderProvider::instance().reset();
        // These maps are static and would carry names from one test into the next, for example the
        // Chinese name that tilesFollowTheLanguage() adds.
        GlobalHelper::menuItemNameList.clear();
        GlobalHelper::variantsNameList.clear();
        GlobalHelper::modifierItemNameList.clear();
        GlobalHelper::mapperMenuMenuItems.clear();
        SpUtil::putString(SettingsKeys::printerId, QStringLiteral("P1"));
        SpUtil::putString(SettingsKeys::printerName, QStringLiteral("Receipt"));
        // Printing fails unless a test says otherwise, so a test that reaches the printer also
        // shows that the flow goes on without it.
        pos.payments->on("POST", "/api/printv2/order/image", Reply::text("printer offline", 503));
    }

    void cleanup()
    {
        // The shell goes first, while the servers it may still be talking to exist.
        shell.reset();
        vendor.reset();
        SettingsProvider::instance().reset();
        pos.stop();
    }

    // ---- what the screen works out ---------------------------------------------------------------

    void totals_data()
    {
        QTest::addColumn<QByteArray>("order");
        QTest::addColumn<QStringList>("rows");
        // This fragment has no opening brace, so rows can join their amounts to it; totals() puts
        // the brace in front.
        const QByteArray taxed = R"("taxList":[{"name":"GST","amount":1.5}],)";
        QTest::newRow("no promotion") << taxed + R"("subtotalAmount":20,"totalDiscountAmount":2,"totalTaxAmount":1.5,"totalAmount":19.5})"
                                      << QStringList{"subtotal $20.00", "discount $2.00", "tax $1.50", "total $19.50"};
        // The discount row shows what remains after the promotion. Here 5 - 5 leaves nothing, so
        // the row is dropped and the promotion stands alone.
        QTest::newRow("the promotion is the whole discount")
            << taxed + R"("subtotalAmount":20,"totalDiscountAmount":5,"totalTaxAmount":1.5,"totalAmount":16.5,)"
                       R"("promotionList":[{"name":"FIVEOFF","amount":5}]})"
            << QStringList{"subtotal $20.00", "FIVEOFF $5.00", "tax $1.50", "total $16.50"};
        // 7.50 less the promotion's 5.00 leaves a discount row of 2.50. Only the first promotion
        // gets a row; "other" appears nowhere.
        QTest::newRow("a discount larger than the promotion")
            << taxed + R"("subtotalAmount":20,"totalDiscountAmount":7.5,"totalTaxAmount":1.5,"totalAmount":14,)"
                       R"("promotionList":[{"name":"FIVEOFF","amount":5},{"name":"other","amount":1}]})"
            << QStringList{"subtotal $20.00", "discount $2.50", "FIVEOFF $5.00", "tax $1.50", "total $14.00"};
        // The two doubles differ by about 5e-17. An exact comparison would take that for a
        // remaining discount and show a row of $0.00.
        QTest::newRow("a discount that is the promotion but for the last bits of a double")
            << QByteArray(R"({"subtotalAmount":1,"totalDiscountAmount":0.30000000000000004,"totalAmount":0.7,)"
                          R"("promotionList":[{"name":"P","amount":0.3}]})")
            << QStringList{"subtotal $1.00", "P $0.30", "total $0.70"};
        // The tax row depends on the tax list having an entry, not on the amount: 0.80 is in the
        // total but gets no row.
        QTest::newRow("no tax list hides a tax amount")
            << QByteArray(R"({"taxList":[],"subtotalAmount":10,"totalTaxAmount":0.8,"totalAmount":10.8})")
            << QStringList{"subtotal $10.00", "total $10.80"};
        // The reverse case: an entry in the tax or promotion list brings its row even when the
        // amount is absent and reads as $0.00. A discount of zero gets none.
        QTest::newRow("absent amounts") << QByteArray(R"({"taxList":[{"name":"GST"}],"promotionList":[{"name":"P"}]})")
                                        << QStringList{"subtotal $0.00", "P $0.00", "tax $0.00", "total $0.00"};
    }

    void totals()
    {
        QFETCH(QByteArray, order);
        QFETCH(QStringList, rows);
        // Completes the rows that begin with the shared tax fragment; those written as whole
        // objects already start with a brace.
        if (!order.startsWith('{'))
            order.prepend('{');
        QCOMPARE(shown(ViewOrderPageState::totalRows(orderOf(order.constData()))), rows);
    }

    void itemCount_data()
    {
        QTest::addColumn<QByteArray>("order");
        QTest::addColumn<qint64>("count");
        QTest::newRow("quantities 2 and 3")
            << QByteArray(R"({"seatList":[{"detailsList":[{"id":"a","quantity":2},{"id":"b","quantity":3}]}]})") << qint64(5);
        // The count is taken from the first seat, so the 4 on the second seat leaves it at 1.
        QTest::newRow("other seats are not counted")
            << QByteArray(R"({"seatList":[{"detailsList":[{"id":"a","quantity":1}]},{"detailsList":[{"id":"b","quantity":4}]}]})")
            << qint64(1);
        QTest::newRow("no lines") << QByteArray(R"({"seatList":[{"detailsList":[]}]})") << qint64(0);
        // An order without a seat list counts as 0 instead of reaching for a first seat that is
        // not there.
        QTest::newRow("no seat") << QByteArray(R"({})") << qint64(0);
    }

    void itemCount()
    {
        QFETCH(QByteArray, order);
        QFETCH(qint64, count);
        QCOMPARE(ViewOrderPageState::itemCount(orderOf(order.constData())), count);
    }

    // The one decision of how a guest may pay, as the review's check-out, the payment method
    // screen's tiles and the tip screen's back read it from the settings.
    void checkOutMethods_data()
    {
        QTest::addColumn<QByteArray>("setting"); // the store's self-order setting; empty: none loaded
        QTest::addColumn<bool>("acceptCreditCard");
        QTest::addColumn<Step>("step");
        QTest::addColumn<bool>("cash");
        QTest::addColumn<bool>("wallets");
        // With cards accepted, cash decides the step: with cash the guest chooses on the payment
        // method screen, without it check-out goes straight to the card tip.
        QTest::newRow("cash and cards")
            << QByteArray(R"({"acceptCashPmt":true,"acceptCitconPmt":false})") << true << Step::PaymentMethod << true << false;
        QTest::newRow("cash, cards and wallets")
            << QByteArray(R"({"acceptCashPmt":true,"acceptCitconPmt":true})") << true << Step::PaymentMethod << true << true;
        QTest::newRow("cards alone")
            << QByteArray(R"({"acceptCashPmt":false,"acceptCitconPmt":false})") << true << Step::CardTip << false << false;
        // The wallets are offered on the payment method screen only, which check-out skips without cash.
        QTest::newRow("cards and wallets, no cash")
            << QByteArray(R"({"acceptCashPmt":false,"acceptCitconPmt":true})") << true << Step::CardTip << false << true;
        QTest::newRow("no cards, cash")
            << QByteArray(R"({"acceptCashPmt":true,"acceptCitconPmt":false})") << false << Step::CashOrder << true << false;
        // Without cards, check-out places a cash order even when the cash flag is off, because no
        // other way to pay is left.
        QTest::newRow("no cards, no cash either")
            << QByteArray(R"({"acceptCashPmt":false,"acceptCitconPmt":false})") << false << Step::CashOrder << false << false;
        // Absent flags read as false, and a setting that was never loaded gives the same results
        // as an empty one.
        QTest::newRow("flags absent, cards") << QByteArray("{}") << true << Step::CardTip << false << false;
        QTest::newRow("flags absent, no cards") << QByteArray("{}") << false << Step::CashOrder << false << false;
        QTest::newRow("no setting loaded, cards") << QByteArray() << true << Step::CardTip << false << false;
        QTest::newRow("no setting loaded, no cards") << QByteArray() << false << Step::CashOrder << false << false;
    }

    void checkOutMethods()
    {
        QFETCH(QByteArray, setting);
        QFETCH(bool, acceptCreditCard);
        QFETCH(Step, step);
        QFETCH(bool, cash);
        QFETCH(bool, wallets);
        // The setting lives in a singleton, so it is cleared first; a row with an empty byte array
        // then really runs with none loaded.
        SettingsProvider::instance().selfOrderSetting.reset();
        if (!setting.isEmpty())
            SettingsProvider::instance().selfOrderSetting = localApi::SelfOrderSetting::fromJson(rec::parse(setting.constData()));
        SpUtil::putBool(SettingsKeys::acceptCreditCardPayment, acceptCreditCard);
        const CheckOutMethods methods = CheckOutMethods::current();
        QCOMPARE(methods, (CheckOutMethods{.cash = cash, .cards = acceptCreditCard, .wallets = wallets}));
        QCOMPARE(methods.checkOut(), step);
        // Back from the tip screen must mirror the way in: the payment method screen was on the
        // path only if cash is accepted.
        QCOMPARE(methods.tipBackToPaymentMethod(), cash);
    }

    void lineTile_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("texts"); // promotions, modifier summary, combo lines, note
        QTest::addColumn<QStringList>("prices"); // the price and the promotion amounts
        QTest::addColumn<bool>("canReduce");
        QTest::newRow("bare item")
            << QByteArray(R"({"menuItemID":42,"quantity":1,"subtotalAmount":8.5})") << "Burger" << QStringList{}
            << QStringList{"$8.50"} << false;
        QTest::newRow("item with its size")
            << QByteArray(R"({"menuItemID":42,"variantID":3,"quantity":2,"subtotalAmount":17})") << "Burger (Large)"
            << QStringList{} << QStringList{"$17.00"} << true;
        // A quantity of 1 is left unwritten and 3 becomes "* 3"; "Bacon (extra)" loses its
        // brackets and reads "Bacon extra* 3". The absent subtotal shows as $0.00.
        QTest::newRow("modifiers: one alone, three with their count, brackets dropped")
            << QByteArray(R"({"menuItemID":42,"quantity":1,"modifierList":[{"modifierItemID":5,"quantity":1},)"
                          R"({"modifierItemID":6,"quantity":3}]})")
            << "Burger" << QStringList{"Cheese, Bacon extra* 3"} << QStringList{"$0.00"} << false;
        // A combo line shows its name and, above 1, its quantity. The salad's own price of 1 is
        // not listed; the tile shows the line's subtotal alone.
        QTest::newRow("combo lines with their quantities, and a note")
            << QByteArray(R"({"menuItemID":70,"quantity":1,"note":"no ice","subtotalAmount":9,)"
                          R"("comboDetailsList":[{"menuItemID":80,"quantity":1,"price":0},{"menuItemID":81,"quantity":2,"price":1}]})")
            << "Lunch Combo" << QStringList{"Cola", "Salad* 2", "no ice"} << QStringList{"$9.00"} << false;
        // The first promotion's amount, 4.25, switches the amounts on. The second takes nothing
        // off, so it has its text but adds no "- $0.00".
        QTest::newRow("promotions: amounts shown when the first takes something off")
            << QByteArray(R"({"menuItemID":42,"quantity":1,"subtotalAmount":8.5,)"
                          R"("promotionList":[{"name":"Half off","amount":4.25},{"name":"Free","amount":0}]})")
            << "Burger" << QStringList{"Promo: Half off", "Promo: Free"} << QStringList{"$8.50", "- $4.25"} << false;
        // The same promotions in the other order: the first amount is 0, so none is shown, not
        // even the 4.25 of the second.
        QTest::newRow("promotions: none shown when the first takes nothing off")
            << QByteArray(R"({"menuItemID":42,"quantity":1,"subtotalAmount":8.5,)"
                          R"("promotionList":[{"name":"Free","amount":0},{"name":"Half off","amount":4.25}]})")
            << "Burger" << QStringList{"Promo: Free", "Promo: Half off"} << QStringList{"$8.50"} << false;
        // An unknown id gets a placeholder name rather than an empty tile, and the absent quantity
        // does not allow a reduction.
        QTest::newRow("an item the menu does not know")
            << QByteArray(R"({"menuItemID":99})") << "Not found Item" << QStringList{} << QStringList{"$0.00"} << false;
    }

    void lineTile()
    {
        QFETCH(QByteArray, line);
        // This variable hides the helper of the same name, which is why the calls below are
        // written with a leading "::".
        QFETCH(QString, name);
        QFETCH(QStringList, texts);
        QFETCH(QStringList, prices);
        QFETCH(bool, canReduce);
        ::name(GlobalHelper::menuItemNameList, 42, QStringLiteral("Burger"));
        ::name(GlobalHelper::menuItemNameList, 70, QStringLiteral("Lunch Combo"));
        ::name(GlobalHelper::menuItemNameList, 80, QStringLiteral("Cola"));
        ::name(GlobalHelper::menuItemNameList, 81, QStringLiteral("Salad"));
        ::name(GlobalHelper::variantsNameList, 3, QStringLiteral("Large"));
        ::name(GlobalHelper::modifierItemNameList, 5, QStringLiteral("Cheese"));
        ::name(GlobalHelper::modifierItemNameList, 6, QStringLiteral("Bacon (extra)"));

        const OrderLineView v = OrderLineView::of(orderApiV2::OrderDetail::fromJson(rec::parse(line.constData())),
                                                  QLocale(QLocale::English, QLocale::UnitedStates), QString());
        QCOMPARE(v.name, name);
        // Joins the tile's texts in the column's order and leaves out an empty summary or note, so
        // a row lists just what the guest would see.
        QStringList shownTexts = v.promotions;
        if (!v.modifierSummary.isEmpty())
            shownTexts << v.modifierSummary;
        shownTexts << v.comboLines;
        if (!v.note.isEmpty())
            shownTexts << v.note;
        QCOMPARE(shownTexts, texts);
        QCOMPARE(QStringList{v.price} + v.promotionAmounts, prices);
        QCOMPARE(v.canReduce, canReduce);
    }

    void tilesFollowTheLanguage()
    {
        // The same item in both languages: "1" is English and "2" is Chinese.
        GlobalHelper::menuItemNameList[QStringLiteral("43")] = {{QStringLiteral("1"), QStringLiteral("Fries")},
                                                                {QStringLiteral("2"), QStringLiteral("薯条")}};
        auto review = openReview(order("open"));
        QCOMPARE(review->lineViews().at(1).name, QStringLiteral("Fries"));
        // The same order again, after the language changed: the unchanged line is named anew.
        AppLocale::setCurrent(QLocale(QLocale::Chinese, QLocale::China));
        // The order's data is identical, so a refresh that compared only the lines would keep
        // "Fries".
        review->show(provider.order());
        // The locale goes back before the comparisons, since a failing one leaves the test at once
        // and would pass Chinese on to the tests after it. The names were already worked out in
        // show(), so this does not change them.
        AppLocale::setCurrent(QLocale(QLocale::English, QLocale::UnitedStates));
        QCOMPARE(review->lineViews().at(1).name, QStringLiteral("薯条"));
        // The list model behind the tiles is updated apart from the line views, so it is checked
        // as well.
        QCOMPARE(review->lines()->get(1, "name").toString(), QStringLiteral("薯条"));
    }

    // The first line has no picture in this fixture, so its tile takes the store's logo from the
    // settings. The logo is stored before the review opens, because the line views are built then.
    void pictureFallsBackToTheLogo()
    {
        SpUtil::putString(SettingsKeys::logoUrl, QStringLiteral("http://127.0.0.3/logo.png"));
        auto review = openReview(order("open"));
        QCOMPARE(review->lineViews().at(0).imageUrl, QStringLiteral("http://127.0.0.3/logo.png"));
    }

    // ---- the tiles' controls ---------------------------------------------------------------------

    void stepper()
    {
        auto review = openReview(order("open"));
        // The two lines have quantities 2 and 1; L1 is the second line, at index 1, with quantity
        // 1.
        QCOMPARE(review->itemCount(), 3);
        QCOMPARE(review->lines()->count(), 2);
        // The order service takes every quantity it is sent.
        pos.orders->setHandler([](const FakeHttpServer::Request &r) {
            rec::Json json = order("open");
            const QUrlQuery query(QString::fromUtf8(r.query()));
            line(json, "L1")["quantity"] = query.queryItemValue("quantity").toInt();
            return orderReply(json);
        });
        const auto shown = [&] { return review->lines()->get(1, "quantity").toInt(); };

        // Three quick taps: each shows at once, one request is under way at a time, and the line
        // ends at the quantity last shown.
        review->addQty(QStringLiteral("L1"));
        review->addQty(QStringLiteral("L1"));
        review->addQty(QStringLiteral("L1"));
        // The tile counts 1 to 4 before an answer has come. The item count follows once the order
        // service has confirmed: 4 of L1 and 2 of the other line make 6.
        QCOMPARE(shown(), 4);
        QTRY_COMPARE_WITH_TIMEOUT(review->itemCount(), 6, kPatienceMs);
        QTRY_VERIFY_WITH_TIMEOUT(!review->stepper().isBusy(QStringLiteral("L1")), kPatienceMs);
        // The first tap sends 2. The next two fall into the time of that request and are merged,
        // so a single second request carries 4 and the value 3 is never sent.
        QCOMPARE(pos.flow(), (QList<QByteArray>{"POST /api/Details/quantity?detail_id=L1&quantity=2",
                                                "POST /api/Details/quantity?detail_id=L1&quantity=4"}));
        QCOMPARE(pos.orders->requests().first().header("pos_id"), std::optional(kPos));

        pos.orders->clearRequests();
        // Four taps from 4 give 3, 2 and 1, and the fourth has no effect. The requests are merged
        // as before: 3 at once, then 1.
        for (int i = 0; i < 4; ++i)
            review->reduceQty(QStringLiteral("L1"));
        QCOMPARE(shown(), 1);
        // At 1 the minus is off: the line leaves the order only through the remove dialog.
        QVERIFY(!review->lines()->get(1, "canReduce").toBool());
        QTRY_COMPARE_WITH_TIMEOUT(review->itemCount(), 3, kPatienceMs);
        QTRY_VERIFY_WITH_TIMEOUT(!review->stepper().isBusy(QStringLiteral("L1")), kPatienceMs);
        QCOMPARE(pos.flow(), (QList<QByteArray>{"POST /api/Details/quantity?detail_id=L1&quantity=3",
                                                "POST /api/Details/quantity?detail_id=L1&quantity=1"}));
    }

    void refusedQuantityGoesBack()
    {
        auto review = openReview(order("open"));
        // The refusal is queued for one request. The tile shows 2 while it is under way and must
        // return to the last confirmed quantity, 1, when the 409 arrives.
        pos.orders->enqueue("POST", "/api/Details/quantity", Reply::text("line is in the kitchen", 409));
        review->addQty(QStringLiteral("L1"));
        QCOMPARE(review->lines()->get(1, "quantity").toInt(), 2);
        QTRY_VERIFY_WITH_TIMEOUT(!review->stepper().isBusy(QStringLiteral("L1")), kPatienceMs);
        QCOMPARE(review->lines()->get(1, "quantity").toInt(), 1);
        // The footer's count has to agree with the tile again: 1 of L1 and 2 of the other line.
        QCOMPARE(review->itemCount(), 3);
    }

    void note_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("request");
        QTest::newRow("set") << "" << "no onions" << QByteArray("POST /api/Details/note?detail_id=L1&note=no%20onions");
        // The comma and the spaces must reach the server percent-encoded, or the note could be
        // read differently on the other side.
        QTest::newRow("edited") << "no onions" << "no onions, extra salt"
                                << QByteArray("POST /api/Details/note?detail_id=L1&note=no%20onions%2C%20extra%20salt");
        // An emptied note is sent by leaving the parameter out altogether, not as "note=" with
        // nothing behind it.
        QTest::newRow("emptied") << "no onions" << "" << QByteArray("POST /api/Details/note?detail_id=L1");
    }

    void note()
    {
        QFETCH(QString, before);
        QFETCH(QString, typed);
        QFETCH(QByteArray, request);
        rec::Json json = order("open");
        if (!before.isEmpty())
            line(json, "L1")["note"] = before.toStdString();
        auto review = openReview(json);

        review->commentClick(QStringLiteral("L1"));
        ViewOrderNoteState *dialog = noteDialog();
        QVERIFY(dialog);
        QVERIFY(nav().keyedDialog());
        QCOMPARE(dialog->text(), before);
        dialog->setText(typed);
        // The reply is the order with the new note in it, because the tile takes its note from the
        // order that comes back.
        rec::Json after = json;
        line(after, "L1")["note"] = typed.toStdString();
        pos.orders->enqueue("POST", "/api/Details/note", orderReply(after));
        dialog->confirm();
        dialog->confirm(); // a second tap before the dialog is gone sends nothing more
        // The dialog closes on confirming, without waiting for the order service to answer; the
        // tile changes later, when the reply is in.
        QVERIFY(!routeOf(ViewOrderNoteState::kDialog));
        QTRY_COMPARE_WITH_TIMEOUT(review->lineViews().at(1).note, typed, kPatienceMs);
        QCOMPARE(pos.flow(), QList<QByteArray>{request});
    }

    void noteDialogShowsItsOwnLine()
    {
        // L2 gets a note of its own, so that text left over from the dialog for L1 would be
        // noticed.
        rec::Json json = order("open");
        line(json, "L2")["note"] = "well done";
        auto review = openReview(json);

        review->commentClick(QStringLiteral("L1"));
        noteDialog()->setText(QStringLiteral("typed for the fries"));
        noteDialog()->cancel();
        QVERIFY(!routeOf(ViewOrderNoteState::kDialog));

        review->commentClick(QStringLiteral("L2"));
        QCOMPARE(noteDialog()->text(), QStringLiteral("well done"));
        noteDialog()->cancel();
        // Waits until traffic has come to rest; checking at once could miss a request that a
        // cancel had wrongly started.
        QVERIFY(pos.waitForRest());
        QVERIFY(pos.flow().isEmpty());
    }

    void noteStopsAt80Characters()
    {
        ViewOrderNoteState state(QStringLiteral("L1"), QString());
        state.setText(QString(79, 'a'));
        QCOMPARE(state.counter(), QStringLiteral("79/80"));
        // Longer text is cut to the first 80 characters rather than refused: 85 typed leave 80,
        // and the counter stops at "80/80".
        state.setText(QString(85, 'b'));
        QCOMPARE(state.text(), QString(80, 'b'));
        QCOMPARE(state.counter(), QStringLiteral("80/80"));
    }

    void remove_data()
    {
        QTest::addColumn<QVariant>("answer");
        QTest::addColumn<bool>("removed");
        QTest::newRow("yes") << QVariant(true) << true;
        QTest::newRow("no") << QVariant(false) << false;
        // A tap outside closes the dialog with an invalid QVariant. It must count as a no, so the
        // line goes only on an explicit true.
        QTest::newRow("a tap outside") << QVariant() << false;
    }

    void remove()
    {
        QFETCH(QVariant, answer);
        QFETCH(bool, removed);
        auto review = openReview(order("open"));
        rec::Json without = order("open");
        // L1 is the second line, so erasing index 1 gives the order as the service returns it
        // after the removal.
        without["seatList"][0]["detailsList"].erase(1);
        pos.orders->enqueue("DELETE", "/api/Details", orderReply(without));

        review->deleteClick(QStringLiteral("L1"));
        const Navigator::Route *dialog = routeOf(kRemoveDialog);
        QVERIFY(dialog);
        QVERIFY(dialog->keyed);
        // The dialog is handed the translation key, not the worded question.
        QCOMPARE(dialog->properties.value("question").toString(), QStringLiteral("viewOrder.removeItem"));
        // Closing the route with a value is how a dialog answers; the code that opened it receives
        // the value here as if a button had been tapped.
        nav().remove(dialog->id, answer);
        if (!removed) {
            QVERIFY(pos.waitForRest());
            QVERIFY(pos.flow().isEmpty());
            return;
        }
        QTRY_COMPARE_WITH_TIMEOUT(review->lineViews().size(), 1, kPatienceMs);
        QCOMPARE(pos.flow(), QList<QByteArray>{"DELETE /api/Details"});
        // The whole body is compared as text, so the field names, their order and the fixed reason
        // are all part of what is checked.
        QCOMPARE(pos.orders->requests().first().bodyText(),
                 QStringLiteral(R"({"detailIDs":["L1"],"deleteBy":"Self order","deleteReason":"Not a right one"})"));
    }

    // A line whose remove question is open, or whose removal is on its way, takes no second
    // remove: one question, one delete.
    void removingALineTwiceSendsOneDelete()
    {
        // Takes over the time that the delayed reply waits for, so the removal stays unanswered
        // until the test moves the clock.
        ManualClock clock;
        auto review = openReview(order("open"));
        rec::Json without = order("open");
        without["seatList"][0]["detailsList"].erase(1);
        Reply removed = orderReply(without);
        removed.delay = std::chrono::seconds(1);
        pos.orders->on("DELETE", "/api/Details", removed);
        const auto removeDialogs = [&] {
            return std::count_if(nav().routes().begin(), nav().routes().end(),
                                 [](const Navigator::Route &r) { return r.source == kRemoveDialog; });
        };

        review->deleteClick(QStringLiteral("L1"));
        review->deleteClick(QStringLiteral("L1"));
        QCOMPARE(removeDialogs(), 1);
        nav().remove(routeOf(kRemoveDialog)->id, true);
        // The delete must have reached the server before the next tap, so that the tap falls
        // between request and answer.
        QTRY_COMPARE_WITH_TIMEOUT(pos.count("/api/Details"), 1, kPatienceMs);
        // The tile is still there until the order service answers.
        review->deleteClick(QStringLiteral("L1"));
        QCOMPARE(removeDialogs(), 0);
        clock.advance(std::chrono::seconds(1));
        QTRY_COMPARE_WITH_TIMEOUT(review->lineViews().size(), 1, kPatienceMs);
        // Gives a second delete, had one been started, the chance to arrive before the final
        // count.
        settle();
        QCOMPARE(pos.count("/api/Details"), 1);
    }

    // ---- the promotion code ----------------------------------------------------------------------

    void availability_data()
    {
        QTest::addColumn<QVariant>("reply"); // a Reply's status and body, or nothing for no answer
        QTest::addColumn<bool>("available");
        QTest::newRow("true") << QVariant(QStringList{"200", "true"}) << true;
        QTest::newRow("false") << QVariant(QStringList{"200", "false"}) << false;
        // The body says true, but the status is checked first: an answer other than success leaves
        // the promotion entry hidden.
        QTest::newRow("status 500") << QVariant(QStringList{"500", "true"}) << false;
        QTest::newRow("not JSON") << QVariant(QStringList{"200", "yes please"}) << false;
        // Just a bare JSON true counts; an object that contains one does not.
        QTest::newRow("not a truth value") << QVariant(QStringList{"200", "{\"available\":true}"}) << false;
        QTest::newRow("no answer") << QVariant() << false;
    }

    void availability()
    {
        QFETCH(QVariant, reply);
        QFETCH(bool, available);
        ManualClock clock;
        const QStringList r = reply.toStringList();
        vendor->setHandler([r](const FakeHttpServer::Request &) {
            if (r.isEmpty())
                return Reply{.noAnswer = true};
            return Reply::json(r[1].toUtf8(), r[0].toInt());
        });
        // The space in the branch id shows that it is encoded in the request path, as "b%201". It
        // is set before the review opens, which is when the question is asked.
        GlobalHelper::setBranchId(QStringLiteral("b 1"));

        auto review = openReview(order("open"));
        QSignalSpy footer(review.get(), &ViewOrderPageState::footerHeightChanged);
        QCOMPARE(review->footerHeight(), 400);
        QVERIFY(vendor->waitForRequests(1));
        // Time stands still under the manual clock, so the case without an answer ends only when
        // the timeout is passed by hand. The request has arrived by then, so its timeout is
        // already running.
        if (r.isEmpty())
            clock.advance(PromotionCodeState::kAvailabilityTimeout);
        QVERIFY(pos.waitForRest({vendor.get()}));
        QCOMPARE(review->promotion()->available(), available);
        // The footer grows from 400 to 550 once, when the entry appears. An unfavourable answer
        // must not signal at all, as the height has not changed.
        QCOMPARE(footer.count(), available ? 1 : 0);
        QCOMPARE(review->footerHeight(), available ? 550 : 400);
        const FakeHttpServer::Request &sent = vendor->requests().first();
        QCOMPARE(sent.method, QByteArray("GET"));
        QCOMPARE(sent.target, QByteArray("/online-order/promotion/codeAvailable/c1/b%201"));
        QVERIFY(sent.body.isEmpty());
    }

    void lateAvailabilityIsIgnored()
    {
        ManualClock clock;
        vendor->setHandler([](const FakeHttpServer::Request &) {
            // The answer falls due five seconds later on the manual clock, which leaves time to
            // destroy the review while its request is still open.
            return Reply{.status = 200, .headers = {{"Content-Type", "application/json"}}, .body = "true",
                         .delay = std::chrono::seconds(5)};
        });
        auto review = openReview(order("open"));
        QVERIFY(vendor->waitForRequests(1));
        review.reset();
        // A second entry asks too; once it has its answer, the gone review's has arrived as well.
        PromotionCodeState witness;
        witness.checkAvailability();
        QVERIFY(vendor->waitForRequests(2));
        // Makes both answers due together. The test passes if the one for the destroyed review is
        // dropped without touching it.
        clock.advance(std::chrono::seconds(5));
        QTRY_VERIFY_WITH_TIMEOUT(witness.available(), kPatienceMs);
    }

    void promotionCode()
    {
        auto review = openReview(order("open"));
        PromotionCodeState *promo = review->promotion();
        QVERIFY(!promo->applied());

        // Refused: the server's text, the field as typed.
        pos.orders->enqueue("POST", "/v2/Promotion", Reply::text("This code is not valid", 400));
        // The code is sent in capitals, as "NOPE", but a refusal leaves the field exactly as the
        // guest typed it.
        promo->setCode(QStringLiteral("nope"));
        // runAction() can be awaited to its end; action(), used further down, starts the same work
        // and returns at once like a tap.
        QCoro::waitFor(promo->runAction());
        QVERIFY(!promo->applied());
        QCOMPARE(promo->message(), QStringLiteral("This code is not valid"));
        QCOMPARE(promo->code(), QStringLiteral("nope"));

        // Applied: the code as the order returns it.
        rec::Json applied = order("open");
        applied["promotionCode"] = "SAVE10";
        applied["totalDiscountAmount"] = 2.0;
        applied["promotionList"] = rec::parse(R"([{"name":"Save 10%","amount":2.0}])");
        // The applied code, the discount and the promotion list all come back in the order, and
        // the field takes its "SAVE10" from there.
        pos.orders->enqueue("POST", "/v2/Promotion", orderReply(applied));
        promo->setCode(QStringLiteral("save10"));
        promo->action();
        promo->action(); // under way: the second tap does nothing
        QTRY_VERIFY_WITH_TIMEOUT(promo->applied(), kPatienceMs);
        QCOMPARE(promo->code(), QStringLiteral("SAVE10"));
        QCOMPARE(promo->message(), QStringLiteral("Promotion code applied"));
        // Index 1 follows the subtotal. The discount of 2.00 is wholly the promotion's, so no
        // discount row stands between them.
        QCOMPARE(shown(ViewOrderPageState::totalRows(provider.order())).at(1), QStringLiteral("Save 10% $2.00"));

        // A failed removal leaves it applied.
        pos.orders->enqueue("DELETE", "/v2/Promotion", Reply::text("locked", 409));
        // Once a code is applied, the same action removes it, which is why this call meets the
        // DELETE reply.
        QCoro::waitFor(promo->runAction());
        QVERIFY(promo->applied());
        QCOMPARE(promo->code(), QStringLiteral("SAVE10"));

        // Removed: field and message empty.
        pos.orders->enqueue("DELETE", "/v2/Promotion", orderReply(order("open")));
        QCoro::waitFor(promo->runAction());
        QVERIFY(!promo->applied());
        QCOMPARE(promo->code(), QString());
        QCOMPARE(promo->message(), QString());

        QCOMPARE(pos.flow(), (QList<QByteArray>{"POST /v2/Promotion?code=NOPE", "POST /v2/Promotion?code=SAVE10",
                                                "DELETE /v2/Promotion", "DELETE /v2/Promotion"}));
    }

    void anEmptyCodeStillAsksTheServer()
    {
        auto review = openReview(order("open"));
        pos.orders->enqueue("POST", "/v2/Promotion", Reply::text("Please enter a promotion code.", 400));
        QCoro::waitFor(review->promotion()->runAction());
        // An empty field is not stopped on the kiosk: the request goes out without the code
        // parameter, and the server's text tells the guest what to do.
        QCOMPARE(pos.flow(), QList<QByteArray>{"POST /v2/Promotion"});
        QCOMPARE(review->promotion()->message(), QStringLiteral("Please enter a promotion code."));
    }

    void openedWithAnAppliedCode()
    {
        rec::Json json = order("open");
        // A review may open over an order that already has a code, for example after the guest
        // left it and came back; the entry must then start in its applied state.
        json["promotionCode"] = "FIVEOFF";
        auto review = openReview(json);
        QVERIFY(review->promotion()->applied());
        QCOMPARE(review->promotion()->code(), QStringLiteral("FIVEOFF"));
        QCOMPARE(review->promotion()->message(), QStringLiteral("Promotion code applied"));
    }

    // ---- check-out -------------------------------------------------------------------------------

    void checkOutRoutes_data()
    {
        QTest::addColumn<bool>("acceptCash");
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("paymentType");
        QTest::newRow("cash and cards") << true << "/paymentMethod" << "";
        // Without cash there is nothing to choose, so the tip screen opens directly and has to be
        // told the payment type that the payment method screen would otherwise settle.
        QTest::newRow("cards only") << false << "/tipInput" << "creditCard";
    }

    void checkOutRoutes()
    {
        QFETCH(bool, acceptCash);
        QFETCH(QString, route);
        QFETCH(QString, paymentType);
        SpUtil::putBool(SettingsKeys::acceptCreditCardPayment, true);
        SettingsProvider::instance().selfOrderSetting = localApi::SelfOrderSetting{};
        SettingsProvider::instance().selfOrderSetting->acceptCashPmt = acceptCash;
        auto review = openReview(order("open"));
        review->checkOutClick();
        QCOMPARE(shell->currentRoute(), route);
        // Moving on to another screen must not touch the order service; nothing is locked or held
        // at this point.
        QVERIFY(pos.waitForRest());
        QVERIFY(pos.flow().isEmpty());
        if (!paymentType.isEmpty()) {
            QCOMPARE(nav().top()->properties.value("paymentType").toString(), paymentType);
        }
    }

    void checkOutNeedsALine()
    {
        rec::Json json = order("open");
        json["seatList"][0]["detailsList"] = rec::Json::array();
        auto review = openReview(json);
        QVERIFY(!review->canCheckOut());
        // Called directly, as if the disabled button had been passed by: the check has to sit in
        // the method too. The route stays empty because openReview() builds the review without
        // pushing one.
        review->checkOutClick();
        QCOMPARE(shell->currentRoute(), QString());
    }

    void cashOrder_data()
    {
        QTest::addColumn<bool>("toKitchen");
        QTest::addColumn<QList<QByteArray>>("flow");
        const QByteArray id = kOrderId.toUtf8();
        // The order is read before it is placed.
        QTest::newRow("to the kitchen")
            << true
            << QList<QByteArray>{"GET /api/Order/" + id, "GET /api/Order/lock/" + id,
                                 "POST /api/Details/send/all?include_packer=true", "GET /api/Order/hold",
                                 "GET /api/Order/" + id, "GET /api/Order/unlock"};
        QTest::newRow("not to the kitchen")
            << false
            << QList<QByteArray>{"GET /api/Order/" + id, "GET /api/Order/hold", "GET /api/Order/" + id,
                                 "GET /api/Order/unlock"};
    }

    void cashOrder()
    {
        QFETCH(bool, toKitchen);
        QFETCH(QList<QByteArray>, flow);
        SpUtil::putBool(SettingsKeys::acceptCreditCardPayment, false);
        SettingsProvider::instance().selfOrderSetting = localApi::SelfOrderSetting{};
        SettingsProvider::instance().selfOrderSetting->acceptCashPmt = true;
        // The setting that chooses between the two flows of the table.
        SettingsProvider::instance().selfOrderSetting->directSendKitchen = toKitchen;
        auto review = openReview(order("open"));
        pos.orders->on("GET", "/api/Order/lock/" + kOrderId.toUtf8(), Reply::json(R"({"id":"0123456789ABCDEF-7"})"));
        // Replies are matched by path without the query, so this one also answers the request with
        // include_packer.
        pos.orders->on("POST", "/api/Details/send/all", Reply::empty(200));
        pos.orders->on("GET", "/api/Order/hold", Reply::empty(200));
        pos.orders->on("GET", "/api/Order/" + kOrderId.toUtf8(), orderReply(order("open")));
        pos.orders->on("GET", "/api/Order/unlock", Reply::empty(204));

        review->checkOutClick();
        // The flag is set before checkOutClick() returns, so a second tap in the same moment
        // already finds check-out closed.
        QVERIFY(review->checkingOut());
        QVERIFY(!review->canCheckOut());
        review->checkOutClick(); // a double tap places one order
        QTRY_COMPARE_WITH_TIMEOUT(shell->currentRoute(), QStringLiteral("/cashPaymentComplete"), kPatienceMs);
        // The completion screen may show before the last request has arrived, so the length is
        // awaited first and the contents are compared after it.
        QTRY_COMPARE_WITH_TIMEOUT(pos.flow().size(), flow.size(), kPatienceMs);
        QCOMPARE(pos.flow(), flow);
        QVERIFY(!routeOf(kPayAtCounterDialog));
    }

    // A cash order on its way (a slow hold) is not voided by the idle time-out: the timer does
    // nothing meanwhile, and runs again once the order is placed.
    void cashOrderHoldsTheIdleTimeOff()
    {
        ManualClock clock;
        SpUtil::putBool(SettingsKeys::acceptCreditCardPayment, false);
        auto review = openReview(order("open"));
        Reply hold = Reply::empty(200);
        // The times are chosen to overlap: 40 seconds idle, then a hold of 25, which ends at 65
        // and so spans the full minute.
        hold.delay = std::chrono::seconds(25);
        pos.orders->on("GET", "/api/Order/hold", hold);
        pos.orders->on("GET", "/api/Order/" + kOrderId.toUtf8(), orderReply(order("open")));
        pos.orders->on("GET", "/api/Order/unlock", Reply::empty(204));
        shell->initializeTimer();
        clock.advance(std::chrono::seconds(40));

        review->checkOutClick();
        // The hold's delay starts when its request arrives, so the clock must not move on before
        // that.
        QTRY_COMPARE_WITH_TIMEOUT(pos.count("/api/Order/hold"), 1, kPatienceMs);
        clock.advance(std::chrono::seconds(20)); // the minute is over while the hold runs
        QVERIFY(!shell->askingIfIdle());
        // 20 and 5 seconds complete the hold. The idle question must not appear late either, while
        // the timer has to be running again for the next screen.
        clock.advance(std::chrono::seconds(5));
        QTRY_COMPARE_WITH_TIMEOUT(shell->currentRoute(), QStringLiteral("/cashPaymentComplete"), kPatienceMs);
        QVERIFY(!shell->askingIfIdle());
        QVERIFY(shell->idleTimerActive());
        QCOMPARE(pos.count("/api/Order/void"), 0);
    }

    void failedCashOrderSendsTheGuestToTheCounter()
    {
        SpUtil::putBool(SettingsKeys::acceptCreditCardPayment, false);
        // Starts in Chinese so that the return to English at the end can be seen.
        Translator::instance().setLocale(QStringLiteral("zh_CH"));
        auto review = openReview(order("open"));
        pos.orders->on("GET", "/api/Order/hold", Reply::text("order is being paid", 409));

        review->checkOutClick();
        QTRY_VERIFY_WITH_TIMEOUT(routeOf(kPayAtCounterDialog), kPatienceMs);
        // Check-out opens again after the failure, and the guest stays on the review with the
        // dialog above it.
        QVERIFY(review->canCheckOut());
        QCOMPARE(shell->currentRoute(), QString());
        const Navigator::Route *dialog = routeOf(kPayAtCounterDialog);
        QVERIFY(dialog->keyed);
        QCOMPARE(dialog->properties.value("orderNumber").toString(), QStringLiteral("17"));
        // The order goes to the printer for the counter.
        QTRY_COMPARE_WITH_TIMEOUT(pos.payments->requests().size(), 1, kPatienceMs);
        // The printer set up in init() answers 503, and the dialog is shown regardless: the guest
        // is sent to the counter whether or not the slip comes out.
        QCOMPARE(pos.payments->requests().first().target, QByteArray("/api/printv2/order/image?printer=P1"));

        // "ok": the order unlocked for the counter, the kiosk back at the start in English.
        nav().remove(dialog->id, QStringLiteral("ok"));
        QTRY_COMPARE_WITH_TIMEOUT(shell->currentRoute(), QStringLiteral("/"), kPatienceMs);
        // A depth of 1 means that the stack was cleared down to the start screen, so no review is
        // left beneath it for the next guest.
        QCOMPARE(nav().depth(), 1);
        QCOMPARE(Translator::instance().localeCode(), QStringLiteral("en_US"));
        // The refused hold ends the placing: no second read follows it, and the unlock comes from
        // closing the dialog. The print request went to the payments server and is not part of
        // this flow.
        QTRY_COMPARE_WITH_TIMEOUT(pos.flow(), (QList<QByteArray>{"GET /api/Order/" + kOrderId.toUtf8(), "GET /api/Order/hold", "GET /api/Order/unlock"}), kPatienceMs);
    }

    // ---- edit -------------------------------------------------------------------------------------

    void edit_data()
    {
        QTest::addColumn<bool>("inMenu");
        QTest::addColumn<bool>("linked");
        QTest::addColumn<QString>("route");
        QTest::addColumn<bool>("selected");
        QTest::newRow("item and link found") << true << true << "/option" << true;
        // The line is selected before the link is looked up, so it stays selected even when no
        // screen opens.
        QTest::newRow("no link: selected, nothing opened") << true << false << "" << true;
        QTest::newRow("not in the menu: nothing happens") << false << true << "" << false;
    }

    void edit()
    {
        QFETCH(bool, inMenu);
        QFETCH(bool, linked);
        QFETCH(QString, route);
        QFETCH(bool, selected);
        auto review = openReview(order("open"));
        // The provider outlives a test, so a selection from an earlier row would make the last
        // check pass or fail wrongly.
        provider.setSelectedOrderDetails(std::nullopt);
        if (inMenu)
            MyOrderProvider::instance().menuItems = std::vector<localApi::MenuItem>{localApi::MenuItem{.id = 43}};
        // The option screen needs two finds: the menu item with L1's id, 43, and the link that
        // ties this item to a menu. init() has emptied both places, so a row fills just what it
        // names.
        if (linked)
            GlobalHelper::mapperMenuMenuItems = {localApi::MapperMenuMenuItem{.menuItemID = 43}};
        review->editClick(QStringLiteral("L1"));
        QCOMPARE(shell->currentRoute(), route);
        QCOMPARE(provider.selectedOrderDetails().has_value(), selected);
        if (!route.isEmpty()) {
            // The option screen learns from its arguments that it changes an existing line instead
            // of adding a new one.
            QCOMPARE(nav().top()->properties.value("isEdit").toBool(), true);
            QCOMPARE(nav().top()->properties.value("menuItemId").toLongLong(), 43);
            QCOMPARE(provider.selectedMenuItem()->menuItemID, std::optional<qint64>(43));
        }
    }
};

QTEST_MAIN(ViewOrderTest)
#include "tst_vieworder.moc"
