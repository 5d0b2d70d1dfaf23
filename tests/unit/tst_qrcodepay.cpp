// The QR-code wallet payment screen's state on the kiosk's clock: the idle notice and countdown,
// inactivity, the processing dialog's states, the cancel offer, try again and the success delay.
// The wallet is a fake whose answer comes after a set time on the clock.

#include "core/clock.h"
#include "pages/paymentcomplete.h"
#include "pages/qrcodepaystate.h"
#include "route/navigator.h"
#include "support/testsettings.h"
#include "ui/appshell.h"
#include "ui/kitdialogs.h"
#include "ui/translator.h"

#include <QTest>

using namespace std::chrono_literals;

// Drives the QR payment screen on a clock that moves only when a test advances it, so that
// deadlines are checked to the millisecond without waiting. init() puts a fake wallet and a
// counting order voider into QrcodePayState's static hooks, and open() pushes the route before it
// makes the state under test. A test then scans a code, advances the clock and reads the state,
// the current route and the counts the fakes kept. The hooks outlast a single screen, so cleanup()
// clears them after each test.
Q_DECLARE_METATYPE(std::optional<bool>)
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// The hooks reach these fields through a pointer, so a test may change them after init() without
// setting the wallet again. That needs the object to stay where it is: init() assigns a new value
// into the same member instead of making another.
struct FakeWallet
{
    // Read when pay is called, so a change after the scan has no effect on the attempt under way.
    std::chrono::milliseconds answerAfter = 5s;
    PaymentProcessResult result = PaymentProcessResult::failed(QStringLiteral("FAIL"));
    bool transactionKnown = true;
    QStringList paid;
    int cancels = 0;
    int forgets = 0;

    QrcodePayState::Wallet wallet()
    {
        QrcodePayState::Wallet w;
        // The coroutine runs at once as far as the sleep, so the code is in paid as soon as scan()
        // returns.
        w.pay = [this](QString code, orderApiV2::Order) -> QCoro::Task<PaymentProcessResult> {
            paid << code;
            // Copied before the wait: the answer is fixed at the scan, and nothing is read through
            // the captured pointer once the sleep is over.
            const PaymentProcessResult answer = result;
            co_await KioskTimer::sleep(answerAfter);
            co_return answer;
        };
        w.cancel = [this] { ++cancels; };
        w.transactionKnown = [this] { return transactionKnown; };
        w.forgetTransaction = [this] {
            ++forgets;
            // Each scan therefore starts with no known transaction, and a test that wants one must
            // set the flag after scan().
            transactionKnown = false;
        };
        return w;
    }
};

} // namespace

class QrcodePayTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSettings> m_settings;
    std::unique_ptr<ManualClock> m_clock;
    std::unique_ptr<AppShell> m_shell;
    FakeWallet m_wallet;
    int m_voids = 0;

    QString route() const { return m_shell->currentRoute(); }

    // The screen as the tip screen opens it, the locale as the guest chose it.
    std::unique_ptr<QrcodePayState> open()
    {
        m_shell->navigator().pushNamed(QStringLiteral("/qrcodePay"));
        // A locale other than the default, so that expectInactivity() can see it being put back to
        // en_US.
        Translator::instance().setLocale(QStringLiteral("zh_CH"));
        return std::make_unique<QrcodePayState>();
    }

    // A scan whose pay reply (the transaction) is known at once.
    void scanKnown(QrcodePayState &qr, const QString &code)
    {
        qr.scan(code);
        // Must follow scan(), which calls forgetTransaction and would clear a flag set earlier.
        m_wallet.transactionKnown = true;
    }

    // Inactivity leaves the start screen alone on the stack in the default language. A failed
    // QCOMPARE returns from this helper only; the calling test is marked failed but runs on.
    void expectInactivity()
    {
        QCOMPARE(route(), QStringLiteral("/"));
        QCOMPARE(m_shell->navigator().depth(), 1);
        QCOMPARE(Translator::instance().localeCode(), QStringLiteral("en_US"));
    }

