// What the disk holds when money moves. A money step (the card sale, the wallet's pay, the cash
// hold) sends its request only once the open order's mark is off the disk, and the wallet payment
// kept on it: a kiosk that dies right after the request, its settings store's writer slow, never
// voids that order at its next start. Each case runs against the fakes of the POS server, the
// payment service and the wallet's relay, with the store's writer held until the step has come to
// rest, and the file on the disk copied at the moment the money's request arrives. A disk that does
// not answer holds no money step past its limit.

#include "core/clock.h"
#include "services/cart/cartprovider.h"
#include "services/cart/pendingwalletpayment.h"
#include "services/order/cardsale.h"
#include "services/order/openordermark.h"
#include "services/order/pendingcardsale.h"
#include "tst_takingorder_support.h"

#include <QCoroTask>
#include <QTest>

#include <memory>

using namespace orderfixture;
using namespace Qt::Literals::StringLiterals;

namespace {

enum class Step { CardSale, WalletPay, CashHold };
// A money step and the awaited write it starts with: the card's step (the mark's removal), the card
// sale alone (the sale kept under way), the wallet's pay and the cash hold (the mark's removal).
enum class Guarded { CardStep, CardSale, WalletPay, CashHold };
// Where a payment is settled: the card's completion after the signature, or a start that finds its
// sale kept (approved and recorded before the kiosk stopped, approved and recorded by the start, or
// under way and recorded before the kiosk stopped); the wallet's settling after the relay's "paid",
// or a start that finds the payment kept.
enum class Settling { Completion, FoundRecorded, RecordedAtStart, UnderWayFoundRecorded, WalletPaid, WalletAtStart };

const QByteArray kVoid = "/api/Order/void";

// The settings file as it is on the disk (a QSettings of this process would show the store's
// values not yet written).
QByteArray onDisk()
{
    QFile file(SpUtil::fileName());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The terminal's approval of the open order's sale, a tip of 3.23 in it.
const QByteArray kApproved = R"({"authCode":"A1B2C3","ecrRefNum":"0123456789ABCDEF","transactionNum":"884","statusID":5,)"
                             R"("totalAmount":24.73,"tipAmount":3.23,"saleAmount":21.5,"cardType":"VISA"})";

// A relay reply: declined (what the kiosk hears no longer matters once it is dead), or paid.
QByteArray relayReply(const char *code, const char *result)
{
    return QByteArray(R"({"code":")") + code
           + R"(","error_message":"","merchant_id":"m-77","method":"wechatpay",)"
             R"("pos_local_time":"2024-03-01T12:00:00","reference":"r-1","result":")"
           + result
           + R"(","subTotal":"21.50","terminal_id":"t-1","tip":"3.23","total":"24.73","transaction_id":"T1"})";
}

QByteArray relayDeclined()
{
    return relayReply("02", "fail");
}

} // namespace

Q_DECLARE_METATYPE(Step)
Q_DECLARE_METATYPE(Guarded)
Q_DECLARE_METATYPE(Settling)
Q_DECLARE_METATYPE(PaymentHalt)

class TestMoneyOnDisk : public QObject
{
    Q_OBJECT

private:
    PosServer pos;
    std::unique_ptr<FakeHttpServer> relay;
    TakingOrderProvider &provider = TakingOrderProvider::instance();

    QCoro::Task<> run(Step step, bool &done)
    {
        switch (step) {
        case Step::CardSale:
            co_await provider.makeCreditCardPayment();
            break;
        case Step::WalletPay:
            co_await CartProvider::instance().payHeldOrder(u"286512345678901234"_s);
            break;
        case Step::CashHold:
            co_await provider.makeCashPayment(false);
            break;
        }
        done = true;
    }

