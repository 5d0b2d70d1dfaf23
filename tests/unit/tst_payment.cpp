// The money side of the current order: the card surcharge or cash discount, the amount due, the
// tip as the order uses it, the cash chain (kitchen, hold, reload, print, unlock), the card sale on
// the payment service and the card chain after the signature (record with its one retry, kitchen,
// unlock), each against the fakes with the exact requests in their order. Card-holder data never
// reaches a log line.

#include "core/clock.h"
#include "services/order/cardholderdata.h"
#include "services/order/cardrecord.h"
#include "services/order/openordermark.h"
#include "services/order/orderbalance.h"
#include "services/order/pendingcardsale.h"
#include "services/rest/jsonconvert.h"
#include "services/rest/orderapi.h"
#include "services/store/settingsprovider.h"
#include "support/kioskrest.h"
#include "tst_takingorder_support.h"

#include <QCoroTask>
#include <QSignalSpy>
#include <QTest>


using namespace orderfixture;
using namespace Qt::Literals::StringLiterals;
using Card = TakingOrderProvider::CardCompletion;
Q_DECLARE_METATYPE(Card)
Q_DECLARE_METATYPE(PaymentHalt)
Q_DECLARE_METATYPE(OrderBalance::Standing)

namespace {

// The terminal's reply to an approved sale of the open order with a tip of 3.23 and a surcharge of
// 0.50, as the payment service sends it. The terminal names the card holder in its message, bare.
const char *kApprovedSale =
    R"({"message":"APPROVED JOHN Q PUBLIC","transactionTime":"20240301120005","transactionType":"SALE","authCode":"A1B2C3",)"
    R"("ecrRefNum":"0123456789ABCDEF","transactionNum":"884","statusID":5,"totalAmount":25.23,"tipAmount":3.23,)"
    R"("taxAmount":1.5,"saleAmount":22.0,"signature":null,"additionalInfo":"cvv=123 ;4111111111111234=2909101","cardNum":"4111111111111234",)"
    R"("cardType":"VISA","nameOnCard":"ANN LEE","expDate":"0927","terminalIP":"10.0.0.9","terminalPort":"10009"})";

// What may be logged of it: no name, expiry or free text (the terminal's message and additional
// information). Any run of 12 to 19 digits in a payment log line is masked, the terminal's
// transaction time too.
const char *kApprovedSaleLogged =
    R"({"transactionTime":"****0005","authCode":"A1B2C3","ecrRefNum":"0123456789ABCDEF",)"
    R"("transactionNum":"884","statusID":5,"totalAmount":25.23,"tipAmount":3.23,"taxAmount":1.5,"saleAmount":22.0,)"
    R"("cardNum":"1234","cardType":"VISA","terminalIP":"10.0.0.9","terminalPort":"10009","transactionType":"SALE"})";

// The card record of that sale, signed "U0lH".
const char *kSaleRecord =
    R"({"POSReferenceNumber":null,"id":null,"companyID":"c1","branchID":"b1","paymentId":null,)"
    R"("invoiceId":"0123456789ABCDEF-7","invoiceNumber":null,"orderIndex":null,"staffId":9,"invoiceType":null,)"
    R"("tableName":"","serverID":9,"guestNum":1,"saleAmount":22.0,"totalAmount":25.23,)"
    R"("creditCardSurchargeCharge":0.5,"authCode":"A1B2C3","cardNum":"4111111111111234","cardType":"VISA",)"
    R"("cardTypeID":null,"ecrRefNum":"0123456789ABCDEF","expDate":"0927","isBatchClosed":false,)"
    R"("nameOnCard":"ANN LEE","refNum":"884","status":"Approved","statusID":5,"taxAmount":1.5,"tipAmount":3.23,)"
    R"("transactionTime":"2024-03-01T12:00:00.000","signature":"U0lH","additionalInfo":"cvv=123 ;4111111111111234=2909101",)"
    R"("creditTerminalType":"pax","posName":"Kiosk 1","terminalIP":"10.0.0.9","terminalPort":"10009",)"
    R"("lastModified":null})";

// The card record of a sale in testing mode: the made-up approval.
const char *kTestingRecord =
    R"({"POSReferenceNumber":null,"id":null,"companyID":"c1","branchID":"b1","paymentId":null,)"
    R"("invoiceId":"0123456789ABCDEF-7","invoiceNumber":null,"orderIndex":null,"staffId":9,"invoiceType":null,)"
    R"("tableName":"","serverID":9,"guestNum":1,"saleAmount":22.0,"totalAmount":22.0,)"
    R"("creditCardSurchargeCharge":0.5,"authCode":"000000","cardNum":"1234","cardType":"VISA",)"
    R"("cardTypeID":null,"ecrRefNum":"0123456789ABCDEF","expDate":"12/25","isBatchClosed":false,)"
    R"("nameOnCard":"Zovtra","refNum":"17","status":"Approved","statusID":5,"taxAmount":1.5,"tipAmount":0.0,)"
    R"("transactionTime":"2024-03-01T12:00:00.000","signature":"","additionalInfo":"",)"
    R"("creditTerminalType":"pax","posName":"Kiosk 1","terminalIP":"0.0.0.0","terminalPort":"10009",)"
    R"("lastModified":null})";

const QStringList kCardholderData = {"ANN LEE", "JOHN", "PUBLIC", "SECRETPERSON", "0927", "4111111111111234", "U0lH",
                                     "cvv=123", "2909101"};

void useTipsSetting(const char *json)
{
    currentInitData() = localApi::InitData::fromJson(rec::parse(json));
}

} // namespace

class TestPayment : public QObject
{
    Q_OBJECT

private:
    PosServer pos;
    TakingOrderProvider &provider = TakingOrderProvider::instance();

    // The kiosk holds the order, and the order service holds it as shown: every money step's read
    // finds it so.
    void holdOrder(const rec::Json &json)
    {
        pos.orders->enqueue("POST", "/api/Order", orderReply(json));
        QCoro::waitFor(provider.initOrder(QStringLiteral("to go")));
        QCOMPARE(provider.order().id, std::optional(kOrderId));
        pos.orders->on("GET", readTarget(), orderReply(json));
        pos.orders->clearRequests();
    }

    static QByteArray readTarget() { return "/api/Order/" + kOrderId.toUtf8(); }
    static QByteArray read() { return "GET " + readTarget(); }

    // The order (the open one unless given), a fixed surcharge of 0.50 worked out, a pax terminal
    // and a stored tip of 3.23.
    void prepareCardSale(const rec::Json &held = order("open"))
    {
        holdOrder(held);
        useTipsSetting(R"({"tipsSetting":{"paymentAdjustmentType":0,"ccSurchargeFlag":1,"ccSurchargeValue":0.5}})");
        QCOMPARE(provider.discountOrCharge().amount, 0.5);
        SpUtil::putString(SettingsKeys::ccTerminalType, QStringLiteral("pax"));
        SpUtil::putString(SettingsKeys::terminalIp, QStringLiteral("10.0.0.9"));
        provider.setTip(TipSelection{15.0, 3.23, 0});
    }

    // The open order's sale approved by the terminal, as the signature screen finds it.
    void approveSale()
    {
        prepareCardSale();
        pos.payments->on("POST", "/api/pax/pay", Reply::json(kApprovedSale));
        QVERIFY(QCoro::waitFor(provider.makeCreditCardPayment()).succeeded());
    }

    // Starts the completion after the signature; `outcome` is set once it has ended.
    QCoro::Task<> complete(std::optional<Card> &outcome)
    {
        outcome = co_await provider.completeCreditCardPayment(QStringLiteral("U0lH"));
    }

    // The order service answers the kitchen's lock and send and the unlock.
    void answerKitchenAndUnlock()
    {
        pos.orders->on("GET", "/api/Order/lock/" + kOrderId.toUtf8(), Reply::json(R"({"id":"0123456789ABCDEF-7"})"));
        pos.orders->on("POST", "/api/Details/send/all", Reply::empty(200));
        pos.orders->on("GET", "/api/Order/unlock", Reply::empty(200));
    }

    // The order that a card record answers with: the open order with this status.
    static rec::Json orderWithStatus(const char *status)
    {
        rec::Json json = order("open");
        json["orderStatus"] = status;
        return json;
    }

    // The open order as the order service holds it once it has taken the record of kApprovedSale
    // (its transaction number, its total) and `left` is still to pay.
    static rec::Json orderHoldingTheSale(double left)
    {
        rec::Json json = order("open");
        json["paymentList"] = rec::parse(R"([{"paymentType":"VISA","paymentTypeNote":"884","paidAmount":25.23}])");
        json["paidAmount"] = 25.23;
        json["balanceAmount"] = left;
        json["orderStatus"] = left > 0 ? "open" : "paid";
        return json;
    }

    // The order service records every card sale (the order then reads paid), and answers the
    // kitchen and the unlock.
    void recordCardSales()
    {
        pos.orders->on("POST", "/v2/Payment/credit-card", orderReply(orderWithStatus("paid")));
        answerKitchenAndUnlock();
    }

    // The card sale or the cash hold started as the payment screens start them, the terminal
    // approving and the hold answered: the halt it came to, none when the cash hold went ahead.
    std::optional<PaymentHalt> moneyStep(bool card)
    {
        pos.payments->on("POST", "/api/pax/pay", Reply::json(kApprovedSale));
        pos.orders->on("GET", "/api/Order/hold", Reply::empty(200));
        if (card)
            return QCoro::waitFor(provider.makeCreditCardPayment()).halt;
        PaymentCheck check;
        if (QCoro::waitFor(provider.makeCashPayment(false, &check)))
            return std::nullopt;
        return check.halt;
    }

    // The card sales the payment service was asked for.
    int sales() const
    {
        const auto &requests = pos.payments->requests();
        return static_cast<int>(std::count_if(requests.begin(), requests.end(), [](const FakeHttpServer::Request &r) {
            return r.path() == "/api/pax/pay";
        }));
    }

    void verifyNoCardholderDataLogged()
    {
        for (const QString &line : pos.logs()) {
            for (const QString &secret : kCardholderData)
                QVERIFY2(!line.contains(secret), qPrintable(line));
        }
    }

private slots:
    void init()
    {
        QVERIFY(pos.start(140));
        SpUtil::putString(SettingsKeys::printerId, QStringLiteral("P1"));
        SpUtil::putString(SettingsKeys::printerName, QStringLiteral("Receipt"));
        // The print service answers, but its printer is off: the receipt is asked for and nothing is
        // printed (printing itself is the print service's own test).
        pos.payments->on("POST", "/api/printv2/order/image", Reply::text("printer offline", 503));
    }

    void cleanup()
    {
        pos.stop();
    }

    // ---- amounts -------------------------------------------------------------------------------

    void discountOrCharge_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("amount");
        QTest::addColumn<double>("surcharge");
        QTest::addColumn<double>("discount");
        QTest::addColumn<QStringList>("logs");
        QTest::addColumn<double>("paid"); // on the order already

