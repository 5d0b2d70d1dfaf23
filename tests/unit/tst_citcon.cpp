// The QR-code wallet payment and the text or e-mail receipt against two fakes: the vendor's relay
// and message endpoint on one loopback address, the POS server (log, lock, kitchen, unlock) on
// another. Polling and the 60-second deadline run on the manual clock.

#include "core/clock.h"
#include "services/cart/cartprovider.h"
#include "services/cart/pendingwalletpayment.h"
#include "services/cart/walletoutcome.h"
#include "services/rest/messageapi.h"
#include "tst_takingorder_support.h"

#include <QCoroTask>
#include <QTest>

using namespace orderfixture;
using namespace Qt::Literals::StringLiterals;
Q_DECLARE_METATYPE(FakeHttpServer::Reply)
Q_DECLARE_METATYPE(QList<FakeHttpServer::Reply>)

namespace {

// A relay reply: all twelve keys, as texts.
QByteArray citcon(const char *code, const char *result, const char *error = "")
{
    rec::Json reply = rec::Json::object();
    reply["code"] = code;
    reply["error_message"] = error;
    reply["merchant_id"] = "m-77";
    reply["method"] = "wechatpay";
    reply["pos_local_time"] = "2024-03-01T12:00:00";
    reply["reference"] = "r-1";
    reply["result"] = result;
    reply["subTotal"] = "21.50";
    reply["terminal_id"] = "t-1";
    reply["tip"] = "3.23";
    reply["total"] = "24.73";
    reply["transaction_id"] = "T1";
    return text(reply);
}

// A relay reply whose text fields all hold `words`, but for the code and the result when they are
// given.
QByteArray citconHolding(const QString &words, const char *code, const char *result)
{
    rec::Json reply = rec::parse(citcon("", "").toStdString());
    for (auto it = reply.begin(); it != reply.end(); ++it)
        it.value() = words.toStdString();
    if (code)
        reply["code"] = code;
    if (result)
        reply["result"] = result;
    return text(reply);
}

// What a payer may have typed or the relay echoed of them.
constexpr const char *kPayerName = "Jane Roe";
constexpr const char *kPayerMail = "jane.roe@example.com";
constexpr const char *kPayerPhone = "(415) 555-0123";

const char *kPayBody = R"({"barcode":"286512345678901234","currency":"USD","localTime":"2024-03-01T12:00:00.000",)"
                       R"("note":null,"orderId":"0123456789ABCDEF-7","total":24.73,"merchant":"b1"})";
const char *kInquiryBody =
    R"({"localTime":"2024-03-01T12:00:00.000","note":null,"transactionId":"T1","merchant":"b1"})";

// How a payment still pending at the deadline ends.
enum class End { Paid, Declined, Unknown };

} // namespace

class TestCitcon : public QObject
{
    Q_OBJECT

private:
    PosServer pos;
    std::unique_ptr<FakeHttpServer> vendor;
    CartProvider &cart = CartProvider::instance();
    std::unique_ptr<ManualClock> clock;
    std::optional<PaymentProcessResult> result;
    std::optional<QCoro::Task<>> running;

    int calls(const QByteArray &path) const
    {
        return static_cast<int>(std::count_if(vendor->requests().begin(), vendor->requests().end(),
                                              [&](const auto &r) { return r.path() == "/payment/citcon" + path; }));
    }

    QCoro::Task<> pay()
    {
        result = co_await cart.proccessingCitconPayment(QStringLiteral("286512345678901234"),
                                                         TakingOrderProvider::instance().order());
    }

    void startPayment()
    {
        running.emplace(pay());
        QTRY_COMPARE_WITH_TIMEOUT(calls("/pay"), 1, kPatienceMs);
    }

    // Lets the next poll happen: two seconds on, the inquiry out and answered, the poller asleep
    // again or done.
    void nextPoll()
    {
        const int before = calls("/inquiry");
        // The deadline and the wait (a call under way has its time-out running instead of the wait).
        const auto asleep = [this] {
            return result || calls("/cancel") > 0 || (clock->activeTimers() == 2 && clock->activeTimers(CartProvider::kPollInterval) == 1);
        };
        QVERIFY(QTest::qWaitFor(asleep, kPatienceMs));
        clock->advance(CartProvider::kPollInterval);
        QVERIFY(QTest::qWaitFor([&] { return calls("/inquiry") == before + 1; }, kPatienceMs));
        QVERIFY(QTest::qWaitFor(asleep, kPatienceMs));
    }

    // The order read `reads` times, the kiosk's pause between reads passing after each.
    void readThroughThePauses(int reads)
    {
        for (int i = 1; i < reads; ++i) {
            QTRY_COMPARE_WITH_TIMEOUT(pos.count("/api/Order/" + kOrderId.toUtf8()), i, kPatienceMs);
            QVERIFY(pos.waitForRest({vendor.get()}));
            clock->advance(WalletOutcome::kReadPause);
        }
        QTRY_COMPARE_WITH_TIMEOUT(pos.count("/api/Order/" + kOrderId.toUtf8()), reads, kPatienceMs);
    }

    void holdOpenOrder()
    {
        pos.orders->enqueue("POST", "/api/Order", orderReply(order("open")));
        QCoro::waitFor(TakingOrderProvider::instance().initOrder(QStringLiteral("to go")));
        pos.orders->clearRequests();
    }

    // A paid order is read back (the order service's copy, with the payment and the tip, replaces
    // the held one); with nothing left to pay it goes to the kitchen and is unlocked.
    void expectKitchenAndUnlock()
    {
        QTRY_COMPARE_WITH_TIMEOUT(pos.flow().size(), 4, kPatienceMs);
        QCOMPARE(pos.flow(), (QList<QByteArray>{"GET /api/Order/" + kOrderId.toUtf8(),
                                                "GET /api/Order/lock/" + kOrderId.toUtf8(),
                                                "POST /api/Details/send/all?include_packer=true", "GET /api/Order/unlock"}));
        const orderApiV2::Order &held = TakingOrderProvider::instance().order();
        QCOMPARE(held.orderStatus, std::optional<QString>(QStringLiteral("paid")));
        QCOMPARE(held.tipsAmount, std::optional(3.23));
    }

    // A failed or unknown payment leaves the order where it was: nothing to the kitchen, nothing
    // read back.
    void expectOrderUntouched()
    {
        QVERIFY(pos.flow().isEmpty());
        QCOMPARE(TakingOrderProvider::instance().order().orderStatus, std::optional<QString>(QStringLiteral("open")));
    }