    // The halt the step came to; PaymentHalt::None when it went ahead. Shared: a step that outlives a
    // failed check still has somewhere to put it.
    QCoro::Task<> haltOf(Guarded step, std::shared_ptr<std::optional<PaymentHalt>> halt)
    {
        PaymentHalt came = PaymentHalt::None;
        switch (step) {
        case Guarded::CardStep: {
            const PaymentProcessResult result = co_await provider.makeCreditCardPayment();
            came = result.halt;
            break;
        }
        case Guarded::CardSale: {
            const CardSale::Outcome sale = co_await CardSale::run(provider.order(), 0.5);
            came = sale.result.halt;
            break;
        }
        case Guarded::WalletPay: {
            const PaymentProcessResult result = co_await CartProvider::instance().payHeldOrder(u"286512345678901234"_s);
            came = result.halt;
            break;
        }
        case Guarded::CashHold: {
            PaymentCheck check;
            co_await provider.makeCashPayment(false, &check);
            came = check.halt;
            break;
        }
        }
        *halt = came;
    }

private slots:
    void init()
    {
        static int next = 0;
        QVERIFY(pos.start(200));
        relay = std::make_unique<FakeHttpServer>();
        const QHostAddress address = listenOnLoopback({{relay.get(), 8080}}, 245 + next++ % 5);
        QVERIFY(!address.isNull());
        SpUtil::putString(SettingsKeys::qrPaymentServer, u"http://%1:8080/payment/citcon"_s.arg(address.toString()));
        SpUtil::putString(SettingsKeys::ccTerminalType, u"pax"_s);
        SpUtil::putString(SettingsKeys::terminalIp, u"10.0.0.9"_s);
        GlobalHelper::setTip(3.23);
        CartProvider::instance().reset();
    }

    void cleanup()
    {
        pos.stop();
        relay.reset();
    }

    void theOrderIsNeverVoidedWhenTheKioskDiesRightAfterTheRequest_data()
    {
        QTest::addColumn<Step>("step");
        QTest::addColumn<QByteArray>("target"); // of the money's request
        QTest::newRow("the card sale") << Step::CardSale << QByteArray("/api/pax/pay");
        QTest::newRow("the wallet's pay") << Step::WalletPay << QByteArray("/payment/citcon/pay");
        QTest::newRow("the cash hold") << Step::CashHold << QByteArray("/api/Order/hold");
    }

    void theOrderIsNeverVoidedWhenTheKioskDiesRightAfterTheRequest()
    {
        QFETCH(Step, step);
        QFETCH(QByteArray, target);
        const rec::Json open = order("open");
        pos.orders->enqueue("POST", "/api/Order", orderReply(open));
        QCoro::waitFor(provider.initOrder(u"to go"_s));
        pos.orders->on("GET", "/api/Order/" + kOrderId.toUtf8(), orderReply(open));
        pos.orders->on("GET", "/api/Order/unlock", Reply::empty(200));
        pos.orders->on("POST", kVoid, orderReply(open));
        // The order is marked open on the disk.
        QVERIFY(waitUntil([] { return onDisk().contains("openOrders"); }));

        // The money's request answered as a peer that took it would; the disk as it is then is
        // what a kiosk that dies right after leaves behind.
        std::optional<QByteArray> leftBehind;
        FakeHttpServer &peer = step == Step::CardSale ? *pos.payments : step == Step::WalletPay ? *relay : *pos.orders;
        peer.setHandler([&](const FakeHttpServer::Request &request) {
            if (request.path() != target)
                return Reply::text("not here", 404);
            leftBehind = onDisk();
            return step == Step::WalletPay ? Reply::json(relayDeclined()) : Reply::text("not now", 503);
        });

        bool done = false;
        std::optional<QCoro::Task<>> running;
        {
            // A disk as slow as the test needs.
            SpUtil::WriterHold disk;
            running.emplace(run(step, done));
            // The step waits for its write while the writer is held, or sends its request.
            QVERIFY(waitUntil([&] { return leftBehind || (disk.writerHeld() && SpUtil::writesAwaited() > 0); }));
        }
        QVERIFY(waitUntil([&] { return leftBehind.has_value() && done; }));
        QVERIFY(pos.waitForRest({relay.get()}));
        QVERIFY2(!leftBehind->contains("openOrders"), leftBehind->constData());
        if (step == Step::WalletPay)
            QVERIFY2(leftBehind->contains("pendingWalletPayments"), leftBehind->constData());
        if (step == Step::CardSale)
            QVERIFY2(leftBehind->contains("pendingCardSales"), leftBehind->constData());

        // The next start, on what the disk held: the order service still reads the order open with
        // no payment (the relay has not told it yet).
        const QString settingsFile = SpUtil::fileName();
        SpUtil::close();
        {
            QFile file(settingsFile);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(*leftBehind);
        }
        SpUtil::openNow();
        provider.reset();
        pos.orders->clearRequests();
        QCoro::waitFor(PendingCardSale::settle());
        QCoro::waitFor(PendingWalletPayment::settle());
        QCoro::waitFor(OpenOrderMark::settle());
        QVERIFY(pos.waitForRest({relay.get()}));
        QCOMPARE(pos.count(kVoid), 0);
        QVERIFY(OpenOrderMark::marked().isEmpty());
        if (step == Step::WalletPay) {
            const QString line = u"error: wallet payment left over -- the order does not show it: order "_s + kOrderId;
            QVERIFY(waitUntil([&] { return !pos.logs().filter(line).isEmpty(); }));
        }
        if (step == Step::CardSale) {
            // The staff are told: the terminal may have charged the card, and it is not asked again.
            const QString line = u"error: card sale left over -- a card sale was under way when the kiosk stopped: "
                                 u"check the terminal before taking payment again -- order "_s + kOrderId;
            QVERIFY(waitUntil([&] { return !pos.logs().filter(line).isEmpty(); }));
            QCOMPARE(pos.count("/api/pax/pay"), 1);
        }
    }

