// The order service's calls: each request exactly as sent (method, path and query in order, the
// device header, the body), and the lock and unlock of the current order.

#include "records/printerApi.h"
#include "services/order/takeownservice.h"
#include "services/rest/orderapi.h"
#include "services/rest/orderapiv2.h"
#include "services/rest/printerapi.h"
#include "services/settings/globalhelper.h"
#include "services/settings/settingskeys.h"
#include "services/settings/sputil.h"
#include "support/fakehttpserver.h"
#include "support/kioskrest.h"
#include "support/testsettings.h"

#include <QCoroTask>
#include <QTest>

#include <functional>

using Reply = FakeHttpServer::Reply;
using Call = std::function<QCoro::Task<ApiResponse>()>;
// A table column can only hold a type that Qt's metatype system knows, so this lets
// addColumn<Call>() and QFETCH carry a std::function. The macro specializes a Qt template and must
// stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Call)

namespace {

// init() stores this id as the kiosk's own, and the rows also pass it to the calls by hand. The
// header checks compare against its UTF-8 bytes.
const QString kPos = QStringLiteral("KIOSK-7");

} // namespace

// Two fake servers stand in for the order service and the print service. A test makes a call
// through the real REST classes, then reads back what the matching server recorded. The table
// tests pair a _data slot, which only describes rows, with a slot that runs once per row between
// init() and cleanup(). The later tests move up a layer to TakeOwnService, where the reply's
// status and body decide the result and what is logged.
class TestOrderServiceCalls : public QObject
{
    Q_OBJECT

private:
    // Created before init() writes its settings and reset after both servers are gone, so it spans
    // the whole of a test row.
    std::unique_ptr<TestSettings> m_settings;
    // Made anew for each row, so requests() starts empty and a test can check exact counts and use
    // first(). The test object is the parent, but cleanup() deletes it much earlier.
    FakeHttpServer *m_orders = nullptr;
    FakeHttpServer *m_print = nullptr;

private slots:
    // Runs before each row of each test. The order matters: the settings object comes before the
    // two writes that follow, and the servers must be listening before their address can be
    // stored.
    void init()
    {
        m_settings = std::make_unique<TestSettings>();
        m_orders = new FakeHttpServer(this);
        m_print = new FakeHttpServer(this);
        // Both servers listen on one address and differ only by port, 5000 for orders and 5001 for
        // printing, because a single server address is stored in the settings.
        const QHostAddress address = listenOnLoopback({{m_orders, 5000}, {m_print, 5001}}, 70);
        // A failed check in init() keeps the test function from running, so no call goes out
        // without a fake server to receive it.
        QVERIFY(!address.isNull());
        SpUtil::putString(SettingsKeys::localServerIP, address.toString());
        GlobalHelper::setPosId(kPos);
        // The default answers let a test that only looks at the request succeed: an empty JSON
        // object from the order service, plain text from the print service. Tests that depend on
        // the reply replace or add to them.
        m_orders->setHandler([](const FakeHttpServer::Request &) { return Reply::json("{}"); });
        m_print->setHandler([](const FakeHttpServer::Request &) { return Reply::text("aGk="); });
    }

    void cleanup()
    {
        // The parent would delete the servers only when the whole test object dies, while the next
        // init() needs ports 5000 and 5001 again. They go before the settings that name their
        // address.
        delete m_orders;
        delete m_print;
        m_settings.reset();
    }

