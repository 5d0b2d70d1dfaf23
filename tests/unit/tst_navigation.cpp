// The main navigator, its route factory, the second route table and the login check.

#include "services/messages/messagesink.h"
#include "core/clock.h"
#include "pages/homestate.h"
#include "route/approuter.h"
#include "route/navigator.h"
#include "route/routefactory.h"
#include "services/settings/globalhelper.h"
#include "services/settings/settingskeys.h"
#include "support/fakehttpserver.h"
#include "support/shellfixture.h"
#include "support/testsettings.h"
#include "support/testwait.h"
#include "ui/appshell.h"
#include "ui/loadingview.h"

#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;
using namespace Qt::Literals::StringLiterals;

namespace {

// Home.qml is the login check's page and HomePage.qml, below, the screen of "/home"; the two file
// names are easy to mix up. The route factory gives Home.qml for "/", and also for a name it does
// not know and for a route whose argument is missing.
const QUrl kLoginCheck(QStringLiteral("qrc:/qt/qml/Kiosk/pages/Home.qml"));
const QUrl kNotFound(QStringLiteral("qrc:/qt/qml/Kiosk/pages/NotFoundPage.qml"));
const QUrl kLoginPage(QStringLiteral("qrc:/qt/qml/Kiosk/pages/LoginPage.qml"));
const QUrl kHomePage(QStringLiteral("qrc:/qt/qml/Kiosk/pages/HomePage.qml"));
// The second route table shows this page for "/", where the route factory shows the login check
// for the same name.
const QUrl kStartPage(QStringLiteral("qrc:/qt/qml/Kiosk/pages/StartPage.qml"));

} // namespace