    // A settled order's kitchen call is kept on the disk while it is under way: the kept payment is
    // replaced, before the kitchen's request leaves, by the order due to the kitchen (nothing of the
    // card), and removed once that call has answered. A kiosk that dies during the call sends the
    // order at its next start; one that dies after it finds nothing to send again.
    void aSettledOrderIsDueToTheKitchenOnTheDiskDuringItsCall_data()
    {
        QTest::addColumn<Settling>("settling");
        QTest::newRow("the completion after the signature") << Settling::Completion;
        QTest::newRow("a start: an approved sale found recorded") << Settling::FoundRecorded;
        QTest::newRow("a start: an approved sale recorded then") << Settling::RecordedAtStart;
        QTest::newRow("a start: a sale under way found recorded") << Settling::UnderWayFoundRecorded;
        QTest::newRow("the wallet's settling after the relay's paid") << Settling::WalletPaid;
        QTest::newRow("a start: a wallet payment found paid") << Settling::WalletAtStart;
    }

    void aSettledOrderIsDueToTheKitchenOnTheDiskDuringItsCall()
    {
        QFETCH(Settling, settling);
        const bool wallet = settling == Settling::WalletPaid || settling == Settling::WalletAtStart;
        const QByteArray key = wallet ? "pendingWalletPayments" : "pendingCardSales";
        const rec::Json open = order("open");
        pos.orders->enqueue("POST", "/api/Order", orderReply(open));
        QCoro::waitFor(provider.initOrder(u"to go"_s));
        rec::Json paid = open;
        paid["paymentList"] = rec::parse(R"([{"paymentType":"VISA","paymentTypeNote":"0123456789ABCDEF","paidAmount":24.73}])");
        paid["paidAmount"] = 24.73;
        paid["balanceAmount"] = 0.0;
        paid["orderStatus"] = "paid";
        const bool recordedBefore = settling == Settling::FoundRecorded || settling == Settling::UnderWayFoundRecorded
                                    || settling == Settling::WalletAtStart;
        // The wallet's step reads the order open before it pays; the POS server shows the payment
        // once the relay has told it.
        if (settling == Settling::WalletPaid)
            pos.orders->enqueue("GET", "/api/Order/" + kOrderId.toUtf8(), orderReply(open));
        pos.orders->on("GET", "/api/Order/" + kOrderId.toUtf8(),
                       orderReply(recordedBefore || settling == Settling::WalletPaid ? paid : open));
        pos.orders->on("POST", "/v2/Payment/credit-card", orderReply(paid));
        pos.orders->on("GET", "/api/Order/lock/" + kOrderId.toUtf8(), orderReply(open));
        pos.orders->on("GET", "/api/Order/unlock", Reply::empty(200));
        std::optional<QByteArray> atTheKitchen;
        pos.orders->setHandler([&](const FakeHttpServer::Request &request) {
            if (request.path() != "/api/Details/send/all")
                return Reply::text("not here", 404);
            atTheKitchen = onDisk();
            return Reply::empty(200);
        });
        pos.payments->on("POST", "/api/pax/pay", Reply::json(kApproved));
        relay->on("POST", "/payment/citcon/pay", Reply::json(relayReply("00", "success")));

        if (settling == Settling::Completion) {
            QVERIFY(QCoro::waitFor(provider.makeCreditCardPayment()).succeeded());
            QCOMPARE(QCoro::waitFor(provider.completeCreditCardPayment(u""_s)), TakingOrderProvider::CardCompletion::Complete);
        } else if (settling == Settling::WalletPaid) {
            QVERIFY(QCoro::waitFor(CartProvider::instance().payHeldOrder(u"286512345678901234"_s)).succeeded());
        } else {
            if (settling == Settling::WalletAtStart) {
                QVERIFY(QCoro::waitFor(PendingWalletPayment::keep({kOrderId, 24.73, 3.23, u"T1"_s})));
            } else if (settling == Settling::UnderWayFoundRecorded) {
                QVERIFY(QCoro::waitFor(PendingCardSale::keepUnderWay(kOrderId, {21.5, 3.23, u"0123456789ABCDEF"_s})));
            } else {
                PaymentResponseData approved;
                approved.fromJson(rec::parse(kApproved.toStdString()));
                QCoro::waitFor(PendingCardSale::keep(provider.order(), approved, 0));
            }
            // The kiosk that starts again knows no order.
            provider.reset();
            QVERIFY(onDisk().contains(key));
            QCoro::waitFor(PendingCardSale::settle());
            QCoro::waitFor(PendingWalletPayment::settle());
        }
        QVERIFY(pos.waitForRest({relay.get()}));
        QVERIFY(atTheKitchen);
        QVERIFY2(atTheKitchen->contains(key) && atTheKitchen->contains("kitchenDue"), atTheKitchen->constData());
        QVERIFY2(!atTheKitchen->contains("ecrRefNum"), atTheKitchen->constData());
        QCOMPARE(pos.count("/api/Details/send/all"), 1);
        // The kitchen has answered: nothing is left for a start to send.
        QVERIFY(PendingCardSale::kept().isEmpty());
        QVERIFY(PendingWalletPayment::kept().isEmpty());
        QVERIFY(waitUntil([&] { return !onDisk().contains(key); }));
    }