        QTest::newRow("card surcharge of 3 % of the total")
            << QByteArray(R"({"tipsSetting":{"paymentAdjustmentType":0,"ccSurchargeFlag":0,"ccSurchargeValue":3}})")
            << "Credit Card Surcharge (3.0%)" << 0.65 << 0.65 << 0.0 << QStringList{} << 0.0;
        // The card pays what is left: a part paid carries no surcharge.
        QTest::newRow("card surcharge of 3 % of what is left")
            << QByteArray(R"({"tipsSetting":{"paymentAdjustmentType":0,"ccSurchargeFlag":0,"ccSurchargeValue":3}})")
            << "Credit Card Surcharge (3.0%)" << 0.35 << 0.35 << 0.0 << QStringList{} << 10.0;
        QTest::newRow("cash discount of 2.5 % of the subtotal, part paid")
            << QByteArray(R"({"tipsSetting":{"paymentAdjustmentType":1,"cashDiscountFlag":0,"cashDiscountValue":2.5}})")
            << "Cash Discount (2.5%)" << 0.5 << 0.0 << 0.5 << QStringList{} << 10.0;
        QTest::newRow("fixed card surcharge")
            << QByteArray(R"({"tipsSetting":{"paymentAdjustmentType":0,"ccSurchargeFlag":1,"ccSurchargeValue":0.5}})")
            << "Credit Card Surcharge" << 0.5 << 0.5 << 0.0 << QStringList{} << 0.0;
        QTest::newRow("cash discount of 2.5 % of the subtotal")
            << QByteArray(R"({"tipsSetting":{"paymentAdjustmentType":1,"cashDiscountFlag":0,"cashDiscountValue":2.5}})")
            << "Cash Discount (2.5%)" << 0.5 << 0.0 << 0.5 << QStringList{} << 0.0;
        QTest::newRow("fixed cash discount, flag absent")
            << QByteArray(R"({"tipsSetting":{"paymentAdjustmentType":1,"cashDiscountValue":1.5}})") << "Cash Discount"
            << 1.5 << 0.0 << 1.5 << QStringList{} << 0.0;
        QTest::newRow("no adjustment") << QByteArray(R"({"tipsSetting":{"paymentAdjustmentType":2}})") << "" << 0.0
                                       << 0.0 << 0.0 << QStringList{} << 0.0;
        QTest::newRow("no adjustment type") << QByteArray(R"({"tipsSetting":{"ccSurchargeValue":3}})") << "" << 0.0
                                            << 0.0 << 0.0 << QStringList{} << 0.0;
        QTest::newRow("no tips setting") << QByteArray("{}") << "" << 0.0 << 0.0 << 0.0 << QStringList{} << 0.0;
        QTest::newRow("surcharge without its value")
            << QByteArray(R"({"tipsSetting":{"paymentAdjustmentType":0,"ccSurchargeFlag":0}})") << "" << 0.0 << 0.0
            << 0.0 << QStringList{"error: payment adjustment -- Credit Card Surcharge without a value"} << 0.0;
    }

    void discountOrCharge()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, name);
        QFETCH(double, amount);
        QFETCH(double, surcharge);
        QFETCH(double, discount);
        QFETCH(QStringList, logs);
        QFETCH(double, paid);
        rec::Json json = order("open");
        json["totalAmount"] = 21.5;
        if (paid > 0) {
            json["paidAmount"] = paid;
            json["balanceAmount"] = 21.5 - paid;
            json["paymentList"] = rec::parse(R"([{"paymentType":"Cash","paidAmount":10.0}])");
        }
        holdOrder(json);
        useTipsSetting(data.constData());
        // Amounts left over from an earlier order do not survive.
        provider.setCcSurchargeAmount(9);
        provider.setCashDiscountAmount(9);

        const TakingOrderProvider::Adjustment adjustment = provider.discountOrCharge();

        QCOMPARE(adjustment.name, name);
        QCOMPARE(adjustment.amount, amount);
        QCOMPARE(provider.ccSurchargeAmount(), surcharge);
        QCOMPARE(provider.cashDiscountAmount(), discount);
        QVERIFY(pos.flow().isEmpty());
        QCOMPARE(pos.waitForLogs(logs.size()), logs);
    }

    void amountDue_data()
    {
        QTest::addColumn<QString>("orderType");
        QTest::addColumn<double>("deposit");
        QTest::addColumn<double>("due");
        QTest::newRow("open order with a deposit: deposit less paid") << "open" << 10.0 << 6.0;
        QTest::newRow("open order without a deposit: balance") << "open" << 0.0 << 21.5;
        QTest::newRow("other order with a deposit: balance") << "to go" << 10.0 << 21.5;
    }

    void amountDue()
    {
        QFETCH(QString, orderType);
        QFETCH(double, deposit);
        QFETCH(double, due);
        rec::Json json = order("open");
        json["orderType"] = orderType.toStdString();
        json["depositAmount"] = deposit;
        json["paidAmount"] = 4.0;
        holdOrder(json);
        QCOMPARE(provider.amountDue(), due);
    }

    // A percentage tip is one amount everywhere: offered, stored and sent to the terminal.
    void tipChoiceAsTheOrderUsesIt()
    {
        holdOrder(order("open"));
        SettingsProvider::instance().tipsSetting =
            localApi::TipsSetting::fromJson(rec::parse(R"({"tipsThreshold":10,"isTipBeforeTax":false,"tip1Perc":15})"));
        const std::vector<TipSelection> choices = SettingsProvider::instance().getTipsSetting(provider.order());
        QCOMPARE(choices.size(), 1u);
        QCOMPARE(*choices[0].tip, 3.23); // 15 % of 21.50

        provider.setTip(choices[0]);
        QCOMPARE(SpUtil::getString(SettingsKeys::tip), QStringLiteral("3.23"));
        provider.setTip(TipSelection{std::nullopt, std::nullopt, -1});
        QCOMPARE(SpUtil::getString(SettingsKeys::tip), QStringLiteral("0.0"));

        provider.setTip(choices[0]);
        SpUtil::putString(SettingsKeys::ccTerminalType, QStringLiteral("pax"));
        pos.payments->on("POST", "/api/pax/pay", Reply::json(kApprovedSale));
        QVERIFY(QCoro::waitFor(provider.makeCreditCardPayment()).succeeded());
        QVERIFY(pos.payments->requests().last().bodyText().startsWith(QLatin1String(R"({"tip":3.23,"amount":21.5,)")));
        SettingsProvider::instance().reset();
    }

    // ---- cash ----------------------------------------------------------------------------------

    void makePaymentWithoutSomethingToPay_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("status");
        QTest::newRow("nothing due") << 0.0 << "open";
        QTest::newRow("already paid") << 21.5 << "paid";
        QTest::newRow("closed") << 21.5 << "closed";
        QTest::newRow("PAID") << 21.5 << "PAID";
    }

    void makePaymentWithoutSomethingToPay()
    {
        QFETCH(double, amount);
        QFETCH(QString, status);
        rec::Json json = order("open");
        json["orderStatus"] = status.toStdString();
        holdOrder(json);
        QVERIFY(!QCoro::waitFor(provider.makePayment(amount, true)));
        QVERIFY(pos.flow().isEmpty());
    }

    // Money moves only for what the POS server's order says is due when it moves: an order that
    // reads with nothing left to pay (paid meanwhile, by the staff or by a payment whose answer the
    // kiosk never had) halts the card sale and the cash hold before they ask anything.
    void moneyStepsHaltOnAnOrderWithNothingDue_data()
    {
        QTest::addColumn<bool>("card"); // else the cash hold
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<double>("balance");
        for (bool card : {true, false}) {
            const char *step = card ? "card sale" : "cash hold";
            QTest::addRow("%s, paid", step) << card << QByteArray("paid") << 0.0;
            QTest::addRow("%s, closed", step) << card << QByteArray("closed") << 0.0;
            QTest::addRow("%s, open with nothing left", step) << card << QByteArray("open") << 0.004;
        }
    }

    void moneyStepsHaltOnAnOrderWithNothingDue()
    {
        QFETCH(bool, card);
        QFETCH(QByteArray, status);
        QFETCH(double, balance);
        prepareCardSale();
        rec::Json paid = order("open");
        paid["orderStatus"] = status.toStdString();
        paid["paidAmount"] = 21.5;
        paid["balanceAmount"] = balance;
        paid["paymentList"] = rec::parse(R"([{"paymentType":"VISA","paymentTypeNote":"991","paidAmount":21.5}])");
        pos.orders->on("GET", readTarget(), orderReply(paid));

        QCOMPARE(moneyStep(card), std::optional(PaymentHalt::NothingDue));
        QCOMPARE(pos.flow(), QList<QByteArray>{read()});
        QCOMPARE(sales(), 0);
        QVERIFY(!provider.ccPaymentResponse());
        // The order read is the one the screens show now.
        QCOMPARE(provider.order().paidAmount, std::optional(21.5));
    }

    // Where an order stands and what is left to pay, by what the POS server says of it. Absent
    // amounts are written as -1.
    void orderStandingAndDue_data()
    {
        using OrderBalance::Standing;
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<double>("total");
        QTest::addColumn<double>("paid");
        QTest::addColumn<double>("payment"); // the amount of one in the payment list; -1: none
        QTest::addColumn<double>("balance");
        QTest::addColumn<Standing>("standing");
        QTest::addColumn<double>("due"); // -1: none
        QTest::addColumn<bool>("settled");
        QTest::addColumn<bool>("nothingToPay");

        QTest::newRow("open, nothing paid") << QByteArray("open") << 21.5 << 0.0 << -1.0 << 21.5 << Standing::Open << 21.5 << false << false;
        QTest::newRow("nothing paid, the balance held at 0")
            << QByteArray("open") << 21.5 << 0.0 << -1.0 << 0.0 << Standing::Open << 21.5 << false << false;
        QTest::newRow("nothing paid, no balance") << QByteArray("open") << 21.5 << 0.0 << -1.0 << -1.0 << Standing::Open << 21.5 << false << false;
        QTest::newRow("nothing paid, no total") << QByteArray("open") << -1.0 << 0.0 << -1.0 << 5.0 << Standing::Open << 5.0 << false << false;
        QTest::newRow("nothing paid, no amounts") << QByteArray("open") << -1.0 << -1.0 << -1.0 << -1.0 << Standing::Open << -1.0 << false << false;
        QTest::newRow("every line taken off") << QByteArray("open") << 0.0 << 0.0 << -1.0 << 0.0 << Standing::Open << 0.0 << false << true;
        QTest::newRow("part paid") << QByteArray("open") << 21.5 << 10.0 << 10.0 << 11.5 << Standing::Open << 11.5 << false << false;
        QTest::newRow("part paid, no balance") << QByteArray("open") << 21.5 << 10.0 << -1.0 << -1.0 << Standing::Open << 11.5 << false << false;
        QTest::newRow("paid in full, under a cent left")
            << QByteArray("open") << 21.5 << 21.5 << -1.0 << 0.004 << Standing::Open << 0.004 << true << false;
        QTest::newRow("a payment listed, nothing left")
            << QByteArray("open") << 21.5 << 0.0 << 10.0 << 0.0 << Standing::Open << 0.0 << true << false;
        QTest::newRow("paid") << QByteArray("paid") << 21.5 << 0.0 << -1.0 << 21.5 << Standing::Paid << 0.0 << true << false;
        QTest::newRow("closed") << QByteArray("closed") << 21.5 << 0.0 << -1.0 << 21.5 << Standing::Paid << 0.0 << true << false;
        QTest::newRow("PAID") << QByteArray("PAID") << 21.5 << 0.0 << -1.0 << 21.5 << Standing::Paid << 0.0 << true << false;
        QTest::newRow("Closed") << QByteArray("Closed") << 21.5 << 0.0 << -1.0 << 21.5 << Standing::Paid << 0.0 << true << false;
        // A payment of nothing is none: the order owes its total, whatever its balance says.
        QTest::newRow("a payment of nothing listed, the balance held at 0")
            << QByteArray("open") << 21.5 << 0.0 << 0.0 << 0.0 << Standing::Open << 21.5 << false << false;
        QTest::newRow("paid under a cent, the balance held at 0")
            << QByteArray("open") << 21.5 << 0.004 << -1.0 << 0.0 << Standing::Open << 21.5 << false << false;
        for (const char *gone : {"void", "VOID", "Voided", "cancelled", "CANCELED", "deleted"}) {
            QTest::addRow("%s", gone) << QByteArray(gone) << 21.5 << 0.0 << -1.0 << 21.5 << Standing::Void << 21.5 << false << false;
        }
        // A status the kiosk does not know is an order still to pay.
        QTest::newRow("held") << QByteArray("held") << 21.5 << 0.0 << -1.0 << 0.0 << Standing::Open << 21.5 << false << false;
        QTest::newRow("void in a longer word") << QByteArray("voidable") << 21.5 << 0.0 << -1.0 << 21.5 << Standing::Open << 21.5 << false << false;
    }

    void orderStandingAndDue()
    {
        QFETCH(QByteArray, status);
        QFETCH(double, total);
        QFETCH(double, paid);
        QFETCH(double, payment);
        QFETCH(double, balance);
        QFETCH(OrderBalance::Standing, standing);
        QFETCH(double, due);
        QFETCH(bool, settled);
        QFETCH(bool, nothingToPay);
        rec::Json json = order("open");
        json["orderStatus"] = status.toStdString();
        const auto amount = [&](const char *key, double value) {
            if (value < 0)
                json.erase(key);
            else
                json[key] = value;
        };
        amount("totalAmount", total);
        amount("paidAmount", paid);
        amount("balanceAmount", balance);
        if (payment >= 0)
            json["paymentList"] = rec::Json::array({rec::Json{{"paymentType", "Cash"}, {"paidAmount", payment}}});
        const orderApiV2::Order read = orderApiV2::Order::fromJson(json);

        QCOMPARE(OrderBalance::standing(read), standing);
        QCOMPARE(OrderBalance::due(read), due < 0 ? std::nullopt : std::optional(due));
        QCOMPARE(OrderBalance::settled(read), settled);
        QCOMPARE(OrderBalance::nothingToPay(read), nothingToPay);
    }

    // Money moves only for an order that still stands: one the staff voided or cancelled on the POS
    // server (its balance as it was) halts the card sale and the cash hold before they ask
    // anything, and the kiosk logs why. A status it does not know lets the sale go.
    void moneyStepsHaltOnAVoidedOrder_data()
    {
        QTest::addColumn<bool>("card"); // else the cash hold
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<bool>("halted");
        for (bool card : {true, false}) {
            const char *step = card ? "card sale" : "cash hold";
            for (const char *gone : {"void", "Voided", "CANCELLED", "canceled", "deleted"})
                QTest::addRow("%s, %s", step, gone) << card << QByteArray(gone) << true;
        }
        QTest::newRow("card sale, a status not known") << true << QByteArray("pending") << false;
    }

    void moneyStepsHaltOnAVoidedOrder()
    {
        QFETCH(bool, card);
        QFETCH(QByteArray, status);
        QFETCH(bool, halted);
        rec::Json gone = order("open");
        gone["orderStatus"] = status.toStdString();
        // A status not known is held as the guest saw it: only a change of it would stop the sale.
        prepareCardSale(halted ? order("open") : gone);
        pos.orders->on("GET", readTarget(), orderReply(gone));

        const std::optional<PaymentHalt> halt = moneyStep(card);
        if (!halted) {
            QCOMPARE(halt, std::optional(PaymentHalt::None));
            QCOMPARE(sales(), 1);
            return;
        }
        QCOMPARE(halt, std::optional(PaymentHalt::OrderVoided));
        QCOMPARE(pos.flow(), QList<QByteArray>{read()});
        QCOMPARE(sales(), 0);
        const QString prefix = card ? u"credit card payment -- "_s : u"cash payment -- "_s;
        const QString line = u"error: "_s + prefix + u"not started: the order is no longer open (status \""_s
                             + QString::fromLatin1(status) + u"\")"_s;
        QVERIFY(pos.waitForLog(line));
    }

    // An order with nothing paid owes its total, whatever its balance says (a POS server may fill
    // the balance in only once a payment comes): the card asks it, with the surcharge. One with
    // nothing on it is not asked at all, and is not taken for one paid already.
    void cardSaleOfAnOrderWithNothingPaid_data()
    {
        QTest::addColumn<double>("total");
        QTest::addColumn<double>("balance");
        QTest::addColumn<PaymentHalt>("halt");
        QTest::addColumn<int>("sales");
        QTest::newRow("the balance filled in") << 21.5 << 21.5 << PaymentHalt::None << 1;
        QTest::newRow("the balance held at 0") << 21.5 << 0.0 << PaymentHalt::None << 1;
        QTest::newRow("every line taken off") << 0.0 << 0.0 << PaymentHalt::NothingToPay << 0;
    }

    void cardSaleOfAnOrderWithNothingPaid()
    {
        QFETCH(double, total);
        QFETCH(double, balance);
        QFETCH(PaymentHalt, halt);
        QFETCH(int, sales);
        rec::Json held = order("open");
        held["totalAmount"] = total;
        held["balanceAmount"] = balance;
        prepareCardSale(held);
        pos.payments->on("POST", "/api/pax/pay", Reply::json(kApprovedSale));

        const PaymentProcessResult result = QCoro::waitFor(provider.makeCreditCardPayment());

        QCOMPARE(result.halt, halt);
        QCOMPARE(this->sales(), sales);
        if (sales) {
            QVERIFY(pos.payments->requests().first().bodyText().startsWith(u"{\"tip\":3.23,\"amount\":22.0,"_s));
        } else {
            const QString line = u"error: credit card payment -- not started: the order has nothing on it to pay"_s;
            QVERIFY(pos.waitForLog(line));
        }
    }

    // A payment the POS server's order already holds is not asked for again: the card pays what is
    // left, with the tip and the surcharge on top as ever.
    void cardSaleAsksWhatIsLeftToPay()
    {
        rec::Json partly = order("open");
        partly["paidAmount"] = 10.0;
        partly["balanceAmount"] = 11.5;
        partly["paymentList"] = rec::parse(R"([{"paymentType":"Cash","paidAmount":10.0}])");
        prepareCardSale(partly);
        pos.payments->on("POST", "/api/pax/pay", Reply::json(kApprovedSale));

        QVERIFY(QCoro::waitFor(provider.makeCreditCardPayment()).succeeded());

        QCOMPARE(pos.payments->requests().first().bodyText(),
                 QStringLiteral(R"({"tip":3.23,"amount":12.0,"terminalIP":"10.0.0.9",)"
                                R"("terminalPort":"10009","eCRRefNum":"0123456789ABCDEF"})"));
    }

    void cashChain_data()
    {
        QTest::addColumn<bool>("toKitchen");
        QTest::addColumn<QString>("orderType");
        QTest::addColumn<QList<QByteArray>>("flow");
        QTest::addColumn<QStringList>("logs");

        const QByteArray id = kOrderId.toUtf8();
        QTest::newRow("kitchen first")
            << true << "to go"
            << QList<QByteArray>{read(), "GET /api/Order/lock/" + id, "POST /api/Details/send/all?include_packer=true",
                                 "GET /api/Order/hold", "GET /api/Order/" + id, "GET /api/Order/unlock"}
            << QStringList{"info: #17 send to kitchen success", "info: #17 sending to kitchen"};
        QTest::newRow("dine-in order to the kitchen without the packer")
            << true << "dine in"
            << QList<QByteArray>{read(), "GET /api/Order/lock/" + id, "POST /api/Details/send/all?include_packer=false",
                                 "GET /api/Order/hold", "GET /api/Order/" + id, "GET /api/Order/unlock"}
            << QStringList{"info: #17 send to kitchen success", "info: #17 sending to kitchen"};
        QTest::newRow("no kitchen") << false << "to go"
                                    << QList<QByteArray>{read(), "GET /api/Order/hold", "GET /api/Order/" + id,
                                                         "GET /api/Order/unlock"}
                                    << QStringList{};
    }

    void cashChain()
    {
        QFETCH(bool, toKitchen);
        QFETCH(QString, orderType);
        QFETCH(QList<QByteArray>, flow);
        QFETCH(QStringList, logs);
        rec::Json json = order("open");
        json["orderType"] = orderType.toStdString();
        holdOrder(json);
        rec::Json held = order("open");
        held["orderStatus"] = "hold";
        // Read as shown before the hold, then held.
        pos.orders->enqueue("GET", readTarget(), orderReply(json));
        pos.orders->on("GET", "/api/Order/lock/" + kOrderId.toUtf8(), Reply::json(R"({"id":"0123456789ABCDEF-7"})"));
        pos.orders->on("POST", "/api/Details/send/all", Reply::empty(200));
        pos.orders->on("GET", "/api/Order/hold", Reply::empty(200));
        pos.orders->on("GET", "/api/Order/" + kOrderId.toUtf8(), orderReply(held));
        pos.orders->on("GET", "/api/Order/unlock", Reply::empty(204));
        QSignalSpy changed(&provider, &TakingOrderProvider::changed);

        QVERIFY(QCoro::waitFor(provider.makePayment(21.5, toKitchen)));

        QTRY_COMPARE_WITH_TIMEOUT(pos.flow().size(), flow.size(), kPatienceMs); // the unlock is not awaited
        QCOMPARE(pos.flow(), flow);
        QVERIFY(!pos.last("/api/Order/" + kOrderId.toUtf8())->header("pos_id"));
        logs << "info: read back order -- the order is as shown";
        QCOMPARE(provider.order().orderStatus, std::optional<QString>(QStringLiteral("hold")));
        QCOMPARE(changed.count(), 1);
        // The reloaded order's receipt.
        QTRY_COMPARE_WITH_TIMEOUT(pos.payments->requests().size(), 1, kPatienceMs);
        QCOMPARE(pos.payments->requests().first().target, QByteArray("/api/printv2/order/image?printer=P1"));
        logs << "error: print order receipt API -- printer offline";
        QCOMPARE(pos.waitForLogs(logs.size()), sorted(logs));
    }

    void cashChainRefusedOrFailedHold_data()
    {
        QTest::addColumn<bool>("serverDown");
        QTest::addColumn<QString>("log");
        QTest::newRow("refused") << false << "error: cash payment api response error -- order is being paid";
        QTest::newRow("no answer") << true << "error: cash payment exception error -- no reply within 30 seconds";
    }

    void cashChainRefusedOrFailedHold()
    {
        QFETCH(bool, serverDown);
        QFETCH(QString, log);
        ManualClock clock;
        holdOrder(order("open"));
        pos.orders->on("GET", "/api/Order/hold",
                       serverDown ? Reply{.noAnswer = true} : Reply::text("order is being paid", 409));
        bool answer = true;
        bool done = false;
        const auto run = [&]() -> QCoro::Task<> {
            answer = co_await provider.makeCashPayment(false);
            done = true;
        };
        auto task = run();
        QTRY_VERIFY_WITH_TIMEOUT(pos.flow().contains("GET /api/Order/hold"), kPatienceMs);
        if (serverDown)
            clock.advance(std::chrono::seconds(30));
        QTRY_VERIFY_WITH_TIMEOUT(done, kPatienceMs);
        QVERIFY(!answer);
        QCOMPARE(pos.flow(), (QList<QByteArray>{read(), "GET /api/Order/hold"}));
        QCOMPARE(pos.waitForLogs(2), sorted({log, "info: read back order -- the order is as shown"}));
        QCOMPARE(pos.payments->requests().size(), 0);
    }

    void cashPaymentStandsWhenTheReloadFails()
    {
        holdOrder(order("open"));
        pos.orders->on("GET", "/api/Order/hold", Reply::empty(200));
        pos.orders->enqueue("GET", readTarget(), orderReply(order("open")));
        pos.orders->on("GET", readTarget(), Reply::text("gone", 404));
        pos.orders->on("GET", "/api/Order/unlock", Reply::empty(200));
        QVERIFY(QCoro::waitFor(provider.makeCashPayment(false)));
        QTRY_COMPARE_WITH_TIMEOUT(pos.flow().size(), 4, kPatienceMs);
        QCOMPARE(pos.flow().last(), QByteArray("GET /api/Order/unlock"));
        QCOMPARE(pos.payments->requests().size(), 0); // nothing printed
        QCOMPARE(provider.order().orderStatus, std::optional<QString>(QStringLiteral("open")));
    }

    void kitchenFailuresAreOnlyLogged_data()
    {
        QTest::addColumn<int>("lockStatus");
        QTest::addColumn<int>("kitchenStatus");
        QTest::addColumn<QStringList>("logs");
        QTest::newRow("kitchen refused")
            << 200 << 500
            << QStringList{"error: #17 send kitchen api response failed: printer jam", "info: #17 sending to kitchen"};
        QTest::newRow("lock refused: the kitchen still goes")
            << 409 << 200
            << QStringList{"error: lock order -- printer jam", "info: #17 send to kitchen success",
                           "info: #17 sending to kitchen"};
        // The kitchen call names no order: it would send the other one.
        QTest::newRow("the lock answers another order: nothing goes to the kitchen")
            << 299 << 200
            << QStringList{"error: #17 not sent to kitchen: the lock of order 0123456789ABCDEF-7 answered order 99"};
    }

    void kitchenFailuresAreOnlyLogged()
    {
        QFETCH(int, lockStatus);
        QFETCH(int, kitchenStatus);
        QFETCH(QStringList, logs);
        holdOrder(order("open"));
        pos.orders->on("GET", "/api/Order/lock/" + kOrderId.toUtf8(),
                       lockStatus == 200   ? Reply::json(R"({"id":"0123456789ABCDEF-7"})")
                       : lockStatus == 299 ? Reply::json(R"({"id":"99"})")
                                           : Reply::text("printer jam", lockStatus));
        pos.orders->on("POST", "/api/Details/send/all", Reply::text("printer jam", kitchenStatus));
        QCoro::waitFor(TakingOrderProvider::sendToKitchen(provider.order()));
        QCOMPARE(pos.flow().size(), lockStatus == 299 ? 1 : 2);
        QCOMPARE(pos.waitForLogs(logs.size()), logs);
    }

    // ---- what a log line may show of a card ----------------------------------------------------

    // What a log line shows of a reply: named fields only, each a number or one word.
    void reconcilableFields_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("logged");
        QTest::newRow("a name written bare in the terminal's message")
            << R"({"message":"APPROVED JOHN Q PUBLIC","statusID":5,"authCode":"A1B2C3"})" << R"({"statusID":5,"authCode":"A1B2C3"})";
        QTest::newRow("free text under any other key")
            << R"({"resultTxt":"OK","hostText":"ANN LEE","additionalInfo":"cvv=123","amount":2.5})" << R"({"amount":2.5})";
        QTest::newRow("a named field holding a sentence")
            << R"({"status":"APPROVED JOHN Q PUBLIC","cardType":"VISA"})" << R"({"cardType":"VISA"})";
        QTest::newRow("a named field holding a word of more than 40 characters")
            << R"({"refNum":"ANNLEEANNLEEANNLEEANNLEEANNLEEANNLEEANNLE","transactionNum":"884"})" << R"({"transactionNum":"884"})";
        QTest::newRow("name, expiry and signature left out, the number cut to four digits")
            << R"({"statusID":5,"nameOnCard":"ANN LEE","expDate":"0927","signature":"iVBO","cardNum":"4111 1111 1111 1234"})"
            << R"({"statusID":5,"cardNum":"1234"})";
        QTest::newRow("an already masked number") << R"({"cardNum":"XXXXXXXXXXXX1234"})" << R"({"cardNum":"1234"})";
        QTest::newRow("a number as a number") << R"({"cardNum":4111111111111234})" << R"({"cardNum":"1234"})";
        QTest::newRow("keys in other spellings") << R"({"CardNum":"4111111111111234","NameOnCard":"ANN LEE","StatusID":5})"
                                                 << R"({"CardNum":"1234","StatusID":5})";
        QTest::newRow("nested values left out") << R"({"order":{"payments":[{"nameOnCard":"ANN LEE"}]},"amount":[1],"tip":1.5})"
                                                << R"({"tip":1.5})";
        QTest::newRow("no card number") << R"({"cardNum":null,"ecrRefNum":"0123"})" << R"({"cardNum":null,"ecrRefNum":"0123"})";
        QTest::newRow("the statuses the terminal sends")
            << R"({"status":"Approved","resultCode":"000000"})" << R"({"status":"Approved","resultCode":"000000"})";
        QTest::newRow("a status word in other spellings")
            << R"({"status":"PARTIAL_APPROVED","Status":"declined"})" << R"({"status":"PARTIAL_APPROVED","Status":"declined"})";
        QTest::newRow("a status the terminal does not send") << R"({"status":"PUBLIC","statusID":2})" << R"({"statusID":2})";
        QTest::newRow("a code of letters alone")
            << R"({"resultCode":"JOHNQPUBLIC","authCode":"A1B2C3"})" << R"({"authCode":"A1B2C3"})";
        QTest::newRow("references with separators")
            << R"({"ecrRefNum":"e8da1234-5678-47","refNum":"A.1"})" << R"({"ecrRefNum":"e8da1234-5678-47","refNum":"A.1"})";
        QTest::newRow("amounts as text") << R"({"amount":"12.50","tip":"PUBLIC","saleAmount":"12.5.0"})"
                                         << R"({"amount":"12.50"})";
        QTest::newRow("a time as text") << R"({"transactionTime":"2024-03-01T12:00:05Z"})"
                                        << R"({"transactionTime":"2024-03-01T12:00:05Z"})";
        QTest::newRow("an address and a port that are none")
            << R"({"terminalIP":"PUBLIC","terminalPort":"JOHN","cardType":"PUBLIC"})" << "{}";
        QTest::newRow("a value on a second line") << "{\"statusID\":\"5\\nJOHN\"}" << "{}";
        QTest::newRow("a list") << R"([{"message":"ANN LEE","statusID":5}])" << "{}";
        QTest::newRow("text that is not JSON") << "APPROVED ANN LEE" << "{}";
    }

    // A card holder's name in any field a log line may show, as a card's track writes it
    // (SURNAME/GIVEN) or otherwise, with blanks or none: no field keeps it.
    void aNameInAnyFieldIsLeftOut_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("track form") << "PUBLIC/JOHN";
        QTest::newRow("track form with a blank") << "PUBLIC/JOHN Q";
        QTest::newRow("one word") << "JOHNQPUBLIC";
        QTest::newRow("with blanks") << "JOHN Q PUBLIC";
        QTest::newRow("a given name alone") << "JOHN";
    }
    void aNameInAnyFieldIsLeftOut()
    {
        QFETCH(QString, name);
        rec::Json reply = rec::Json::object();
        for (const char *field : {"status", "statusID", "code", "resultCode", "transactionType", "transactionTime",
                                  "authCode", "ecrRefNum", "eCRRefNum", "transactionNum", "refNum", "totalAmount",
                                  "tipAmount", "taxAmount", "saleAmount", "amount", "tip", "cardType", "cardNum",
                                  "terminalIP", "terminalPort"})
            reply[field] = name.toStdString();
        QCOMPARE(QString::fromStdString(rec::dump(CardholderData::reconcilable(reply))), QStringLiteral("{}"));
    }

    // A line that names a field itself (the sale not recorded, a kept sale) shows its value by the
    // same rule.
    void oneFieldShownByItsValue_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<std::optional<QString>>("value");
        QTest::addColumn<QString>("shown");
        QTest::newRow("an approval code") << "authCode" << std::optional<QString>(u"A1B2C3"_s) << "A1B2C3";
        QTest::newRow("a name as the approval code") << "authCode" << std::optional<QString>(u"PUBLIC/JOHN"_s) << "****";
        QTest::newRow("a reference") << "ecrRefNum" << std::optional<QString>(u"0123456789ABCDEF"_s) << "0123456789ABCDEF";
        QTest::newRow("a name as the reference") << "ecrRefNum" << std::optional<QString>(u"JOHN Q PUBLIC"_s) << "****";
        QTest::newRow("no reference") << "ecrRefNum" << std::optional<QString>() << "";
    }
    void oneFieldShownByItsValue()
    {
        QFETCH(QString, field);
        QFETCH(std::optional<QString>, value);
        QFETCH(QString, shown);
        QCOMPARE(CardholderData::shown(field.toLatin1().constData(), value), shown);
    }

    void reconcilableFields()
    {
        QFETCH(QString, reply);
        QFETCH(QString, logged);
        rec::Json value;
        if (!rec::tryParse(reply.toStdString(), value))
            value = reply.toStdString();
        QCOMPARE(QString::fromStdString(rec::dump(CardholderData::reconcilable(value))), logged);
    }

    // ---- card sale -----------------------------------------------------------------------------

    void cardSale()
    {
        prepareCardSale();
        pos.payments->on("POST", "/api/pax/pay", Reply::json(kApprovedSale));

        const PaymentProcessResult result = QCoro::waitFor(provider.makeCreditCardPayment());

        QCOMPARE(result.success, std::optional(true));
        QVERIFY(!result.message);
        QCOMPARE(pos.payments->requests().size(), 1);
        const auto &sale = pos.payments->requests().first();
        QCOMPARE(sale.method + ' ' + sale.target, QByteArray("POST /api/pax/pay"));
        QCOMPARE(sale.bodyText(), QStringLiteral(R"({"tip":3.23,"amount":22.0,"terminalIP":"10.0.0.9",)"
                                                 R"("terminalPort":"10009","eCRRefNum":"0123456789ABCDEF"})"));
        QCOMPARE(*sale.header("Content-Type"), QByteArray("application/json"));
        // The order was read before the sale.
        QCOMPARE(pos.flow(), QList<QByteArray>{read()});
        QCOMPARE(provider.ccPaymentResponse()->authCode, std::optional<QString>(QStringLiteral("A1B2C3")));
        QCOMPARE(pos.waitForLogs(4),
                 (QStringList{"info: credit card payment go through, go to signature page",
                              "info: payment API response: " + QString::fromLatin1(kApprovedSaleLogged),
                              "info: payment API: " + sale.bodyText(), "info: read back order -- the order is as shown"}));
        verifyNoCardholderDataLogged();
    }

    void cardSaleTerminalPort_data()
    {
        QTest::addColumn<QString>("terminalType");
        QTest::addColumn<QString>("saleTarget");
        QTest::addColumn<QString>("salePort");
        QTest::addColumn<QString>("recordPort");
        QTest::newRow("pax") << "pax" << "/api/pax/pay" << "10009" << "10009";
        // The sale compares the type exactly, the record in lower case.
        QTest::newRow("PAX in capitals") << "PAX" << "/api/PAX/pay" << "8443" << "10009";
        QTest::newRow("another terminal") << "dejavoo" << "/api/dejavoo/pay" << "8443" << "8443";
    }

    void cardSaleTerminalPort()
    {
        QFETCH(QString, terminalType);
        QFETCH(QString, saleTarget);
        QFETCH(QString, salePort);
        QFETCH(QString, recordPort);
        prepareCardSale();
        SpUtil::putString(SettingsKeys::ccTerminalType, terminalType);
        pos.payments->on("POST", saleTarget.toUtf8(), Reply::json(kApprovedSale));
        recordCardSales();

        QVERIFY(QCoro::waitFor(provider.makeCreditCardPayment()).succeeded());
        QCoro::waitFor(provider.completeCreditCardPayment(QString()));

        const rec::Json sale = rec::parse(pos.payments->requests().first().body.toStdString());
        QCOMPARE(QString::fromStdString(sale["terminalPort"].get<std::string>()), salePort);
        const rec::Json record = rec::parse(pos.last("/v2/Payment/credit-card")->body.toStdString());
        QCOMPARE(QString::fromStdString(record["terminalPort"].get<std::string>()), recordPort);
        QCOMPARE(QString::fromStdString(record["creditTerminalType"].get<std::string>()), terminalType.toLower());
        QTRY_COMPARE_WITH_TIMEOUT(pos.count("/api/Order/unlock"), 1, kPatienceMs);
    }

    void cardSaleWithAnotherStatusStillGoesOn()
    {
        prepareCardSale();
        rec::Json reply = rec::parse(kApprovedSale);
        reply["statusID"] = 2;
        pos.payments->on("POST", "/api/pax/pay", orderReply(reply));
        QVERIFY(QCoro::waitFor(provider.makeCreditCardPayment()).succeeded());
        QVERIFY(pos.waitForLog("info: credit card payment got duplcate transaction, go to signature page"));
        QVERIFY(pos.waitForLog("info: " + QString::fromLatin1(kApprovedSaleLogged).replace("\"statusID\":5", "\"statusID\":2")));
        verifyNoCardholderDataLogged();
    }

    void cardSaleFailures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("log");
        QTest::addColumn<bool>("unknown"); // the card may have been charged
        // The service's own fixed refusals are logged as they are; any other text of a refusal is the
        // terminal's and stays out.
        QTest::newRow("cancelled on the terminal")
            << 400 << QByteArray(R"({"message":"ABORTED"})") << "ccProcessing.ccCancelled"
            << R"(error: payment API exception 0123456789ABCDEF : status 400 {"message":"ABORTED"})" << false;
        QTest::newRow("cancelled by the guest")
            << 400 << QByteArray(R"({"message":"Canceled"})") << "ccProcessing.ccCancelled"
            << R"(error: payment API exception 0123456789ABCDEF : status 400 {"message":"Canceled"})" << false;
        QTest::newRow("terminal unreachable")
            << 400 << QByteArray(R"({"message":"POSLINK COMMUNICATION ERROR: CONNECT ERROR"})") << "ccProcessing.cantReach"
            << R"(error: payment API exception 0123456789ABCDEF : status 400 {"message":"POSLINK COMMUNICATION ERROR: CONNECT ERROR"})"
            << false;
        // A server error may come after the terminal approved: no refusal, whatever it says.
        QTest::newRow("cancelled, but a server error")
            << 500 << QByteArray(R"({"message":"Canceled"})") << "ccProcessing.somthingWrong"
            << R"(error: payment API exception 0123456789ABCDEF : status 500 {"message":"Canceled"})" << true;
        // A redirection (with or without a place to go) or an interim status may come after the
        // terminal approved, as a server error may.
        QTest::newRow("cancelled, but a redirection")
            << 302 << QByteArray(R"({"message":"Canceled"})") << "ccProcessing.somthingWrong"
            << R"(error: payment API exception 0123456789ABCDEF : status 302 {"message":"Canceled"})" << true;
        QTest::newRow("a redirection of the sale")
            << 307 << QByteArray(R"({"status":"Approved"})") << "ccProcessing.somthingWrong"
            << R"(error: payment API exception 0123456789ABCDEF : status 307 {"status":"Approved"})" << true;
        QTest::newRow("a refusal that echoes the card")
            << 400 << QByteArray(R"({"message":"DECLINED","cardNum":"4111111111111234","nameOnCard":"ANN LEE","statusID":2})")
            << "ccProcessing.somthingWrong" << R"(error: payment API exception 0123456789ABCDEF : status 400 {"cardNum":"1234","statusID":2})"
            << false;
        QTest::newRow("a decline naming the card holder in its status and code")
            << 400 << QByteArray(R"({"status":"PUBLIC/JOHN","resultCode":"JOHNQPUBLIC","message":"DECLINED"})")
            << "ccProcessing.somthingWrong" << "error: payment API exception 0123456789ABCDEF : status 400" << false;
        QTest::newRow("a decline with its status and code")
            << 400 << QByteArray(R"({"status":"Declined","resultCode":"000100","message":"DECLINED JOHN Q PUBLIC"})")
            << "ccProcessing.somthingWrong"
            << R"(error: payment API exception 0123456789ABCDEF : status 400 {"status":"Declined","resultCode":"000100"})" << false;
        QTest::newRow("a refusal naming the card holder bare")
            << 400 << QByteArray(R"({"message":"DECLINED JOHN Q PUBLIC","resultTxt":"JOHN Q PUBLIC"})") << "ccProcessing.somthingWrong"
            << "error: payment API exception 0123456789ABCDEF : status 400" << false;
        QTest::newRow("a refusal in free text")
            << 400
            << QByteArray(R"({"message":"DECLINED exp 12/29 holder JANE SECRETPERSON","hostText":"JANE SECRETPERSON 1229"})")
            << "ccProcessing.somthingWrong" << "error: payment API exception 0123456789ABCDEF : status 400" << false;
        // Accepted, and answered with something that is no terminal reply: the sale may have gone
        // through.
        QTest::newRow("a reply that is not an object")
            << 200 << QByteArray("[1]") << "ccProcessing.somthingWrong"
            << "error: payment API exception 0123456789ABCDEF : expected object, got array" << true;
        QTest::newRow("an HTML error page that echoes the card")
            << 502 << QByteArray("<html><body>Card 4111111111111234 of JOHN Q PUBLIC refused</body></html>")
            << "ccProcessing.somthingWrong" << "error: payment API exception 0123456789ABCDEF : status 502" << true;
        QTest::newRow("a text page with the card in groups")
            << 500 << QByteArray("card 4111 1111 1111 1234 expired") << "ccProcessing.somthingWrong"
            << "error: payment API exception 0123456789ABCDEF : status 500" << true;
        QTest::newRow("a refusal of the request itself, not a 400")
            << 422 << QByteArray(R"({"message":"amount missing"})") << "ccProcessing.somthingWrong"
            << "error: payment API exception 0123456789ABCDEF : status 422" << false;
    }

    // What a payment log line keeps of a run of digits, track data, a CVV, an expiry date or a name.
    void cardholderDataMaskedInLogText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("logged");
        QTest::newRow("a card number") << "4111111111111234" << "****1234";
        QTest::newRow("12 digits, the shortest") << "123456789012" << "****9012";
        QTest::newRow("19 digits, the longest") << "1234567890123456789" << "****6789";
        QTest::newRow("11 digits stay") << "12345678901" << "12345678901";
        QTest::newRow("20 digits stay") << "12345678901234567890" << "12345678901234567890";
        QTest::newRow("inside an HTML page") << "<p>card 4111111111111234 declined</p>" << "<p>card ****1234 declined</p>";
        QTest::newRow("inside JSON text") << R"({"pan":"5500000000000004","amount":12.5})"
                                          << R"({"pan":"****0004","amount":12.5})";
        QTest::newRow("glued to letters") << "PAN4111111111111234X" << "PAN****1234X";
        QTest::newRow("groups of four, blanks") << "4111 1111 1111 1234" << "****1234";
        QTest::newRow("groups of four, dashes") << "4111-1111-1111-1234" << "****1234";
        QTest::newRow("a fifteen-digit card in groups") << "3782 8224 6310 005" << "****0005";
        QTest::newRow("two numbers") << "a 4111111111111234 b 5500000000000004" << "a ****1234 b ****0004";
        QTest::newRow("a date and time stays") << "2024-03-01 12:00:05" << "2024-03-01 12:00:05";
        QTest::newRow("a phone number stays") << "555-123-4567" << "555-123-4567";
        // An order's id whose groups hold twelve digits in a row (the dashes would join them).
        QTest::newRow("an id stays") << "order e8da1234-5678-4798-a867-c811f00e487a, paid"
                                     << "order e8da1234-5678-4798-a867-c811f00e487a, paid";
        QTest::newRow("an id of capitals stays") << "E8DA1234-5678-4798-A867-123456789012"
                                                 << "E8DA1234-5678-4798-A867-123456789012";
        QTest::newRow("a card next to an id") << "e8da1234-5678-4798-a867-c811f00e487a 4111111111111234"
                                              << "e8da1234-5678-4798-a867-c811f00e487a ****1234";
        QTest::newRow("an amount stays") << "total 1234.50" << "total 1234.50";
        QTest::newRow("no digits") << "ABORTED" << "ABORTED";
        QTest::newRow("track 2") << "read ;4111111111111234=29091010000012345? ok" << "read ****1234 ok";
        QTest::newRow("a track 2 fragment") << "4111111111111234=2909101" << "****1234";
        QTest::newRow("track 1") << "%B4111111111111234^SECRETPERSON/JANE^2909101000000?" << "****1234";
        QTest::newRow("a CVV") << "cvv=123" << "cvv=***";
        QTest::newRow("a CVV2 in JSON text") << R"({"CVV2":"1234"})" << R"({"CVV2":"***"})";
        QTest::newRow("an expiry after its word") << "exp 12/29, expiry date: 0929" << "exp **/**, expiry date: **/**";
        QTest::newRow("a month and year alone") << "DECLINED 12/29 X" << "DECLINED **/** X";
        QTest::newRow("a card holder's name") << "DECLINED holder JANE SECRETPERSON" << "DECLINED holder ****";
        QTest::newRow("a name on card in JSON text") << R"({"NameOnCard":"ANN LEE","amount":1})" << R"({"NameOnCard":"****","amount":1})";
        QTest::newRow("a date stays") << "2024/03/01 03/01/2024" << "2024/03/01 03/01/2024";
        QTest::newRow("a time stays") << "at 12:29" << "at 12:29";
        QTest::newRow("empty") << "" << "";
    }

    void cardholderDataMaskedInLogText()
    {
        QFETCH(QString, text);
        QFETCH(QString, logged);
        QCOMPARE(CardholderData::maskedText(text), logged);
    }

    void cardSaleFailures()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, reply);
        QFETCH(QString, message);
        QFETCH(QString, log);
        QFETCH(bool, unknown);
        prepareCardSale();
        pos.payments->on("POST", "/api/pax/pay", Reply::json(reply, status));

        const PaymentProcessResult result = QCoro::waitFor(provider.makeCreditCardPayment());

        QCOMPARE(result.success, std::optional(false));
        QCOMPARE(result.message, std::optional(message));
        QCOMPARE(result.outcomeUnknown, unknown);
        QVERIFY(!provider.ccPaymentResponse());
        QVERIFY(pos.waitForLog(log));
        verifyNoCardholderDataLogged();
    }

    void cardSaleWithoutAStoredTipSendsNothing()
    {
        prepareCardSale();
        SpUtil::putString(SettingsKeys::tip, QString());
        const PaymentProcessResult result = QCoro::waitFor(provider.makeCreditCardPayment());
        QCOMPARE(result.message, std::optional<QString>(QStringLiteral("ccProcessing.somthingWrong")));
        QCOMPARE(pos.payments->requests().size(), 0);
    }

    void cardSaleWaitsTwoMinutesForTheTerminal()
    {
        ManualClock clock;
        prepareCardSale();
        pos.payments->on("POST", "/api/pax/pay", Reply{.noAnswer = true});
        std::optional<PaymentProcessResult> result;
        const auto run = [&]() -> QCoro::Task<> { result = co_await provider.makeCreditCardPayment(); };
        auto task = run();
        QVERIFY(pos.payments->waitForRequests(1));
        // The two minutes run from when the kiosk learns the sale is out, which on a loaded machine
        // can come after the terminal has it.
        QVERIFY(waitForRequestOut(QStringLiteral("/api/pax/pay")));
        clock.advance(std::chrono::milliseconds(119'999));
        QVERIFY(!result);
        clock.advance(std::chrono::milliseconds(1));
        QTRY_VERIFY_WITH_TIMEOUT(result, kPatienceMs);
        QCOMPARE(result->message, std::optional<QString>(QStringLiteral("ccProcessing.somthingWrong")));
        // Sent and never answered: the card may have been charged.
        QVERIFY(result->outcomeUnknown);
        QVERIFY(pos.waitForLog("error: payment API exception 0123456789ABCDEF : receive time-out"));
        QVERIFY(pos.waitForLog("error: card outcome unknown -- ecrRefNum 0123456789ABCDEF, amount 22.0, tip 3.23: receive time-out"));
    }

    void testingModeSendsNoSale()
    {
        ManualClock clock;
        prepareCardSale();
        SpUtil::putBool(SettingsKeys::creditCardTestingMode, true);
        recordCardSales();

        QVERIFY(QCoro::waitFor(provider.makeCreditCardPayment()).succeeded());
        QCOMPARE(QCoro::waitFor(provider.completeCreditCardPayment(QString(""))), Card::Complete);

        QCOMPARE(pos.payments->requests().size(), 0);
        QCOMPARE(pos.last("/v2/Payment/credit-card")->bodyText(), QString::fromLatin1(kTestingRecord));
        QTRY_COMPARE_WITH_TIMEOUT(pos.count("/api/Order/unlock"), 1, kPatienceMs);
    }

    void cardRecordWithAStoredBranchThatDoesNotRead()
    {
        ManualClock clock;
        prepareCardSale();
        SpUtil::putBool(SettingsKeys::creditCardTestingMode, true);
        SpUtil::putString(SettingsKeys::branch, QStringLiteral(R"({"id":5})"));
        recordCardSales();

        QVERIFY(QCoro::waitFor(provider.makeCreditCardPayment()).succeeded());
        QCOMPARE(QCoro::waitFor(provider.completeCreditCardPayment(QString(""))), Card::Complete);

        const rec::Json record = rec::parse(pos.last("/v2/Payment/credit-card")->body.toStdString());
        QVERIFY(record["companyID"].is_null() && record["branchID"].is_null());
        QVERIFY(pos.waitForLog(
            "error: create credit card payment -- the stored branch does not read: id: expected text, got number"));
    }

    // ---- card chain after the signature ----------------------------------------------------------

    void cardChain()
    {
        ManualClock clock;
        prepareCardSale();
        pos.payments->on("POST", "/api/pax/pay", Reply::json(kApprovedSale));
        recordCardSales();
        QSignalSpy changed(&provider, &TakingOrderProvider::changed);

        QVERIFY(QCoro::waitFor(provider.makeCreditCardPayment()).succeeded());
        QCOMPARE(QCoro::waitFor(provider.completeCreditCardPayment(QStringLiteral("U0lH"))), Card::Complete);

        QTRY_COMPARE_WITH_TIMEOUT(pos.flow().size(), 5, kPatienceMs);
        QCOMPARE(pos.flow(), (QList<QByteArray>{read(), "POST /v2/Payment/credit-card", "GET /api/Order/lock/" + kOrderId.toUtf8(),
                                                "POST /api/Details/send/all?include_packer=true", "GET /api/Order/unlock"}));
        const auto *record = pos.last("/v2/Payment/credit-card");
        QCOMPARE(record->bodyText(), QString::fromLatin1(kSaleRecord));
        QCOMPARE(*record->header("pos_id"), kPos);
        QCOMPARE(provider.order().orderStatus, std::optional<QString>(QStringLiteral("paid")));
        QCOMPARE(changed.count(), 1);
        QVERIFY(pos.waitForLog("info: complete credit card payment true"));
        verifyNoCardholderDataLogged();
    }

    void cardRecordIsRetriedOnceAfter100Milliseconds()
    {
        ManualClock clock;
        approveSale();
        // The refusal echoes the record it refused.
        pos.orders->enqueue("POST", "/v2/Payment/credit-card", Reply::json(kSaleRecord, 503));
        pos.orders->enqueue("POST", "/v2/Payment/credit-card", orderReply(orderWithStatus("closed")));
        answerKitchenAndUnlock();

        std::optional<Card> outcome;
        auto task = complete(outcome);
        // The order is read first, and lacks the sale (the first read was the sale's own).
        QTRY_COMPARE_WITH_TIMEOUT(pos.count(readTarget()), 2, kPatienceMs);
        QVERIFY(pos.waitForRest());
        clock.advance(std::chrono::milliseconds(99));
        QCOMPARE(pos.count("/v2/Payment/credit-card"), 1);
        clock.advance(std::chrono::milliseconds(1));
        QTRY_VERIFY_WITH_TIMEOUT(outcome, kPatienceMs);
        QCOMPARE(*outcome, Card::Complete);
        QCOMPARE(pos.count("/v2/Payment/credit-card"), 2);
        QTRY_COMPARE_WITH_TIMEOUT(pos.count("/api/Order/unlock"), 1, kPatienceMs);
        QCOMPARE(pos.count("/api/Details/send/all"), 1);
        verifyNoCardholderDataLogged();
    }

    // The signature's confirm and the idle time-out may both complete the payment: the second call
    // joins the first, so the sale is recorded once and both answer the same.
    void cardCompletionRunsOnceAtATime()
    {
        ManualClock clock;
        approveSale();
        pos.orders->enqueue("POST", "/v2/Payment/credit-card", Reply{.noAnswer = true});
        pos.orders->on("GET", "/api/Order/" + kOrderId.toUtf8(), orderReply(order("open")));
        pos.orders->enqueue("POST", "/v2/Payment/credit-card", orderReply(orderWithStatus("paid")));
        answerKitchenAndUnlock();

        std::optional<Card> bySignature, byIdle;
        const auto confirm = [&]() -> QCoro::Task<> { bySignature = co_await provider.completeCreditCardPayment(QStringLiteral("U0lH")); };
        const auto timeOut = [&]() -> QCoro::Task<> { byIdle = co_await provider.completeCreditCardPayment(QString()); };
        auto first = confirm();
        QTRY_COMPARE_WITH_TIMEOUT(pos.count("/v2/Payment/credit-card"), 1, kPatienceMs);
        QVERIFY(provider.completingCardPayment());
        auto second = timeOut();
        // The record times out, the order read back holds no such sale, the record goes again after
        // 100 ms. (The first read was the sale's own.)
        clock.advance(OrderApi::kTransferTimeout);
        QTRY_COMPARE_WITH_TIMEOUT(pos.count("/api/Order/" + kOrderId.toUtf8()), 2, kPatienceMs);
        // The retry's delay runs from when the read-back's answer reaches the kiosk, which on a
        // loaded machine can come well after the server has sent it.
        QVERIFY(pos.waitForRest());
        clock.advance(TakingOrderProvider::kCardRecordRetryDelay);
        QTRY_COMPARE_WITH_TIMEOUT(pos.count("/v2/Payment/credit-card"), 2, kPatienceMs);
        QTRY_VERIFY_WITH_TIMEOUT(bySignature && byIdle, kPatienceMs);
        QCOMPARE(*bySignature, Card::Complete);
        QCOMPARE(*byIdle, Card::Complete);
        QVERIFY(!provider.completingCardPayment());
        QCOMPARE(pos.count("/v2/Payment/credit-card"), 2);
        QVERIFY(rec::parse(pos.last("/v2/Payment/credit-card")->body.toStdString())["signature"] == "U0lH");
        QTRY_COMPARE_WITH_TIMEOUT(pos.count("/api/Order/unlock"), 1, kPatienceMs);
        QCOMPARE(pos.count("/api/Details/send/all"), 1);
    }

    // ---- an approved sale kept across a restart -------------------------------------------------

    // From the approval until the completion has ended the sale is kept, without card-holder data.
    void approvedSaleIsKeptUntilTheCompletionEnds()
    {
        ManualClock clock;
        prepareCardSale();
        pos.payments->on("POST", "/api/pax/pay", Reply::json(kApprovedSale));
        recordCardSales();

        QVERIFY(QCoro::waitFor(provider.makeCreditCardPayment()).succeeded());
        const QList<PendingCardSale::Kept> kept = PendingCardSale::kept();
        QCOMPARE(kept.size(), 1);
        QCOMPARE(kept.front().orderId, kOrderId);
        QCOMPARE(kept.front().surcharge, 0.5);
        QCOMPARE(kept.front().staffId, std::optional<qint64>(9));
        QCOMPARE(kept.front().sale.totalAmount, std::optional(25.23));
        QCOMPARE(kept.front().sale.ecrRefNum, std::optional<QString>(QStringLiteral("0123456789ABCDEF")));
        const QString stored = SpUtil::getString(SettingsKeys::pendingCardSales);
        for (const QString &secret : kCardholderData + QStringList{"cardNum", "APPROVED"})
            QVERIFY2(!stored.contains(secret), qPrintable(stored));

        QCOMPARE(QCoro::waitFor(provider.completeCreditCardPayment(QStringLiteral("U0lH"))), Card::Complete);
        QVERIFY(PendingCardSale::kept().isEmpty());
        QVERIFY(!SpUtil::contains(SettingsKeys::pendingCardSales));
    }

    // A terminal may fill any field with text of its own: the kept sale holds each field only while
    // its value is of its kind, as a log line would show it.
    void aKeptSaleHoldsNoCardholderValue()
    {
        holdOrder(order("open"));
        rec::Json sale = rec::parse(kApprovedSale);
        sale["cardType"] = "PUBLIC/JOHN";
        sale["authCode"] = "JOHNQPUBLIC";
        sale["transactionType"] = "ANN LEE";
        sale["terminalIP"] = "SECRETPERSON";
        QCoro::waitFor(PendingCardSale::keep(provider.order(), JsonConvert::fromJsonAsT<PaymentResponseData>(sale).value(), 0.5));

        const QString stored = SpUtil::getString(SettingsKeys::pendingCardSales);
        for (const QString &secret : kCardholderData + QStringList{"JOHNQPUBLIC"})
            QVERIFY2(!stored.contains(secret), qPrintable(stored));
        // What records and finds the sale stays.
        const PendingCardSale::Kept kept = PendingCardSale::kept().value(0);
        QCOMPARE(kept.sale.ecrRefNum, std::optional<QString>(QStringLiteral("0123456789ABCDEF")));
        QCOMPARE(kept.sale.transactionNum, std::optional<QString>(QStringLiteral("884")));
        QCOMPARE(kept.sale.totalAmount, std::optional(25.23));
        QVERIFY(!kept.sale.cardType);
    }

    // What the next start does with a kept sale, by what the order service answers. A sale recorded
    // whose order's kitchen call had not answered when the kiosk stopped ("due to the kitchen") is
    // sent there again only while its order is settled; it is never recorded again.
    void keptSaleSettledAtStart_data()
    {
        QTest::addColumn<bool>("kitchenDue");
        QTest::addColumn<int>("readBack"); // 0: no answer
        QTest::addColumn<QByteArray>("status"); // of the order read back; "holds": it holds the sale
        QTest::addColumn<QList<int>>("records");
        QTest::addColumn<QList<QByteArray>>("flow");
        QTest::addColumn<bool>("printed");
        QTest::addColumn<bool>("stillKept");
        QTest::addColumn<QString>("log");
        const QByteArray read = "GET /api/Order/" + kOrderId.toUtf8();
        const QByteArray lock = "GET /api/Order/lock/" + kOrderId.toUtf8();
        const QByteArray kitchen = "POST /api/Details/send/all?include_packer=true";
        // The kept sale goes only once the kitchen is about to hear of it: one found recorded, not due
        // to the kitchen, was never sent there.
        QTest::newRow("recorded before the kiosk stopped: kitchen, then unlock")
            << false << 200 << QByteArray("holds") << QList<int>{} << QList<QByteArray>{read, lock, kitchen, "GET /api/Order/unlock"}
            << false << false
            << "info: card sale left over -- already recorded: order 0123456789ABCDEF-7, ecrRefNum 0123456789ABCDEF";
        QTest::newRow("recorded with a balance left before the kiosk stopped: printed for the staff")
            << false << 200 << QByteArray("holds, 5.00 left") << QList<int>{} << QList<QByteArray>{read, "GET /api/Order/unlock"}
            << true << false
            << "error: card sale left over -- already recorded with a balance left: order 0123456789ABCDEF-7, "
               "ecrRefNum 0123456789ABCDEF, left 5.00";
        // Its status alone says nothing of this sale.
        QTest::newRow("reads paid without the sale: recorded now")
            << false << 200 << QByteArray("paid") << QList<int>{200}
            << QList<QByteArray>{read, "POST /v2/Payment/credit-card", lock, kitchen, "GET /api/Order/unlock"}
            << false << false
            << "info: card sale left over -- recorded: order 0123456789ABCDEF-7, ecrRefNum 0123456789ABCDEF";
        QTest::newRow("recorded now, then kitchen and unlock")
            << false << 200 << QByteArray("open") << QList<int>{200}
            << QList<QByteArray>{read, "POST /v2/Payment/credit-card", lock, kitchen, "GET /api/Order/unlock"}
            << false << false
            << "info: card sale left over -- recorded: order 0123456789ABCDEF-7, ecrRefNum 0123456789ABCDEF";
        // Each answer is followed by a read of the order, which still lacks the sale.
        QTest::newRow("refused: logged and printed for the staff")
            << false << 200 << QByteArray("open") << QList<int>{409, 409}
            << QList<QByteArray>{read, "POST /v2/Payment/credit-card", read, "POST /v2/Payment/credit-card", read,
                                 "GET /api/Order/unlock"}
            << true << false
            << "error: card sale approved but not recorded -- order 0123456789ABCDEF-7, ecrRefNum 0123456789ABCDEF, "
               "authCode A1B2C3, saleAmount 22.0, tipAmount 3.23, totalAmount 25.23";
        QTest::newRow("the order cannot be read: kept for the next start")
            << false << 503 << QByteArray() << QList<int>{} << QList<QByteArray>{read} << false << true
            << "error: card sale left over -- order 0123456789ABCDEF-7 could not be read: status 503; kept for the next start";
        const QString kitchenDue = "card sale left over -- the kitchen call had not ended when the kiosk stopped";
        QTest::newRow("due to the kitchen, the order settled: sent again, then unlock")
            << true << 200 << QByteArray("holds") << QList<int>{} << QList<QByteArray>{read, lock, kitchen, "GET /api/Order/unlock"}
            << false << false << "info: " + kitchenDue + ", sent again: order 0123456789ABCDEF-7";
        QTest::newRow("due to the kitchen, a balance left: printed for the staff")
            << true << 200 << QByteArray("holds, 5.00 left") << QList<int>{} << QList<QByteArray>{read, "GET /api/Order/unlock"}
            << true << false
            << "error: " + kitchenDue + ", the order is not settled: order 0123456789ABCDEF-7, status open, left 5.00";
        QTest::newRow("due to the kitchen, the order void: printed for the staff")
            << true << 200 << QByteArray("holds, void") << QList<int>{} << QList<QByteArray>{read, "GET /api/Order/unlock"}
            << true << false
            << "error: " + kitchenDue + ", the order is not settled: order 0123456789ABCDEF-7, status void, left 0.00";
        QTest::newRow("due to the kitchen, the order cannot be read: kept for the next start")
            << true << 503 << QByteArray() << QList<int>{} << QList<QByteArray>{read} << false << true
            << "error: card sale left over -- order 0123456789ABCDEF-7 could not be read: status 503; kept for the next start";
    }

    void keptSaleSettledAtStart()
    {
        QFETCH(bool, kitchenDue);
        QFETCH(int, readBack);
        QFETCH(QByteArray, status);
        QFETCH(QList<int>, records);
        QFETCH(QList<QByteArray>, flow);
        QFETCH(bool, printed);
        QFETCH(bool, stillKept);
        QFETCH(QString, log);
        ManualClock clock;
        holdOrder(order("open"));
        QCoro::waitFor(PendingCardSale::keep(provider.order(), JsonConvert::fromJsonAsT<PaymentResponseData>(rec::parse(kApprovedSale)).value(), 0.5));
        if (kitchenDue)
            QCoro::waitFor(PendingCardSale::markKitchenDue(kOrderId));
        // The kiosk that starts again knows neither the order nor its staff record yet.
        provider.reset();
        selfOrderStaff().reset();
        rec::Json read = status == "holds"                ? orderHoldingTheSale(0)
                         : status == "holds, 5.00 left" ? orderHoldingTheSale(5)
                         : status == "holds, void"      ? orderHoldingTheSale(0)
                                                        : orderWithStatus(status.constData());
        if (status == "holds, void")
            read["orderStatus"] = "void";
        pos.orders->on("GET", "/api/Order/" + kOrderId.toUtf8(),
                       readBack == 200 ? orderReply(read) : Reply::text("busy", readBack));
        for (int code : records)
            pos.orders->enqueue("POST", "/v2/Payment/credit-card",
                                code == 200 ? orderReply(orderWithStatus("paid")) : Reply::text("database offline", code));
        answerKitchenAndUnlock();

        bool done = false;
        const auto run = [&]() -> QCoro::Task<> {
            co_await PendingCardSale::settle();
            done = true;
        };
        auto task = run();
        if (records.size() > 1) {
            QTRY_VERIFY_WITH_TIMEOUT(pos.logs().join('\n').contains("create credit card payment -- refused"), kPatienceMs);
            QVERIFY(pos.waitForRest());
            clock.advance(CardRecord::kRetryDelay);
        }
        QTRY_VERIFY_WITH_TIMEOUT(done, kPatienceMs);

        QCOMPARE(pos.flow(), flow);
        QCOMPARE(PendingCardSale::kept().size(), stillKept ? 1 : 0);
        if (!records.isEmpty()) {
            // Recorded as the completion would have, by the staff it kept, without a signature.
            const rec::Json record = rec::parse(pos.last("/v2/Payment/credit-card")->body.toStdString());
            QVERIFY(record["staffId"] == 9);
            QVERIFY(record["totalAmount"] == 25.23);
            QVERIFY(record["signature"] == "");
        }
        QTRY_COMPARE_WITH_TIMEOUT(pos.payments->requests().size(), printed ? 1 : 0, kPatienceMs);
        QVERIFY(pos.waitForLog(log));
        verifyNoCardholderDataLogged();
    }

    // What the next start does with a sale the terminal had not answered when the kiosk stopped,
    // by the order the order service answers: the card may have been charged, so it is never sold
    // again, and the order, marked open as well, is never voided.
    void saleUnderWaySettledAtStart_data()
    {
        QTest::addColumn<int>("readBack"); // the read's status
        QTest::addColumn<QByteArray>("payment"); // the reference of a card payment on the order read; none: ""
        QTest::addColumn<double>("left");
        QTest::addColumn<QList<QByteArray>>("flow");
        QTest::addColumn<bool>("printed");
        QTest::addColumn<bool>("stillKept");
        QTest::addColumn<QString>("log");
        const QByteArray read = "GET /api/Order/" + kOrderId.toUtf8();
        const QByteArray unlock = "GET /api/Order/unlock";
        const QString staffLine = "error: card sale left over -- a card sale was under way when the kiosk stopped: check "
                                  "the terminal before taking payment again -- order 0123456789ABCDEF-7, number A017, "
                                  "amount 22.00, tip 3.23, ecrRefNum 0123456789ABCDEF";
        QTest::newRow("its card payment on the order, nothing left: kitchen, then unlock")
            << 200 << QByteArray("0123456789ABCDEF") << 0.0
            << QList<QByteArray>{read, "GET /api/Order/lock/" + kOrderId.toUtf8(),
                                 "POST /api/Details/send/all?include_packer=true", unlock}
            << false << false
            << "info: card sale left over -- a sale under way, found recorded: order 0123456789ABCDEF-7, ecrRefNum "
               "0123456789ABCDEF";
        QTest::newRow("its card payment with a balance left: printed for the staff")
            << 200 << QByteArray("0123456789ABCDEF") << 5.0 << QList<QByteArray>{read, unlock} << true << false
            << "error: card sale left over -- a sale under way, found recorded with a balance left: order "
               "0123456789ABCDEF-7, ecrRefNum 0123456789ABCDEF, left 5.00";
        QTest::newRow("no payment on the order: the staff's line, printed")
            << 200 << QByteArray() << 21.5 << QList<QByteArray>{read, unlock} << true << false << staffLine;
        QTest::newRow("paid by another payment: the staff's line, printed")
            << 200 << QByteArray("991") << 0.0 << QList<QByteArray>{read, unlock} << true << false << staffLine;
        QTest::newRow("the order cannot be read: kept, and not voided")
            << 503 << QByteArray() << 21.5 << QList<QByteArray>{read} << false << true
            << "info: open order left over -- order 0123456789ABCDEF-7 has a card sale under way: not voided";
    }

    void saleUnderWaySettledAtStart()
    {
        QFETCH(int, readBack);
        QFETCH(QByteArray, payment);
        QFETCH(double, left);
        QFETCH(QList<QByteArray>, flow);
        QFETCH(bool, printed);
        QFETCH(bool, stillKept);
        QFETCH(QString, log);
        holdOrder(order("open"));
        OpenOrderMark::set(kOrderId);
        QVERIFY(QCoro::waitFor(PendingCardSale::keepUnderWay(kOrderId, {22.0, 3.23, QStringLiteral("0123456789ABCDEF")})));
        provider.reset();

        rec::Json read = order("open");
        if (!payment.isEmpty()) {
            read["paymentList"] = rec::Json::array(
                {rec::Json{{"paymentType", "VISA"}, {"paymentTypeNote", payment.toStdString()}, {"paidAmount", 25.23}}});
            read["paidAmount"] = 25.23;
            read["balanceAmount"] = left;
            read["orderStatus"] = left > 0 ? "open" : "paid";
        }
        pos.orders->on("GET", "/api/Order/" + kOrderId.toUtf8(),
                       readBack == 200 ? orderReply(read) : Reply::text("busy", readBack));
        pos.orders->on("POST", "/api/Order/void", orderReply(orderWithStatus("void")));
        answerKitchenAndUnlock();

        // The start settles the kept sales, then the orders marked open.
        QCoro::waitFor(PendingCardSale::settle());
        QCoro::waitFor(OpenOrderMark::settle());
        QVERIFY(pos.waitForRest());

        QCOMPARE(pos.flow(), flow);
        QCOMPARE(PendingCardSale::kept().size(), stillKept ? 1 : 0);
        QCOMPARE(pos.count("/api/pax/pay"), 0);
        QCOMPARE(pos.payments->requests().size(), printed ? 1 : 0);
        QVERIFY(pos.waitForLog(log));
    }

    void cardRecordFailures_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        QTest::addColumn<QString>("status"); // of the recorded order
        QTest::addColumn<Card>("outcome");
        // The order has more to pay than the card took: the counter takes the rest.
        QTest::newRow("recorded, but the order is not paid") << 200 << 0 << "open" << Card::BalanceLeft;
        // The card was charged: the answer must not send the guest to pay again.
        QTest::newRow("approved sale not recorded") << 500 << 500 << "" << Card::ApprovedNotRecorded;
    }

    void cardRecordFailures()
    {
        QFETCH(int, first);
        QFETCH(int, second);
        QFETCH(QString, status);
        QFETCH(Card, outcome);
        ManualClock clock;
        approveSale();
        rec::Json recorded = order("open");
        recorded["orderStatus"] = status.toStdString();
        for (int statusCode : {first, second}) {
            if (statusCode)
                pos.orders->enqueue("POST", "/v2/Payment/credit-card",
                                    statusCode == 200 ? orderReply(recorded) : Reply::text("database offline", statusCode));
        }
        pos.orders->on("GET", "/api/Order/unlock", Reply::empty(200));

        std::optional<Card> answer;
        auto task = complete(answer);
        QTRY_VERIFY_WITH_TIMEOUT(pos.count("/v2/Payment/credit-card") == 1, kPatienceMs);
        // The answer, or the failed record's retry waiting on the clock.
        QVERIFY(pos.waitForRest());
        clock.advance(std::chrono::milliseconds(100));
        QTRY_VERIFY_WITH_TIMEOUT(answer, kPatienceMs);
        QCOMPARE(*answer, outcome);

        QTRY_COMPARE_WITH_TIMEOUT(pos.count("/api/Order/unlock"), 1, kPatienceMs);
        QCOMPARE(pos.count("/api/Details/send/all"), 0);
        QVERIFY(provider.ccPaymentResponse());
        // A sale the POS server does not hold stays kept, for the next start to record or report.
        QCOMPARE(PendingCardSale::kept().size(), outcome == Card::ApprovedNotRecorded ? 1 : 0);
        QVERIFY(pos.waitForLog("info: complete credit card payment false"));
        if (outcome == Card::BalanceLeft)
            QVERIFY(pos.waitForLog("error: card payment recorded with a balance left -- order 0123456789ABCDEF-7, "
                                   "charged 25.23, left 21.50"));
        if (outcome == Card::ApprovedNotRecorded) {
            QVERIFY(pos.waitForLog("error: card sale approved but not recorded -- order 0123456789ABCDEF-7, ecrRefNum "
                                   "0123456789ABCDEF, authCode A1B2C3, saleAmount 22.0, tipAmount 3.23, totalAmount 25.23"));
            const QStringList logs = pos.waitForLogs(second ? 8 : 5);
            QCOMPARE(logs.count("error: create credit card payment -- answered status 500, which may come after the record "
                                "was entered: the order is read back"),
                     2);
        }
        verifyNoCardholderDataLogged();
    }

    // A record whose reply is lost may have been taken: whether it was is what the order read back
    // holds, never its status alone, and a record taken is never sent again.
    void cardRecordWhoseReplyIsLost_data()
    {
        QTest::addColumn<QByteArray>("recordReply"); // "lost", or "other": answered with another order
        QTest::addColumn<QByteArray>("readBack"); // the order read back: "holds", "holdsPaid", "without", "unreadable"
        QTest::addColumn<int>("records");
        QTest::addColumn<Card>("outcome");
        QTest::addColumn<QString>("log");
        QTest::newRow("taken, with a balance left") << QByteArray("lost") << QByteArray("holds") << 1 << Card::BalanceLeft
                                                    << "info: create credit card payment -- the record was not confirmed, the order holds it";
        QTest::newRow("taken, nothing left") << QByteArray("lost") << QByteArray("holdsPaid") << 1 << Card::Complete
                                             << "info: create credit card payment -- the record was not confirmed, the order holds it";
        QTest::newRow("not taken: sent again") << QByteArray("lost") << QByteArray("without") << 2 << Card::Complete
                                               << "info: complete credit card payment true";
        QTest::newRow("the order cannot be read: not sent again")
            << QByteArray("lost") << QByteArray("unreadable") << 1 << Card::ApprovedNotRecorded
            << "error: card sale approved, its record unconfirmed -- order 0123456789ABCDEF-7, ecrRefNum 0123456789ABCDEF, "
               "authCode A1B2C3, saleAmount 22.0, tipAmount 3.23, totalAmount 25.23";
        QTest::newRow("answered with another order") << QByteArray("other") << QByteArray("holds") << 1 << Card::BalanceLeft
                                                     << "error: create credit card payment -- the reply names order 99, not 0123456789ABCDEF-7";
    }

    void cardRecordWhoseReplyIsLost()
    {
        QFETCH(QByteArray, recordReply);
        QFETCH(QByteArray, readBack);
        QFETCH(int, records);
        QFETCH(Card, outcome);
        QFETCH(QString, log);
        ManualClock clock;
        approveSale();
        rec::Json another = orderHoldingTheSale(0);
        another["id"] = "99";
        pos.orders->enqueue("POST", "/v2/Payment/credit-card",
                            recordReply == "lost" ? Reply{.noAnswer = true} : orderReply(another));
        pos.orders->enqueue("POST", "/v2/Payment/credit-card", orderReply(orderWithStatus("paid")));
        pos.orders->on("GET", readTarget(),
                       readBack == "holds"       ? orderReply(orderHoldingTheSale(3.5))
                       : readBack == "holdsPaid" ? orderReply(orderHoldingTheSale(0))
                       : readBack == "without"   ? orderReply(order("open"))
                                                 : Reply::text("busy", 503));
        answerKitchenAndUnlock();

        std::optional<Card> answer;
        auto task = complete(answer);
        QTRY_COMPARE_WITH_TIMEOUT(pos.count("/v2/Payment/credit-card"), 1, kPatienceMs);
        if (recordReply == "lost") {
            QVERIFY(waitForRequestOut(QStringLiteral("/v2/Payment/credit-card")));
            clock.advance(OrderApi::kTransferTimeout);
        }
        // The read back after the unknown outcome (the first read was the sale's own).
        QTRY_COMPARE_WITH_TIMEOUT(pos.count(readTarget()), 2, kPatienceMs);
        QVERIFY(pos.waitForRest());
        clock.advance(TakingOrderProvider::kCardRecordRetryDelay);
        QTRY_VERIFY_WITH_TIMEOUT(answer, kPatienceMs);
        QCOMPARE(*answer, outcome);
        QCOMPARE(pos.count("/v2/Payment/credit-card"), records);
        QCOMPARE(pos.count("/api/Details/send/all"), outcome == Card::Complete ? 1 : 0);
        QVERIFY(pos.waitForLog(log));
        if (outcome == Card::BalanceLeft) {
            QCOMPARE(provider.order().balanceAmount, std::optional(3.5));
            QCOMPARE(provider.cardCharged(), 25.23);
        }
        verifyNoCardholderDataLogged();
    }
    // Whatever the POS server answers a record with, short of the order with it, the order it holds
    // is read before anything else: the record goes again only when that order lacks the sale, and
    // the completion is the record's, never the order's status alone.
    void cardRecordAnswerIsCheckedAgainstTheOrder_data()
    {
        QTest::addColumn<QList<int>>("answers"); // of the records in turn
        QTest::addColumn<QByteArray>("readBack"); // "holds", "paidWithout", "without", "unreadable"
        QTest::addColumn<int>("records");
        QTest::addColumn<Card>("outcome");
        QTest::addColumn<QString>("log");
        const QString notRecorded = u"error: card sale approved but not recorded -- order 0123456789ABCDEF-7, ecrRefNum "
                                    "0123456789ABCDEF, authCode A1B2C3, saleAmount 22.0, tipAmount 3.23, totalAmount 25.23"_s;
        const QString unconfirmed = u"error: card sale approved, its record unconfirmed -- order 0123456789ABCDEF-7, "
                                    "ecrRefNum 0123456789ABCDEF, authCode A1B2C3, saleAmount 22.0, tipAmount 3.23, "
                                    "totalAmount 25.23"_s;
        const QString heldAlready = u"info: create credit card payment -- the record was not confirmed, the order holds it"_s;
        QTest::newRow("a server error after the record went in") << QList<int>{500} << QByteArray("holds") << 1
                                                                  << Card::Complete << heldAlready;
        QTest::newRow("a server error before it went in: sent again")
            << QList<int>{500, 200} << QByteArray("without") << 2 << Card::Complete << u"info: complete credit card payment true"_s;
        QTest::newRow("refused, the order holds it") << QList<int>{409} << QByteArray("holds") << 1 << Card::Complete
                                                     << heldAlready;
        // The POS server calls the order paid (by something else): this card's sale is in no record.
        QTest::newRow("refused twice on an order paid otherwise")
            << QList<int>{409, 409} << QByteArray("paidWithout") << 2 << Card::ApprovedNotRecorded << notRecorded;
        QTest::newRow("a server error, the order unreadable: not sent again")
            << QList<int>{500} << QByteArray("unreadable") << 1 << Card::ApprovedNotRecorded << unconfirmed;
        QTest::newRow("refused, the order unreadable: not sent again")
            << QList<int>{409} << QByteArray("unreadable") << 1 << Card::ApprovedNotRecorded << notRecorded;
        // A redirection is no refusal: the record may be in, as after a server error.
        QTest::newRow("a redirection, the order unreadable: unconfirmed")
            << QList<int>{302} << QByteArray("unreadable") << 1 << Card::ApprovedNotRecorded << unconfirmed;
        QTest::newRow("a redirection after the record went in") << QList<int>{307} << QByteArray("holds") << 1
                                                                 << Card::Complete << heldAlready;
    }

    void cardRecordAnswerIsCheckedAgainstTheOrder()
    {
        QFETCH(QList<int>, answers);
        QFETCH(QByteArray, readBack);
        QFETCH(int, records);
        QFETCH(Card, outcome);
        QFETCH(QString, log);
        ManualClock clock;
        approveSale();
        for (int status : answers)
            pos.orders->enqueue("POST", "/v2/Payment/credit-card",
                                status == 200 ? orderReply(orderWithStatus("paid"))
                                              : Reply::text(status == 409 ? "order is paid" : "database offline", status));
        pos.orders->on("GET", readTarget(),
                       readBack == "holds"         ? orderReply(orderHoldingTheSale(0))
                       : readBack == "paidWithout" ? orderReply(orderWithStatus("paid"))
                       : readBack == "without"     ? orderReply(order("open"))
                                                   : Reply::text("busy", 503));
        answerKitchenAndUnlock();

        std::optional<Card> answer;
        auto task = complete(answer);
        // The read after the first answer (the first read was the sale's own), then the retry's
        // delay when it comes to one.
        QTRY_COMPARE_WITH_TIMEOUT(pos.count(readTarget()), 2, kPatienceMs);
        QVERIFY(pos.waitForRest());
        clock.advance(TakingOrderProvider::kCardRecordRetryDelay);
        QTRY_VERIFY_WITH_TIMEOUT(answer, kPatienceMs);
        QCOMPARE(*answer, outcome);
        QCOMPARE(pos.count("/v2/Payment/credit-card"), records);
        // A read follows every answer that is not the order with the record.
        QCOMPARE(pos.count(readTarget()), 1 + records - (answers.last() == 200 ? 1 : 0));
        QTRY_COMPARE_WITH_TIMEOUT(pos.count("/api/Order/unlock"), 1, kPatienceMs);
        QCOMPARE(pos.count("/api/Details/send/all"), outcome == Card::Complete ? 1 : 0);
        QCOMPARE(PendingCardSale::kept().size(), outcome == Card::Complete ? 0 : 1);
        QVERIFY(pos.waitForLog(log));
        if (outcome == Card::ApprovedNotRecorded)
            QVERIFY(pos.waitForLog("info: complete credit card payment false"));
        verifyNoCardholderDataLogged();
    }
};

QTEST_GUILESS_MAIN(TestPayment)
#include "tst_payment.moc"
#include "support/testwait.h"
