// The payment screens' state objects against the POS simulator: a card sale with a typed tip and a
// drawn signature whose PNG reaches the card record, the terminal declining three times (the order
// printed, the guest sent to the counter, the order unlocked and unpaid), the testing mode that
// skips the terminal, and a cash order; each ends with the kiosk back at "/" in English or on the
// next screen, and with what the simulator then holds.

#include "simulatorfixture.h"

#include "paymentservice.h"

#include "core/clock.h"
#include "pages/ccprocessingpagestate.h"
#include "pages/ccsignaturepad.h"
#include "pages/ccsignaturepagestate.h"
#include "pages/paymentmethodpagestate.h"
#include "pages/tipinputpagestate.h"
#include "route/routenames.h"
#include "services/order/takingorderprovider.h"
#include "services/settings/settingskeys.h"
#include "services/store/storedata.h"
#include "ui/appshell.h"
#include "ui/dialoghelper.h"
#include "ui/orderidleactions.h"
#include "ui/translator.h"

#include <QCoroTask>
#include <QTest>

#include <cmath>

using namespace simtest;

namespace {

const QString kPos = QStringLiteral("KIOSK-SIM-5");

qint64 cents(double amount)
{
    return std::llround(amount * 100);
}

} // namespace

class TestPosSimulatorPayment : public QObject
{
    Q_OBJECT

private:
    SimulatorFixture m_pos;
    std::unique_ptr<ManualClock> m_clock;
    std::unique_ptr<AppShell> m_shell;
    TakingOrderProvider &provider() { return TakingOrderProvider::instance(); }
    possim::PosSimulator &sim() const { return m_pos.sim(); }
    Navigator &nav() { return m_shell->navigator(); }

    // The terminal answers by the cents of the amount it charges (the total and the card surcharge):
    // a fixed surcharge makes that amount end in the cents asked for.
    void chargeEndingIn(int endCents)
    {
        const qint64 total = cents(*provider().order().totalAmount);
        const qint64 surcharge = ((endCents - total % 100) % 100 + 100) % 100 + 100; // at least a dollar
        currentInitData().edit().tipsSetting = localApi::TipsSetting::fromJson(rec::parse(
            QStringLiteral(R"({"paymentAdjustmentType":0,"ccSurchargeFlag":1,"ccSurchargeValue":%1})")
                .arg(surcharge / 100.0)
                .toStdString()));
        QCOMPARE(cents(provider().discountOrCharge().amount), surcharge);
    }

    // Types a tip of $2.50 on the tip keypad and confirms it.
    void typeTipAndConfirm()
    {
        nav().pushNamed(RouteNames::tipInput, TipInputPageState::route(TipInputPageState::kCreditCard));
        TipInputPageState tip;
        tip.setPaymentType(TipInputPageState::kCreditCard);
        for (const char *digit : {"2", "5", "0"})
            tip.numberClick(QString::fromLatin1(digit));
        m_clock->advance(TipInputPageState::kListenerDelay);
        QCOMPARE(tip.selectionTip(), 2.5);
        QCOMPARE(tip.bannerTotal(), *provider().order().totalAmount + provider().ccSurchargeAmount() + 2.5);
        tip.confirmClick();
        QCOMPARE(GlobalHelper::tip(), 2.5);
        QCOMPARE(m_shell->currentRoute(), QStringLiteral("/ccProcessing"));
    }

    QStringList cardRecords() const
    {
        QStringList bodies;
        for (const auto &entry : sim().requests()) {
            if (*entry.method == QLatin1String("POST") && entry.target->startsWith(QLatin1String("/v2/Payment/credit-card")))
                bodies << *entry.body;
        }
        return bodies;
    }

    int sales() const
    {
        int n = 0;
        for (const auto &entry : sim().requests())
            n += entry.target->startsWith(QLatin1String("/api/pax/")) ? 1 : 0;
        return n;
    }

private slots:
    void init()
    {
        QVERIFY2(m_pos.start(120, kPos), qPrintable(m_pos.error()));
        m_pos.chooseFirstBranch(QStringLiteral("Kiosk 1"));
        m_pos.useSimulatedCardTerminal();
        SpUtil::putBool(SettingsKeys::creditCardTestingMode, false);
        m_pos.loadStoreSettings();
        QVERIFY(currentInitData());
        m_clock = std::make_unique<ManualClock>();
        m_shell = std::make_unique<AppShell>();
        OrderIdleActions::install(m_shell->idleActions());
        m_shell->start();
        Translator::instance().setLocale(QStringLiteral("zh_us"));
        QVERIFY(m_pos.openOrderWithOneItem(QStringLiteral("to go")));
        provider().discountOrCharge();
        nav().pushNamed(RouteNames::viewOrder);
    }
    void cleanup()
    {
        m_shell.reset();
        m_clock.reset();
        TakingOrderProvider::instance().reset();
        m_pos.stop();
        Translator::instance().setLocale(QStringLiteral("en_US"));
    }