    // The log line that tells the staff about a payment whose outcome is unknown.
    void expectUnknownLogged(const QString &transaction)
    {
        const QString line = "error: citcon payment outcome unknown -- order " + kOrderId + ", transaction "
                             + transaction + ", total 24.73: ";
        QVERIFY(QTest::qWaitFor([&] {
            const QStringList logs = pos.logs();
            return std::any_of(logs.begin(), logs.end(), [&](const QString &l) { return l.startsWith(line); });
        }, kPatienceMs));
    }

private slots:
    void init()
    {
        static int next = 0;
        QVERIFY(pos.start(180));
        vendor = std::make_unique<FakeHttpServer>();
        const QHostAddress address = listenOnLoopback({{vendor.get(), 8080}}, 220 + next++ % 30);
        QVERIFY(!address.isNull());
        QVERIFY(address != QHostAddress(SpUtil::getString(SettingsKeys::localServerIP)));
        const QString base = QStringLiteral("http://%1:8080").arg(address.toString());
        SpUtil::putString(SettingsKeys::qrPaymentServer, base + QStringLiteral("/payment/citcon"));
        SpUtil::putString(SettingsKeys::messageServer, base + QStringLiteral("/messages/"));
        pos.orders->on("GET", "/api/Order/lock/" + kOrderId.toUtf8(), Reply::json(R"({"id":"0123456789ABCDEF-7"})"));
        pos.orders->on("POST", "/api/Details/send/all", Reply::empty(200));
        pos.orders->on("GET", "/api/Order/unlock", Reply::empty(200));
        rec::Json paid = order("open");
        paid["orderStatus"] = "paid";
        paid["tipsAmount"] = 3.23;
        paid["totalAmount"] = 24.73;
        pos.orders->on("GET", "/api/Order/" + kOrderId.toUtf8(), orderReply(paid));
        cart.reset();
        clock = std::make_unique<ManualClock>();
        result.reset();
        running.reset();
        holdOpenOrder();
        GlobalHelper::setTip(3.23);
    }

    void cleanup()
    {
        running.reset();
        clock.reset();
        vendor.reset();
        pos.stop();
        GlobalHelper::menuItemNameList.clear();
    }