// Two ways onto the one navigator stack are tested here. The navigator's own named pushes go
// through the route factory: they record the name as the current route and leave the route itself
// unnamed. AppRouter works from a table of its own: it names the route and leaves the recorded
// name alone. The login check starts on a route of the first kind and moves to the attract screen
// through the second.
class NavigationTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function, and for a function with a data table before
    // each row, so a row never sees the stack or settings of the row before it.
    void init()
    {
        // Each test function starts with a store of its own, in a fresh folder.
        m_frame = std::make_unique<ShellFixture>();
        // Both pointers borrow from the fixture, which owns the clock and the shell; they are good
        // until cleanup() resets it.
        m_clock = &m_frame->clock;
        m_shell = &m_frame->shell;
    }
    void cleanup()
    {
        // The borrowed pointers are cleared before the fixture they point into is destroyed.
        m_shell = nullptr;
        m_clock = nullptr;
        m_frame.reset();
    }

    // The rows cover what the factory does with a name it can show, a name it does not know, an
    // empty name, and a name that needs an argument it was not given. The last three end at the
    // login check.
    void namedPushRecordsTheName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QUrl>("screen");
        QTest::newRow("root") << "/" << kLoginCheck;
        QTest::newRow("unknown name") << "/nowhere" << kLoginCheck;
        QTest::newRow("empty name") << "" << kLoginCheck;
        QTest::newRow("payment method") << "/paymentMethod" << QUrl(QStringLiteral("qrc:/qt/qml/Kiosk/pages/PaymentMethodPage.qml"));
        QTest::newRow("argument route without its screen") << "/option" << kLoginCheck;
        QTest::newRow("loyalty without its argument") << "/joinLoyalty" << kLoginCheck;
        QTest::newRow("staff login") << "/login" << kLoginPage;
        QTest::newRow("order type") << "/home" << kHomePage;
        QTest::newRow("menu") << "/menu" << QUrl(QStringLiteral("qrc:/qt/qml/Kiosk/pages/MenuPage.qml"));
        // Names are matched by exact case: "/home" gives the order type screen, "/Home" is unknown
        // and gives the login check.
        QTest::newRow("different case") << "/Home" << kLoginCheck;
    }
    void namedPushRecordsTheName()
    {
        QFETCH(QString, name);
        QFETCH(QUrl, screen);
        Navigator &nav = m_shell->navigator();
        nav.pushNamed(name);
        // The name is recorded as it was pushed, even when the factory did not know it and showed
        // the login check in its place.
        QCOMPARE(m_shell->currentRoute(), name);
        QCOMPARE(nav.top()->source, screen);
        // The factory's routes carry no name.
        QVERIFY(nav.top()->name.isEmpty());
        // The lookup goes by the route's own name, which is empty here, so a pushed name is not
        // found. The row with the empty name shows that "" does not match an unnamed route either.
        QCOMPARE(nav.indexOfName(name), -1);
    }

    // The current route is the name last pushed, not the name of the route on top: after the pop
    // "/menu" is on top, yet "/viewOrder" is still reported. Code that needs to know what is on
    // the screen has to ask the navigator's top route.
    void popLeavesTheRecordedName()
    {
        Navigator &nav = m_shell->navigator();
        nav.pushNamed(QStringLiteral("/menu"));
        nav.pushNamed(QStringLiteral("/viewOrder"));
        QVERIFY(nav.pop());
        QCOMPARE(nav.depth(), 1);
        QCOMPARE(m_shell->currentRoute(), QStringLiteral("/viewOrder"));
    }

    void pushVariants()
    {
        Navigator &nav = m_shell->navigator();
        nav.pushNamed(QStringLiteral("/"));
        nav.pushNamed(QStringLiteral("/home"));
        nav.pushNamed(QStringLiteral("/menu"));
        // Pop and push swaps the top route, so the depth stays 3: "/", "/home" and "/viewOrder".
        nav.popAndPushNamed(QStringLiteral("/viewOrder"));
        QCOMPARE(nav.depth(), 3);
        QCOMPARE(m_shell->currentRoute(), QStringLiteral("/viewOrder"));

        // The spy is made after popAndPushNamed, so that the route swapped out there is not
        // counted. The three signals below are the three routes that pushNamedAndRemoveAll clears
        // away.
        QSignalSpy popped(&nav, &Navigator::routePopped);
        nav.pushNamedAndRemoveAll(QStringLiteral("/"));
        QCOMPARE(nav.depth(), 1);
        QCOMPARE(popped.count(), 3);
        QCOMPARE(m_shell->currentRoute(), QStringLiteral("/"));
        // The last route can be popped too, which leaves the stack empty; only a pop of an empty
        // stack returns false.
        QVERIFY(nav.pop());
        QVERIFY(!nav.pop());
    }

    // Back goes to the route of that name beneath (as the guest left it), or puts a new one in the
    // top route's place when there is none; the fresh variant replaces the one beneath. Never two
    // routes of one name.
    void backToTheScreenBeneath_data()
    {
        QTest::addColumn<QStringList>("pushed");
        QTest::addColumn<QString>("backTo");
        QTest::addColumn<bool>("fresh");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<bool>("kept"); // the route on top is the one pushed before
        // The guest's way through the order screens, bottom route first. From "/tipInput" on top,
        // going back to "/paymentMethod" takes off one route, and going back to "/viewOrder" takes
        // off two.
        const QStringList walk{u"/menu"_s, u"/viewOrder"_s, u"/paymentMethod"_s, u"/tipInput"_s};
        QTest::newRow("one beneath") << walk << u"/paymentMethod"_s << false
                                     << QStringList{u"/menu"_s, u"/viewOrder"_s, u"/paymentMethod"_s} << true;
        QTest::newRow("two beneath") << walk << u"/viewOrder"_s << false << QStringList{u"/menu"_s, u"/viewOrder"_s}
                                     << true;
        QTest::newRow("none beneath") << QStringList{u"/menu"_s, u"/tipInput"_s} << u"/viewOrder"_s << false
                                      << QStringList{u"/menu"_s, u"/viewOrder"_s} << false;
        // The stack has five routes, with "/qrcodePay" over "/tipInput". Both go and a new
        // "/tipInput" comes, so the names are those of the walk again, but the route on top has a
        // new id and does not count as kept.
        QTest::newRow("fresh, one beneath") << (walk + QStringList{u"/qrcodePay"_s}) << u"/tipInput"_s << true
                                            << walk << false;
        QTest::newRow("fresh, none beneath") << QStringList{u"/menu"_s, u"/qrcodePay"_s} << u"/tipInput"_s << true
                                             << QStringList{u"/menu"_s, u"/tipInput"_s} << false;
    }
    void backToTheScreenBeneath()
    {
        QFETCH(QStringList, pushed);
        QFETCH(QString, backTo);
        QFETCH(bool, fresh);
        QFETCH(QStringList, after);
        QFETCH(bool, kept);
        Navigator &nav = m_shell->navigator();
        // The ids tell a route that was kept from a new one of the same name; the names on the
        // stack alone could not show the difference.
        QList<int> ids;
        for (const QString &name : pushed)
            ids << nav.pushNamed(name);
        // Both calls return the id of the route that ends up on top, whether it was uncovered or
        // newly made.
        const int top = fresh ? nav.backToFresh(backTo) : nav.backTo(backTo);
        QStringList stack;
        // The stack is read by the name each route was pushed as, since routes built by the
        // factory have an empty name of their own.
        for (const Navigator::Route &route : nav.routes())
            stack << route.pushedAs;
        QCOMPARE(stack, after);
        QCOMPARE(nav.top()->id, top);
        QCOMPARE(ids.contains(top), kept);
        QCOMPARE(m_shell->currentRoute(), backTo);
    }

    void argumentRoutesShowThePushersScreen()
    {
        RouteFactory &factory = m_shell->routeFactory();
        // The entry gets an empty URL, so "/option" has no screen of its own: the page to show has
        // to come with the push, under "source" in the argument, and its properties under
        // "properties".
        factory.setScreen(QStringLiteral("/option"), {QUrl(), true});
        const QUrl screen(QStringLiteral("qrc:/qt/qml/Kiosk/pages/OptionPage.qml"));
        const QVariantMap argument{{QStringLiteral("source"), screen},
                                   {QStringLiteral("properties"), QVariantMap{{QStringLiteral("isEdit"), true}}}};

        Navigator &nav = m_shell->navigator();
        nav.pushNamed(QStringLiteral("/option"), argument);
        QCOMPARE(nav.top()->source, screen);
        QCOMPARE(nav.top()->properties.value(QStringLiteral("isEdit")), QVariant(true));

        // Without the screen it needs, the route cannot show it: the login check instead.
        nav.pushNamed(QStringLiteral("/option"));
        QCOMPARE(nav.top()->source, kLoginCheck);
        // The recorded name is "/option" although the login check is what shows.
        QCOMPARE(m_shell->currentRoute(), QStringLiteral("/option"));
    }

    void coveredRoutes()
    {
        Navigator &nav = m_shell->navigator();
        nav.pushNamed(QStringLiteral("/"));
        // This route is built by hand and pushed without a name, so neither the factory nor the
        // recorded name plays a part.
        Navigator::Route dialog;
        dialog.kind = Navigator::Dialog;
        nav.push(dialog);
        // A dialog leaves the page beneath it drawn ...
        QCOMPARE(nav.data(nav.index(0), Navigator::CoveredRole).toBool(), false);
        // ... a page pushed over the dialog hides both.
        nav.pushNamed(QStringLiteral("/home"));
        // Rows count from the bottom of the stack: 0 is the first page, 1 the dialog, 2 the page
        // over both. Only a page covers what lies beneath it, and it covers all of it, not just
        // the next route down.
        QCOMPARE(nav.data(nav.index(0), Navigator::CoveredRole).toBool(), true);
        QCOMPARE(nav.data(nav.index(1), Navigator::CoveredRole).toBool(), true);
        QCOMPARE(nav.data(nav.index(2), Navigator::CoveredRole).toBool(), false);
        nav.pop();
        // With the page popped the dialog is on top again, and the first page has to be drawn
        // behind it once more.
        QCOMPARE(nav.data(nav.index(0), Navigator::CoveredRole).toBool(), false);
    }

    // The route on top is the one that takes taps (its guard starts when it gets there); the screens
    // hear of each route that comes to the top or leaves it.
    void theRouteOnTop()
    {
        Navigator &nav = m_shell->navigator();
        // Reads the role for each row from the bottom up, so a correct stack gives one true, at
        // the end of the list.
        const auto tops = [&] {
            QList<bool> list;
            for (int row = 0; row < nav.rowCount(); ++row)
                list << nav.data(nav.index(row), Navigator::TopRole).toBool();
            return list;
        };
        QList<int> changed;
        QObject watching; // goes before what it writes to
        connect(&nav, &Navigator::dataChanged, &watching, [&](const QModelIndex &from, const QModelIndex &, const QList<int> &roles) {
            // The navigator may announce other roles as well; only changes of the top role are
            // noted, by row.
            if (roles.contains(Navigator::TopRole))
                changed << from.row();
        });
        nav.pushNamed(QStringLiteral("/"));
        Navigator::Route dialog;
        dialog.kind = Navigator::Dialog;
        nav.push(dialog);
        QCOMPARE(tops(), (QList<bool>{false, true}));
        // The first push brings row 0 to the top (0). The dialog's push then takes the top from
        // row 0 (0) and gives it to row 1 (1).
        QCOMPARE(changed, (QList<int>{0, 0, 1}));
        changed.clear();
        nav.pop();
        QCOMPARE(tops(), QList<bool>{true});
        QCOMPARE(changed, QList<int>{0});
        changed.clear();
        // A route removed from beneath the top leaves the top as it is.
        const int first = nav.top()->id;
        nav.pushNamed(QStringLiteral("/home"));
        changed.clear();
        // The top route moves from row 1 to row 0, but it was on top before and still is, so no
        // change of the role may be announced; one would restart its guard against taps.
        nav.remove(first);
        QCOMPARE(tops(), QList<bool>{true});
        QCOMPARE(changed, QList<int>{});
    }

    // ---- the second route table ------------------------------------------------------------------

    void routeTableOrder()
    {
        QStringList names;
        QStringList handlers;
        for (const Routes::Entry &e : Routes::table()) {
            names << QString(e.routeName);
            handlers << QString(e.handlerName);
        }
        // The list is compared whole and in order, so adding, dropping or moving an entry of the
        // table needs the same change here.
        QCOMPARE(names, (QStringList{"/", "/login", "/home", "/menu", "/option", "/viewOrder", "/paymentMethod",
                                     "/cashPaymentComplete", "/tipInput", "/ccProcessing", "/ccSignature", "/receipt",
                                     "/textOrEmail", "/ccPaymentComplete"}));
        // Handler names are compared letter for letter with the table.
        QCOMPARE(handlers.first(), QStringLiteral("rootHanderl"));
        QCOMPARE(handlers.last(), QStringLiteral("ccPaymentCompleteHanderl"));
    }

    void routerNavigationLeavesTheRecordedName()
    {
        Navigator &nav = m_shell->navigator();
        // A router of the test's own, with the one route defined below, so the outcome does not
        // depend on the shell's table.
        AppRouter router;
        router.define(QStringLiteral("/here"),
                      std::make_shared<const RouteHandler>(QStringLiteral("here"), QUrl(QStringLiteral("qrc:/here.qml"))));
        nav.pushNamed(QStringLiteral("/login"));
        router.navigateTo(nav, QStringLiteral("/here"), false, Navigator::SlideFromRight);
        QCOMPARE(m_shell->currentRoute(), QStringLiteral("/login"));
        QCOMPARE(nav.depth(), 2);
        // Unlike a named push, the router puts the name on the route itself, and so the lookup
        // below finds it, at row 1 above "/login".
        QCOMPARE(nav.top()->name, QStringLiteral("/here"));
        QCOMPARE(nav.top()->transition, Navigator::SlideFromRight);
        QCOMPARE(nav.indexOfName(QStringLiteral("/here")), 1);

        // With true the routes already on the stack are cleared first: the depth goes from 2 to 1,
        // where replacing only the top would have left it at 2.
        router.navigateTo(nav, QStringLiteral("/here"), true);
        QCOMPARE(nav.depth(), 1);
        QCOMPARE(m_shell->currentRoute(), QStringLiteral("/login"));
        QVERIFY(router.pop(nav));
        QCOMPARE(nav.depth(), 0);
    }

    void routerBuildsTheScreensThatExist_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QUrl>("screen");
        QTest::newRow("root is the attract screen") << "/" << kStartPage;
        QTest::newRow("staff login") << "/login" << kLoginPage;
        QTest::newRow("order type") << "/home" << kHomePage;
        QTest::newRow("menu") << "/menu" << QUrl(QStringLiteral("qrc:/qt/qml/Kiosk/pages/MenuPage.qml"));
    }
    void routerBuildsTheScreensThatExist()
    {
        QFETCH(QString, name);
        QFETCH(QUrl, screen);
        Navigator &nav = m_shell->navigator();
        // This push gives the recorded name a known value, so the last check can show that the
        // router did not touch it. In the row that navigates to "/login" both names are the same.
        nav.pushNamed(QStringLiteral("/login"));
        m_shell->appRouter().navigateTo(nav, name);
        QCOMPARE(nav.top()->source, screen);
        QCOMPARE(nav.top()->name, name);
        QCOMPARE(m_shell->currentRoute(), QStringLiteral("/login"));
    }

    // Some of these names belong to the order flow, but the second table has no entry for them. It
    // also matches exactly: a trailing slash or another case makes a different name.
    void notFound_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("combo option, only in the route factory") << "/combo-option";
        QTest::newRow("loyalty") << "/joinLoyalty";
        QTest::newRow("QR-code payment") << "/qrcodePay";
        QTest::newRow("trailing slash") << "/home/";
        QTest::newRow("different case") << "/Login";
    }
    void notFound()
    {
        QFETCH(QString, name);
        Navigator &nav = m_shell->navigator();
        // This has to stand before the navigation. Qt Test then swallows the one expected message,
        // and fails the test if it does not come.
        QTest::ignoreMessage(QtInfoMsg, Routes::notFoundMessage);
        m_shell->appRouter().navigateTo(nav, name);
        QCOMPARE(nav.top()->source, kNotFound);
        // The route keeps the name that was asked for; only its screen is the not-found page.
        QCOMPARE(nav.top()->name, name);
    }

    void localeChangeBuildsANewTable()
    {
        const AppRouter *before = &m_shell->appRouter();
        // Names and handler addresses are copied out first, because the old router is gone after
        // the rebuild and can no longer be asked.
        const QStringList names = before->routeNames();
        QList<const RouteHandler *> handlers;
        for (const QString &n : names)
            handlers << before->handler(n).get();
        const auto *notFound = before->notFoundHandler().get();
        const int builds = m_shell->rootBuilds();

        m_shell->rebuildRoot(); // deletes the router `before` points to

        QCOMPARE(m_shell->rootBuilds(), builds + 1);
        QCOMPARE(m_shell->appRouter().routeNames(), names);
        // The same addresses show that the new table shares the old handlers and does not build
        // equal ones again.
        for (int i = 0; i < names.size(); ++i)
            QCOMPARE(m_shell->appRouter().handler(names[i]).get(), handlers[i]);
        QCOMPARE(m_shell->appRouter().notFoundHandler().get(), notFound);
    }

    // ---- the login check -------------------------------------------------------------------------

    void noBranchGoesToTheStaffLogin_data()
    {
        QTest::addColumn<QString>("server");
        QTest::newRow("nothing stored") << "";
        QTest::newRow("a server but no branch") << "127.0.0.1";
    }
    void noBranchGoesToTheStaffLogin()
    {
        QFETCH(QString, server);
        SpUtil::putString(SettingsKeys::localServerIP, server);
        SpUtil::putString(SettingsKeys::companyId, QStringLiteral("c1"));
        // Counts how often the check asks for the store's settings. The loader finishes at once,
        // so nothing here waits for it.
        int loads = 0;
        m_shell->setStoreSettingsLoader([&loads]() -> QCoro::Task<> {
            ++loads;
            co_return;
        });
        m_shell->start();
        HomeState check;
        check.checkLogin();
        // Never inside the build: nothing has moved yet.
        QCOMPARE(m_shell->navigator().depth(), 1);
        // Runs what the check has queued; the move to the login happens only now.
        settle();
        QCOMPARE(m_shell->currentRoute(), QStringLiteral("/login"));
        // The login took the place of the login check's page, so there is nothing beneath it to go
        // back to.
        QCOMPARE(m_shell->navigator().depth(), 1);
        // Without a branch the settings are not loaded, whether a server is stored or not. The
        // stored company id makes no difference.
        QCOMPARE(loads, 0);
    }

    void branchWithoutServerShowsTheAttractScreenAtOnce()
    {
        GlobalHelper::setBranchId(QStringLiteral("b1"));
        int loads = 0;
        m_shell->setStoreSettingsLoader([&loads]() -> QCoro::Task<> {
            ++loads;
            co_return;
        });
        m_shell->start();
        HomeState check;
        QSignalSpy finished(&check, &HomeState::checkFinished);
        check.checkLogin();
        settle();
        QCOMPARE(finished.count(), 1);
        // With no server stored there is nothing to load from, and the check goes straight on.
        QCOMPARE(loads, 0);
        Navigator &nav = m_shell->navigator();
        QCOMPARE(nav.depth(), 1);
        QCOMPARE(nav.top()->name, QStringLiteral("/"));
        // Through the second route table: the recorded name stays that of the last named push.
        QCOMPARE(m_shell->currentRoute(), QStringLiteral("/"));
    }

    void branchAndServerReloadTheSettingsFirst()
    {
        GlobalHelper::setBranchId(QStringLiteral("b1"));
        // A single space is enough to count as a stored server: the check waits for the loader
        // here, while an empty value would have skipped it.
        SpUtil::putString(SettingsKeys::localServerIP, QStringLiteral(" "));
        bool loaded = false;
        m_shell->setStoreSettingsLoader([&loaded]() -> QCoro::Task<> {
            // The sleep runs on the fixture's manual clock, so the five seconds pass only as the
            // test advances it: at 4999 ms the loader is still waiting, and one more millisecond
            // ends it.
            co_await KioskTimer::sleep(5s);
            loaded = true;
        });
        Navigator &nav = m_shell->navigator();
        nav.pushNamed(QStringLiteral("/login"));
        HomeState check;
        check.checkLogin();
        settle();
        m_clock->advance(4999ms);
        settle();
        QVERIFY(!loaded);
        // The empty name shows that the factory's route is still on top; the router's route to the
        // attract screen would carry "/".
        QCOMPARE(nav.top()->name, QString());

        m_clock->advance(1ms);
        settle();
        QVERIFY(loaded);
        QCOMPARE(nav.depth(), 1);
        QCOMPARE(nav.top()->name, QStringLiteral("/"));
        QCOMPARE(m_shell->currentRoute(), QStringLiteral("/login"));
    }

    // The real reload (SettingsProvider) against a POS server that answers badly: the check still
    // goes on to the attract screen, and the failure is shown and, where the reply could not be
    // read, logged.
    void theLoginCheckGoesOnWhateverTheStoreDataLoadGives_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<bool>("logged");
        // The reply is valid JSON, but "printers" is a number there, which the reading of the
        // store data does not accept. That is a failure of its own kind, with its own text, and it
        // is reported to the log.
        QTest::newRow("status 200, unreadable") << 200 << QByteArray(R"({"printers": 5})")
                                                << Messages::failureText(CallFailure::Unreadable) << true;
        // For an error status the toast shows the server's own words, and no log line is sent.
        QTest::newRow("status 500") << 500 << QByteArray("database down") << "database down" << false;
    }
    void theLoginCheckGoesOnWhateverTheStoreDataLoadGives()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, toast);
        QFETCH(bool, logged);
        FakeHttpServer pos;
        const QHostAddress address = listenOnLoopback({{&pos, 5000}}, 40);
        QVERIFY(!address.isNull());
        pos.on("GET", "/api/Data", FakeHttpServer::Reply::json(body, status));
        // The log call goes to the same server and needs an answer of its own.
        pos.on("POST", "/api/Log/error", FakeHttpServer::Reply::empty(200));
        SpUtil::putString(SettingsKeys::localServerIP, address.toString());
        GlobalHelper::setBranchId(QStringLiteral("b1"));
        // The loading view is shared by the whole process, so a toast from an earlier test or row
        // would otherwise still be there.
        LoadingView::instance().reset();

        m_shell->start();
        HomeState check;
        QSignalSpy finished(&check, &HomeState::checkFinished);
        check.checkLogin();
        QVERIFY(finished.wait(kPatienceMs));
        QCOMPARE(m_shell->navigator().top()->name, QStringLiteral("/"));
        QCOMPARE(m_shell->navigator().top()->source, kStartPage);
        QCOMPARE(LoadingView::instance().toastText(), toast);
        QVERIFY(LoadingView::instance().toastVisible());
        if (logged)
            QVERIFY(pos.waitForRequests(2));
        settle();
        bool logLine = false;
        for (const auto &r : pos.requests())
            logLine = logLine || (r.path() == "/api/Log/error" && r.bodyText().contains(QLatin1String("load store data -- ")));
        // Compared both ways: the unreadable reply must be logged and the error status must not.
        QCOMPARE(logLine, logged);
    }

private:
    // Owns the clock and the shell that the two pointers below refer to.
    std::unique_ptr<ShellFixture> m_frame;
    ManualClock *m_clock = nullptr;
    AppShell *m_shell = nullptr;
};

// A core application is enough: the tests look at routes and state and draw nothing, so no display
// is needed.
QTEST_GUILESS_MAIN(NavigationTest)
#include "tst_navigation.moc"
