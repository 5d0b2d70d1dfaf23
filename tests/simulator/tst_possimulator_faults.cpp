// The POS simulator telling the kiosk something else than what happened, driven over HTTP through the
// kiosk's shared client and checked in what the simulator then holds and in its request log: a
// payment carried out and answered status 500 (acted-500), or refused with 409 and nothing changed
// (status-409); a wallet relay that says "paid" at once and records the payment on the order only
// later (the wallet notice's delay); an order service that lists each seat's lines newest first.
// Both behaviours are switched by the control endpoint "/__sim/options", the simulator's setters or
// its configuration from the start.

#include "simulatorfixture.h"
#include "support/testwait.h"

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
#include "services/util/amounts.h"

#include <QCoroTask>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

using namespace simtest;
using namespace std::chrono_literals;

namespace {

const QString kPos = QStringLiteral("KIOSK-SIM-F");
const QString kStaff = QStringLiteral("Self order");

QString text(const rec::Json &object, const char *key)
{
    return QString::fromStdString(object.at(key).get<std::string>());
}

enum class Payment { CardSale, WalletPay, CardRecord };

// How a test switches a behaviour of the simulator on.
enum class Switch { ControlEndpoint, Setter, Configuration };

} // namespace

Q_DECLARE_METATYPE(Payment)
Q_DECLARE_METATYPE(Switch)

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

    rec::Json inquiryBody(const HttpResult &payReply) const
    {
        rec::Json inquiry = rec::Json::object();
        inquiry["localTime"] = "2024-03-01T12:00:00.000";
        inquiry["note"] = nullptr;
        inquiry["transactionId"] = payReply.data.at("transaction_id");
        inquiry["merchant"] = sim().store().branches().front()->id->toStdString();
        return inquiry;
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

    // POST "/__sim/options" with the body as given (also one that is not JSON): the status and the
    // body of the answer.
    std::pair<int, QByteArray> postOptions(const QByteArray &body)
    {
        QNetworkAccessManager network;
        network.setProxy(QNetworkProxy::NoProxy);
        QNetworkRequest request(QUrl(sim().vendorUrl() + "/__sim/options"));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        std::unique_ptr<QNetworkReply> reply(network.post(request, body));
        QSignalSpy finished(reply.get(), &QNetworkReply::finished);
        if (!finished.wait(kPatienceMs))
            return {0, {}};
        return {reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll()};
    }

    // Switches the wallet notice's delay, or the lines newest first, on as the row says. The
    // configuration applies from the next start, which begins with no orders.
    void switchOn(Switch how, std::chrono::milliseconds noticeDelay, bool newestFirst)
    {
        switch (how) {
        case Switch::ControlEndpoint: {
            rec::Json body = rec::Json::object();
            if (noticeDelay > 0ms)
                body["walletNoticeDelayMs"] = noticeDelay.count();
            if (newestFirst)
                body["linesNewestFirst"] = true;
            QCOMPARE(postOptions(QByteArray::fromStdString(rec::dump(body))).first, 200);
            break;
        }
        case Switch::Setter:
            if (noticeDelay > 0ms)
                sim().setWalletNoticeDelay(noticeDelay);
            if (newestFirst)
                sim().setLinesNewestFirst(true);
            break;
        case Switch::Configuration: {
            possim::SimulatorConfig config = sim().config();
            sim().stop();
            config.walletNoticeDelay = noticeDelay;
            config.linesNewestFirst = newestFirst;
            sim().setConfig(config);
            QCOMPARE(sim().start(), std::nullopt);
            break;
        }
        }
    }

    static void addSwitchRows()
    {
        QTest::addColumn<Switch>("how");
        QTest::newRow("by the control endpoint") << Switch::ControlEndpoint;
        QTest::newRow("by the setter") << Switch::Setter;
        QTest::newRow("from the start") << Switch::Configuration;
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

    // acted-status carries the payment out, then answers the status it names (a redirection among
    // them, with or without a Location header, or even a success without the reply): set by the
    // control endpoint or in the command line's form, whose place to go may hold colons.
    void actedStatus_data()
    {
        QTest::addColumn<Payment>("payment");
        QTest::addColumn<QString>("option"); // the command line's form; empty: the control endpoint
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("location"); // empty: none
        const QString elsewhere = QStringLiteral("http://127.0.0.1:9/elsewhere");
        QTest::newRow("card sale, 302 without a Location") << Payment::CardSale << "" << 302 << "";
        QTest::newRow("wallet pay, 302 with a Location") << Payment::WalletPay << "" << 302 << elsewhere;
        QTest::newRow("wallet pay, 201") << Payment::WalletPay << "" << 201 << "";
        QTest::newRow("card record, 307 with a Location, command line")
            << Payment::CardRecord << "POST /v2/Payment/credit-card=acted-status:307:" + elsewhere << 307 << elsewhere;
    }

    void actedStatus()
    {
        QFETCH(Payment, payment);
        QFETCH(QString, option);
        QFETCH(int, status);
        QFETCH(QString, location);
        const auto order = orderWithOneItem();
        QVERIFY(order);
        const QString route = payment == Payment::CardSale   ? QStringLiteral("POST /api/pax/pay")
                              : payment == Payment::WalletPay ? QStringLiteral("POST /payment/citcon/pay")
                                                              : QStringLiteral("POST /v2/Payment/credit-card");
        if (option.isEmpty()) {
            rec::Json control = rec::Json::object();
            control["route"] = route.toStdString();
            control["fault"] = "acted-status";
            control["status"] = status;
            if (!location.isEmpty())
                control["location"] = location.toStdString();
            control["times"] = 1;
            QVERIFY(QCoro::waitFor(sharedHttpClient().post(sim().orderServiceUrl() + "/__sim/fault", control)).ok());
        } else {
            QString parsedRoute;
            possim::Fault fault;
            QCOMPARE(possim::FaultTable::parseOption(option, &parsedRoute, &fault), std::nullopt);
            QCOMPARE(parsedRoute, route);
            fault.times = 1;
            sim().faults().set(parsedRoute, fault);
        }

        int answered = 0;
        HeaderList headers;
        switch (payment) {
        case Payment::CardSale: {
            rec::Json sale = rec::Json::object();
            sale["tip"] = 0.0;
            sale["amount"] = *order->totalAmount;
            sale["terminalIP"] = sim().config().posAddress.toString().toStdString();
            sale["terminalPort"] = "10009";
            sale["eCRRefNum"] = order->id->left(16).toStdString();
            const HttpResult r = QCoro::waitFor(sharedHttpClient().post(BaseUrl::paymentServer() + "api/pax/pay", sale));
            answered = r.status;
            headers = r.headers;
            QCOMPARE(sim().payments().sales().size(), 1);
            QCOMPARE(sim().payments().sales().front().message, QStringLiteral("APPROVED"));
            break;
        }
        case Payment::WalletPay: {
            const HttpResult r = wallet("pay", walletPayBody(*order, QStringLiteral("NOW-0002")));
            answered = r.status;
            headers = r.headers;
            QCOMPARE(sim().vendor().wallets().size(), 1);
            QCOMPARE(sim().vendor().wallets().front().state, QStringLiteral("paid"));
            break;
        }
        case Payment::CardRecord: {
            localApi::CreditCardTransaction record;
            record.invoiceId = order->id;
            record.saleAmount = order->totalAmount;
            record.totalAmount = order->totalAmount;
            record.ecrRefNum = QStringLiteral("REF-307");
            record.statusID = 5;
            const auto r = QCoro::waitFor(OrderApiV2::create().v2PaymentCreditCardPost(kPos, record));
            answered = r.status;
            headers = r.headers;
            break;
        }
        }
        QCOMPARE(answered, status);
        const auto sent = std::find_if(headers.begin(), headers.end(),
                                       [](const auto &h) { return h.first.compare("Location", Qt::CaseInsensitive) == 0; });
        QCOMPARE(sent == headers.end() ? QString() : QString::fromUtf8(sent->second), location);
        // Carried out: the wallet's payment and the card record are on the order.
        if (payment != Payment::CardSale)
            QCOMPARE(readOrder(*order->id)->orderStatus, QStringLiteral("paid"));
        QVERIFY(sim().faults().entries().isEmpty());
        const QList<possim::LoggedRequest> log = requestLog();
        const auto logged = std::find_if(log.begin(), log.end(), [&](const possim::LoggedRequest &entry) {
            return QString(entry.method.value_or(QString()) + u' ' + entry.target.value_or(QString())) == route;
        });
        QVERIFY(logged != log.end());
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

    // ---- the wallet notice's delay ---------------------------------------------------------------

    // The relay answers "paid" (to the pay request, or to the inquiry that finds it settled) while
    // the order stays open; the payment lands on the order once the delay has passed on the kiosk's
    // clock, and only once.
    void walletNoticeComesLate_data()
    {
        QTest::addColumn<Switch>("how");
        QTest::addColumn<QString>("barcode");
        QTest::addColumn<QStringList>("codes"); // the pay reply, then each inquiry's

        QTest::newRow("paid at once, by the control endpoint") << Switch::ControlEndpoint << "NOW-0001"
                                                               << QStringList{"00", "00"};
        QTest::newRow("paid at once, by the setter") << Switch::Setter << "NOW-0002" << QStringList{"00", "00"};
        QTest::newRow("paid at once, from the start") << Switch::Configuration << "NOW-0003" << QStringList{"00", "00"};
        QTest::newRow("paid on the third inquiry") << Switch::Setter << "6250000000001234"
                                                   << QStringList{"09", "09", "09", "00", "00"};
    }

    void walletNoticeComesLate()
    {
        QFETCH(Switch, how);
        QFETCH(QString, barcode);
        QFETCH(QStringList, codes);
        ManualClock clock;
        switchOn(how, 5000ms, false);
        QCOMPARE(sim().vendor().noticeDelay(), 5000ms);
        const auto order = orderWithOneItem();
        QVERIFY(order);
        const QString orderId = *order->id;

        HttpResult reply = wallet("pay", walletPayBody(*order, barcode));
        QVERIFY(reply.ok());
        QCOMPARE(text(reply.data, "code"), codes.front());
        const rec::Json inquiry = inquiryBody(reply);
        for (const QString &code : codes.mid(1)) {
            reply = wallet("inquiry", inquiry);
            QVERIFY(reply.ok());
            QCOMPARE(text(reply.data, "code"), code);
        }
        QCOMPARE(text(reply.data, "result"), QStringLiteral("success"));
        QCOMPARE(sim().vendor().wallets().front().state, QStringLiteral("paid"));

        // The relay has said "paid"; the POS has not heard of it.
        clock.advance(4999ms);
        auto read = readOrder(orderId);
        QVERIFY(read);
        QCOMPARE(read->orderStatus, QStringLiteral("open"));
        QVERIFY(read->paymentList.empty());
        clock.advance(1ms);
        read = readOrder(orderId);
        QVERIFY(read);
        QCOMPARE(read->orderStatus, QStringLiteral("paid"));
        QCOMPARE(read->paymentList.size(), 1u);
        QCOMPARE(read->paymentList.front().paymentTypeNote, std::optional(text(inquiry, "transactionId")));
        QCOMPARE(read->paidAmount, order->totalAmount);
        clock.advance(60s);
        QCOMPARE(sim().orders().order(orderId)->paymentList.size(), 1u);

        // The log has the relay's requests, each answered 200, and the reads around the notice.
        QStringList relay;
        for (const possim::LoggedRequest &entry : requestLog()) {
            if (entry.target->startsWith(QLatin1String("/payment/citcon/"))) {
                relay.append(*entry.target);
                QCOMPARE(entry.status, 200);
            }
        }
        QCOMPARE(relay.size(), codes.size());
        QCOMPARE(relay.front(), QStringLiteral("/payment/citcon/pay"));
        QCOMPARE(calls(sim()).filter(QStringLiteral("GET /api/Order/") + orderId).size(), 2);
    }

    // A notice still to come when the order was voided meanwhile pays nothing.
    void lateNoticeForAVoidedOrderPaysNothing()
    {
        ManualClock clock;
        sim().setWalletNoticeDelay(5000ms);
        const auto order = orderWithOneItem();
        QVERIFY(order);
        QCOMPARE(text(wallet("pay", walletPayBody(*order, QStringLiteral("NOW-0009"))).data, "code"), QStringLiteral("00"));
        QCOMPARE(QCoro::waitFor(OrderApi::create().apiOrderVoidPost(kPos, *order->id, kStaff)).status, 200);
        clock.advance(5000ms);
        const orderApiV2::Order *held = sim().orders().order(*order->id);
        QCOMPARE(held->orderStatus, QStringLiteral("void"));
        QVERIFY(held->paymentList.empty());
    }

    // ---- lines newest first ----------------------------------------------------------------------

    // Every order answered lists the seat's lines newest first: the reply of each addition, a read
    // of the order and the other-order fault's answer; switched off again, the same order reads as
    // added, ids and amounts unchanged.
    void linesNewestFirst_data()
    {
        addSwitchRows();
    }

    void linesNewestFirst()
    {
        QFETCH(Switch, how);
        switchOn(how, 0ms, true);
        QVERIFY(sim().orders().linesNewestFirst());
        QCOMPARE(QCoro::waitFor(OrderApi::create().apiOrderPost(kPos, kStaff, "to go", "K1", "", "", "")).status, 200);
        const Pick dish = findDishInSizes(sim().store());
        const Pick combo = findCombo(sim().store());
        const Pick plain = m_pos.itemWithoutChoices();
        QVERIFY(dish && combo && plain);
        QStringList added; // line ids, oldest first
        QString orderId;
        for (const Pick &pick : {plain, dish, combo}) {
            const auto r = QCoro::waitFor(OrderApi::create().apiDetailsPost(kPos, kStaff, pick.menuId, *pick.item->id));
            QCOMPARE(r.status, 200);
            const auto order = orderApiV2::Order::fromJson(r.json());
            orderId = *order.id;
            const auto &lines = order.seatList.front().detailsList;
            QCOMPARE(lines.size(), std::size_t(added.size() + 1));
            // The line just added comes first.
            QCOMPARE(lines.front().menuItemID, pick.item->id);
            added.append(*lines.front().id);
        }

        const auto newestFirst = readOrder(orderId);
        QVERIFY(newestFirst);
        QStringList listed;
        for (const auto &line : newestFirst->seatList.front().detailsList)
            listed.append(*line.id);
        QStringList expected = added;
        std::reverse(expected.begin(), expected.end());
        QCOMPARE(listed, expected);

        sim().faults().set(QStringLiteral("GET /api/Order/*"), {possim::FaultKind::OtherOrder, 10s, 1});
        const auto other = readOrder(orderId);
        QVERIFY(other);
        QVERIFY(other->id != orderId);
        QCOMPARE(other->seatList.front().detailsList.front().menuItemID, combo.item->id);

        // As added once switched off; everything else as it was.
        sim().setLinesNewestFirst(false);
        const auto asAdded = readOrder(orderId);
        QVERIFY(asAdded);
        listed.clear();
        for (const auto &line : asAdded->seatList.front().detailsList)
            listed.append(*line.id);
        QCOMPARE(listed, added);
        orderApiV2::Order reversedBack = *newestFirst;
        std::reverse(reversedBack.seatList.front().detailsList.begin(), reversedBack.seatList.front().detailsList.end());
        reversedBack.lastModified = asAdded->lastModified;
        QCOMPARE(rec::dump(reversedBack.toJson()), rec::dump(asAdded->toJson()));

        // The log has every order request; the control calls are not in it.
        QStringList logged;
        for (const possim::LoggedRequest &entry : requestLog()) {
            QVERIFY2(!entry.target->startsWith(QLatin1String("/__sim/")), qPrintable(*entry.target));
            logged.append(*entry.method + QLatin1Char(' ') + entry.target->section(QLatin1Char('?'), 0, 0));
            QCOMPARE(entry.status, 200);
        }
        const QString read = QStringLiteral("GET /api/Order/") + orderId;
        QCOMPARE(logged, (QStringList{"POST /api/Order", "POST /api/Details", "POST /api/Details", "POST /api/Details",
                                      read, read, read}));
    }

    // ---- the control endpoint --------------------------------------------------------------------

    // POST "/__sim/options" changes what it names and answers the options in force; GET reads them.
    void optionsEndpoint_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<qint64>("delayMs"); // in force afterwards
        QTest::addColumn<bool>("newestFirst");

        QTest::newRow("both") << QByteArray(R"({"walletNoticeDelayMs":2500,"linesNewestFirst":true})") << 200
                              << qint64(2500) << true;
        QTest::newRow("the delay only") << QByteArray(R"({"walletNoticeDelayMs":2500})") << 200 << qint64(2500) << false;
        QTest::newRow("the order only") << QByteArray(R"({"linesNewestFirst":true})") << 200 << qint64(0) << true;
        QTest::newRow("nothing named") << QByteArray("{}") << 200 << qint64(0) << false;
        QTest::newRow("a delay below 0") << QByteArray(R"({"walletNoticeDelayMs":-1,"linesNewestFirst":true})") << 400
                                         << qint64(0) << false;
        QTest::newRow("a delay as text") << QByteArray(R"({"walletNoticeDelayMs":"soon"})") << 400 << qint64(0) << false;
        QTest::newRow("not JSON") << QByteArray("delay=5") << 400 << qint64(0) << false;
    }

    void optionsEndpoint()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(qint64, delayMs);
        QFETCH(bool, newestFirst);

        const HttpResult before = QCoro::waitFor(sharedHttpClient().get(sim().orderServiceUrl() + "/__sim/options"));
        QVERIFY(before.ok());
        QCOMPARE(possim::SimOptions::fromJson(before.data).walletNoticeDelayMs, 0);
        QCOMPARE(possim::SimOptions::fromJson(before.data).linesNewestFirst, false);

        const auto [answered, answer] = postOptions(body);
        QCOMPARE(answered, status);
        const HttpResult now = QCoro::waitFor(sharedHttpClient().get(sim().paymentServiceUrl() + "/__sim/options"));
        const auto options = possim::SimOptions::fromJson(now.data);
        QCOMPARE(options.walletNoticeDelayMs, delayMs);
        QCOMPARE(options.linesNewestFirst, newestFirst);
        if (status == 200)
            QCOMPARE(rec::dump(rec::parse(answer.toStdString())), rec::dump(now.data));
        QCOMPARE(sim().config().walletNoticeDelay, std::chrono::milliseconds(delayMs));
        QCOMPARE(sim().vendor().noticeDelay(), std::chrono::milliseconds(delayMs));
        QCOMPARE(sim().orders().linesNewestFirst(), newestFirst);
        QVERIFY(sim().requests().isEmpty());
    }

    // ---- voided-behind and balance-zero-until-paid ---------------------------------------------

    // voided-behind voids the order a request concerns just before it is handled, as the staff do
    // at the counter: the read answers it void with its lines and balance as they were, and the
    // order stays void once the fault is used up. A request that concerns no open order voids
    // nothing.
    void voidedBehindTheKiosksBack()
    {
        const std::optional<orderApiV2::Order> open = orderWithOneItem();
        QVERIFY(open);
        QString route;
        possim::Fault fault;
        QCOMPARE(possim::FaultTable::parseOption(QStringLiteral("GET /api/Order/*=voided-behind"), &route, &fault),
                 std::nullopt);
        fault.times = 1;
        sim().faults().set(route, fault);

        const std::optional<orderApiV2::Order> read = readOrder(*open->id);
        QVERIFY(read);
        QCOMPARE(read->orderStatus, QStringLiteral("void"));
        QCOMPARE(read->balanceAmount, open->balanceAmount);
        QCOMPARE(read->totalAmount, open->totalAmount);
        QCOMPARE(read->seatList.front().detailsList.size(), 1u);
        QVERIFY(sim().faults().entries().isEmpty());
        QCOMPARE(readOrder(*open->id)->orderStatus, QStringLiteral("void"));
        QCOMPARE(sim().orders().order(*open->id)->orderStatus, QStringLiteral("void"));
        // The void the kiosk would send for it now is refused, as for any order void already.
        const auto voided = QCoro::waitFor(OrderApi::create().apiOrderVoidPost(kPos, *open->id, kStaff));
        QCOMPARE(voided.status, 409);
    }

    // balance-zero-until-paid answers 0 as the balance of an order with nothing paid, and its
    // balance once a payment is on it; the order kept has its balance all along.
    void balanceHeldAtZeroUntilPaid()
    {
        const std::optional<orderApiV2::Order> open = orderWithOneItem();
        QVERIFY(open);
        const double total = open->totalAmount.value_or(0);
        QVERIFY(total > 1);
        QString route;
        possim::Fault fault;
        QCOMPARE(possim::FaultTable::parseOption(QStringLiteral("/*=balance-zero-until-paid"), &route, &fault), std::nullopt);
        sim().faults().set(route, fault);

        std::optional<orderApiV2::Order> read = readOrder(*open->id);
        QVERIFY(read);
        QCOMPARE(read->balanceAmount, std::optional(0.0));
        QCOMPARE(read->totalAmount, std::optional(total));
        QCOMPARE(sim().orders().order(*open->id)->balanceAmount, std::optional(total));

        sim().orders().recordWalletPayment(*open->id, 1.0, QStringLiteral("T-1"));
        read = readOrder(*open->id);
        QVERIFY(read);
        QCOMPARE(read->balanceAmount, std::optional(MathHelper::roundDouble(total - 1.0)));
    }
};

QTEST_MAIN(TestPosSimulatorFaults)
#include "tst_possimulator_faults.moc"
