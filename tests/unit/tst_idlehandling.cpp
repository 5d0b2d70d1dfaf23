// Idle handling: the 60-second timer, the "youThere" dialog and its answer, the time-out actions by
// route, and the return to "/" in English.

#include "core/clock.h"
#include "route/navigator.h"
#include "services/settings/settingskeys.h"
#include "services/settings/sputil.h"
#include "support/fakehttpserver.h"
#include "support/shellfixture.h"
#include "support/testsettings.h"
#include "ui/appshell.h"
#include "ui/dialoghelper.h"
#include "ui/translator.h"

#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

// A test opens routes by name, calls initializeTimer in place of a touch and moves the manual
// clock. After 60 seconds the shell asks, and 10 seconds later it runs the action of the route and
// returns to "/". The order actions installed in init only count their calls, so m_voids and
// m_completions show which one ran. Tests stop one millisecond short of a limit and then step over
// it, to pin the moment.
class IdleHandlingTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Each test function starts with a store of its own, in a fresh folder.
        m_frame = std::make_unique<ShellFixture>();
        // Both pointers lead into the fixture and are valid until cleanup resets it.
        m_clock = &m_frame->clock;
        m_shell = &m_frame->shell;
        m_voids = 0;
        m_completions = 0;
        // The first action is a plain function, the second a coroutine that the shell can wait
        // for. Both must be in place before a time-out can reach them.
        m_shell->idleActions().installOrderActions([this] { ++m_voids; },
                                                   [this]() -> QCoro::Task<> {
                                                       ++m_completions;
                                                       co_return;
                                                   });
        m_shell->start();
        // The translator is a singleton that outlives the fixture, so the language is set here and
        // again in cleanup; a test that ends in Chinese would otherwise pass it on.
        Translator::instance().setLocale(QStringLiteral("en_US"));
    }
    void cleanup()
    {
        m_shell = nullptr;
        m_clock = nullptr;
        m_frame.reset();
        Translator::instance().setLocale(QStringLiteral("en_US"));
    }

    void notArmedUntilTheFirstTouch()
    {
        m_shell->navigator().pushNamed(QStringLiteral("/menu"));
        // Five times the idle limit, with no touch before it.
        m_clock->advance(300s);
        QVERIFY(!m_shell->askingIfIdle());
        QVERIFY(!m_shell->idleTimerActive());
    }

    void quietRoutes_data()
    {
        QTest::addColumn<QString>("route");
        QTest::newRow("attract screen") << "/";
        QTest::newRow("staff login") << "/login";
        QTest::newRow("QR-code payment") << "/qrcodePay";
    }
    void quietRoutes()
    {
        QFETCH(QString, route);
        // The timer is started by a touch on the quiet route itself, so it does run out here; what
        // must not follow is the question.
        m_shell->navigator().pushNamed(route);
        m_shell->initializeTimer();
        m_clock->advance(60s);
        QVERIFY(!m_shell->askingIfIdle());
        m_clock->advance(60s);
        QVERIFY(!m_shell->askingIfIdle());
        // The second minute is longer than the 10 seconds an unanswered question would last, so a
        // hidden time-out would have brought the depth back to 1.
        QCOMPARE(m_shell->navigator().depth(), 2);
    }

    // The card screen holds the timer off only while its sale is in flight.
    void cardScreenQuietWhileHeld()
    {
        // Their addresses serve as the owners of a hold, so two separate objects are needed; the
        // values do not matter.
        const int screen = 0, earlierScreen = 0;
        IdleActions &actions = m_shell->idleActions();
        m_shell->navigator().pushNamed(QStringLiteral("/ccProcessing"));
        actions.setHeldQuiet(QStringLiteral("/ccProcessing"), &screen, true);
        m_shell->initializeTimer();
        m_clock->advance(60s);
        QVERIFY(!m_shell->askingIfIdle());
        // An earlier card screen that closes only now releases its own hold, not this one's.
        actions.setHeldQuiet(QStringLiteral("/ccProcessing"), &earlierScreen, false);
        QVERIFY(actions.isQuiet(QStringLiteral("/ccProcessing")));
        actions.setHeldQuiet(QStringLiteral("/ccProcessing"), &screen, false);
        // A new touch starts a full minute, now with the hold released.
        m_shell->initializeTimer();
        m_clock->advance(60s);
        QVERIFY(m_shell->askingIfIdle());
        // Only the card screen can be held.
        actions.setHeldQuiet(QStringLiteral("/menu"), &screen, true);
        QVERIFY(!actions.isQuiet(QStringLiteral("/menu")));
    }

    // A quiet screen is often left without a touch (a wallet paid while the guest stood still, a
    // card sale approved after a minute): the timer that ran out there, doing nothing, starts again
    // when the route is left or the hold ends, and the next screen gets its minute and its question.
    void leavingAQuietRouteArmsTheTimerAgain_data()
    {
        QTest::addColumn<QString>("quiet");
        QTest::addColumn<bool>("held");
        QTest::addColumn<QString>("next"); // empty: the screen stays and only its hold ends
        QTest::addColumn<int>("voids");
        QTest::addColumn<int>("completions");
        // The counts belong to the screen where the guest ends up: the receipt does nothing, the
        // signature completes the order, and the card screen without its sale voids it.
        QTest::newRow("wallet paid, then the receipt choice") << "/qrcodePay" << false << "/receipt" << 0 << 0;
        QTest::newRow("card approved, then the signature") << "/ccProcessing" << true << "/ccSignature" << 0 << 1;
        QTest::newRow("card refused, the card screen stays") << "/ccProcessing" << true << "" << 1 << 0;
    }
    void leavingAQuietRouteArmsTheTimerAgain()
    {
        QFETCH(QString, quiet);
        QFETCH(bool, held);
        QFETCH(QString, next);
        QFETCH(int, voids);
        QFETCH(int, completions);
        const int screen = 0;
        Navigator &nav = m_shell->navigator();
        nav.pushNamed(QStringLiteral("/tipInput"));
        // The single touch of this test happens on the tip screen, before the quiet one opens.
        // Seen from here the limit passes at 60 seconds, the quiet phase ends at 90, the question
        // comes at 150 and the action at 160.
        m_shell->initializeTimer();
        nav.pushNamed(quiet);
        if (held)
            m_shell->idleActions().setHeldQuiet(quiet, &screen, true);
        m_clock->advance(90s);
        QVERIFY(!m_shell->askingIfIdle());

        // The hold is released before the next route opens, as when a sale ends and its screen
        // moves on. The clock stands still between the two, so the minute counts from the same
        // instant.
        if (held)
            m_shell->idleActions().setHeldQuiet(quiet, &screen, false);
        if (!next.isEmpty())
            nav.pushNamed(next);
        // No touch came since the tip screen, so the shell itself must have started the timer
        // again.
        QVERIFY(m_shell->idleTimerActive());
        m_clock->advance(59999ms);
        QVERIFY(!m_shell->askingIfIdle());
        m_clock->advance(1ms);
        QVERIFY(m_shell->askingIfIdle());
        m_clock->advance(10s);
        QCOMPARE(m_voids, voids);
        QCOMPARE(m_completions, completions);
        QCOMPARE(m_shell->currentRoute(), QStringLiteral("/"));
        QCOMPARE(nav.depth(), 1);
    }

    // Before the first touch nothing is armed, quiet route or not.
    void leavingAQuietRouteBeforeAnyTouchArmsNothing()
    {
        m_shell->navigator().pushNamed(QStringLiteral("/qrcodePay"));
        m_shell->navigator().pushNamed(QStringLiteral("/receipt"));
        QVERIFY(!m_shell->idleTimerActive());
        m_clock->advance(300s);
        QVERIFY(!m_shell->askingIfIdle());
    }

    void timeOutByRoute_data()
    {
        // On time-out a route voids the order, completes it or does neither. The return to "/"
        // follows in all three cases, also for a name without an action.
        QTest::addColumn<QString>("route");
        QTest::addColumn<int>("voids");
        QTest::addColumn<int>("completions");
        QTest::newRow("menu") << "/menu" << 1 << 0;
        QTest::newRow("option") << "/option" << 1 << 0;
        QTest::newRow("combo option") << "/combo-option" << 1 << 0;
        QTest::newRow("tip") << "/tipInput" << 1 << 0;
        QTest::newRow("payment method") << "/paymentMethod" << 1 << 0;
        QTest::newRow("order review") << "/viewOrder" << 1 << 0;
        QTest::newRow("signature") << "/ccSignature" << 0 << 1;
        QTest::newRow("card processing, no sale in flight") << "/ccProcessing" << 1 << 0;
        QTest::newRow("order type") << "/home" << 0 << 0;
        QTest::newRow("loyalty") << "/joinLoyalty" << 0 << 0;
        QTest::newRow("receipt") << "/receipt" << 0 << 0;
        QTest::newRow("text or e-mail") << "/textOrEmail" << 0 << 0;
        QTest::newRow("cash complete") << "/cashPaymentComplete" << 0 << 0;
        QTest::newRow("card complete") << "/ccPaymentComplete" << 0 << 0;
        QTest::newRow("unknown name") << "/nowhere" << 0 << 0;
    }
    void timeOutByRoute()
    {
        QFETCH(QString, route);
        QFETCH(int, voids);
        QFETCH(int, completions);
        Navigator &nav = m_shell->navigator();
        // One more route below the tested one shows that the return clears the whole stack and
        // does not just pop the top.
        nav.pushNamed(QStringLiteral("/home"));
        nav.pushNamed(route);
        // Another language is set so that the change back to English can be seen.
        Translator::instance().setLocale(QStringLiteral("zh_us"));
        m_shell->initializeTimer();

        m_clock->advance(59999ms);
        QVERIFY(!m_shell->askingIfIdle());
        m_clock->advance(1ms);
        QVERIFY(m_shell->askingIfIdle());
        QCOMPARE(nav.top()->kind, Navigator::Dialog);
        QCOMPARE(nav.top()->source, AppShell::kIdleDialog);
        // The start route, "/home", the tested route and the dialog.
        QCOMPARE(nav.depth(), 4);

        m_clock->advance(9999ms);
        QVERIFY(m_shell->askingIfIdle());
        QCOMPARE(m_voids, 0);

        // The spy is made before the last millisecond, since the signal comes while the clock is
        // being advanced.
        QSignalSpy handled(m_shell, &AppShell::inactivityHandled);
        m_clock->advance(1ms);
        QCOMPARE(handled.count(), 1);
        QVERIFY(!m_shell->askingIfIdle());
        QCOMPARE(m_voids, voids);
        QCOMPARE(m_completions, completions);
        QCOMPARE(nav.depth(), 1);
        QCOMPARE(m_shell->currentRoute(), QStringLiteral("/"));
        QCOMPARE(Translator::instance().localeCode(), QStringLiteral("en_US"));
        // Off until the next touch.
        QVERIFY(!m_shell->idleTimerActive());
        // Opening a route is not a touch, so the timer stays off for the next two minutes.
        nav.pushNamed(QStringLiteral("/home"));
        m_clock->advance(120s);
        QVERIFY(!m_shell->askingIfIdle());
    }

    void poppedBackToTheMenuStillVoidsAsOption()
    {
        Navigator &nav = m_shell->navigator();
        nav.pushNamed(QStringLiteral("/menu"));
        nav.pushNamed(QStringLiteral("/option"));
        nav.pop();
        m_shell->initializeTimer();
        // One advance covers both the 60 seconds and the 10 after them, so the answer timer, which
        // starts during the advance, must also fire within it.
        m_clock->advance(70s);
        // The menu and the option screen both void once, so one void is due under either name.
        QCOMPARE(m_voids, 1);
    }

    void yesKeepsTheGuestWhereTheyAre()
    {
        Navigator &nav = m_shell->navigator();
        nav.pushNamed(QStringLiteral("/viewOrder"));
        m_shell->initializeTimer();
        m_clock->advance(60s);
        QVERIFY(m_shell->askingIfIdle());

        // Closing the dialog with true is the answer "yes". It ends the 10-second wait and starts
        // a new minute.
        QVERIFY(nav.remove(m_shell->idleDialogRoute(), true));
        QVERIFY(!m_shell->askingIfIdle());
        QVERIFY(m_shell->idleTimerActive());
        // This passes the moment at which the unanswered dialog would have voided the order.
        m_clock->advance(10s);
        QCOMPARE(m_voids, 0);
        QCOMPARE(nav.depth(), 2);
        QCOMPARE(m_shell->currentRoute(), QStringLiteral("/viewOrder"));

        // The question comes back 60 seconds after the answer.
        m_clock->advance(49999ms);
        QVERIFY(!m_shell->askingIfIdle());
        m_clock->advance(1ms);
        QVERIFY(m_shell->askingIfIdle());
    }

    void aTouchWhileAskingDoesNotAnswer()
    {
        Navigator &nav = m_shell->navigator();
        nav.pushNamed(QStringLiteral("/menu"));
        m_shell->initializeTimer();
        m_clock->advance(60s);
        m_clock->advance(5s);
        // The touch comes 5 seconds into the question. Had it restarted the wait, nothing would be
        // voided at second 70.
        m_shell->initializeTimer();
        QVERIFY(m_shell->askingIfIdle());
        m_clock->advance(5s);
        QCOMPARE(m_voids, 1);
        QCOMPARE(nav.depth(), 1);
    }

    void theKeyedDialogIsClosedWithFalseFirst()
    {
        Navigator &nav = m_shell->navigator();
        nav.pushNamed(QStringLiteral("/menu"));
        // The last argument marks this dialog as the keyed one; the second dialog is shown without
        // it and has to stay open under the question.
        const int keyed = DialogHelper::showOn(nav, QUrl(QStringLiteral("qrc:/cancel.qml")), {}, std::nullopt, true);
        const int plain = DialogHelper::showOn(nav, QUrl(QStringLiteral("qrc:/other.qml")));
        QSignalSpy popped(&nav, &Navigator::routePopped);
        m_shell->initializeTimer();
        m_clock->advance(60s);
        // Checked while the question is still open, so the pop belongs to asking and not to the
        // later return to "/".
        QCOMPARE(popped.count(), 1);
        QCOMPARE(popped.first().at(0).toInt(), keyed);
        QCOMPARE(popped.first().at(1), QVariant(false));
        QVERIFY(nav.contains(plain));
        QCOMPARE(nav.top()->source, AppShell::kIdleDialog);
    }

    void signatureCompletionFinishesBeforeTheReturn()
    {
        bool completed = false;
        // This replaces the action from init for the signature route. It sleeps on the kiosk
        // clock, so the test decides when it finishes.
        m_shell->idleActions().setAction(QStringLiteral("/ccSignature"), [&completed]() -> QCoro::Task<> {
            co_await KioskTimer::sleep(3s);
            completed = true;
        });
        Navigator &nav = m_shell->navigator();
        nav.pushNamed(QStringLiteral("/ccSignature"));
        m_shell->initializeTimer();
        m_clock->advance(70s);
        QVERIFY(!completed);
        // Going back before the action has ended would take the signature screen away while its
        // order is still being completed.
        QCOMPARE(nav.depth(), 2); // the idle dialog is gone, the signature screen still shows
        m_clock->advance(3s);
        QVERIFY(completed);
        QCOMPARE(nav.depth(), 1);
        QCOMPARE(m_shell->currentRoute(), QStringLiteral("/"));
    }

    void theTimeOutIsLogged()
    {
        FakeHttpServer server;
        // The setting below holds an address without a port, so the server has to listen on the
        // port the log call uses.
        QVERIFY(!listenOnLoopback({{&server, 5000}}).isNull());
        server.on("POST", "/api/Log/info", FakeHttpServer::Reply::empty(200));
        SpUtil::putString(SettingsKeys::localServerIP, server.address().toString());
        SpUtil::putString(SettingsKeys::terminalName, QStringLiteral("K1"));
        SpUtil::putString(SettingsKeys::versionNumber, QStringLiteral("1.2.0"));

        m_shell->navigator().pushNamed(QStringLiteral("/home"));
        m_shell->initializeTimer();
        m_clock->advance(70s);
        // The log call goes over a real socket, so it needs a wait of its own after the manual
        // clock has moved.
        QVERIFY(server.waitForRequests(1));
        QCOMPARE(server.requests().first().target, QByteArray("/api/Log/info?logger=selforder"));
        // The body is a JSON string, quotes included, built from the terminal name, the version
        // and the route that was open at the time-out.
        QCOMPARE(server.requests().first().body, QByteArray("\"T(K1), V(1.2.0): inactivity at: /home\""));
    }

private:
    // Owns the clock and the shell that the two pointers below refer to.
    std::unique_ptr<ShellFixture> m_frame;
    ManualClock *m_clock = nullptr;
    AppShell *m_shell = nullptr;
    // Set to zero in init, so the counts belong to a single test or data row.
    int m_voids = 0;
    int m_completions = 0;
};

QTEST_GUILESS_MAIN(IdleHandlingTest)
#include "tst_idlehandling.moc"