    void cardApprovedWithATipAndASignature_data()
    {
        QTest::addColumn<bool>("testingMode");
        QTest::addColumn<int>("terminalSales");
        QTest::newRow("the terminal approves") << false << 1;
        QTest::newRow("testing mode: no terminal") << true << 0;
    }
    void cardApprovedWithATipAndASignature()
    {
        QFETCH(bool, testingMode);
        QFETCH(int, terminalSales);
        SpUtil::putBool(SettingsKeys::creditCardTestingMode, testingMode);
        const QString orderId = *provider().order().id;
        chargeEndingIn(10);
        typeTipAndConfirm();

        CcProcessingPageState card;
        card.start();
        QTRY_COMPARE_WITH_TIMEOUT(m_shell->currentRoute(), QStringLiteral("/ccSignature"), kPatienceMs);
        QCOMPARE(sales(), terminalSales);

        CcSignaturePageState signature;
        CcSignaturePad pad;
        pad.press(20, 30);
        pad.move(120, 90);
        pad.release(220, 40);
        signature.confirmClick(&pad);
        // The store wants a name on the order: the guest types one first.
        if (CcSignaturePageState::wantsName()) {
            QTRY_COMPARE_WITH_TIMEOUT(nav().top()->source, CcSignaturePageState::kNameDialog, kPatienceMs);
            nav().remove(nav().top()->id, QStringLiteral("Ann"));
        }
        QTRY_COMPARE_WITH_TIMEOUT(m_shell->currentRoute(), QStringLiteral("/receipt"), kPatienceMs);

        const QStringList records = cardRecords();
        QCOMPARE(records.size(), 1);
        const rec::Json record = rec::parse(records.front().toStdString());
        QImage png;
        QVERIFY(png.loadFromData(QByteArray::fromBase64(QByteArray::fromStdString(record["signature"].get<std::string>())), "PNG"));
        QCOMPARE(png.size(), QSize(212, 72));
        QCOMPARE(sim().orders().order(orderId)->orderStatus, QStringLiteral("paid"));
        QTRY_COMPARE_WITH_TIMEOUT(sim().orders().lockOf(orderId), std::nullopt, kPatienceMs);
    }

    // Declined three times: printed for the counter, unlocked after "ok", nothing charged.
    void cardDeclinedThreeTimes()
    {
        const QString orderId = *provider().order().id;
        chargeEndingIn(51);
        typeTipAndConfirm();
        auto card = std::make_unique<CcProcessingPageState>();
        card->start();
        for (int round = 0; round < 2; ++round) {
            QTRY_VERIFY_WITH_TIMEOUT(DialogNavigatorKey::isOpen(nav()), kPatienceMs);
            QCOMPARE(nav().top()->source, CcProcessingPageState::kFailureDialog);
            DialogNavigatorKey::close(nav());
            card->tryAgainClick();
        }
        QTRY_VERIFY_WITH_TIMEOUT(DialogNavigatorKey::isOpen(nav()), kPatienceMs);
        QCOMPARE(nav().top()->properties.value(QStringLiteral("orderNumber")).toString(),
                 *provider().order().orderNumber);
        QCOMPARE(sales(), 3);
        QTRY_COMPARE_WITH_TIMEOUT(sim().payments().receiptsRendered(), 1, kPatienceMs);

        DialogNavigatorKey::close(nav(), QStringLiteral("ok"));
        QTRY_COMPARE_WITH_TIMEOUT(m_shell->currentRoute(), QStringLiteral("/"), kPatienceMs);
        QCOMPARE(nav().depth(), 1);
        QCOMPARE(Translator::instance().localeCode(), QStringLiteral("en_US"));
        QTRY_COMPARE_WITH_TIMEOUT(sim().orders().lockOf(orderId), std::nullopt, kPatienceMs);
        QCOMPARE(sim().orders().order(orderId)->orderStatus, QStringLiteral("open"));
        QVERIFY(cardRecords().isEmpty());
    }

    void cashOrder()
    {
        const QString orderId = *provider().order().id;
        nav().pushNamed(RouteNames::paymentMethod);
        PaymentMethodPageState method;
        // The screen takes taps once it has read the order.
        QTRY_VERIFY_WITH_TIMEOUT(!method.busy(), kPatienceMs);
        method.cashPaymentClick();
        QTRY_COMPARE_WITH_TIMEOUT(m_shell->currentRoute(), QStringLiteral("/cashPaymentComplete"), kPatienceMs);
        QCOMPARE(sim().orders().order(orderId)->orderStatus, QStringLiteral("hold"));
        QTRY_COMPARE_WITH_TIMEOUT(sim().orders().lockOf(orderId), std::nullopt, kPatienceMs);
        QTRY_COMPARE_WITH_TIMEOUT(sim().payments().receiptsRendered(), 1, kPatienceMs);
    }
};

QTEST_MAIN(TestPosSimulatorPayment)
#include "tst_possimulator_payment.moc"
#include "support/testwait.h"