    // A disk that does not answer holds no guest for ever: once the limit has passed on the kiosk's
    // clock, the step does not start (nothing reaches the terminal, the wallet's relay, the hold or
    // the kitchen) and answers why. The writer never finishes until the test lets it go at its end.
    void aDiskThatDoesNotAnswerStartsNoMoneyStep_data()
    {
        QTest::addColumn<Guarded>("step");
        QTest::addColumn<QString>("log");
        const QString mark = u"error: open order -- the mark of order "_s + kOrderId
                             + u" was not off the disk within 5 seconds: no money moves for it"_s;
        QTest::newRow("the card step: the mark's removal") << Guarded::CardStep << mark;
        QTest::newRow("the card sale: the sale kept under way")
            << Guarded::CardSale
            << u"error: card sale -- the sale of order "_s + kOrderId + u" was not kept on the disk within 5 seconds: not sent"_s;
        QTest::newRow("the wallet's pay: the mark's removal") << Guarded::WalletPay << mark;
        QTest::newRow("the cash hold: the mark's removal") << Guarded::CashHold << mark;
    }

    void aDiskThatDoesNotAnswerStartsNoMoneyStep()
    {
        QFETCH(Guarded, step);
        QFETCH(QString, log);
        ManualClock clock;
        const rec::Json open = order("open");
        pos.orders->enqueue("POST", "/api/Order", orderReply(open));
        QCoro::waitFor(provider.initOrder(u"to go"_s));
        pos.orders->on("GET", "/api/Order/" + kOrderId.toUtf8(), orderReply(open));
        QVERIFY(waitUntil([] { return onDisk().contains("openOrders"); }));
        pos.orders->clearRequests();

        const auto halt = std::make_shared<std::optional<PaymentHalt>>();
        std::optional<QCoro::Task<>> running;
        SpUtil::WriterHold disk;
        running.emplace(haltOf(step, halt));
        QVERIFY(waitUntil([&] { return disk.writerHeld() && SpUtil::writesAwaited() > 0; }));
        clock.advance(kDiskWriteLimit - std::chrono::milliseconds(1));
        QCoreApplication::processEvents();
        QVERIFY(!*halt);
        clock.advance(std::chrono::milliseconds(1));
        QVERIFY(waitUntil([&] { return halt->has_value(); }));
        QCOMPARE(**halt, PaymentHalt::DiskTooSlow);
        QVERIFY(pos.waitForLog(log));

        // The writer let go: its late write lands and answers nobody (the rest counts the writes
        // awaited). Nothing was asked of the peers
        // but the money step's read of the order (the sale alone reads none).
        disk.release();
        QVERIFY(pos.waitForRest({relay.get()}));
        QList<QByteArray> read;
        if (step != Guarded::CardSale)
            read << "GET /api/Order/" + kOrderId.toUtf8();
        QCOMPARE(pos.flow(), read);
        QVERIFY(pos.payments->requests().isEmpty());
        QVERIFY(relay->requests().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestMoneyOnDisk)
#include "tst_moneyondisk.moc"
