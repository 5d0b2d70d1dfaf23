// The POS simulator telling the kiosk something else than what happened, driven over HTTP through the
// kiosk's shared client and checked in what the simulator then holds and in its request log: a
// payment carried out and answered status 500 (acted-500), or refused with 409 and nothing changed
// (status-409).

#include "simulatorfixture.h"

#include "paymentservice.h"
#include "vendorservice.h"

#include "core/clock.h"
#include "records/convert.h"
#include "records/localApi.h"
#include "records/orderApiV2.h"
#include "services/rest/httpclient.h"
#include "services/rest/orderapi.h"
#include "services/rest/orderapiv2.h"
#include "services/settings/baseurl.h"

#include <QCoroTask>
#include <QTest>

#include <algorithm>

using namespace simtest;
using namespace std::chrono_literals;

namespace {

const QString kPos = QStringLiteral("KIOSK-SIM-F");
const QString kStaff = QStringLiteral("Self order");

enum class Payment { CardSale, WalletPay, CardRecord };

} // namespace

Q_DECLARE_METATYPE(Payment)

class TestPosSimulatorFaults : public QObject
{
    Q_OBJECT

private:
    SimulatorFixture m_pos;
    possim::PosSimulator &sim() const { return m_pos.sim(); }

    // An open order of this terminal with one line of an item that needs no choices.
    std::optional<orderApiV2::Order> orderWithOneItem()
    {
        const Pick pick = m_pos.itemWithoutChoices();
        if (!pick || QCoro::waitFor(OrderApi::create().apiOrderPost(kPos, kStaff, "to go", "K1", "", "", "")).status != 200)
            return std::nullopt;
        const auto added = QCoro::waitFor(OrderApi::create().apiDetailsPost(kPos, kStaff, pick.menuId, *pick.item->id));
        if (added.status != 200)
            return std::nullopt;
        return orderApiV2::Order::fromJson(added.json());
    }

    // The order as the order service answers it now.
    std::optional<orderApiV2::Order> readOrder(const QString &id)
    {
        const auto r = QCoro::waitFor(OrderApi::create().apiOrderIdGet(id));
        if (r.status != 200)
            return std::nullopt;
        return orderApiV2::Order::fromJson(r.json());
    }

    HttpResult wallet(const char *call, const rec::Json &body)
    {
        return QCoro::waitFor(sharedHttpClient().post(BaseUrl::qrPaymentServer() + "/" + call, body));
    }

    rec::Json walletPayBody(const orderApiV2::Order &order, const QString &barcode) const
    {
        rec::Json pay = rec::Json::object();
        pay["barcode"] = barcode.toStdString();
        pay["currency"] = "USD";
        pay["localTime"] = "2024-03-01T12:00:00.000";
        pay["note"] = nullptr;
        pay["orderId"] = order.id->toStdString();
        pay["total"] = *order.totalAmount;
        pay["merchant"] = sim().store().branches().front()->id->toStdString();
        return pay;
    }

    // The simulator's request log as a client reads it.
    QList<possim::LoggedRequest> requestLog()
    {
        const HttpResult log = QCoro::waitFor(sharedHttpClient().get(sim().orderServiceUrl() + "/__sim/requests"));
        QList<possim::LoggedRequest> list;
        if (!log.ok() || !log.data.is_array())
            return list;
        for (const rec::Json &entry : log.data)
            list.append(possim::LoggedRequest::fromJson(entry));
        return list;
    }

private slots:
    void init()
    {
        QVERIFY2(m_pos.start(210, kPos), qPrintable(m_pos.error()));
    }

    void cleanup()
    {
        m_pos.stop();
    }

    // ---- acted-500 and status-409 on the payments ------------------------------------------------

    // acted-500 carries the payment out (the terminal approves the sale, the relay records the
    // wallet payment, the order service the card record) and answers 500; status-409 refuses it and
    // changes nothing. Either way the request log has the request with the status it was answered.
    void paymentFaults_data()
    {
        QTest::addColumn<Payment>("payment");
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("carriedOut");

        const QString acted = QStringLiteral("simulated server error after handling the request");
        const QString refused = QStringLiteral("simulated: the order is paid already and takes no changes");
        QTest::newRow("card sale, acted-500") << Payment::CardSale << "POST /api/pax/pay" << "acted-500" << 500 << acted << true;
        QTest::newRow("card sale, status-409") << Payment::CardSale << "POST /api/pax/pay" << "status-409" << 409 << refused << false;
        QTest::newRow("wallet pay, acted-500") << Payment::WalletPay << "POST /payment/citcon/pay" << "acted-500" << 500
                                               << acted << true;
        QTest::newRow("wallet pay, status-409") << Payment::WalletPay << "POST /payment/citcon/pay" << "status-409" << 409
                                                << refused << false;
        QTest::newRow("card record, acted-500") << Payment::CardRecord << "POST /v2/Payment/credit-card" << "acted-500"
                                                << 500 << acted << true;
        QTest::newRow("card record, status-409") << Payment::CardRecord << "POST /v2/Payment/credit-card" << "status-409"
                                                 << 409 << refused << false;
    }

