// The payment screens' decisions, driven without drawing against the fake POS server on the kiosk's
// clock: the payment method's tiles and adjustment line and its cash payment with the counter
// fallback; the tip screen's keypad, mask, presets, 30 ms listener, banner, confirm and back; the card
// screen's failure count and idle rule; the signature's completion outcomes and its cropped PNG; the
// completion screens' amounts and "done".

#include "core/clock.h"
#include "pages/ccprocessingpagestate.h"
#include "pages/ccsignaturepad.h"
#include "pages/ccsignaturepagestate.h"
#include "pages/paymentcomplete.h"
#include "pages/paymenthalt.h"
#include "pages/paymentmethodpagestate.h"
#include "pages/tipinputpagestate.h"
#include "services/rest/cardterminalapi.h"
#include "services/rest/orderapi.h"
#include "route/routenames.h"
#include "services/order/openordermark.h"
#include "services/store/settingsprovider.h"
#include "services/store/storedata.h"
#include "support/kioskrest.h"
#include "tst_takingorder_support.h"
#include "ui/appshell.h"
#include "ui/dialoghelper.h"
#include "ui/kitdialogs.h"
#include "ui/orderidleactions.h"
#include "ui/translator.h"

#include <QBuffer>
#include <QImageReader>
#include <QSignalSpy>
#include <QTest>

using namespace orderfixture;
using namespace std::chrono_literals;

namespace {

void useInitData(const char *json)
{
    currentInitData() = localApi::InitData::fromJson(rec::parse(json));
}

void useSelfOrderSetting(const char *json)
{
    SettingsProvider::instance().selfOrderSetting = localApi::SelfOrderSetting::fromJson(rec::parse(json));
}

void useTipsSetting(const char *json)
{
    SettingsProvider::instance().tipsSetting = localApi::TipsSetting::fromJson(rec::parse(json));
}

// The opaque pixels' bounding box.
QRect inkBounds(const QImage &image)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) > 0)
                box = box.united(QRect(x, y, 1, 1));
        }
    }
    return box;
}

} // namespace

class TestPaymentScreens : public QObject
{
    Q_OBJECT

private:
    PosServer pos;
    TakingOrderProvider &provider = TakingOrderProvider::instance();
    std::unique_ptr<ManualClock> clock;
    std::unique_ptr<AppShell> shell;

    Navigator &nav() { return shell->navigator(); }

    // The kiosk holds the order, and the order service holds it as shown.
    void holdOrder(rec::Json json)
    {
        pos.orders->enqueue("POST", "/api/Order", orderReply(json));
        QCoro::waitFor(provider.initOrder(QStringLiteral("to go")));
        QCOMPARE(provider.order().id, std::optional(kOrderId));
        pos.orders->on("GET", readTarget(), orderReply(json));
        pos.orders->clearRequests();
        pos.payments->clearRequests();
    }

    static QByteArray readTarget() { return "/api/Order/" + kOrderId.toUtf8(); }

    // The payment method screen takes taps once it has read the order.
    static bool amountsRead(const PaymentMethodPageState &state)
    {
        return waitUntil([&] { return !state.busy(); });
    }

    // The print requests received so far.
    int prints() const
    {
        int n = 0;
        for (const auto &r : pos.payments->requests())
            n += r.path() == "/api/printv2/order/image";
        return n;
    }

    // The screen's route as the last named push recorded it, with the navigator's top route.
    QString route() const { return shell->currentRoute(); }

    // Answers the open keyed dialog and lets the coroutine behind it go on.
    void closeKeyed(const QVariant &result)
    {
        QVERIFY(DialogNavigatorKey::isOpen(nav()));
        QVERIFY(DialogNavigatorKey::close(nav(), result));
        QCoreApplication::processEvents();
    }

    // The open order held with that tip, the terminal answering the sale so, and the card screen
    // pushed (the terminal's type is set for every case).
    void toCardScreen(double tip, const Reply &sale)
    {
        holdOrder(order("open"));
        GlobalHelper::setTip(tip);
        pos.payments->on("POST", "/api/pax/pay", sale);
        nav().pushNamed(RouteNames::ccProcessing);
    }

    void verifyBackAtStartInEnglish()
    {
        QTRY_COMPARE_WITH_TIMEOUT(route(), QStringLiteral("/"), kPatienceMs);
        QCOMPARE(nav().depth(), 1);
        QCOMPARE(Translator::instance().localeCode(), QStringLiteral("en_US"));
    }

private slots:
    void initTestCase()
    {
        // The guest's texts in both languages (the adjustment line is worded in the guest's).
        if (!Translator::instance().isLoaded())
            QVERIFY(Translator::instance().load());
    }

    void init()
    {
        QVERIFY(pos.start(150));
        clock = std::make_unique<ManualClock>();
        shell = std::make_unique<AppShell>();
        OrderIdleActions::install(shell->idleActions());
        shell->start();
        SettingsProvider::instance().reset();
        SpUtil::putString(SettingsKeys::printerId, QStringLiteral("P1"));
        SpUtil::putString(SettingsKeys::printerName, QStringLiteral("Receipt"));
        pos.payments->on("POST", "/api/printv2/order/image", Reply::text("printer offline", 503));
        pos.orders->on("GET", "/api/Order/unlock", Reply::empty(200));
        SpUtil::putString(SettingsKeys::ccTerminalType, QStringLiteral("pax"));
        SpUtil::putString(SettingsKeys::terminalIp, QStringLiteral("10.0.0.9"));
        Translator::instance().setLocale(QStringLiteral("zh_us"));
    }

    void cleanup()
    {
        shell.reset();
        clock.reset();
        SettingsProvider::instance().reset();
        pos.stop();
        Translator::instance().setLocale(QStringLiteral("en_US"));
    }

    // ---- payment method ---------------------------------------------------------------------

    void methodGrid_data()
    {
        QTest::addColumn<QByteArray>("setting");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("cash");
        QTest::addColumn<bool>("wallets");
        QTest::newRow("cash and wallets") << QByteArray(R"({"acceptCashPmt":true,"acceptCitconPmt":true})") << 2 << 700 << true << true;
        QTest::newRow("cash, no wallets") << QByteArray(R"({"acceptCashPmt":true,"acceptCitconPmt":false})") << 2 << 700 << true << false;
        QTest::newRow("wallets, no cash") << QByteArray(R"({"acceptCashPmt":false,"acceptCitconPmt":true})") << 3 << 1080 << false << true;
        QTest::newRow("card alone") << QByteArray(R"({"acceptCashPmt":false,"acceptCitconPmt":false})") << 3 << 1080 << false << false;
        QTest::newRow("no setting: card alone") << QByteArray() << 3 << 1080 << false << false;
    }
    void methodGrid()
    {
        QFETCH(QByteArray, setting);
        QFETCH(int, columns);
        QFETCH(int, width);
        QFETCH(bool, cash);
        QFETCH(bool, wallets);
        if (!setting.isEmpty())
            useSelfOrderSetting(setting.constData());
        PaymentMethodPageState state;
        QCOMPARE(state.columns(), columns);
        QCOMPARE(state.gridWidth(), width);
        QCOMPARE(state.acceptCash(), cash);
        QCOMPARE(state.acceptWallet(), wallets);
    }