    // The pay request carries the order, and the amount the guest confirmed: the total and the tip,
    // without a card surcharge.
    void payRequest()
    {
        TakingOrderProvider::instance().setCcSurchargeAmount(0.65);
        vendor->on("POST", "/payment/citcon/pay", Reply::json(citcon("00", "success")));
        startPayment();
        QTRY_VERIFY_WITH_TIMEOUT(result, kPatienceMs);

        const auto &pay = vendor->requests().first();
        QCOMPARE(pay.method + ' ' + pay.target, QByteArray("POST /payment/citcon/pay"));
        QCOMPARE(pay.bodyText(), QString::fromLatin1(kPayBody));
        QCOMPARE(*pay.header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(result->success, std::optional(true));
        QVERIFY(!result->message);
        QCOMPARE(cart.lastCitconResponse()->transaction_id, std::optional<QString>(QStringLiteral("T1")));
        // The scanned code pays: it is not logged.
        QCOMPARE(pos.waitForLogs(4),
                 sorted(QStringList{"info: #17 send to kitchen success", "info: #17 sending to kitchen",
                              "info: citcon api response: {code: 00, error_message: ****, merchant_id: m-77, method: "
                              "****, pos_local_time: 2024-03-01T12:00:00, reference: r-1, result: success, "
                              "subTotal: 21.50, terminal_id: t-1, tip: 3.23, total: 24.73, transaction_id: T1}",
                              "info: citcon api: {currency: USD, localTime: 2024-03-01T12:00:00.000, note: null, "
                              "orderId: 0123456789ABCDEF-7, total: 24.73, merchant: b1}"}));
        expectKitchenAndUnlock();
    }

    void payRefused_data()
    {
        QTest::addColumn<QByteArray>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("invalid code") << QByteArray("02") << "02";
        QTest::newRow("cancelled by the wallet") << QByteArray("89") << "89";
    }

    void payRefused()
    {
        QFETCH(QByteArray, code);
        QFETCH(QString, message);
        vendor->on("POST", "/payment/citcon/pay", Reply::json(citcon(code.constData(), "fail", "refused")));
        startPayment();
        QTRY_VERIFY_WITH_TIMEOUT(result, kPatienceMs);
        QCOMPARE(result->success, std::optional(false));
        QCOMPARE(result->message, std::optional(message));
        QCOMPARE(calls("/inquiry"), 0);
        QVERIFY(pos.waitForLog("error: citcon pay refused, transaction T1 -- {code: " + message
                               + ", error_message: ****, merchant_id: m-77, method: ****, pos_local_time: "
                                 "2024-03-01T12:00:00, reference: r-1, result: fail, subTotal: 21.50, "
                                 "terminal_id: t-1, tip: 3.23, total: 24.73, transaction_id: T1}"));
        QVERIFY(pos.flow().isEmpty()); // nothing to the kitchen
    }

    // The relay refused the call itself (a 4xx: it did nothing): a failure the guest may try again.
    void payCallRefused()
    {
        vendor->on("POST", "/payment/citcon/pay", Reply::text("bad request", 400));
        startPayment();
        QTRY_VERIFY_WITH_TIMEOUT(result, kPatienceMs);
        QCOMPARE(result->success, std::optional(false));
        QCOMPARE(result->message, std::optional(QStringLiteral("status 400")));
        QVERIFY(!result->outcomeUnknown);
        QVERIFY(!cart.lastCitconResponse());
        QVERIFY(pos.waitForLog("error: citcon pay failed, order 0123456789ABCDEF-7 -- status 400"));
        expectOrderUntouched();
    }

    // A pay the relay may have taken without a readable answer (a server error among them): the
    // money may be gone, so it is never a decline, and the wallet is not asked again. The POS
    // server's order tells: one that shows the payment is paid (kitchen, thank-you); one that does
    // not, after its reads, leaves the outcome unknown (the counter).
    void payOutcomeUnknown_data()
    {
        QTest::addColumn<FakeHttpServer::Reply>("reply");
        QTest::addColumn<bool>("shown"); // the order read after it shows the payment
        Reply silent;
        silent.noAnswer = true;
        rec::Json partial = rec::parse(citcon("00", "success").toStdString());
        partial.erase("tip");
        rec::Json numberForText = partial;
        numberForText["tip"] = 3.23;
        const QList<std::pair<const char *, Reply>> replies{
            {"no answer", silent},
            {"a server error", Reply::text("bad gateway", 502)},
            {"a reply without every key", orderReply(partial)},
            {"a number where a text belongs", orderReply(numberForText)},
            {"not JSON", Reply::text("<html>ok</html>", 200, "text/html")},
        };
        for (const auto &[name, reply] : replies) {
            QTest::addRow("%s, the order shows the payment", name) << reply << true;
            QTest::addRow("%s, the order does not show it", name) << reply << false;
        }
    }

    void payOutcomeUnknown()
    {
        QFETCH(FakeHttpServer::Reply, reply);
        QFETCH(bool, shown);
        if (!shown)
            pos.orders->on("GET", "/api/Order/" + kOrderId.toUtf8(), orderReply(order("open")));
        vendor->on("POST", "/payment/citcon/pay", reply);
        startPayment();
        if (reply.noAnswer) {
            QVERIFY(QTest::qWaitFor([&] { return clock->activeTimers(CitconPaymentProvider::kPayTimeout) == 1; }, kPatienceMs));
            clock->advance(CitconPaymentProvider::kPayTimeout);
        }
        expectUnknownLogged(QStringLiteral("none"));
        if (!shown)
            readThroughThePauses(WalletOutcome::kReads);
        QTRY_VERIFY_WITH_TIMEOUT(result, kPatienceMs);
        QCOMPARE(calls("/pay"), 1);
        QCOMPARE(calls("/inquiry") + calls("/cancel"), 0);
        if (shown) {
            QVERIFY(result->succeeded());
            expectKitchenAndUnlock();
        } else {
            QCOMPARE(result->success, std::optional(false));
            QVERIFY(result->outcomeUnknown);
            QCOMPARE(pos.flow(), QList<QByteArray>(WalletOutcome::kReads, "GET /api/Order/" + kOrderId.toUtf8()));
        }
    }

    // Without the tip the guest confirmed the amount is not known: nothing is charged.
    void noStoredTipChargesNothing()
    {
        SpUtil::remove(SettingsKeys::tip);
        vendor->on("POST", "/payment/citcon/pay", Reply::json(citcon("00", "success")));
        running.emplace(pay());
        QTRY_VERIFY_WITH_TIMEOUT(result, kPatienceMs);
        QCOMPARE(result->success, std::optional(false));
        QVERIFY(!result->outcomeUnknown);
        QCOMPARE(vendor->requests().size(), 0);
        QVERIFY(pos.waitForLog("error: citcon pay -- order 0123456789ABCDEF-7: no tip stored"));
        expectOrderUntouched();
    }

    // Pending: one inquiry every 2 seconds until the relay says paid.
    void pendingThenPaid()
    {
        vendor->on("POST", "/payment/citcon/pay", Reply::json(citcon("09", "pending")));
        vendor->enqueue("POST", "/payment/citcon/inquiry", Reply::json(citcon("09", "pending")));
        vendor->enqueue("POST", "/payment/citcon/inquiry", Reply::json(citcon("09", "pending")));
        vendor->enqueue("POST", "/payment/citcon/inquiry", Reply::json(citcon("00", "success")));
        startPayment();

        nextPoll();
        nextPoll();
        QVERIFY(!result);
        nextPoll();
        QTRY_VERIFY_WITH_TIMEOUT(result, kPatienceMs);

        QCOMPARE(result->success, std::optional(true));
        QCOMPARE(calls("/inquiry"), 3);
        for (const auto &r : vendor->requests()) {
            if (r.path().endsWith("/inquiry"))
                QCOMPARE(r.bodyText(), QString::fromLatin1(kInquiryBody));
        }
        QVERIFY(pos.waitForLog(
            "info: citcon inquiry api response: {code: 00, error_message: ****, merchant_id: m-77, method: ****, "
            "pos_local_time: 2024-03-01T12:00:00, reference: r-1, result: success, subTotal: 21.50, terminal_id: t-1, "
            "tip: 3.23, total: 24.73, transaction_id: T1}"));
        expectKitchenAndUnlock();
    }

    void inquiryOutcomes_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("success");
        QTest::addColumn<QString>("message");
        QTest::newRow("success still with the pending code") << citcon("09", "success") << true << "";
        QTest::newRow("cancelled") << citcon("01", "cancelled", "user cancelled") << false << "CANCELLED";
        QTest::newRow("failed") << citcon("05", "fail", "Insufficient balance") << false << "Insufficient balance";
    }