private slots:
    void init()
    {
        m_settings = std::make_unique<TestSettings>();
        // The clock comes before the shell and the screen, so the timers they start run on it.
        m_clock = std::make_unique<ManualClock>();
        m_shell = std::make_unique<AppShell>();
        m_wallet = FakeWallet();
        m_voids = 0;
        QrcodePayState::setWallet(m_wallet.wallet());
        QrcodePayState::setOrderVoider([this] { ++m_voids; });
    }
    void cleanup()
    {
        QrcodePayState::setWallet({});
        QrcodePayState::setOrderVoider({});
        // Taken down in the reverse order of init(), so the shell goes while its clock and
        // settings still exist.
        m_shell.reset();
        m_clock.reset();
        m_settings.reset();
    }

    // ---- waiting for a scan ----------------------------------------------------------------------

    void noticeAtThirtySecondsAndInactivityAtNinetyOne()
    {
        auto qr = open();
        // The notice is due at 30 s and starts at 60; 60 s later, at 90 s, it shows 0 with the
        // screen still open. Inactivity follows on the next tick, at 91 s.
        m_clock->advance(29'999ms);
        QVERIFY(!qr->showCountdown());
        m_clock->advance(1ms);
        QVERIFY(qr->showCountdown());
        QCOMPARE(qr->secondsLeft(), 60);
        m_clock->advance(60s);
        QCOMPARE(qr->secondsLeft(), 0);
        QCOMPARE(route(), QStringLiteral("/qrcodePay"));
        QCOMPARE(m_voids, 0);
        m_clock->advance(1s);
        expectInactivity();
        // Nobody paid: the order is voided and unlocked.
        QCOMPARE(m_voids, 1);
        // Long enough for another full round of 91 s, which would void the order a second time if
        // a timer were still running.
        m_clock->advance(300s);
        QCOMPARE(m_voids, 1);
    }

    void touchSetsTheNoticeBackButNeverDelaysIt()
    {
        auto qr = open();
        // Touches at 10 s and 20 s do not restart the first 30 s, so the notice still comes at 30
        // s.
        m_clock->advance(10s);
        qr->touch();
        m_clock->advance(10s);
        qr->touch();
        m_clock->advance(10s);
        QVERIFY(qr->showCountdown());
        // A touch at 85 s: sixty more ticks to 0, inactivity on the one after.
        m_clock->advance(55s);
        QCOMPARE(qr->secondsLeft(), 5);
        qr->touch();
        QCOMPARE(qr->secondsLeft(), 60);
        QVERIFY(qr->showCountdown());
        m_clock->advance(60s);
        QCOMPARE(qr->secondsLeft(), 0);
        QCOMPARE(route(), QStringLiteral("/qrcodePay"));
        m_clock->advance(1s);
        expectInactivity();
    }

    void inactivityClosesTheHelp()
    {
        auto qr = open();
        qr->helpClick();
        QVERIFY(qr->helpOpen());
        m_clock->advance(91s);
        QVERIFY(!qr->helpOpen());
        expectInactivity();
    }

    void backDuringTheCountdownStopsEveryTimer()
    {
        auto qr = open();
        // Ten seconds into the countdown, which would end 51 s later if going back left it
        // running.
        m_clock->advance(40s);
        qr->backClick();
        QCOMPARE(route(), QStringLiteral("/tipInput"));
        m_clock->advance(300s);
        QCOMPARE(route(), QStringLiteral("/tipInput"));
        QCOMPARE(m_voids, 0);
    }

    // ---- an attempt ----------------------------------------------------------------------------

    void resultStates_data()
    {
        // Optionals as columns need the metatype declarations at the top. They let a row tell a
        // missing flag or message from a false or empty one.
        QTest::addColumn<std::optional<bool>>("success");
        QTest::addColumn<std::optional<QString>>("message");
        QTest::addColumn<int>("status");
        using S = QrcodePayState;
        const std::optional<QString> none;
        // Only the messages 02 and 89 have states of their own; any other text in these rows, or
        // none, ends as Failed.
        QTest::newRow("invalid code") << std::optional(false) << std::optional(QStringLiteral("02")) << int(S::InvalidBarcode);
        QTest::newRow("cancelled") << std::optional(false) << std::optional(QStringLiteral("89")) << int(S::Cancelled);
        QTest::newRow("cancelled by the relay's poll") << std::optional(false) << std::optional(QStringLiteral("CANCELLED")) << int(S::Failed);
        QTest::newRow("an error text") << std::optional(false) << std::optional(QStringLiteral("network error")) << int(S::Failed);
        QTest::newRow("no message") << std::optional(false) << none << int(S::Failed);
        QTest::newRow("no success flag") << std::optional<bool>() << none << int(S::Failed);
    }
    void resultStates()
    {
        QFETCH(std::optional<bool>, success);
        QFETCH(std::optional<QString>, message);
        QFETCH(int, status);
        m_wallet.result = {success, message, std::nullopt};
        auto qr = open();
        // The blanks and the line end around the code are trimmed before the wallet gets it.
        qr->scan(QStringLiteral("  BAD\n"));
        QCOMPARE(m_wallet.paid, QStringList{QStringLiteral("BAD")});
        QVERIFY(qr->dialogOpen());
        QCOMPARE(qr->paymentStatus(), int(QrcodePayState::Pending));
        m_clock->advance(5s);
        QCOMPARE(qr->paymentStatus(), status);
        QVERIFY(qr->dialogOpen());
        QVERIFY(!qr->showCancel());
        // Closing the dialog also sets the status back to Pending, ready for the next scan.
        qr->tryAgain();
        QVERIFY(!qr->dialogOpen());
        QCOMPARE(qr->paymentStatus(), int(QrcodePayState::Pending));
        QCOMPARE(route(), QStringLiteral("/qrcodePay"));
    }

    void successShowsThreeSecondsThenTheReceipt()
    {
        m_wallet.result = PaymentProcessResult::ok();
        auto qr = open();
        // The scan comes 5 s before the notice is due and the answer exactly when it would have
        // been.
        m_clock->advance(25s);
        qr->scan(QStringLiteral("NOW"));
        // No countdown while the payment is under way.
        QVERIFY(!qr->showCountdown());
        m_clock->advance(5s);
        QCOMPARE(qr->paymentStatus(), int(QrcodePayState::Success));
        m_clock->advance(2'999ms);
        QVERIFY(qr->dialogOpen());
        QCOMPARE(route(), QStringLiteral("/qrcodePay"));
        m_clock->advance(1ms);
        QVERIFY(!qr->dialogOpen());
        QCOMPARE(route(), QStringLiteral("/receipt"));
        // Paid: no countdown of this screen may void the order later.
        m_clock->advance(300s);
        QCOMPARE(route(), QStringLiteral("/receipt"));
        QCOMPARE(m_voids, 0);
    }

    void oneAttemptAtATime()
    {
        auto qr = open();
        qr->scan(QStringLiteral("NOW"));
        qr->scan(QStringLiteral("NOW"));
        // Two more scans arrive while the first is pending, and a last one after the failure with
        // the dialog still open. None of them reaches the wallet.
        qr->scan(QString());
        m_clock->advance(5s);
        qr->scan(QStringLiteral("NOW"));
        QCOMPARE(m_wallet.paid.size(), 1);
    }

    void cancelOfferedAfterFifteenSeconds()
    {
        m_wallet.answerAfter = 40s;
        auto qr = open();
        scanKnown(*qr, QStringLiteral("SLOW"));
        m_clock->advance(14'999ms);
        QVERIFY(!qr->showCancel());
        m_clock->advance(1ms);
        QVERIFY(qr->showCancel());
        qr->cancelClick();
        // The second tap must not reach the wallet, as the first has already withdrawn the offer.
        qr->cancelClick();
        QCOMPARE(m_wallet.cancels, 1);
        QVERIFY(!qr->showCancel());
        QCOMPARE(qr->paymentStatus(), int(QrcodePayState::Pending));
        // The dialog waits for the payment's own answer.
        m_clock->advance(25s);
        QCOMPARE(qr->paymentStatus(), int(QrcodePayState::Failed));
        QVERIFY(!qr->showCancel());
    }

    void answerWithinFifteenSecondsNeverOffersCancel()
    {
        auto qr = open();
        scanKnown(*qr, QStringLiteral("BAD"));
        // The answer comes at 5 s, so the offer due at 15 s is dropped although the transaction is
        // known.
        m_clock->advance(60s);
        QVERIFY(!qr->showCancel());
        QCOMPARE(m_wallet.cancels, 0);
    }

    void cancelWaitsForThisAttemptsTransaction()
    {
        m_wallet.answerAfter = 40s;
        auto qr = open();
        // The last attempt's transaction is forgotten at the scan; this one's is not known yet.
        qr->scan(QStringLiteral("SLOW"));
        QCOMPARE(m_wallet.forgets, 1);
        m_clock->advance(20s);
        QVERIFY(!qr->showCancel());
        m_wallet.transactionKnown = true;
        // The offer is not lost when 15 s pass without a transaction: the condition is looked at
        // again, and one second after it is known the button shows.
        m_clock->advance(1s);
        QVERIFY(qr->showCancel());
    }

    void tryAgainStartsTheCancelOfferAfresh()
    {
        m_wallet.answerAfter = 20s;
        auto qr = open();
        scanKnown(*qr, QStringLiteral("SLOW"));
        m_clock->advance(15s);
        QVERIFY(qr->showCancel());
        m_clock->advance(5s);
        QCOMPARE(qr->paymentStatus(), int(QrcodePayState::Failed));
        qr->tryAgain();
        qr->scan(QStringLiteral("SLOW"));
        QCOMPARE(m_wallet.forgets, 2);
        QVERIFY(!qr->showCancel());
        m_wallet.transactionKnown = true;
        // Counted from the second scan. Had the first attempt's 15 s carried over, the offer would
        // show at once.
        m_clock->advance(14s);
        QVERIFY(!qr->showCancel());
        m_clock->advance(1s);
        QVERIFY(qr->showCancel());
    }

    // A payment that may have gone through is no decline: the order goes to the counter (printed,
    // the guest told not to pay again), nothing on this screen offers to try again or voids the order,
    // and an idle time-out over the counter's dialog returns to the start without asking.
    void anUnknownOutcomeGoesToTheCounter()
    {
        m_wallet.result = PaymentProcessResult::unknown(QStringLiteral("receive time-out"));
        auto qr = open();
        // Starts the shell's own idle timer, which has to end the visit here because the screen's
        // countdown no longer runs.
        m_shell->initializeTimer();
        qr->scan(QStringLiteral("SLOW"));
        m_clock->advance(5s);
        QVERIFY(!qr->dialogOpen());
        QVERIFY(!qr->showCountdown());
        QCOMPARE(m_shell->navigator().top()->source, PaymentEnd::kCardChargedDialog);
        QCOMPARE(m_shell->navigator().top()->properties.value(QStringLiteral("unconfirmed")), QVariant(true));
        // Neither a new scan nor Back may act beneath the counter's dialog.
        qr->scan(QStringLiteral("NOW"));
        qr->backClick();
        QCOMPARE(m_wallet.paid.size(), 1);
        QCOMPARE(route(), QStringLiteral("/qrcodePay"));

        m_clock->advance(60s);
        QVERIFY(!m_shell->askingIfIdle());
        expectInactivity();
        m_clock->advance(300s);
        QCOMPARE(m_voids, 0);
    }

    void unansweredResultRunsTheCountdownAgain()
    {
        auto qr = open();
        m_clock->advance(20s);
        qr->scan(QStringLiteral("BAD"));
        m_clock->advance(5s);
        QVERIFY(qr->dialogOpen());
        // The idle time starts anew at the answer, 25 s after opening: 30 s to the notice, then 61
        // s to inactivity. The failed payment leaves the order unpaid, so it is voided once.
        m_clock->advance(30s);
        QVERIFY(qr->showCountdown());
        m_clock->advance(61s);
        QVERIFY(!qr->dialogOpen());
        expectInactivity();
        QCOMPARE(m_voids, 1);
    }
};

// Supplies main() with an application object and its event loop; the moc file is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(QrcodePayTest)
#include "tst_qrcodepay.moc"