    void paymentFaults()
    {
        QFETCH(Payment, payment);
        QFETCH(QString, route);
        QFETCH(QString, fault);
        QFETCH(int, status);
        QFETCH(QString, body);
        QFETCH(bool, carriedOut);

        const auto order = orderWithOneItem();
        QVERIFY(order);
        const QString orderId = *order->id;
        rec::Json control = rec::Json::object();
        control["route"] = route.toStdString();
        control["fault"] = fault.toStdString();
        control["times"] = 1;
        QVERIFY(QCoro::waitFor(sharedHttpClient().post(sim().orderServiceUrl() + "/__sim/fault", control)).ok());

        const QString ecrRefNum = orderId.left(16);
        int answered = 0;
        QString answer;
        QString target;
        switch (payment) {
        case Payment::CardSale: {
            rec::Json sale = rec::Json::object();
            sale["tip"] = 0.0;
            sale["amount"] = 12.34;
            sale["terminalIP"] = sim().config().posAddress.toString().toStdString();
            sale["terminalPort"] = "10009";
            sale["eCRRefNum"] = ecrRefNum.toStdString();
            const HttpResult r = QCoro::waitFor(sharedHttpClient().post(BaseUrl::paymentServer() + "api/pax/pay", sale));
            answered = r.status;
            answer = r.text();
            target = QStringLiteral("/api/pax/pay");
            break;
        }
        case Payment::WalletPay: {
            const HttpResult r = wallet("pay", walletPayBody(*order, QStringLiteral("NOW-0001")));
            answered = r.status;
            answer = r.text();
            target = QStringLiteral("/payment/citcon/pay");
            break;
        }
        case Payment::CardRecord: {
            localApi::CreditCardTransaction record;
            record.invoiceId = orderId;
            record.saleAmount = order->totalAmount;
            record.totalAmount = order->totalAmount;
            record.tipAmount = 0.0;
            record.cardType = QStringLiteral("VISA");
            record.ecrRefNum = ecrRefNum;
            record.status = QStringLiteral("Approved");
            record.statusID = 5;
            record.transactionTime = Clock::nowLocal();
            const auto r = QCoro::waitFor(OrderApiV2::create().v2PaymentCreditCardPost(kPos, record));
            answered = r.status;
            answer = r.bodyText;
            target = QStringLiteral("/v2/Payment/credit-card");
            break;
        }
        }
        QCOMPARE(answered, status);
        QCOMPARE(answer, body);

        // What the peer holds: the sale, the wallet payment or the card record, or nothing.
        switch (payment) {
        case Payment::CardSale:
            QCOMPARE(sim().payments().sales().size(), carriedOut ? 1 : 0);
            if (carriedOut) {
                QCOMPARE(sim().payments().sales().front().message, QStringLiteral("APPROVED"));
                QCOMPARE(sim().payments().sales().front().ecrRefNum, ecrRefNum);
            }
            break;
        case Payment::WalletPay:
            QCOMPARE(sim().vendor().wallets().size(), carriedOut ? 1 : 0);
            if (carriedOut)
                QCOMPARE(sim().vendor().wallets().front().state, QStringLiteral("paid"));
            break;
        case Payment::CardRecord:
            break;
        }
        const orderApiV2::Order *held = sim().orders().order(orderId);
        const bool paidByIt = payment != Payment::CardSale && carriedOut;
        QCOMPARE(held->orderStatus, paidByIt ? QStringLiteral("paid") : QStringLiteral("open"));
        QCOMPARE(held->paymentList.size(), paidByIt ? 1u : 0u);

        // Once only: the fault is used up.
        QVERIFY(sim().faults().entries().isEmpty());
        const QList<possim::LoggedRequest> log = requestLog();
        const auto logged = std::find_if(log.begin(), log.end(), [&](const possim::LoggedRequest &entry) {
            return entry.target->startsWith(target);
        });
        QVERIFY(logged != log.end());
        QCOMPARE(logged->method, QStringLiteral("POST"));
        QCOMPARE(logged->status, status);
    }

    // A card record the POS refuses with 409, and the same record again once the fault is off:
    // the refusal left the order as it was, so the second one pays it.
    void refusedCardRecordChangesNothing()
    {
        const auto order = orderWithOneItem();
        QVERIFY(order);
        sim().faults().set(QStringLiteral("POST /v2/Payment/credit-card"), {possim::FaultKind::Status409, 10s, 1});
        localApi::CreditCardTransaction record;
        record.invoiceId = order->id;
        record.saleAmount = order->totalAmount;
        record.totalAmount = order->totalAmount;
        record.ecrRefNum = QStringLiteral("REF-409");
        record.statusID = 5;
        const auto refused = QCoro::waitFor(OrderApiV2::create().v2PaymentCreditCardPost(kPos, record));
        QCOMPARE(refused.status, 409);
        const auto unchanged = readOrder(*order->id);
        QVERIFY(unchanged);
        QCOMPARE(unchanged->orderStatus, QStringLiteral("open"));
        QCOMPARE(unchanged->paidAmount, 0.0);
        QCOMPARE(unchanged->totalAmount, order->totalAmount);

        const auto paid = QCoro::waitFor(OrderApiV2::create().v2PaymentCreditCardPost(kPos, record));
        QCOMPARE(paid.status, 200);
        QCOMPARE(readOrder(*order->id)->orderStatus, QStringLiteral("paid"));
        QList<int> statuses;
        for (const possim::LoggedRequest &entry : requestLog()) {
            if (entry.target == QLatin1String("/v2/Payment/credit-card"))
                statuses.append(entry.status.value_or(0));
        }
        QCOMPARE(statuses, (QList<int>{409, 200}));
    }
};

QTEST_MAIN(TestPosSimulatorFaults)
#include "tst_possimulator_faults.moc"
#include "support/testwait.h"