    void inquiryOutcomes()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, success);
        QFETCH(QString, message);
        vendor->on("POST", "/payment/citcon/pay", Reply::json(citcon("09", "pending")));
        vendor->on("POST", "/payment/citcon/inquiry", Reply::json(reply));
        startPayment();
        nextPoll();
        QTRY_VERIFY_WITH_TIMEOUT(result, kPatienceMs);
        QCOMPARE(result->success, std::optional(success));
        QCOMPARE(result->message, message.isEmpty() ? std::nullopt : std::optional(message));
        QCOMPARE(calls("/inquiry"), 1);
        QCOMPARE(calls("/cancel"), 0);
        if (success) {
            expectKitchenAndUnlock();
        } else {
            const auto failureLogged = [this] {
                const QStringList logs = pos.logs();
                return std::any_of(logs.begin(), logs.end(), [](const QString &l) {
                    return l.startsWith("error: citcon payment") && l.contains("transaction T1");
                });
            };
            QVERIFY2(waitUntil(failureLogged), qPrintable(pos.logs().join('\n')));
            QVERIFY(pos.flow().isEmpty());
        }
    }

    // Pending for the whole minute: exactly one cancel, with the inquiries' own request.
    // Pending for the whole minute: exactly one cancel, with the inquiries' own request. Its answer
    // tells what became of the payment; without one (or when it is still pending) nobody knows.
    void deadlineCancelsAPendingPayment_data()
    {
        QTest::addColumn<FakeHttpServer::Reply>("cancelReply");
        QTest::addColumn<int>("end");
        QTest::addColumn<QString>("message");
        QTest::newRow("cancelled in time") << Reply::json(citcon("01", "cancelled", "timed out, cancelled"))
                                           << int(End::Declined) << "timed out, cancelled";
        // The payment went through before the cancel reached it.
        QTest::newRow("paid after all") << Reply::json(citcon("00", "success")) << int(End::Paid) << "";
        Reply silent;
        silent.noAnswer = true;
        // Left unknown by the relay: the POS server's order, which does not show the payment here,
        // leaves it so.
        QTest::newRow("cancel not answered") << silent << int(End::Unknown) << "the order read back does not show the payment";
        QTest::newRow("cancel refused by the relay") << Reply::text("relay restarting", 503) << int(End::Unknown)
                                                     << "the order read back does not show the payment";
        QTest::newRow("still pending after the cancel") << Reply::json(citcon("09", "pending", "busy"))
                                                        << int(End::Unknown) << "the order read back does not show the payment";
    }

    void deadlineCancelsAPendingPayment()
    {
        QFETCH(FakeHttpServer::Reply, cancelReply);
        QFETCH(int, end);
        QFETCH(QString, message);
        vendor->on("POST", "/payment/citcon/pay", Reply::json(citcon("09", "pending")));
        vendor->on("POST", "/payment/citcon/inquiry", Reply::json(citcon("09", "pending")));
        vendor->on("POST", "/payment/citcon/cancel", cancelReply);
        if (End(end) == End::Unknown)
            pos.orders->on("GET", "/api/Order/" + kOrderId.toUtf8(), orderReply(order("open")));
        startPayment();

        for (int poll = 1; poll <= 30 && !result && calls("/cancel") == 0; ++poll)
            nextPoll();
        if (cancelReply.noAnswer) {
            QVERIFY(QTest::qWaitFor([&] { return calls("/cancel") == 1; }, kPatienceMs));
            QVERIFY(QTest::qWaitFor([&] { return clock->activeTimers(CitconPaymentProvider::kCancelTimeout) == 1; }, kPatienceMs));
            clock->advance(CitconPaymentProvider::kCancelTimeout);
        }
        if (End(end) == End::Unknown)
            readThroughThePauses(WalletOutcome::kReads);
        QTRY_VERIFY_WITH_TIMEOUT(result, kPatienceMs);

        QCOMPARE(calls("/inquiry"), 30);
        QCOMPARE(calls("/cancel"), 1);
        QCOMPARE(vendor->requests().last().bodyText(), QString::fromLatin1(kInquiryBody));
        QCOMPARE(result->success, std::optional(end == int(End::Paid)));
        QCOMPARE(result->outcomeUnknown, end == int(End::Unknown));
        if (!message.isEmpty())
            QCOMPARE(result->message, std::optional(message));
        else if (end == int(End::Paid))
            QVERIFY(!result->message);
        switch (End(end)) {
        case End::Paid:
            expectKitchenAndUnlock();
            break;
        case End::Declined:
            QVERIFY(pos.waitForLog(
                "error: citcon payment not completed in time, transaction T1 -- {code: 01, error_message: ****, "
                "merchant_id: m-77, method: ****, pos_local_time: 2024-03-01T12:00:00, reference: r-1, result: "
                "cancelled, subTotal: 21.50, terminal_id: t-1, tip: 3.23, total: 24.73, transaction_id: T1}"));
            expectOrderUntouched();
            break;
        case End::Unknown:
            expectUnknownLogged(QStringLiteral("T1"));
            QCOMPARE(pos.count("/api/Details/send/all"), 0);
            QCOMPARE(pos.count("/api/Order/unlock"), 0);
            break;
        }
    }

    // A "success" pay reply that is not "00", and inquiries lost on the way, are not failures: the
    // payment may have gone through, and a failure would send the guest to pay a second time.
    void uncertainRepliesKeepPolling()
    {
        vendor->on("POST", "/payment/citcon/pay", Reply::json(citcon("01", "success")));
        vendor->enqueue("POST", "/payment/citcon/inquiry", Reply::text("relay restarting", 503));
        vendor->enqueue("POST", "/payment/citcon/inquiry", Reply::json(R"({"code":"00"})"));
        vendor->enqueue("POST", "/payment/citcon/inquiry", Reply::json(citcon("00", "success")));
        startPayment();
        nextPoll();
        nextPoll();
        QVERIFY(!result);
        nextPoll();
        QTRY_VERIFY_WITH_TIMEOUT(result, kPatienceMs);
        QCOMPARE(result->success, std::optional(true));
        QVERIFY(pos.waitForLog("error: citcon inquiry failed, transaction T1 -- status 503"));
        QVERIFY(pos.waitForLog("error: citcon inquiry failed, transaction T1 -- error_message: required, but absent or null"));
        expectKitchenAndUnlock();
    }

    // After the relay says paid, the order the POS server holds decides: a payment it took on an
    // order that has more to pay (it changed after the amount was sent) goes to the counter with
    // both amounts, never the thank you; nothing goes to the kitchen. A server that shows the
    // payment a moment later is read again; one that still does not show it is judged by the money:
    // what was charged towards the order against what it says is due. An order it cannot read at
    // all leaves the payment unconfirmed.
    void thePosOrderAfterThePaymentDecides_data()
    {
        QTest::addColumn<QList<Reply>>("reads");
        QTest::addColumn<QByteArray>("end"); // "settled", "balance" or "unknown"
        QTest::addColumn<double>("left");
        rec::Json left = order("open");
        left["paymentList"] = rec::parse(R"([{"paymentType":"Citcon","paymentTypeNote":"T1","paidAmount":24.73}])");
        left["totalAmount"] = 31.16;
        left["paidAmount"] = 24.73;
        left["balanceAmount"] = 6.43;
        rec::Json notYet = order("open");
        rec::Json paid = order("open");
        paid["orderStatus"] = "paid";
        paid["tipsAmount"] = 3.23;
        paid["totalAmount"] = 24.73;
        rec::Json grewNotYet = order("open");
        grewNotYet["totalAmount"] = 31.16;
        grewNotYet["balanceAmount"] = 31.16;
        rec::Json paidInCapitals = paid;
        paidInCapitals["orderStatus"] = "PAID";
        // A payment of nothing is none: the order that grew still owes its total.
        rec::Json grewNothingPaid = grewNotYet;
        grewNothingPaid["balanceAmount"] = 0;
        grewNothingPaid["paymentList"] = rec::parse(R"([{"paymentType":"Citcon","paidAmount":0}])");
        QTest::newRow("a balance left") << QList<Reply>{orderReply(left)} << QByteArray("balance") << 6.43;
        QTest::newRow("the payment shows on the second read")
            << QList<Reply>{orderReply(notYet), orderReply(paid)} << QByteArray("settled") << 0.0;
        QTest::newRow("the order reads PAID") << QList<Reply>{orderReply(paidInCapitals)} << QByteArray("settled") << 0.0;
        QTest::newRow("the order grew, a payment of nothing listed and a balance of 0")
            << QList<Reply>{orderReply(grewNothingPaid), orderReply(grewNothingPaid), orderReply(grewNothingPaid)}
            << QByteArray("balance") << 9.66;
        // The relay tells the POS server later than the kiosk looks: the charge covered the order.
        QTest::newRow("the payment does not show yet, the charge covers the order")
            << QList<Reply>{orderReply(notYet), orderReply(notYet), orderReply(notYet)} << QByteArray("settled") << 0.0;
        QTest::newRow("the payment does not show yet, the order grew")
            << QList<Reply>{orderReply(grewNotYet), orderReply(grewNotYet), orderReply(grewNotYet)}
            << QByteArray("balance") << 9.66;
        QTest::newRow("the order cannot be read")
            << QList<Reply>{Reply::text("busy", 503), Reply::text("busy", 503), Reply::text("busy", 503)}
            << QByteArray("unknown") << 0.0;
    }

    void thePosOrderAfterThePaymentDecides()
    {
        QFETCH(QList<Reply>, reads);
        QFETCH(QByteArray, end);
        QFETCH(double, left);
        for (const Reply &read : reads)
            pos.orders->enqueue("GET", "/api/Order/" + kOrderId.toUtf8(), read);
        vendor->on("POST", "/payment/citcon/pay", Reply::json(citcon("00", "success")));
        startPayment();
        for (int i = 1; i < reads.size(); ++i) {
            QTRY_COMPARE_WITH_TIMEOUT(pos.count("/api/Order/" + kOrderId.toUtf8()), i, kPatienceMs);
            QVERIFY(pos.waitForRest({vendor.get()}));
            clock->advance(CartProvider::kPollInterval);
        }
        QTRY_VERIFY_WITH_TIMEOUT(result, kPatienceMs);
        QCOMPARE(pos.count("/api/Order/" + kOrderId.toUtf8()), reads.size());
        QCOMPARE(result->succeeded(), end != "unknown");
        QCOMPARE(result->balanceLeft, end == "balance");
        QCOMPARE(result->outcomeUnknown, end == "unknown");
        QCOMPARE(pos.count("/api/Details/send/all"), end == "settled" ? 1 : 0);
        if (end == "balance") {
            QCOMPARE(result->charged, std::optional(24.73));
            QCOMPARE(result->left, std::optional(left));
            const QString line = "error: citcon paid with a balance left -- order " + kOrderId + ", transaction T1, charged 24.73, left ";
            QVERIFY(QTest::qWaitFor([&] { return !pos.logs().filter(line).isEmpty(); }, kPatienceMs));
        }
        if (end == "unknown")
            expectUnknownLogged(QStringLiteral("T1"));
    }

    // ---- a wallet payment kept across a restart --------------------------------------------------

    // From before the pay until its settling the payment is kept: the order, the amount and the
    // tip, then the relay's transaction while it is a reference; nothing of the payer (the scanned
    // code, a name the relay puts anywhere).
    void aPaymentIsKeptUntilSettled_data()
    {
        QTest::addColumn<QByteArray>("transaction");
        QTest::addColumn<QString>("kept"); // "": none
        QTest::newRow("a reference") << QByteArray("T1") << u"T1"_s;
        QTest::newRow("a name instead") << QByteArray("JOHN Q PUBLIC") << QString();
        QTest::newRow("a reference with separators") << QByteArray("TX-2024.0001_7") << u"TX-2024.0001_7"_s;
        // Kept only while the log lines may show it: no reference of the relay is that long.
        QTest::newRow("longer than any reference") << QByteArray(41, '7') << QString();
    }

    void aPaymentIsKeptUntilSettled()
    {
        QFETCH(QByteArray, transaction);
        QFETCH(QString, kept);
        std::optional<QList<PendingWalletPayment::Kept>> atThePay;
        vendor->setHandler([&](const FakeHttpServer::Request &) {
            atThePay = PendingWalletPayment::kept();
            rec::Json reply = rec::parse(citcon("09", "pending").toStdString());
            reply["transaction_id"] = transaction.toStdString();
            return orderReply(reply);
        });
        vendor->on("POST", "/payment/citcon/inquiry", Reply::json(citcon("00", "success")));
        startPayment();
        QVERIFY(atThePay);
        QCOMPARE(atThePay->size(), 1);
        QCOMPARE(atThePay->front().orderId, kOrderId);
        QCOMPARE(atThePay->front().amount, 24.73);
        QCOMPARE(atThePay->front().tip, 3.23);
        QVERIFY(!atThePay->front().transactionId);
        // The inquiry waits on the clock: the pay reply's transaction is kept by then.
        QVERIFY(QTest::qWaitFor([&] { return clock->activeTimers(CartProvider::kPollInterval) == 1; }, kPatienceMs));
        QCOMPARE(PendingWalletPayment::kept().value(0).transactionId.value_or(QString()), kept);
        const QString stored = SpUtil::getString(SettingsKeys::pendingWalletPayments);
        for (const char *payer : {"286512345678901234", "JOHN", "PUBLIC"})
            QVERIFY2(!stored.contains(QLatin1String(payer)), qPrintable(stored));

        clock->advance(CartProvider::kPollInterval);
        QTRY_VERIFY_WITH_TIMEOUT(result, kPatienceMs);
        QVERIFY(result->succeeded());
        QVERIFY(PendingWalletPayment::kept().isEmpty());
        QVERIFY(!SpUtil::contains(SettingsKeys::pendingWalletPayments));
    }

    // A refusal of the relay settles the payment too: no money moved.
    void aRefusedPaymentIsNotKept()
    {
        vendor->on("POST", "/payment/citcon/pay", Reply::json(citcon("02", "fail")));
        startPayment();
        QTRY_VERIFY_WITH_TIMEOUT(result, kPatienceMs);
        QCOMPARE(result->success, std::optional(false));
        QVERIFY(PendingWalletPayment::kept().isEmpty());
    }

    // What the next start does with a kept payment, by the order the POS server holds: the kitchen
    // once when it shows the payment (or reads paid) with nothing left; a line for the staff
    // otherwise; never voided, never charged again. The payment stays kept, due to the kitchen,
    // until the kitchen call has answered; an order that cannot be read keeps it for the next start.
    void aKeptPaymentIsSettledAtStart_data()
    {
        QTest::addColumn<bool>("kitchenDue");
        QTest::addColumn<Reply>("read");
        QTest::addColumn<QList<QByteArray>>("flow");
        QTest::addColumn<bool>("stillKept");
        QTest::addColumn<bool>("printed");
        QTest::addColumn<QString>("log");
        const QByteArray read = "GET /api/Order/" + kOrderId.toUtf8();
        const QList<QByteArray> kitchen{read, "GET /api/Order/lock/" + kOrderId.toUtf8(),
                                        "POST /api/Details/send/all?include_packer=true", "GET /api/Order/unlock"};
        const QString described = "order " + kOrderId + ", transaction T1, charged 24.73 with a tip of 3.23";
        const QString prefix = u"wallet payment left over -- "_s;

        rec::Json shown = order("open");
        shown["paymentList"] = rec::parse(R"([{"paymentType":"Citcon","paymentTypeNote":"T1","paidAmount":24.73}])");
        shown["paidAmount"] = 24.73;
        shown["balanceAmount"] = 0;
        QTest::newRow("the order shows it")
            << false << orderReply(shown) << kitchen << false << false << "info: " + prefix + "paid: " + described;
        rec::Json paid = order("open");
        paid["orderStatus"] = "paid";
        QTest::newRow("the order reads paid")
            << false << orderReply(paid) << kitchen << false << false << "info: " + prefix + "paid: " + described;
        rec::Json closed = order("open");
        closed["orderStatus"] = "Closed";
        QTest::newRow("the order reads Closed")
            << false << orderReply(closed) << kitchen << false << false << "info: " + prefix + "paid: " + described;
        // As the live settling judges it: nothing left to pay now on an order that owed its total.
        rec::Json nothingLeft = order("open");
        nothingLeft["paymentList"] = rec::parse(R"([{"paymentType":"Citcon","paymentTypeNote":"R-77","paidAmount":21.5}])");
        nothingLeft["paidAmount"] = 21.5;
        nothingLeft["balanceAmount"] = 0;
        QTest::newRow("the order has nothing left, its payment named otherwise")
            << false << orderReply(nothingLeft) << kitchen << false << false << "info: " + prefix + "paid: " + described;
        rec::Json left = shown;
        left["totalAmount"] = 31.16;
        left["balanceAmount"] = 6.43;
        QTest::newRow("the order shows it with a balance left")
            << false << orderReply(left) << QList<QByteArray>{read, "GET /api/Order/unlock"} << false << false
            << "error: " + prefix + "paid with a balance left: " + described + ", left 6.43";
        QTest::newRow("the order does not show it")
            << false << orderReply(order("open")) << QList<QByteArray>{read, "GET /api/Order/unlock"} << false << false
            << "error: " + prefix + "the order does not show it: " + described
                   + "; not charged again, the staff must check the relay";
        QTest::newRow("the order cannot be read: kept for the next start")
            << false << Reply::text("busy", 503) << QList<QByteArray>{read} << true << false
            << "error: " + prefix + "order " + kOrderId + " could not be read: status 503; kept for the next start";

        // The kiosk stopped while the kitchen call of the order this payment settled had not
        // answered: a settled order is sent there again, any other is the staff's.
        const QString kitchenDue = prefix + "the kitchen call had not ended when the kiosk stopped";
        QTest::newRow("due to the kitchen, the order paid: sent again")
            << true << orderReply(shown) << kitchen << false << false << "info: " + kitchenDue + ", sent again: " + described;
        QTest::newRow("due to the kitchen, a balance left: printed for the staff")
            << true << orderReply(left) << QList<QByteArray>{read, "GET /api/Order/unlock"} << false << true
            << "error: " + kitchenDue + ", the order is not settled: " + described + ", status open, left 6.43";
        rec::Json voided = shown;
        voided["orderStatus"] = "void";
        QTest::newRow("due to the kitchen, the order void: printed for the staff")
            << true << orderReply(voided) << QList<QByteArray>{read, "GET /api/Order/unlock"} << false << true
            << "error: " + kitchenDue + ", the order is not settled: " + described + ", status void, left 0.00";
        QTest::newRow("due to the kitchen, the order cannot be read: kept for the next start")
            << true << Reply::text("busy", 503) << QList<QByteArray>{read} << true << false
            << "error: " + prefix + "order " + kOrderId + " could not be read: status 503; kept for the next start";
    }

    void aKeptPaymentIsSettledAtStart()
    {
        QFETCH(bool, kitchenDue);
        QFETCH(Reply, read);
        QFETCH(QList<QByteArray>, flow);
        QFETCH(bool, stillKept);
        QFETCH(bool, printed);
        QFETCH(QString, log);
        QVERIFY(QCoro::waitFor(PendingWalletPayment::keep({kOrderId, 24.73, 3.23, u"T1"_s, kitchenDue})));
        // The kiosk that starts again knows no order.
        TakingOrderProvider::instance().reset();
        pos.orders->on("GET", "/api/Order/" + kOrderId.toUtf8(), read);

        QCoro::waitFor(PendingWalletPayment::settle());
        QVERIFY(pos.waitForRest({vendor.get()}));

        QCOMPARE(pos.flow(), flow);
        QCOMPARE(vendor->requests().size(), 0);
        QCOMPARE(PendingWalletPayment::kept().size(), stillKept ? 1 : 0);
        QTRY_COMPARE_WITH_TIMEOUT(pos.payments->requests().size(), printed ? 1 : 0, kPatienceMs);
        QVERIFY(pos.waitForLog(log));
    }

    // The screen's payment reads the order first: one the POS server holds with nothing left to
    // pay is not charged again, and one partly paid is charged what is left.
    void theWalletIsChargedWhatIsDue_data()
    {
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<double>("paid");
        QTest::addColumn<int>("pays");
        QTest::addColumn<double>("total"); // charged, with the tip of 3.23
        QTest::newRow("paid") << QByteArray("paid") << 21.5 << 0 << 0.0;
        QTest::newRow("closed") << QByteArray("closed") << 21.5 << 0 << 0.0;
        QTest::newRow("partly paid") << QByteArray("open") << 10.0 << 1 << 14.73;
    }

    void theWalletIsChargedWhatIsDue()
    {
        QFETCH(QByteArray, status);
        QFETCH(double, paid);
        QFETCH(int, pays);
        QFETCH(double, total);
        rec::Json read = order("open");
        read["orderStatus"] = status.toStdString();
        read["paidAmount"] = paid;
        read["balanceAmount"] = 21.5 - paid;
        read["paymentList"] = rec::parse(R"([{"paymentType":"Cash","paidAmount":1}])");
        read["paymentList"][0]["paidAmount"] = paid;
        // The guest saw the order as the POS server holds it.
        TakingOrderProvider::instance().reset();
        pos.orders->enqueue("POST", "/api/Order", orderReply(read));
        QCoro::waitFor(TakingOrderProvider::instance().initOrder(QStringLiteral("to go")));
        pos.orders->on("GET", "/api/Order/" + kOrderId.toUtf8(), orderReply(read));
        pos.orders->clearRequests();
        vendor->on("POST", "/payment/citcon/pay", Reply::json(citcon("01", "fail")));

        const PaymentProcessResult outcome = QCoro::waitFor(cart.payHeldOrder(QStringLiteral("286512345678901234")));

        QCOMPARE(calls("/pay"), pays);
        QCOMPARE(outcome.halt, pays ? PaymentHalt::None : PaymentHalt::NothingDue);
        if (pays)
            QCOMPARE(rec::parse(vendor->requests().first().body.toStdString())["total"].get<double>(), total);
        QCOMPARE(pos.flow().first(), "GET /api/Order/" + kOrderId.toUtf8());
    }

    // Whatever the relay puts in its replies' text fields (a payer's name, e-mail address or phone
    // number, in its error message or any other field), none of it reaches a log line: the pay, the
    // inquiry and the cancel replies, a refusal of the call with a JSON body, and the fields that
    // steer the payment themselves.
    void relayRepliesLogNothingPrivate_data()
    {
        QTest::addColumn<Reply>("pay");
        QTest::addColumn<QList<Reply>>("inquiries"); // one after the other, the last one repeated
        QTest::addColumn<Reply>("cancel");
        const Reply pending = Reply::json(citcon("09", "pending"));
        const Reply none = Reply::text("not asked", 500);
        const QList<std::pair<const char *, QString>> privateWords{
            {"a name", QString::fromLatin1(kPayerName)},
            {"an e-mail address", QString::fromLatin1(kPayerMail)},
            {"a phone number", QString::fromLatin1(kPayerPhone)},
            {"all three", u"%1 <%2> %3"_s.arg(kPayerName, kPayerMail, kPayerPhone)},
        };
        for (const auto &privateWord : privateWords) {
            const char *what = privateWord.first;
            const QString &words = privateWord.second;
            const auto row = [what](const char *reply) -> QTestData & { return QTest::addRow("%s in %s", what, reply); };
            const auto holding = [&words](const char *code, const char *result, int status = 200) {
                return Reply::json(citconHolding(words, code, result), status);
            };
            row("the pay reply, paid") << holding("00", "success") << QList<Reply>{} << none;
            row("the pay reply, refused") << holding("02", "fail") << QList<Reply>{} << none;
            row("the pay reply's code") << holding(nullptr, "fail") << QList<Reply>{} << none;
            row("the pay reply's result") << holding("02", nullptr) << QList<Reply>{} << none;
            row("a refusal of the pay") << holding(nullptr, nullptr, 400) << QList<Reply>{} << none;
            row("a server error of the pay") << holding(nullptr, nullptr, 502) << QList<Reply>{} << none;
            row("a redirection of the pay") << holding(nullptr, nullptr, 302) << QList<Reply>{} << none;
            row("the pay reply, pending") << holding("09", "pending") << QList<Reply>{holding("00", "success")} << none;
            row("the inquiry reply, failed") << pending << QList<Reply>{holding("05", "fail")} << none;
            row("the inquiry reply, cancelled") << pending << QList<Reply>{holding("01", "cancelled")} << none;
            row("the inquiry reply's code") << pending << QList<Reply>{holding(nullptr, "fail")} << none;
            row("a server error of the inquiry")
                << pending << QList<Reply>{holding(nullptr, nullptr, 503), Reply::json(citcon("00", "success"))} << none;
            // The cancel comes only after the minute's thirty inquiries: once, with all three.
            if (privateWord != privateWords.last())
                continue;
            row("the pay and inquiry replies, pending") << holding("09", "pending") << QList<Reply>{holding("09", "pending")}
                                                        << Reply::json(citcon("01", "cancelled"));
            row("the cancel reply, cancelled") << pending << QList<Reply>{pending} << holding("01", "cancelled");
            row("the cancel reply, still pending") << pending << QList<Reply>{pending} << holding("09", "pending");
            row("a refusal of the cancel") << pending << QList<Reply>{pending} << holding(nullptr, nullptr, 400);
        }
    }

    void relayRepliesLogNothingPrivate()
    {
        QFETCH(Reply, pay);
        QFETCH(QList<Reply>, inquiries);
        QFETCH(Reply, cancel);
        vendor->on("POST", "/payment/citcon/pay", pay);
        for (qsizetype i = 0; i + 1 < inquiries.size(); ++i)
            vendor->enqueue("POST", "/payment/citcon/inquiry", inquiries[i]);
        if (!inquiries.isEmpty())
            vendor->on("POST", "/payment/citcon/inquiry", inquiries.last());
        vendor->on("POST", "/payment/citcon/cancel", cancel);
        startPayment();
        // Polled until the relay answers or the deadline's cancel; the POS server's order shows the
        // payment, so an unknown outcome is settled by its first read.
        const auto polling = [this] {
            return clock->activeTimers() == 2 && clock->activeTimers(CartProvider::kPollInterval) == 1;
        };
        while (QTest::qWaitFor([&] { return result || calls("/cancel") > 0 || polling(); }, kPatienceMs)
               && !result && calls("/cancel") == 0)
            nextPoll();
        QTRY_VERIFY_WITH_TIMEOUT(result, kPatienceMs);
        QVERIFY(pos.waitForRest({vendor.get()}));

        const QStringList logs = pos.logs();
        QVERIFY2(std::any_of(logs.begin(), logs.end(), [](const QString &l) { return l.contains("error_message: ****"); }),
                 qPrintable(logs.join('\n')));
        for (const char *words : {kPayerName, kPayerMail, kPayerPhone, "Jane", "example.com", "555"}) {
            for (const QString &line : logs)
                QVERIFY2(!line.contains(QLatin1String(words)), qPrintable(line));
        }
    }

    void cancelFromTheScreen()
    {
        QVERIFY(!QCoro::waitFor(cart.citconCancel()).ok());
        QCOMPARE(vendor->requests().size(), 0);

        vendor->on("POST", "/payment/citcon/pay", Reply::json(citcon("02", "fail")));
        startPayment();
        QTRY_VERIFY_WITH_TIMEOUT(result, kPatienceMs);
        vendor->on("POST", "/payment/citcon/cancel", Reply::json(citcon("01", "cancelled")));
        const CitconReply reply = QCoro::waitFor(cart.citconCancel());
        QVERIFY(reply.ok());
        QCOMPARE(reply.response->result, std::optional<QString>(QStringLiteral("cancelled")));
        QCOMPARE(vendor->requests().last().bodyText(),
                 QStringLiteral(R"({"localTime":null,"note":null,"transactionId":"T1","merchant":"b1"})"));
        QVERIFY(pos.waitForLog(
            R"(info: citcon cancel api: {localTime: null, note: null, transactionId: T1, merchant: b1})"));
    }

    // ---- receipts by text or e-mail --------------------------------------------------------------

    void receipt()
    {
        GlobalHelper::menuItemNameList.insert(QStringLiteral("42"), {{QStringLiteral("1"), QStringLiteral("Burger")},
                                                                     {QStringLiteral("2"), QStringLiteral("Hanbao")}});
        rec::Json json = order("open");
        line(json, "L1")["menuItemID"] = 99; // not among the loaded names
        const orderApiV2::Order order = orderApiV2::Order::fromJson(json);
        vendor->on("POST", "/messages/", Reply::empty(200));

        QCoro::waitFor(cart.sendReceipt(QStringLiteral("ann@example.com"), QStringLiteral("email"),
                                        QLocale(QLocale::English), order, QStringLiteral("A017")));

        QCOMPARE(vendor->requests().size(), 1);
        const auto &request = vendor->requests().first();
        QCOMPARE(request.method + ' ' + request.target, QByteArray("POST /messages/"));
        const QString message = QStringLiteral("Thank you for visiting Main St \n \n Order# A017 \n \n 2x Burger\n 1x Not "
                                               "found Item\n  ------------------\n Subtotal: $ 20.00 \n Tax: $ 1.50 \n "
                                               "Surcharge: $ 0.00 \n Tips: $ 0.00 \n Total: $ 21.50 \n "
                                               "------------------\n Main St.\n 1 Main St \n 555-0100");
        rec::Json expected = rec::Json::object();
        expected["type"] = "email";
        expected["to"] = "ann@example.com";
        expected["message"] = message.toStdString();
        expected["subject"] = " Sales receipt";
        QCOMPARE(request.bodyText(), QString::fromStdString(rec::dump(expected)));
        QVERIFY(pos.logs().isEmpty());
    }

    void receiptNotSent_data()
    {
        QTest::addColumn<QByteArray>("change");
        QTest::newRow("no seat") << QByteArray("seatList");
        QTest::newRow("no total") << QByteArray("totalAmount");
        QTest::newRow("a line without its item") << QByteArray("menuItemID");
    }

    void receiptNotSent()
    {
        QFETCH(QByteArray, change);
        rec::Json json = order("open");
        if (change == "menuItemID")
            line(json, "L1").erase("menuItemID");
        else
            json.erase(change.toStdString());
        vendor->on("POST", "/messages/", Reply::empty(200));
        QCoro::waitFor(cart.sendReceipt(QStringLiteral("555-0199"), QStringLiteral("text"), QLocale(QLocale::English),
                                        orderApiV2::Order::fromJson(json), QStringLiteral("A017")));
        QCOMPARE(vendor->requests().size(), 0);
        QCOMPARE(pos.waitForLogs(1),
                 QStringList{"error: send receipt -- text receipt of order A017 not sent: the order has no lines or amounts to show"});
    }

    // A receipt the message service refuses, or does not answer, leaves the guest's screen as it is
    // (no toast) and one log line for the staff: the kind of receipt and the order's number, never
    // the number or address it went to, which a refusal's body may echo.
    void receiptNotDeliveredIsLoggedOnce_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("to");
        QTest::addColumn<FakeHttpServer::Reply>("reply");
        QTest::addColumn<QString>("why");
        QTest::newRow("a text refused, its body echoing the number")
            << "text" << "555-0199" << Reply::text("no such number 555-0199", 400) << "refused, status 400";
        QTest::newRow("an e-mail refused, its body echoing the address")
            << "email" << "ann@example.com" << Reply::json(R"({"error":"bounced: ann@example.com"})", 500)
            << "refused, status 500";
        Reply silent;
        silent.noAnswer = true;
        QTest::newRow("a text not answered in time") << "text" << "555-0199" << silent << "receive time-out";
    }
    void receiptNotDeliveredIsLoggedOnce()
    {
        QFETCH(QString, type);
        QFETCH(QString, to);
        QFETCH(FakeHttpServer::Reply, reply);
        QFETCH(QString, why);
        vendor->on("POST", "/messages/", reply);
        bool done = false;
        const auto send = [&]() -> QCoro::Task<> {
            co_await cart.sendReceipt(to, type, QLocale(QLocale::English), orderApiV2::Order::fromJson(order("open")),
                                      QStringLiteral("A017"));
            done = true;
        };
        auto task = send();
        QVERIFY(vendor->waitForRequests(1));
        if (reply.noAnswer)
            clock->advance(MessageApi::kTimeout);
        QTRY_VERIFY_WITH_TIMEOUT(done, kPatienceMs);

        QCOMPARE(vendor->requests().size(), 1);
        QCOMPARE(pos.waitForLogs(1), QStringList{u"error: send receipt -- %1 receipt of order A017 not sent: %2"_s.arg(type, why)});
        QVERIFY(pos.waitForRest({vendor.get()}));
        QCOMPARE(pos.logs().size(), 1);
        QVERIFY(!pos.logs().first().contains(to));
        QVERIFY(!LoadingView::instance().toastVisible());
    }
};

QTEST_GUILESS_MAIN(TestCitcon)
#include "tst_citcon.moc"
#include "support/testwait.h"