    void methodAdjustment_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QByteArray>("initData");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("cash");
        const QByteArray fixedSurcharge(R"({"tipsSetting":{"paymentAdjustmentType":0,"ccSurchargeFlag":1,"ccSurchargeValue":0.5}})");
        const QByteArray percentSurcharge(R"({"tipsSetting":{"paymentAdjustmentType":0,"ccSurchargeFlag":0,"ccSurchargeValue":3}})");
        const QByteArray percentDiscount(R"({"tipsSetting":{"paymentAdjustmentType":1,"cashDiscountFlag":0,"cashDiscountValue":10}})");
        QTest::newRow("no tips setting") << "en_US" << QByteArray("{}") << "" << "" << "";
        QTest::newRow("type 2: none") << "en_US" << QByteArray(R"({"tipsSetting":{"paymentAdjustmentType":2}})") << "" << "" << "";
        QTest::newRow("card surcharge, fixed") << "en_US" << fixedSurcharge << "Credit Card Surcharge: $0.50" << "$22.00" << "$21.50";
        QTest::newRow("card surcharge, percent")
            << "en_US" << percentSurcharge << "Credit Card Surcharge (3.0%): $0.65" << "$22.15" << "$21.50";
        QTest::newRow("cash discount, percent") << "en_US" << percentDiscount << "Cash Discount (10.0%): $2.00" << "$21.50" << "$19.50";
        // The guest's language words the adjustment; the rate and the amounts stay as they are.
        QTest::newRow("card surcharge, fixed, Chinese") << "zh_us" << fixedSurcharge << "信用卡附加费: $0.50" << "$22.00" << "$21.50";
        QTest::newRow("card surcharge, percent, Chinese")
            << "zh_us" << percentSurcharge << "信用卡附加费 (3.0%): $0.65" << "$22.15" << "$21.50";
        QTest::newRow("cash discount, percent, Chinese") << "zh_us" << percentDiscount << "现金折扣 (10.0%): $2.00" << "$21.50" << "$19.50";
    }
    void methodAdjustment()
    {
        QFETCH(QString, locale);
        QFETCH(QByteArray, initData);
        QFETCH(QString, line);
        QFETCH(QString, card);
        QFETCH(QString, cash);
        Translator::instance().setLocale(locale);
        holdOrder(order("open"));
        useInitData(initData.constData());
        PaymentMethodPageState state;
        QCOMPARE(state.adjustmentShown(), !line.isEmpty());
        QCOMPARE(state.adjustmentText(), line);
        QCOMPARE(state.cardAmountText(), card);
        QCOMPARE(state.cashAmountText(), cash);
        QCOMPARE(state.total(), 21.5);
    }

    void methodTilesOpenTheTipScreen_data()
    {
        QTest::addColumn<bool>("card");
        QTest::addColumn<QString>("paymentType");
        QTest::newRow("card") << true << "creditCard";
        QTest::newRow("wallet") << false << "qrcode";
    }
    void methodTilesOpenTheTipScreen()
    {
        QFETCH(bool, card);
        QFETCH(QString, paymentType);
        holdOrder(order("open"));
        nav().pushNamed(RouteNames::paymentMethod);
        PaymentMethodPageState state;
        // Not before the order has been read.
        card ? state.creditCardClick() : state.qrcodeClick();
        QCOMPARE(route(), QStringLiteral("/paymentMethod"));
        QVERIFY(amountsRead(state));
        card ? state.creditCardClick() : state.qrcodeClick();
        card ? state.creditCardClick() : state.qrcodeClick(); // a second tap pushes nothing more
        QCOMPARE(route(), QStringLiteral("/tipInput"));
        QCOMPARE(nav().depth(), 3);
        QCOMPARE(nav().top()->properties.value(QStringLiteral("paymentType")).toString(), paymentType);
    }

    void methodBackReturnsToTheReview()
    {
        holdOrder(order("open"));
        const int review = nav().pushNamed(RouteNames::viewOrder);
        nav().pushNamed(RouteNames::paymentMethod);
        PaymentMethodPageState state;
        QVERIFY(amountsRead(state));
        state.backClick();
        QCOMPARE(route(), QStringLiteral("/viewOrder"));
        QCOMPARE(nav().depth(), 2);
        QCOMPARE(nav().top()->id, review);
    }

    void cashPaymentPlacesTheOrder()
    {
        holdOrder(order("open"));
        useSelfOrderSetting(R"({"acceptCashPmt":true,"directSendKitchen":false})");
        pos.orders->on("GET", "/api/Order/hold", Reply::empty(200));
        rec::Json held = order("open");
        held["orderStatus"] = "hold";
        // Read as shown by the screen and before the hold, then held.
        pos.orders->enqueue("GET", readTarget(), orderReply(order("open")));
        pos.orders->enqueue("GET", readTarget(), orderReply(order("open")));
        pos.orders->on("GET", readTarget(), orderReply(held));
        nav().pushNamed(RouteNames::paymentMethod);
        PaymentMethodPageState state;
        QVERIFY(amountsRead(state));

        state.cashPaymentClick();
        state.cashPaymentClick(); // blocked by the overlay: one request
        QVERIFY(LoadingView::instance().loadingVisible());
        QCOMPARE(LoadingView::instance().loadingText(), Translator::instance().text(QStringLiteral("loading")));
        QTRY_COMPARE_WITH_TIMEOUT(route(), QStringLiteral("/cashPaymentComplete"), kPatienceMs);
        QVERIFY(!LoadingView::instance().loadingVisible());
        QCOMPARE(pos.count("/api/Order/hold"), 1);
        QTRY_COMPARE_WITH_TIMEOUT(pos.count("/api/Order/unlock"), 1, kPatienceMs);
    }

    void cashPaymentFallsBackToTheCounter_data()
    {
        QTest::addColumn<QByteArray>("status"); // of the order
        QTest::addColumn<int>("holdStatus");
        QTest::addColumn<int>("holds");
        QTest::addColumn<bool>("guestTapsOk"); // or nobody answers the dialog
        QTest::newRow("refused hold") << QByteArray("open") << 500 << 1 << true;
        QTest::newRow("refused hold, nobody answers") << QByteArray("open") << 500 << 1 << false;
    }
    void cashPaymentFallsBackToTheCounter()
    {
        QFETCH(QByteArray, status);
        QFETCH(int, holdStatus);
        QFETCH(int, holds);
        QFETCH(bool, guestTapsOk);
        rec::Json json = order("open");
        json["orderStatus"] = status.toStdString();
        holdOrder(json);
        pos.orders->on("GET", "/api/Order/hold", Reply::text("no", holdStatus));
        nav().pushNamed(RouteNames::paymentMethod);
        auto state = std::make_unique<PaymentMethodPageState>();
        QVERIFY(amountsRead(*state));

        state->cashPaymentClick();
        QTRY_VERIFY_WITH_TIMEOUT(DialogNavigatorKey::isOpen(nav()), kPatienceMs);
        QVERIFY(!LoadingView::instance().loadingVisible());
        QCOMPARE(nav().top()->source, KitDialogs::kPayAtCounterDialog);
        QCOMPARE(nav().top()->properties.value(QStringLiteral("orderNumber")).toString(), QStringLiteral("17"));
        QCOMPARE(pos.count("/api/Order/hold"), holds);
        QTRY_COMPARE_WITH_TIMEOUT(prints(), 1, kPatienceMs);
        QCOMPARE(pos.count("/api/Order/unlock"), 0);

        if (guestTapsOk) {
            closeKeyed(QStringLiteral("ok"));
        } else {
            // The idle time-out hands the printed order over without asking; it never voids it.
            clock->advance(AppShell::kIdleTimeout);
            QVERIFY(!shell->askingIfIdle());
        }
        verifyBackAtStartInEnglish();
        QTRY_COMPARE_WITH_TIMEOUT(pos.count("/api/Order/unlock"), 1, kPatienceMs);
        QCOMPARE(pos.count("/api/Order/void"), 0);
        // The counter's: a restart does not void it (also when no hold was sent).
        QVERIFY(!OpenOrderMark::isSet(kOrderId));
    }

    // An order the POS server holds with nothing left to pay is never offered to pay: the screen's
    // read finds it, and the guest goes on to the receipt choice (paid or closed: told in a toast)
    // or to the counter (nothing due, though not paid), without a hold, sale or pay.
    void aPaidOrderIsNotOfferedToPay_data()
    {
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<bool>("toReceipt");
        QTest::newRow("paid") << QByteArray("paid") << true;
        QTest::newRow("closed") << QByteArray("closed") << true;
        QTest::newRow("open with nothing left") << QByteArray("open") << false;
    }

    void aPaidOrderIsNotOfferedToPay()
    {
        QFETCH(QByteArray, status);
        QFETCH(bool, toReceipt);
        holdOrder(order("open"));
        rec::Json paid = order("open");
        paid["orderStatus"] = status.toStdString();
        paid["paidAmount"] = 21.5;
        paid["balanceAmount"] = 0.0;
        paid["paymentList"] = rec::parse(R"([{"paymentType":"VISA","paymentTypeNote":"77","paidAmount":21.5}])");
        pos.orders->on("GET", readTarget(), orderReply(paid));
        nav().pushNamed(RouteNames::paymentMethod);
        auto state = std::make_unique<PaymentMethodPageState>();

        if (toReceipt) {
            QTRY_COMPARE_WITH_TIMEOUT(route(), QStringLiteral("/receipt"), kPatienceMs);
            QCOMPARE(LoadingView::instance().toastText(), Translator::instance().text(QStringLiteral("alreadyPaid.toast")));
            QTRY_COMPARE_WITH_TIMEOUT(pos.count("/api/Order/unlock"), 1, kPatienceMs);
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(DialogNavigatorKey::isOpen(nav()), kPatienceMs);
            QCOMPARE(nav().top()->source, PaymentEnd::kCardChargedDialog);
            QVERIFY(nav().top()->properties.value(QStringLiteral("alreadyPaid")).toBool());
            QCOMPARE(nav().top()->properties.value(QStringLiteral("orderNumber")).toString(), QStringLiteral("A017"));
            QTRY_COMPARE_WITH_TIMEOUT(prints(), 1, kPatienceMs);
            closeKeyed(QStringLiteral("ok"));
            verifyBackAtStartInEnglish();
            QTRY_COMPARE_WITH_TIMEOUT(pos.count("/api/Order/unlock"), 1, kPatienceMs);
        }
        // The screen takes no tap: it was left.
        state->cashPaymentClick();
        state->creditCardClick();
        QCOMPARE(pos.count("/api/Order/hold"), 0);
        QCOMPARE(pos.payments->requests().count() - prints(), 0);
        QCOMPARE(pos.count("/api/Order/void"), 0);
        QVERIFY(!OpenOrderMark::isSet(kOrderId));
    }

    // ---- tip ---------------------------------------------------------------------------------

    void tipKeypadAndMask_data()
    {
        QTest::addColumn<QStringList>("keys"); // "<" is backspace
        QTest::addColumn<QString>("text");
        QTest::newRow("cents first") << QStringList{"1", "2", "3"} << "$ 1.23";
        QTest::newRow("five dollars") << QStringList{"5", "0", "0"} << "$ 5.00";
        QTest::newRow("thousands") << QStringList{"1", "2", "3", "4", "5", "0"} << "$ 1,234.50";
        QTest::newRow("backspace drops the last digit") << QStringList{"1", "2", "3", "<"} << "$ 0.12";
        QTest::newRow("backspace at 0.00 changes nothing") << QStringList{"<", "<"} << "$ 0.00";
        QTest::newRow("backspace at 0.05") << QStringList{"5", "<"} << "$ 0.00";
        QTest::newRow("13 whole digits refused")
            << QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "1", "2", "0", "0", "9"}
            << "$ 123,456,789,012.00";
    }
    void tipKeypadAndMask()
    {
        QFETCH(QStringList, keys);
        QFETCH(QString, text);
        TipInputPageState state;
        QCOMPARE(state.amountText(), QStringLiteral("$ 0.00"));
        for (const QString &key : keys)
            key == "<" ? state.backSpaceClick() : state.numberClick(key);
        QCOMPARE(state.amountText(), text);
    }

    void tipListenerSettlesAfter30Milliseconds()
    {
        holdOrder(order("open"));
        useInitData(R"({"tipsSetting":{"paymentAdjustmentType":0,"ccSurchargeFlag":1,"ccSurchargeValue":0.5}})");
        TipInputPageState state;
        state.setPaymentType(TipInputPageState::kCreditCard);
        state.noTipClick();
        for (const char *digit : {"5", "0", "0"})
            state.numberClick(QString::fromLatin1(digit));
        clock->advance(29ms);
        QCOMPARE(state.selectionIndex(), TipInputPageState::kNoTip);
        QCOMPARE(state.bannerTotal(), 22.0);
        clock->advance(1ms);
        QCOMPARE(state.selectionIndex(), TipInputPageState::kCustom);
        QCOMPARE(state.selectionTip(), 5.0);
        QCOMPARE(state.bannerTotal(), 27.0);
    }

    void tipPresetsAndResets()
    {
        holdOrder(order("open")); // subtotal 20, tax 1.5
        useTipsSetting(R"({"tipsThreshold":10,"isTipBeforeTax":true,"tip1Perc":12.6,"tip2Perc":0,"tip3Perc":18,"tip4Perc":20})");
        TipInputPageState state;
        state.setPaymentType(TipInputPageState::kCreditCard);
        const QVariantList presets = state.presets();
        QCOMPARE(presets.size(), 3);
        QCOMPARE(presets[0].toMap().value("percent").toString(), QStringLiteral("13%"));
        QCOMPARE(presets[0].toMap().value("amount").toString(), QStringLiteral("$2.52"));
        QCOMPARE(presets[1].toMap().value("percent").toString(), QStringLiteral("18%"));

        // A preset tapped while a typed amount is still settling stays the selection.
        state.numberClick(QStringLiteral("7"));
        state.tipClick(1);
        clock->advance(100ms);
        QCOMPARE(state.amountText(), QStringLiteral("$ 0.00"));
        QCOMPARE(state.selectionIndex(), 1);
        QCOMPARE(state.selectionTip(), 3.6);
        QCOMPARE(state.bannerTotal(), 25.1);

        state.numberClick(QStringLiteral("9"));
        clock->advance(30ms);
        QCOMPARE(state.selectionIndex(), TipInputPageState::kCustom);
        state.noTipClick();
        clock->advance(100ms);
        QCOMPARE(state.amountText(), QStringLiteral("$ 0.00"));
        QCOMPARE(state.selectionIndex(), TipInputPageState::kNoTip);
    }

    void tipFixedPresetsAtOrBelowTheThreshold()
    {
        holdOrder(order("open"));
        useTipsSetting(R"({"tipsThreshold":20,"tip1Perc":15,"tip1Amt":1,"tip2Amt":2,"tip3Amt":3.5})");
        TipInputPageState state;
        const QVariantList presets = state.presets();
        QCOMPARE(presets.size(), 4);
        QStringList amounts;
        for (const QVariant &p : presets) {
            QCOMPARE(p.toMap().value("percent").toString(), QString());
            amounts << p.toMap().value("amount").toString();
        }
        QCOMPARE(amounts, (QStringList{"$1.00", "$2.00", "$3.50", "$0.00"}));
    }

    void tipBannerByPaymentType_data()
    {
        QTest::addColumn<QString>("paymentType");
        QTest::addColumn<double>("banner");
        QTest::newRow("card: total, tip and surcharge") << "creditCard" << 25.5;
        // The wallet payment charges no surcharge, so the guest confirms what is charged.
        QTest::newRow("wallet: total and tip") << "qrcode" << 25.0;
    }
    void tipBannerByPaymentType()
    {
        QFETCH(QString, paymentType);
        QFETCH(double, banner);
        holdOrder(order("open"));
        useInitData(R"({"tipsSetting":{"paymentAdjustmentType":0,"ccSurchargeFlag":1,"ccSurchargeValue":0.5}})");
        TipInputPageState state;
        state.setPaymentType(paymentType);
        for (const char *digit : {"3", "5", "0"})
            state.numberClick(QString::fromLatin1(digit));
        clock->advance(30ms);
        QCOMPARE(state.bannerTotal(), banner);
    }

    void tipConfirmAndBack_data()
    {
        QTest::addColumn<QString>("paymentType");
        QTest::addColumn<bool>("back");
        QTest::addColumn<QByteArray>("setting");
        QTest::addColumn<QString>("next");
        QTest::newRow("confirm for a card") << "creditCard" << false << QByteArray() << "/ccProcessing";
        QTest::newRow("confirm for a wallet") << "qrcode" << false << QByteArray() << "/qrcodePay";
        QTest::newRow("back with cash accepted") << "creditCard" << true << QByteArray(R"({"acceptCashPmt":true})")
                                                 << "/paymentMethod";
        QTest::newRow("back without cash") << "creditCard" << true << QByteArray(R"({"acceptCashPmt":false})")
                                           << "/viewOrder";
        QTest::newRow("back without a setting") << "qrcode" << true << QByteArray() << "/viewOrder";
    }
    void tipConfirmAndBack()
    {
        QFETCH(QString, paymentType);
        QFETCH(bool, back);
        QFETCH(QByteArray, setting);
        QFETCH(QString, next);
        if (!setting.isEmpty())
            useSelfOrderSetting(setting.constData());
        GlobalHelper::setTip(9.0);
        nav().pushNamed(RouteNames::tipInput, TipInputPageState::route(paymentType));
        TipInputPageState state;
        state.setPaymentType(paymentType);
        back ? state.backClick() : state.confirmClick();
        back ? state.backClick() : state.confirmClick();
        QCOMPARE(route(), next);
        QCOMPARE(nav().depth(), back ? 2 : 3);
        if (!back)
            QCOMPARE(GlobalHelper::tip(), 0.0); // the untouched custom selection
    }

    // ---- card processing ---------------------------------------------------------------------

    void cardApprovedGoesStraightToTheSignature()
    {
        toCardScreen(0.0, Reply::json(R"({"message":"Approved","ecrRefNum":"1"})"));
        CcProcessingPageState state;
        QVERIFY(state.processing());
        QCOMPARE(state.bannerTotal(), 21.5);
        state.start();
        QTRY_COMPARE_WITH_TIMEOUT(route(), QStringLiteral("/ccSignature"), kPatienceMs);
        QVERIFY(!DialogNavigatorKey::isOpen(nav()));
        QCOMPARE(nav().depth(), 3);
    }

    void cardThirdFailureSendsTheGuestToTheCounter_data()
    {
        QTest::addColumn<bool>("guestTapsOk");
        QTest::newRow("ok") << true;
        QTest::newRow("nobody answers") << false;
    }

    void cardThirdFailureSendsTheGuestToTheCounter()
    {
        QFETCH(bool, guestTapsOk);
        toCardScreen(2.0, Reply::json(R"({"message":"Canceled"})", 400));
        auto state = std::make_unique<CcProcessingPageState>();
        QCOMPARE(state->bannerTotal(), 23.5);
        state->start();

        // Failure, try again, failure, try again: the count is then 4.
        for (int round = 0; round < 2; ++round) {
            QTRY_VERIFY_WITH_TIMEOUT(DialogNavigatorKey::isOpen(nav()), kPatienceMs);
            QCOMPARE(nav().top()->source, CcProcessingPageState::kFailureDialog);
            QCOMPARE(nav().top()->properties.value("message").toString(), Translator::instance().text("ccProcessing.ccCancelled"));
            QVERIFY(!state->processing());
            QCOMPARE(state->failureCount(), 2 * round + 1);
            closeKeyed(QVariant());
            state->tryAgainClick();
            state->tryAgainClick(); // the sale is running: ignored
            QCOMPARE(state->failureCount(), 2 * round + 2);
        }
        QTRY_VERIFY_WITH_TIMEOUT(DialogNavigatorKey::isOpen(nav()), kPatienceMs);
        QCOMPARE(nav().top()->source, KitDialogs::kPayAtCounterDialog);
        QCOMPARE(nav().top()->properties.value("orderNumber").toString(), QStringLiteral("A017"));
        QTRY_COMPARE_WITH_TIMEOUT(prints(), 1, kPatienceMs);
        QCOMPARE(pos.payments->requests().count() - prints(), 3); // three sales
        QVERIFY(pos.waitForLog("info: Credit card payment failed change to cash payment automatically"));
        if (guestTapsOk) {
            closeKeyed(QStringLiteral("ok"));
        } else {
            // An order sent to the counter is never voided by an idle time-out, and the kiosk does
            // not stay on the dialog: the time-out hands the order over without asking.
            clock->advance(AppShell::kIdleTimeout - std::chrono::milliseconds(1));
            QCOMPARE(nav().top()->source, KitDialogs::kPayAtCounterDialog);
            clock->advance(std::chrono::milliseconds(1));
            QVERIFY(!shell->askingIfIdle());
        }
        verifyBackAtStartInEnglish();
        QTRY_COMPARE_WITH_TIMEOUT(pos.count("/api/Order/unlock"), 1, kPatienceMs);
        QCOMPARE(pos.count("/api/Order/void"), 0);
    }

    // A sale whose outcome the kiosk cannot know may have charged the card: no failure dialog, no
    // "try again"; the order goes to the counter at once (the guest told not to pay again), printed,
    // then unlocked and never voided.
    void cardUnknownOutcomeGoesToTheCounter_data()
    {
        QTest::addColumn<bool>("silent");
        QTest::newRow("no reply") << true;
        QTest::newRow("a reply that is no terminal reply") << false;
    }

    void cardUnknownOutcomeGoesToTheCounter()
    {
        QFETCH(bool, silent);
        pos.orders->on("POST", "/api/Order/void", Reply::empty(200));
        toCardScreen(0.0, silent ? Reply{.noAnswer = true} : Reply::json("[]"));
        CcProcessingPageState state;
        state.start();
        QTRY_COMPARE_WITH_TIMEOUT(pos.payments->requests().count() - prints(), 1, kPatienceMs); // the sale (the print of a known ending may follow at once)
        // The terminal stays silent past the sale's reply limit, which runs once the kiosk knows the
        // request is out (on a loaded machine that can come after the terminal has it).
        if (silent) {
            QVERIFY(waitForRequestOut(QStringLiteral("/api/pax/pay")));
            clock->advance(CardTerminalApi::kReceiveTimeout);
        }

        QTRY_VERIFY_WITH_TIMEOUT(DialogNavigatorKey::isOpen(nav()), kPatienceMs);
        QCOMPARE(nav().top()->source, PaymentEnd::kCardChargedDialog);
        QCOMPARE(nav().top()->properties.value("unconfirmed"), QVariant(true));
        QCOMPARE(nav().top()->properties.value("orderNumber").toString(), QStringLiteral("A017"));
        QVERIFY(!state.processing());
        state.tryAgainClick();
        QTRY_COMPARE_WITH_TIMEOUT(prints(), 1, kPatienceMs);
        QCOMPARE(pos.payments->requests().count() - prints(), 1); // one sale
        // Logged after the sale's request and its failure; the lines arrive in any order.
        QTRY_VERIFY_WITH_TIMEOUT(pos.logs().join('\n').contains("error: card outcome unknown -- ecrRefNum 0123456789ABCDEF"), kPatienceMs);
        closeKeyed(QStringLiteral("ok"));
        verifyBackAtStartInEnglish();
        QTRY_COMPARE_WITH_TIMEOUT(pos.count("/api/Order/unlock"), 1, kPatienceMs);
        QCOMPARE(pos.count("/api/Order/void"), 0);
        QCOMPARE(pos.payments->requests().count() - prints(), 1);
    }

    // A money step the kiosk's disk held back (its write before money moves not answered in time)
    // charged nothing: the guest is sent to the counter with the order's number and told so, the
    // order printed; "ok" unlocks it and returns to the start, and it is never voided.
    void aStepTheDiskHeldBackSendsTheGuestToTheCounter()
    {
        pos.orders->on("POST", "/api/Order/void", Reply::empty(200));
        holdOrder(order("open"));
        nav().pushNamed(RouteNames::ccProcessing);
        bool left = false;
        const PaymentHaltReaction::Screen screen{
            .tipKind = TipInputPageState::kCreditCard, .leaving = [&] { left = true; }, .tell = {}};
        const PaymentCheck halt = PaymentCheck::diskTooSlow();
        QVERIFY(!PaymentHaltReaction::react(nav(), halt.halt, halt.message, screen));
        QVERIFY(left);

        QTRY_VERIFY_WITH_TIMEOUT(DialogNavigatorKey::isOpen(nav()), kPatienceMs);
        QCOMPARE(nav().top()->source, KitDialogs::kPayAtCounterDialog);
        QCOMPARE(nav().top()->properties.value("notStarted"), QVariant(true));
        QCOMPARE(nav().top()->properties.value("orderNumber").toString(), QStringLiteral("A017"));
        QTRY_COMPARE_WITH_TIMEOUT(prints(), 1, kPatienceMs);
        closeKeyed(QStringLiteral("ok"));
        verifyBackAtStartInEnglish();
        QTRY_COMPARE_WITH_TIMEOUT(pos.count("/api/Order/unlock"), 1, kPatienceMs);
        QVERIFY(pos.waitForRest());
        QCOMPARE(pos.count("/api/Order/void"), 0);
        QCOMPARE(pos.payments->requests().count() - prints(), 0);
    }

    void cardBackAfterAFailureReturnsToTheTipScreen()
    {
        holdOrder(order("open"));
        GlobalHelper::setTip(0.0);
        // A refusal of the service: nothing charged (a server error could have been).
        pos.payments->on("POST", "/api/pax/pay", Reply::text("bad request", 400));
        const int tip = nav().pushNamed(RouteNames::tipInput, TipInputPageState::route(TipInputPageState::kCreditCard));
        nav().pushNamed(RouteNames::ccProcessing);
        CcProcessingPageState state;
        state.backClick(); // while the sale runs: ignored
        state.start();
        QTRY_VERIFY_WITH_TIMEOUT(DialogNavigatorKey::isOpen(nav()), kPatienceMs);
        closeKeyed(QVariant());
        state.backClick();
        QCOMPARE(route(), QStringLiteral("/tipInput"));
        QCOMPARE(nav().depth(), 2);
        QCOMPARE(nav().top()->id, tip);
        QCOMPARE(nav().top()->properties.value("paymentType").toString(), QStringLiteral("creditCard"));
    }

    // The idle timer leaves a running sale alone, but not a guest who walked away from a failure.
    void cardIdleRule()
    {
        holdOrder(order("open"));
        GlobalHelper::setTip(0.0);
        // The guest cancels on the terminal after a minute and a half.
        Reply cancelled = Reply::json(R"({"message":"Canceled"})", 400);
        cancelled.delay = 90s;
        pos.payments->enqueue("POST", "/api/pax/pay", cancelled);
        pos.orders->on("POST", "/api/Order/void", Reply::empty(200));
        nav().pushNamed(RouteNames::ccProcessing);
        CcProcessingPageState state;
        shell->initializeTimer();
        state.start();
        QTRY_COMPARE_WITH_TIMEOUT(pos.payments->requests().count(), 1, kPatienceMs);
        // The sale's reply limit runs (and its send limit no longer) once the kiosk knows it is out.
        QVERIFY(waitForRequestOut(QStringLiteral("/api/pax/pay")));

        // The timer runs out while the terminal is still busy: nothing happens.
        clock->advance(60s);
        QVERIFY(state.processing());
        QVERIFY(!shell->askingIfIdle());
        // The sale fails; the guest then gets a full minute.
        clock->advance(30s);
        QTRY_VERIFY_WITH_TIMEOUT(!state.processing(), kPatienceMs);
        QVERIFY(!shell->askingIfIdle());
        QCOMPARE(nav().top()->source, CcProcessingPageState::kFailureDialog);
        QVERIFY(DialogNavigatorKey::isOpen(nav()));

        clock->advance(59s);
        QVERIFY(!shell->askingIfIdle());
        clock->advance(1s);
        QVERIFY(shell->askingIfIdle());
        QSignalSpy handled(shell.get(), &AppShell::inactivityHandled);
        clock->advance(AppShell::kAnswerTimeout);
        QTRY_COMPARE_WITH_TIMEOUT(handled.count(), 1, kPatienceMs);
        verifyBackAtStartInEnglish();
        QTRY_COMPARE_WITH_TIMEOUT(pos.count("/api/Order/void"), 1, kPatienceMs);
        QTRY_COMPARE_WITH_TIMEOUT(pos.count("/api/Order/unlock"), 1, kPatienceMs);
    }

    // ---- signature ---------------------------------------------------------------------------

    void signatureEmptyPadAsksToSign()
    {
        nav().pushNamed(RouteNames::ccSignature);
        CcSignaturePageState state;
        CcSignaturePad pad;
        state.confirmClick(&pad);
        QVERIFY(!state.busy());
        QVERIFY(LoadingView::instance().toastVisible());
        QCOMPARE(LoadingView::instance().toastText(), Translator::instance().text("signature.signName"));
        QCOMPARE(pos.count("/v2/Payment/credit-card"), 0);
    }

    void signatureBanner_data()
    {
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<double>("banner");
        QTest::newRow("not yet paid: total, surcharge and tip") << QByteArray("open") << 25.5;
        QTest::newRow("paid: the plain total") << QByteArray("paid") << 21.5;
        QTest::newRow("closed: the plain total") << QByteArray("closed") << 21.5;
        QTest::newRow("PAID: the plain total") << QByteArray("PAID") << 21.5;
    }
    void signatureBanner()
    {
        QFETCH(QByteArray, status);
        QFETCH(double, banner);
        rec::Json json = order("open");
        json["orderStatus"] = status.toStdString();
        holdOrder(json);
        useInitData(R"({"tipsSetting":{"paymentAdjustmentType":0,"ccSurchargeFlag":1,"ccSurchargeValue":0.5}})");
        provider.discountOrCharge();
        GlobalHelper::setTip(3.5);
        CcSignaturePageState state;
        QCOMPARE(state.bannerTotal(), banner);
    }

    void signatureAsksForANameOnlyWhenWanted_data()
    {
        QTest::addColumn<QByteArray>("setting");
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<bool>("asked");
        QTest::newRow("wanted, no name") << QByteArray(R"({"displayCustomerName":true})") << QByteArray() << true;
        QTest::newRow("wanted, empty name") << QByteArray(R"({"displayCustomerName":true})") << QByteArray("") << true;
        QTest::newRow("wanted, named order") << QByteArray(R"({"displayCustomerName":true})") << QByteArray("Ann") << false;
        QTest::newRow("not wanted") << QByteArray(R"({"displayCustomerName":false})") << QByteArray() << false;
        QTest::newRow("no setting") << QByteArray() << QByteArray() << false;
    }
    void signatureAsksForANameOnlyWhenWanted()
    {
        QFETCH(QByteArray, setting);
        QFETCH(QByteArray, name);
        QFETCH(bool, asked);
        rec::Json json = order("open");
        if (!name.isNull())
            json["customerName"] = name.toStdString();
        holdOrder(json);
        if (!setting.isEmpty())
            useSelfOrderSetting(setting.constData());
        QCOMPARE(CcSignaturePageState::wantsName(), asked);
    }

    // Each ending of the completion, with the signature's PNG in the card record.
    void signatureCompletion_data()
    {
        QTest::addColumn<QList<int>>("recordStatuses");
        QTest::addColumn<QByteArray>("recordedStatus");
        QTest::addColumn<QString>("ending"); // a route, or the dialog that opens
        QTest::newRow("recorded and paid") << QList<int>{200} << QByteArray("paid") << "/receipt";
        // The card paid what the guest saw; the order the server holds now has more to pay.
        QTest::newRow("recorded, a balance left") << QList<int>{200} << QByteArray("open")
                                                  << PaymentEnd::kCardChargedDialog.toString();
        QTest::newRow("approved but not recorded") << QList<int>{500, 500} << QByteArray()
                                                   << PaymentEnd::kCardChargedDialog.toString();
    }
    void signatureCompletion()
    {
        QFETCH(QList<int>, recordStatuses);
        QFETCH(QByteArray, recordedStatus);
        QFETCH(QString, ending);
        holdOrder(order("open"));
        GlobalHelper::setTip(0.0);
        pos.payments->on("POST", "/api/pax/pay",
                         Reply::json(R"({"message":"Approved","transactionTime":"20240301120005","authCode":"A1",)"
                                     R"("ecrRefNum":"E1","transactionNum":"8","statusID":5,"totalAmount":21.5,)"
                                     R"("tipAmount":0,"taxAmount":1.5,"saleAmount":20.0,"cardNum":"1234","cardType":"VISA"})"));
        QVERIFY(QCoro::waitFor(provider.makeCreditCardPayment()).succeeded());
        rec::Json recorded = order("open");
        recorded["orderStatus"] = recordedStatus.toStdString();
        if (recordedStatus == "open") {
            // A dish added while the card was read: the server holds the payment and more to pay.
            recorded["totalAmount"] = 28.0;
            recorded["paidAmount"] = 21.5;
            recorded["balanceAmount"] = 6.5;
        }
        for (int status : recordStatuses)
            pos.orders->enqueue("POST", "/v2/Payment/credit-card",
                                status == 200 ? orderReply(recorded) : Reply::text("database offline", status));
        pos.orders->on("GET", "/api/Order/lock/" + kOrderId.toUtf8(), Reply::json(R"({"id":"0123456789ABCDEF-7"})"));
        pos.orders->on("POST", "/api/Details/send/all", Reply::empty(200));
        nav().pushNamed(RouteNames::ccProcessing);
        nav().pushNamed(RouteNames::ccSignature);
        auto state = std::make_unique<CcSignaturePageState>();
        CcSignaturePad pad;
        pad.setSize(QSizeF(800, 300));
        pad.addStroke(QPolygonF{{QPointF(10, 20), QPointF(110, 70)}});

        state->confirmClick(&pad);
        state->confirmClick(&pad); // busy: one completion
        QVERIFY(state->busy());
        QTRY_COMPARE_WITH_TIMEOUT(pos.count("/v2/Payment/credit-card"), 1, kPatienceMs);
        const auto *record = pos.last("/v2/Payment/credit-card");
        const rec::Json body = rec::parse(record->body.toStdString());
        QImage png;
        QVERIFY(png.loadFromData(QByteArray::fromBase64(QByteArray::fromStdString(body["signature"].get<std::string>())), "PNG"));
        QCOMPARE(png.size(), QSize(112, 62));

        if (ending.startsWith('/')) {
            QTRY_COMPARE_WITH_TIMEOUT(route(), ending, kPatienceMs);
            QVERIFY(!state->busy());
            return;
        }
        if (recordStatuses.size() > 1) {
            // The refusal is logged, and the order read (it lacks the sale), before the kiosk
            // waits to retry.
            QTRY_VERIFY_WITH_TIMEOUT(pos.logs().join(QLatin1Char('\n')).contains(QLatin1String("create credit card payment -- ")), kPatienceMs);
            QTRY_COMPARE_WITH_TIMEOUT(pos.count(readTarget()), 2, kPatienceMs);
            QVERIFY(pos.waitForRest());
            clock->advance(TakingOrderProvider::kCardRecordRetryDelay);
            QTRY_COMPARE_WITH_TIMEOUT(pos.count("/v2/Payment/credit-card"), 2, kPatienceMs);
        }
        QTRY_VERIFY_WITH_TIMEOUT(DialogNavigatorKey::isOpen(nav()), kPatienceMs);
        QCOMPARE(nav().top()->source.toString(), ending);
        QCOMPARE(nav().top()->properties.value("orderNumber").toString(), QStringLiteral("A017"));
        const bool balanceLeft = recordedStatus == "open";
        QCOMPARE(nav().top()->properties.value("balanceLeft").toBool(), balanceLeft);
        if (balanceLeft) {
            QCOMPARE(nav().top()->properties.value("received").toDouble(), 21.5);
            QCOMPARE(nav().top()->properties.value("stillDue").toDouble(), 6.5);
        }
        QTRY_COMPARE_WITH_TIMEOUT(prints(), 1, kPatienceMs);
        // The completion unlocks the order as it ends, without waiting for the answer: that request
        // may still be on its way as the dialog opens. The dialog's "ok" unlocks it once more.
        QTRY_COMPARE_WITH_TIMEOUT(pos.count("/api/Order/unlock"), 1, kPatienceMs);
        closeKeyed(QStringLiteral("ok"));
        verifyBackAtStartInEnglish();
        QTRY_COMPARE_WITH_TIMEOUT(pos.count("/api/Order/unlock"), 2, kPatienceMs);
    }

    // A completion that outlasts the idle timer (the record times out, the order read back does not
    // hold it, the record sent again is answered late) is not completed again by the time-out: the
    // screen holds the timer while it runs, and the guest who then stands on the receipt choice gets
    // a full minute again.
    void signatureCompletionHoldsTheIdleTimer()
    {
        holdOrder(order("open"));
        GlobalHelper::setTip(0.0);
        pos.payments->on("POST", "/api/pax/pay",
                         Reply::json(R"({"message":"Approved","ecrRefNum":"E1","statusID":5,"totalAmount":21.5})"));
        QVERIFY(QCoro::waitFor(provider.makeCreditCardPayment()).succeeded());
        rec::Json paid = order("open");
        paid["orderStatus"] = "paid";
        pos.orders->enqueue("POST", "/v2/Payment/credit-card", Reply{.noAnswer = true});
        Reply late = orderReply(paid);
        late.delay = OrderApi::kTransferTimeout - 1ms;
        pos.orders->enqueue("POST", "/v2/Payment/credit-card", late);
        pos.orders->on("GET", "/api/Order/lock/" + kOrderId.toUtf8(), Reply::json(R"({"id":"0123456789ABCDEF-7"})"));
        pos.orders->on("POST", "/api/Details/send/all", Reply::empty(200));
        nav().pushNamed(RouteNames::ccProcessing);
        nav().pushNamed(RouteNames::ccSignature);
        CcSignaturePageState state;
        CcSignaturePad pad;
        pad.setSize(QSizeF(800, 300));
        pad.addStroke(QPolygonF{{QPointF(10, 20), QPointF(110, 70)}});
        shell->initializeTimer(); // the guest's last touch: the tap on confirm

        state.confirmClick(&pad);
        QTRY_COMPARE_WITH_TIMEOUT(pos.count("/v2/Payment/credit-card"), 1, kPatienceMs);
        QVERIFY(waitForRequestOut(QStringLiteral("/v2/Payment/credit-card")));
        clock->advance(OrderApi::kTransferTimeout);
        // The read back (the sale's own read was the first) finds no record: it goes again.
        QTRY_COMPARE_WITH_TIMEOUT(pos.count(readTarget()), 2, kPatienceMs);
        QVERIFY(pos.waitForRest());
        clock->advance(TakingOrderProvider::kCardRecordRetryDelay);
        QTRY_COMPARE_WITH_TIMEOUT(pos.count("/v2/Payment/credit-card"), 2, kPatienceMs);
        QVERIFY(waitForRequestOut(QStringLiteral("/v2/Payment/credit-card")));
        clock->advance(OrderApi::kTransferTimeout - 1ms); // the idle timer's minute is up meanwhile
        QTRY_COMPARE_WITH_TIMEOUT(route(), QStringLiteral("/receipt"), kPatienceMs);
        QVERIFY(!shell->askingIfIdle());
        clock->advance(AppShell::kAnswerTimeout);
        QCOMPARE(pos.count("/v2/Payment/credit-card"), 2);
        QVERIFY(!shell->askingIfIdle());
        clock->advance(AppShell::kIdleTimeout - AppShell::kAnswerTimeout);
        QVERIFY(shell->askingIfIdle());
    }

    // The export: the strokes' extent plus the pen width on every side, drawn in the pen colour on a
    // transparent ground.
    void signaturePicture_data()
    {
        QTest::addColumn<QList<QPolygonF>>("strokes");
        QTest::addColumn<QSize>("size");
        QTest::newRow("a single dot") << QList<QPolygonF>{QPolygonF{{QPointF(40, 40)}}} << QSize(12, 12);
        QTest::newRow("one line") << QList<QPolygonF>{QPolygonF{{QPointF(10, 20), QPointF(110, 70)}}} << QSize(112, 62);
        QTest::newRow("two strokes apart")
            << QList<QPolygonF>{QPolygonF{{QPointF(300, 100), QPointF(320, 110)}}, QPolygonF{{QPointF(500, 250)}}}
            << QSize(212, 162);
    }
    void signaturePicture()
    {
        QFETCH(QList<QPolygonF>, strokes);
        QFETCH(QSize, size);
        const QImage image = CcSignaturePad::render(strokes);
        QCOMPARE(image.size(), size);
        const QRect ink = inkBounds(image);
        // The round pen reaches 3 beyond each point and stays inside the 6-point margin.
        QVERIFY2(ink.left() >= 2 && ink.top() >= 2 && ink.right() <= size.width() - 3 && ink.bottom() <= size.height() - 3,
                 qPrintable(QStringLiteral("%1,%2 %3x%4").arg(ink.x()).arg(ink.y()).arg(ink.width()).arg(ink.height())));
        QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
        const QColor centre = image.pixelColor(6, 6);
        QCOMPARE(centre.alpha(), 255);
        QCOMPARE(centre.rgb(), CcSignaturePad::kPenColor.rgb());
        QVERIFY(CcSignaturePad::render({}).isNull());
    }

    // ---- completion ----------------------------------------------------------------------------

    void completionAmountsAndDone_data()
    {
        QTest::addColumn<QByteArray>("initData");
        QTest::addColumn<double>("paid");
        QTest::addColumn<double>("cashTotal");
        QTest::newRow("cash discount") << QByteArray(R"({"tipsSetting":{"paymentAdjustmentType":1,"cashDiscountFlag":1,"cashDiscountValue":1.5}})")
                                       << 0.0 << 20.0;
        QTest::newRow("card surcharge: the total")
            << QByteArray(R"({"tipsSetting":{"paymentAdjustmentType":0,"ccSurchargeFlag":1,"ccSurchargeValue":0.5}})") << 0.0
            << 21.5;
        // As the payment method's cash tile shows it: what is left, less the discount.
        QTest::newRow("cash discount, part paid")
            << QByteArray(R"({"tipsSetting":{"paymentAdjustmentType":1,"cashDiscountFlag":1,"cashDiscountValue":1.5}})")
            << 10.0 << 10.0;
    }
    void completionAmountsAndDone()
    {
        QFETCH(QByteArray, initData);
        QFETCH(double, paid);
        QFETCH(double, cashTotal);
        rec::Json held = order("open");
        if (paid > 0) {
            held["paidAmount"] = paid;
            held["balanceAmount"] = 21.5 - paid;
            held["paymentList"] = rec::parse(R"([{"paymentType":"VISA","paidAmount":10.0}])");
        }
        holdOrder(held);
        useInitData(initData.constData());
        provider.discountOrCharge();
        nav().pushNamed(RouteNames::paymentMethod);
        nav().pushNamed(RouteNames::cashPaymentComplete);
        PaymentCompletePageState state;
        QCOMPARE(state.cashTotal(), cashTotal);
        QCOMPARE(state.orderNumber(), QStringLiteral("A017"));
        state.doneClick();
        verifyBackAtStartInEnglish();
    }

    // The cash completion's amount is the current order's: a discount worked out for an earlier
    // order (or none worked out, when the review placed the order at once) never shows.
    void cashTotalIsTheCurrentOrders()
    {
        useInitData(R"({"tipsSetting":{"paymentAdjustmentType":1,"cashDiscountFlag":0,"cashDiscountValue":10}})");
        holdOrder(order("open"));
        provider.discountOrCharge();
        QCOMPARE(provider.cashDiscountAmount(), 2.0);
        rec::Json larger = order("open");
        larger["subtotalAmount"] = 40.0;
        larger["totalAmount"] = 43.0;
        holdOrder(larger);
        PaymentCompletePageState state;
        QCOMPARE(state.cashTotal(), 39.0);
    }
};

QTEST_MAIN(TestPaymentScreens)
#include "tst_paymentscreens.moc"
#include "support/testwait.h"
