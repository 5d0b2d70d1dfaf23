// What the disk holds when money moves. A money step (the card sale, the wallet's pay, the cash
// hold) sends its request only once the open order's mark is off the disk, and the wallet payment
// kept on it: a kiosk that dies right after the request, its settings store's writer slow, never
// voids that order at its next start. Each case runs against the fakes of the POS server, the
// payment service and the wallet's relay, with the store's writer held until the step has come to
// rest, and the file on the disk copied at the moment the money's request arrives.

#include "services/cart/cartprovider.h"
#include "services/cart/pendingwalletpayment.h"
#include "services/order/openordermark.h"
#include "services/order/pendingcardsale.h"
#include "tst_takingorder_support.h"

#include <QCoroTask>
#include <QTest>

using namespace orderfixture;
using namespace Qt::Literals::StringLiterals;

namespace {

enum class Step { CardSale, WalletPay, CashHold };

const QByteArray kVoid = "/api/Order/void";

// The settings file as it is on the disk (a QSettings of this process would show the store's
// values not yet written).
QByteArray onDisk()
{
    QFile file(SpUtil::fileName());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A relay reply: declined (what the kiosk hears no longer matters once it is dead).
QByteArray relayDeclined()
{
    return R"({"code":"02","error_message":"","merchant_id":"m-77","method":"wechatpay",)"
           R"("pos_local_time":"2024-03-01T12:00:00","reference":"r-1","result":"fail","subTotal":"21.50",)"
           R"("terminal_id":"t-1","tip":"3.23","total":"24.73","transaction_id":"T1"})";
}

} // namespace

Q_DECLARE_METATYPE(Step)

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
    }
};

QTEST_GUILESS_MAIN(TestMoneyOnDisk)
#include "tst_moneyondisk.moc"
