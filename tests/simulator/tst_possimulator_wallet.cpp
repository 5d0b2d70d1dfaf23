// The wallet payment, receipt and loyalty screens' states against the POS simulator and its vendor
// services, with the kiosk's own clients behind them: a loyalty sign-in and a join before the
// order, wallet payments that pay, are declined and tried again, or are left to time out, and the
// printed, text and e-mail receipts, each checked in the simulator's request log and state.

#include "simulatorfixture.h"

#include "vendorservice.h"

#include "core/clock.h"
#include "pages/joinloyaltystate.h"
#include "pages/orderstart.h"
#include "pages/qrcodepaystate.h"
#include "pages/receiptstate.h"
#include "pages/textoremailstate.h"
#include "route/navigator.h"
#include "services/cart/cartprovider.h"
#include "services/order/takingorderprovider.h"
#include "services/settings/globalhelper.h"
#include "services/settings/settingskeys.h"
#include "services/store/storedata.h"
#include "ui/appshell.h"
#include "ui/translator.h"

#include <QCoroTask>
#include <QRegularExpression>
#include <QTest>

using namespace simtest;
using namespace std::chrono_literals;

namespace {

const QString kPos = QStringLiteral("KIOSK-SIM-9");

} // namespace

// Each private slot runs between init() and cleanup(), so every test has a freshly started
// simulator, shell and clock. A screen can move on before the simulator has heard of it, so checks
// of the route are often immediate while checks of the simulator's state retry up to kPatienceMs.
class TestPosSimulatorWallet : public QObject
{
    Q_OBJECT

private:
    SimulatorFixture m_pos;
    std::unique_ptr<ManualClock> m_clock;
    std::unique_ptr<AppShell> m_shell;
    qsizetype m_logStart = 0;

    TakingOrderProvider &provider() { return TakingOrderProvider::instance(); }
    possim::PosSimulator &sim() const { return m_pos.sim(); }
    QString route() const { return m_shell->currentRoute(); }

    // The requests since the mark, log lines left out, as "GET /path".
    QStringList callsSince() const { return m_pos.callsSince(m_logStart); }
    void mark() { m_logStart = sim().requests().size(); }

    // The simulator's own copy of the order, looked up by the id the kiosk holds. It needs an
    // order that has been opened; the QTRY macros look it up anew on each try.
    const orderApiV2::Order *held() const { return sim().orders().order(*TakingOrderProvider::instance().order().id); }

private slots:
    void init()
    {
        // The simulator has to be up first: the company and branch ids stored below come from its
        // store data, and loadStoreSettings() follows once they are in place.
        QVERIFY2(m_pos.start(230, kPos), qPrintable(m_pos.error()));
        m_pos.chooseFirstBranch(QStringLiteral("Kiosk 1"));
        const auto &store = sim().store();
        SpUtil::putString(SettingsKeys::companyId, store.companyId());
        SpUtil::putString(SettingsKeys::branchId, *store.branches().front()->id);
        CartProvider::instance().reset();
        m_pos.loadStoreSettings();
        QVERIFY(currentInitData());
        m_clock = std::make_unique<ManualClock>();
        m_shell = std::make_unique<AppShell>();
        Translator::instance().setLocale(QStringLiteral("en_US"));
        // Keeps the set-up traffic out of callsSince(), so the loyalty tests can compare whole
        // request lists without calling mark() themselves.
        mark();
    }

    void cleanup()
    {
        // The printer set by printedAndTextReceipts() captures a local variable by reference, so
        // it is dropped before another test could call it.
        ReceiptState::setPrinter({});
        // The shell goes before the clock, the reverse of their creation in init(). The providers
        // are singletons that outlive the test, so they are reset by hand or the next test would
        // meet this one's order.
        m_shell.reset();
        m_clock.reset();
        TakingOrderProvider::instance().reset();
        CartProvider::instance().reset();
        m_pos.stop();
    }

    // ---- loyalty, before the order ---------------------------------------------------------------