    // Qt Test runs this before init(), when no server exists and no address is stored. That is why
    // a row holds a callable and not a started request: requests() invokes it once the setup is
    // done.
    void requests_data()
    {
        QTest::addColumn<Call>("call");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<bool>("deviceHeader");
        // The value "-" is a third case: a body is expected but not compared.
        QTest::addColumn<QString>("body"); // "" for none

        // The API object is created inside the callable, so it is made when the row runs, after
        // init() has stored the address. The rows capture this lambda by value because they
        // outlive this function.
        const auto api = [] { return OrderApi::create(); };
        // The last three arguments are empty and their parameters are left out altogether, not
        // sent as "customer_id=". The guest count of 1 is not an argument: the call adds it.
        // Spaces travel as %20, not as a plus sign.
        QTest::newRow("open an order without a customer")
            << Call([=] { return api().apiOrderPost(kPos, "Self order", "to go", "K1", "", "", ""); }) << QByteArray("POST")
            << QByteArray("/api/Order?staff=Self%20order&order_type=to%20go&guests=1&terminal=K1") << true << "";
        // With all three customer values given, the same call appends them after terminal, in this
        // fixed order. The target is compared as one byte string, so a changed order fails.
        QTest::newRow("open an order for a loyalty customer")
            << Call([=] { return api().apiOrderPost(kPos, "Self order", "stay", "K1", "c9", "Ann Lee", "555"); })
            << QByteArray("POST")
            << QByteArray("/api/Order?staff=Self%20order&order_type=stay&guests=1&terminal=K1&customer_id=c9"
                          "&customer_name=Ann%20Lee&customer_phone=555")
            << true << "";
        // This call takes no kiosk id, unlike the others in the table, so the row expects the
        // pos_id header to be absent and not merely empty.
        QTest::newRow("reload by id carries no header")
            << Call([=] { return api().apiOrderIdGet("o1"); }) << QByteArray("GET") << QByteArray("/api/Order/o1") << false
            << "";
        QTest::newRow("validity") << Call([=] { return api().apiOrderIsValidGet(kPos); }) << QByteArray("GET")
                                  << QByteArray("/api/Order/is-valid") << true << "";
        QTest::newRow("hold") << Call([=] { return api().apiOrderHoldGet(kPos); }) << QByteArray("GET")
                              << QByteArray("/api/Order/hold") << true << "";
        QTest::newRow("lock") << Call([=] { return api().apiOrderLockIdGet(kPos, "o1"); }) << QByteArray("GET")
                              << QByteArray("/api/Order/lock/o1") << true << "";
        // Lock puts the order id in the path, but unlock names no order: the header is all that
        // tells the service whose lock to release.
        QTest::newRow("unlock") << Call([=] { return api().apiOrderUnlockGet(kPos); }) << QByteArray("GET")
                                << QByteArray("/api/Order/unlock") << true << "";
        // The row passes no reason; "Customer left" is put in by the call itself.
        QTest::newRow("void") << Call([=] { return api().apiOrderVoidPost(kPos, "o1", "Self order"); })
                              << QByteArray("POST")
                              << QByteArray("/api/Order/void?order_id=o1&void_by=Self%20order&void_reason=Customer%20left")
                              << true << "";
        // The names in the query are compared with their case, so Seat keeps its capital while its
        // neighbours are lower case.
        QTest::newRow("add an item: Seat always 0") << Call([=] { return api().apiDetailsPost(kPos, "Self order", 3, 42); })
                                                    << QByteArray("POST")
                                                    << QByteArray("/api/Details?staff=Self%20order&menu_id=3&item_id=42&Seat=0")
                                                    << true << "";
        // The line ids go in a JSON body and the query stays empty. The body is compared as text,
        // so the order of the keys counts, and the delete reason is again supplied by the call.
        QTest::newRow("delete a line: one id in the body")
            << Call([=] { return api().apiDetailsDelete(kPos, {"d1"}, "Self order"); }) << QByteArray("DELETE")
            << QByteArray("/api/Details") << true
            << R"({"detailIDs":["d1"],"deleteBy":"Self order","deleteReason":"Not a right one"})";
        QTest::newRow("note") << Call([=] { return api().apiDetailsNotePost(kPos, "d1", "no ice"); }) << QByteArray("POST")
                              << QByteArray("/api/Details/note?detail_id=d1&note=no%20ice") << true << "";
        // An empty note drops its parameter, as the empty customer fields do when an order is
        // opened, so the request ends after detail_id.
        QTest::newRow("empty note sends only the line")
            << Call([=] { return api().apiDetailsNotePost(kPos, "d1", ""); }) << QByteArray("POST")
            << QByteArray("/api/Details/note?detail_id=d1") << true << "";
        QTest::newRow("quantity") << Call([=] { return api().apiDetailsQuantityPost(kPos, "d1", 3); }) << QByteArray("POST")
                                  << QByteArray("/api/Details/quantity?detail_id=d1&quantity=3") << true << "";
        QTest::newRow("size") << Call([=] { return api().apiDetailsVariantPost(kPos, "d1", 7); }) << QByteArray("POST")
                              << QByteArray("/api/Details/variant?detail_id=d1&variant_id=7") << true << "";
        QTest::newRow("kitchen") << Call([=] { return api().apiDetailsSendAllPost(kPos, true); }) << QByteArray("POST")
                                 << QByteArray("/api/Details/send/all?include_packer=true") << true << "";
        // No combo flag is passed here, yet is_combo=false is sent: the parameter is present in
        // the query even when the caller leaves it out.
        QTest::newRow("modifier toggle") << Call([=] { return api().apiModifierTogglePost(kPos, "d1", 5); })
                                         << QByteArray("POST")
                                         << QByteArray("/api/Modifier/toggle?detail_id=d1&modifier_id=5&is_combo=false")
                                         << true << "";
        QTest::newRow("modifier quantity on a combo line")
            << Call([=] { return api().apiModifierQuantityPost(kPos, "c1", 5, true, 2); }) << QByteArray("POST")
            << QByteArray("/api/Modifier/quantity?detail_id=c1&modifier_id=5&is_combo=true&quantity=2") << true << "";
        QTest::newRow("modifier delete") << Call([=] { return api().apiModifierDelete(kPos, "d1", 5, false); })
                                         << QByteArray("DELETE")
                                         << QByteArray("/api/Modifier?detail_id=d1&modifier_id=5&is_combo=false") << true
                                         << "";
        // A whole price keeps its decimal: 1.0 is sent as item_value=1.0, not as 1. The next row
        // passes std::nullopt, and then the parameter disappears.
        QTest::newRow("combo pick") << Call([=] { return api().apiComboDetailPost(kPos, "d1", "s2", 8, 1.0); })
                                    << QByteArray("POST")
                                    << QByteArray("/api/ComboDetail?detail_id=d1&combo_section_id=s2&item_id=8&item_value=1.0")
                                    << true << "";
        QTest::newRow("combo pick without a price")
            << Call([=] { return api().apiComboDetailPost(kPos, "d1", "s2", 8, std::nullopt); }) << QByteArray("POST")
            << QByteArray("/api/ComboDetail?detail_id=d1&combo_section_id=s2&item_id=8") << true << "";
        QTest::newRow("combo delete") << Call([=] { return api().apiComboDetailDelete(kPos, "d1", "c1"); })
                                      << QByteArray("DELETE")
                                      << QByteArray("/api/ComboDetail?detail_id=d1&combo_detail_id=c1") << true << "";
        QTest::newRow("combo size") << Call([=] { return api().apiComboDetailVariantPost(kPos, "d1", "c1", 4); })
                                    << QByteArray("POST")
                                    << QByteArray("/api/ComboDetail/variant?detail_id=d1&combo_detail_id=c1&variant_id=4")
                                    << true << "";
        QTest::newRow("combo modifier") << Call([=] { return api().apiComboDetailModifierPost(kPos, "d1", "c1", 6); })
                                        << QByteArray("POST")
                                        << QByteArray("/api/ComboDetail/modifier?detail_id=d1&combo_detail_id=c1&modifier_id=6")
                                        << true << "";
        // The calls of OrderApiV2 start at /v2, without the /api prefix, but reach the same server
        // and carry the same header.
        QTest::newRow("promotion code") << Call([=] { return OrderApiV2::create().v2PromotionPost(kPos, "SAVE 10"); })
                                        << QByteArray("POST") << QByteArray("/v2/Promotion?code=SAVE%2010") << true << "";
        QTest::newRow("promotion removed") << Call([=] { return OrderApiV2::create().v2PromotionDelete(kPos); })
                                           << QByteArray("DELETE") << QByteArray("/v2/Promotion") << true << "";
        // The body is a bare JSON array, even for one item. The two empty texts are written as ""
        // and keep their keys, unlike empty query parameters, which are dropped.
        QTest::newRow("delete a combo modifier")
            << Call([=] {
                   return OrderApiV2::create().v2OrderDeleteItemsDelete(
                       kPos, {orderApiV2::DeleteItemRequest{.itemID = QStringLiteral("12"),
                                                            .itemType = QStringLiteral("combo_modifier"),
                                                            .detailParentID = QStringLiteral("C7"),
                                                            .deletedBy = QString(""),
                                                            .deleteReason = QString("")}});
               })
            << QByteArray("DELETE") << QByteArray("/v2/Order/delete/items") << true
            << R"([{"itemID":"12","itemType":"combo_modifier","detailParentID":"C7","deletedBy":"","deleteReason":""}])";
        // The "-" makes requests() stop after the method, target and header, so this row does not
        // check what the transaction looks like in JSON.
        QTest::newRow("card payment record")
            << Call([=] {
                   return OrderApiV2::create().v2PaymentCreditCardPost(
                       kPos, localApi::CreditCardTransaction{.id = QStringLiteral("t1"), .saleAmount = 10.0});
               })
            << QByteArray("POST") << QByteArray("/v2/Payment/credit-card") << true << "-";
    }