    void signInOpensTheMembersOrder()
    {
        m_shell->navigator().pushNamed(QStringLiteral("/joinLoyalty"), OrderStart::joinLoyaltyPage(QStringLiteral("stay")));
        JoinLoyaltyState loyalty;
        loyalty.setOrderType(QStringLiteral("stay"));
        loyalty.alreadyMemberClick();
        for (const QChar c : possim::VendorService::demoMemberPhone)
            loyalty.numberClick(QString(c), false);
        // waitFor() runs the event loop until the sign-in coroutine has finished, so the route can
        // be compared at once. The order comes from a request of its own that may still be on its
        // way, hence the retry on its customer id.
        QCoro::waitFor(loyalty.signIn());
        QCOMPARE(route(), QStringLiteral("/menu"));
        const QString member = SpUtil::getString(SettingsKeys::customerId);
        QVERIFY(!member.isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(provider().order().customerID, std::optional(member), kPatienceMs);
        QCOMPARE(provider().order().orderType, QStringLiteral("stay"));
        // The list is exact, so a repeated or additional call fails too: one member lookup, then
        // one new order.
        QCOMPARE(callsSince(), (QStringList{"GET /api/v1/customers/self-order", "POST /api/Order"}));
        // Takes what follows the question mark: a target ending in "?phoneNumber=X" gives
        // "phoneNumber=X". This index is not filtered as callsSince() is, so the lookup has to be
        // the very first entry after the mark.
        QCOMPARE(sim().requests()[m_logStart].target->section(QLatin1Char('?'), 1),
                 QStringLiteral("phoneNumber=") + possim::VendorService::demoMemberPhone);
    }

    void joinRegistersOnceAndOpensTheOrder()
    {
        m_shell->navigator().pushNamed(QStringLiteral("/joinLoyalty"), OrderStart::joinLoyaltyPage(QStringLiteral("to go")));
        JoinLoyaltyState loyalty;
        loyalty.inputOnTap(JoinLoyaltyState::FirstName);
        for (const QChar c : QStringLiteral("Lin"))
            loyalty.keyClick(QString(c).toLower(), QString(c), false, -1);
        for (const QChar c : QStringLiteral("4155550188"))
            loyalty.numberClick(QString(c), false);
        loyalty.joinNowClick();
        // The second click follows with no wait in between, as an impatient guest's would. The
        // single registration in the request list below shows that it sent nothing.
        loyalty.joinNowClick();
        QTRY_COMPARE_WITH_TIMEOUT(route(), QStringLiteral("/menu"), kPatienceMs);
        QTRY_VERIFY_WITH_TIMEOUT(provider().order().customerID.has_value(), kPatienceMs);
        QCOMPARE(*provider().order().customerID, SpUtil::getString(SettingsKeys::customerId));
        QCOMPARE(callsSince(), (QStringList{"POST /api/v1/customers/register-self-order", "POST /api/Order"}));
    }

    // ---- the wallet payment and the receipts -------------------------------------------------------

    void paidThenAnEmailReceipt()
    {
        QVERIFY(m_pos.openOrderWithOneItem(QStringLiteral("to go")));
        GlobalHelper::setTip(0); // the tip screen stores the guest's tip before the scanner
        m_shell->navigator().pushNamed(QStringLiteral("/qrcodePay"));
        QrcodePayState qr;
        // Leaves out the requests that opened the order, so the counts at the end cover the scan
        // and what follows it.
        mark();
        qr.scan(QStringLiteral("NOW-1"));
        QTRY_COMPARE_WITH_TIMEOUT(qr.paymentStatus(), int(QrcodePayState::Success), kPatienceMs);
        // Moving the manual clock by the success delay opens the receipt screen within this call,
        // so no real time is spent and the route needs no retry.
        m_clock->advance(QrcodePayState::kSuccessDelay);
        QCOMPARE(route(), QStringLiteral("/receipt"));
        QTRY_COMPARE_WITH_TIMEOUT(held()->orderStatus, QStringLiteral("paid"), kPatienceMs);
        QTRY_VERIFY_WITH_TIMEOUT(!sim().orders().lockOf(*provider().order().id), kPatienceMs);

        ReceiptState receipt;
        receipt.receiptSelectClick(QStringLiteral("email"));
        TextOrEmailState entry;
        entry.setReceiptType(QStringLiteral("email"));
        for (const QChar c : QStringLiteral("lin@example.com"))
            entry.keyPress(QString(c), QString(c), false, -1);
        entry.confirmClick();
        QCOMPARE(route(), QStringLiteral("/ccPaymentComplete"));
        QTRY_COMPARE_WITH_TIMEOUT(sim().vendor().messages().size(), 1, kPatienceMs);
        QCOMPARE(sim().vendor().messages().front().to, std::optional(QStringLiteral("lin@example.com")));
        QCOMPARE(sim().vendor().messages().front().type, std::optional(QStringLiteral("email")));
        // One pay request, no cancel: the payment was answered at once.
        const QStringList calls = callsSince();
        QCOMPARE(calls.filter(QRegularExpression(QStringLiteral("/pay$"))).size(), 1);
        QVERIFY(calls.filter(QRegularExpression(QStringLiteral("/cancel$"))).isEmpty());
    }

    void declinedThenTriedAgain()
    {
        QVERIFY(m_pos.openOrderWithOneItem(QStringLiteral("to go")));
        GlobalHelper::setTip(0); // the tip screen stores the guest's tip before the scanner
        m_shell->navigator().pushNamed(QStringLiteral("/qrcodePay"));
        QrcodePayState qr;
        qr.scan(QStringLiteral("BAD-1"));
        QTRY_COMPARE_WITH_TIMEOUT(qr.paymentStatus(), int(QrcodePayState::InvalidBarcode), kPatienceMs);
        QCOMPARE(held()->orderStatus, QStringLiteral("open"));
        qr.tryAgain();
        qr.scan(QStringLiteral("NOW-2"));
        QTRY_COMPARE_WITH_TIMEOUT(qr.paymentStatus(), int(QrcodePayState::Success), kPatienceMs);
        QTRY_COMPARE_WITH_TIMEOUT(held()->orderStatus, QStringLiteral("paid"), kPatienceMs);
    }

    void leftToTimeOutVoidsAndUnlocks()
    {
        QVERIFY(m_pos.openOrderWithOneItem(QStringLiteral("to go")));
        m_shell->navigator().pushNamed(QStringLiteral("/qrcodePay"));
        QrcodePayState qr;
        // 91 seconds pass in one step. The route is back at the start when the call returns, while
        // the void and the unlock may reach the simulator later and are polled. held() still works
        // because the provider keeps the order's id after the screen has gone back.
        m_clock->advance(91s);
        QCOMPARE(route(), QStringLiteral("/"));
        QTRY_COMPARE_WITH_TIMEOUT(held()->orderStatus, QStringLiteral("void"), kPatienceMs);
        QTRY_VERIFY_WITH_TIMEOUT(!sim().orders().lockOf(*provider().order().id), kPatienceMs);
    }

    void printedAndTextReceipts()
    {
        QVERIFY(m_pos.openOrderWithOneItem(QStringLiteral("to go")));
        int printed = 0;
        // Replaces the printer with a counter. The count is checked straight after the click,
        // without a retry, so the state has to call the printer before receiptSelectClick()
        // returns.
        ReceiptState::setPrinter([&](orderApiV2::Order) { ++printed; });
        ReceiptState print;
        print.receiptSelectClick(QStringLiteral("print"));
        QCOMPARE(printed, 1);
        QCOMPARE(route(), QStringLiteral("/ccPaymentComplete"));

        TextOrEmailState entry;
        entry.setReceiptType(QStringLiteral("text"));
        for (const QChar c : QStringLiteral("4155550100"))
            entry.numberClick(QString(c));
        entry.confirmClick();
        QTRY_COMPARE_WITH_TIMEOUT(sim().vendor().messages().size(), 1, kPatienceMs);
        // The ten digits typed as 4155550100 arrive grouped by three, three and four.
        QCOMPARE(sim().vendor().messages().front().to, std::optional(QStringLiteral("415-555-0100")));
        QCOMPARE(sim().vendor().messages().front().type, std::optional(QStringLiteral("text")));
    }
};

// Supplies main(). The moc include after it is needed because the Q_OBJECT class is defined in a
// source file instead of a header.
QTEST_MAIN(TestPosSimulatorWallet)
#include "tst_possimulator_wallet.moc"
#include "support/testwait.h"