    void requests()
    {
        QFETCH(Call, call);
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, target);
        QFETCH(bool, deviceHeader);
        QFETCH(QString, body);

        // waitFor() runs an event loop until the coroutine ends, so the exchange is complete when
        // the recorded request is read.
        const ApiResponse r = QCoro::waitFor(call());
        QVERIFY2(!r.failed(), qPrintable(r.failure.value_or(QString())));
        // Exactly one request also rules out a repeated or an additional call, which the checks on
        // the first request alone would not notice.
        QCOMPARE(m_orders->requests().size(), 1);
        const auto &req = m_orders->requests().first();
        QCOMPARE(req.method, method);
        QCOMPARE(req.target, target);
        // Compares presence first, in both directions: a header that should not be there fails
        // too. Only a row that expects it goes on to dereference the optional below.
        QCOMPARE(req.header("pos_id").has_value(), deviceHeader);
        if (deviceHeader)
            QCOMPARE(*req.header("pos_id"), kPos.toUtf8());
        if (body == QLatin1String("-"))
            return; // a record body, tested with its record
        QCOMPARE(req.bodyText(), body);
        // A Content-Type belongs to a body: the POST rows that carry all their values in the query
        // must not send one.
        QCOMPARE(req.header("Content-Type").has_value(), !body.isEmpty());
    }

    // A kiosk without an id yet still sends pos_id, with an empty value. Leaving the header out
    // would be a different request.
    void deviceHeaderIsSentEvenWhenEmpty()
    {
        QCoro::waitFor(OrderApi::create().apiOrderHoldGet(QString()));
        // (Found by its path: with the suite's other processes on loopback, a late call of one of
        // them to a host this fake used to leave can come in too.)
        const auto &requests = m_orders->requests();
        const auto hold = std::find_if(requests.begin(), requests.end(),
                                       [](const auto &r) { return r.target == "/api/Order/hold"; });
        // Checked before the iterator is used, since dereferencing end() is undefined.
        QVERIFY(hold != requests.end());
        // The fallback "(none)" keeps the two cases apart: a missing header gives that text and
        // fails, while a header sent empty gives an empty array and passes.
        QCOMPARE(hold->header("pos_id").value_or("(none)"), QByteArray());
    }

    void secondVersionRepliesAreReadAsTheOrder()
    {
        // Replaces the default "{}" with a reply that has fields to read, so the test can see that
        // it was turned into an order record.
        m_orders->setHandler([](const FakeHttpServer::Request &) {
            return Reply::json(R"({"id":"o1","orderType":"to go","promotionCode":"SAVE10"})");
        });
        const ApiResponse r = QCoro::waitFor(OrderApiV2::create().v2PromotionPost(kPos, "SAVE10"));
        const auto *order = r.record<orderApiV2::Order>();
        QVERIFY(order);
        QCOMPARE(*order->promotionCode, QStringLiteral("SAVE10"));
        // The order's reader was entered once, and is never replaced by later calls.
        const std::size_t entries = generatedMapping().size();
        // The entries are counted after the first reply has been read, so a second call answered
        // with the same order must leave the count as it is. The lookup below then checks that the
        // entry is still the same function.
        QCoro::waitFor(OrderApiV2::create().v2PromotionDelete(kPos));
        QCOMPARE(generatedMapping().size(), entries);
        QVERIFY(generatedMapping().find(&orderApiV2::Order::recordType()) == &orderApiV2::Order::fromJsonFactory);
    }

    // The print service answers with plain text, not JSON, and the caller must still get it as a
    // JSON string value through json().
    void receiptImageGoesToThePrintService()
    {
        const orderApiV2::Order order{.id = QStringLiteral("o1"), .orderType = QStringLiteral("to go")};
        ApiResponse r = QCoro::waitFor(PrinterApi::create().apiPrintv2OrderImagePost(order, "P1"));
        QVERIFY(r.json() == rec::Json("aGk="));
        QCOMPARE(m_print->requests().first().target, QByteArray("/api/printv2/order/image?printer=P1"));
        // Only the start of the body is compared. It shows that fields come in declared order and
        // that one never set, here sequenceNumber, is written as null instead of being left out.
        QVERIFY(m_print->requests().first().bodyText().startsWith(QLatin1String(R"({"id":"o1","sequenceNumber":null,)")));
        QVERIFY(!m_print->requests().first().header("pos_id"));
        // Without a printer name the whole query goes, question mark included. This is the second
        // request to the same server, so it is read with last().
        r = QCoro::waitFor(PrinterApi::create().apiPrintv2OrderImagePost(order, ""));
        QCOMPARE(m_print->requests().last().target, QByteArray("/api/printv2/order/image"));
        QVERIFY(generatedMapping().find(&printerApi::OrderDTO::recordType()));
    }

    // Only the first row counts as locked. A success status other than 200 is not enough, nor is a
    // 200 whose body does not read as an order. After the "--", the log line has the reply's text
    // for a wrong status, and the reading error for a wrong body.
    void lock_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<QString>("logLine"); // "" when nothing is logged
        QTest::newRow("locked") << 200 << QByteArray(R"({"id":"o1"})") << true << "";
        QTest::newRow("another success status") << 201 << QByteArray(R"({"id":"o1"})") << false << "lock order -- {\"id\":\"o1\"}";
        QTest::newRow("refused") << 409 << QByteArray("locked elsewhere") << false << "lock order -- locked elsewhere";
        QTest::newRow("not an order") << 200 << QByteArray(R"({"id":5})") << false << "lock order -- id: expected text, got number";
        QTest::newRow("not an object") << 200 << QByteArray("[]") << false << "lock order -- the reply is not an order";
    }

    void lock()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, locked);
        QFETCH(QString, logLine);
        // The log route needs its own answer because a failed lock sends a second request, the log
        // line, to the same server.
        m_orders->on("GET", "/api/Order/lock/o1", Reply::json(body, status));
        m_orders->on("POST", "/api/Log/error", Reply::empty(200));
        const auto order = QCoro::waitFor(TakeOwnService::lockOrder("o1"));
        QCOMPARE(order.has_value(), locked);
        // To show that nothing was logged, the test waits until traffic has stopped before
        // counting; a count taken at once could miss a log request still on its way.
        if (logLine.isEmpty()) {
            QVERIFY(waitForRest());
            QCOMPARE(m_orders->requests().size(), 1);
            return;
        }
        // The log line is waited for on its own, as it may arrive after lockOrder() has returned.
        // The lock request is recorded first, so the log is at index 1.
        QVERIFY(m_orders->waitForRequests(2));
        // The line travels as a JSON string.
        const rec::Json line((QStringLiteral("T(), V(): ") + logLine).toStdString());
        // Dumping the expected line as JSON adds the outer quotes and escapes the inner ones, so
        // {"id":"o1"} inside the line becomes {\"id\":\"o1\"} in the body.
        QCOMPARE(m_orders->requests()[1].bodyText(), QString::fromStdString(rec::dump(line)));
    }

    // Unlike the lock, the unlock needs no body, so 204 counts as well as 200. Another success
    // status, 201, does not.
    void unlock_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("unlocked");
        QTest::newRow("200") << 200 << true;
        QTest::newRow("204") << 204 << true;
        QTest::newRow("201") << 201 << false;
        QTest::newRow("500") << 500 << false;
    }

    void unlock()
    {
        QFETCH(int, status);
        QFETCH(bool, unlocked);
        m_orders->on("GET", "/api/Order/unlock", Reply::empty(status));
        QCOMPARE(QCoro::waitFor(TakeOwnService::unlockOrder()), unlocked);
        // unlockOrder() takes no argument, so the id in the header has to come from the one init()
        // stored with setPosId().
        QCOMPARE(*m_orders->requests().first().header("pos_id"), kPos.toUtf8());
    }

    void unlockNeverFails()
    {
        // With the server closed the request gets no HTTP status at all. The caller must then
        // receive false, not an exception; cleanup() can still delete the closed server.
        m_orders->close();
        QVERIFY(!QCoro::waitFor(TakeOwnService::unlockOrder()));
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc file is included after
// it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestOrderServiceCalls)
#include "tst_orderservicecalls.moc"
