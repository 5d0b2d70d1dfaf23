// The store's settings as loaded from the POS server's data call, and the tip choices.

#include "services/messages/messagesink.h"
#include "core/clock.h"
#include "services/settings/globalhelper.h"
#include "services/settings/settingskeys.h"
#include "services/settings/sputil.h"
#include "services/store/myorderprovider.h"
#include "services/store/settingsprovider.h"
#include "services/store/storedata.h"
#include "pages/homepagestate.h"
#include "support/posserverfixture.h"
#include "support/testwait.h"
#include "ui/loadingview.h"

#include <QCoroTask>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

using Reply = FakeHttpServer::Reply;
using Tips = std::vector<TipSelection>;
// Loads store settings from a fake POS server through the one shared SettingsProvider and checks
// what each reply leaves behind in the provider, the shared data holders, the toast and the
// server's log. A test scripts the reply to GET /api/Data, runs load() to its end, then reads
// those places back. The state outlives a single test, so init() clears it beforehand and
// cleanup() takes down the provider's timer before the clock. The retry tests move a manual clock
// forward instead of waiting. Tip choices and menu images are checked on values set directly,
// without a data call.
Q_DECLARE_METATYPE(Tips)
Q_DECLARE_METATYPE(SettingsProvider::LoadFault)

namespace {

// A data record with what the kiosk reads of it: self-order setting with pictures, staff,
// branches, the company and its logo.
const char *kData =
    R"({)"
    R"(  "company": {"id": "c1", "imageID": 3},)"
    R"(  "images": [{"id": 2, "imageUrl": "http://x/other.png"}, {"id": 3, "imageUrl": "LOGO"}],)"
    R"(  "selfOrderSetting": {"showStayToGo": true, "kioskADImagesList": [)"
    R"(      {"url": "top-1.png", "type": 2}, {"url": "attract.png", "type": 1}, {"url": "bottom-1.png", "type": 2},)"
    R"(      {"type": 2}, {"url": "top-2.png", "type": 2}]},)"
    R"(  "staffs": [{"id": 1, "nickName": "Manager"}, {"id": 9, "nickName": "Self order"}, {"id": 10, "nickName": "Self order"}],)"
    R"(  "branches": [{"id": "b0", "name": "North"}, {"id": "b1", "name": "Main St", "street": "1 Main St"}])"
    R"(})";

// A logo on a Windows file share; kept out of the raw text above, which moc cannot read with
// backslashes in it.
QByteArray storeData()
{
    // The raw text is JSON source, so each pair of backslashes is read as one: the parsed address
    // is \\share\logos\main.png, and the provider is expected to give it as
    // //share/logos/main.png.
    return QByteArray(kData).replace("LOGO", R"(\\\\share\\logos\\main.png)");
}

} // namespace

// Qt Test runs each private slot that is void and takes no arguments, once for each row of its
// _data partner, with init() and cleanup() around every row. Nothing a row sets may therefore be
// relied on by the next.
class TestSettingsProvider : public QObject
{
    Q_OBJECT

private:
    PosServerFixture m_pos;
    FakeHttpServer &server() const { return m_pos.server(); }
    // The provider is a singleton, so settings, fault and back-off state carry over between tests
    // until reset() is called.
    SettingsProvider &provider = SettingsProvider::instance();

    // Stays null in tests that never ask for a manual clock.
    std::unique_ptr<ManualClock> m_clock;

    // waitFor runs the event loop until the coroutine is done, so the reply has been handled on
    // return. Log lines sent by the load may still be on their way; tests that read them call
    // waitForRequests() first.
    void load() { QCoro::waitFor(provider.setSetting()); }
    // A clock of the test's own, which outlives the provider's back-off timer (cleanup).
    ManualClock &manualClock()
    {
        m_clock = std::make_unique<ManualClock>();
        return *m_clock;
    }

    // The log lines the server received, as texts.
    QStringList logLines() const
    {
        QStringList lines;
        for (const auto &r : server().requests()) {
            // The body of a log call is a JSON string, so it is parsed to strip the quotes and
            // escapes before texts are compared.
            if (r.path().startsWith("/api/Log/"))
                lines << QString::fromStdString(rec::parse(r.body.toStdString()).get<std::string>());
        }
        return lines;
    }

private slots:
    void init()
    {
        QVERIFY(m_pos.start(90));
        // These ids tie the test to kData: b1 is the second branch there, and the ids also show up
        // in the data call's query and pos_id header.
        GlobalHelper::setBranchId(QStringLiteral("b1"));
        GlobalHelper::setCompanyId(QStringLiteral("c1"));
        GlobalHelper::setPosId(QStringLiteral("KIOSK-1"));
        // Loads that find something wrong post to this path, so it needs an answer in every test.
        server().on("POST", "/api/Log/error", Reply::empty(200));
        provider.reset();
        currentInitData().reset();
        selfOrderStaff().reset();
        LoadingView::instance().reset();
    }

    void cleanup()
    {
        m_pos.stop();
        // Must come before the clock goes, because a back-off timer still armed belongs to that
        // clock.
        provider.reset();
        m_clock.reset();
    }

    void loadTakesWhatTheKioskReads()
    {
        server().on("GET", "/api/Data", Reply::json(storeData()));
        load();
        const auto &request = server().requests().first();
        QCOMPARE(request.target, QByteArray("/api/Data?company_id=c1&branch_id=b1"));
        QCOMPARE(*request.header("pos_id"), QByteArray("KIOSK-1"));

        // Type-2 pictures dealt alternately, type 1 left to the attract screen, no address skipped.
        QCOMPARE(provider.topAdImageUrls(), QStringList({"top-1.png", "top-2.png"}));
        // The deal goes top-1 to the top, bottom-1 to the bottom, top-2 to the top. The type-2
        // entry without an address uses up no turn, or top-2.png would have landed at the bottom.
        QCOMPARE(provider.bottomAdImageUrls(), QStringList({"bottom-1.png"}));
        // The company's imageID 3 picks the second image by its id, not by its place in the list.
        QCOMPARE(provider.companyLogoUrl(), QStringLiteral("//share/logos/main.png"));
        QVERIFY(provider.selfOrderSetting && *provider.selfOrderSetting->showStayToGo);
        QCOMPARE(*selfOrderStaff()->id, 9); // the first nicknamed "Self order"
        QCOMPARE(*GlobalHelper::branch().name, QStringLiteral("Main St"));
        QVERIFY(currentInitData());
        QCOMPARE(currentInitData()->branches.size(), 2u);
        QVERIFY(!LoadingView::instance().toastVisible());
    }

    void missingPiecesAreLoggedAndTheRestIsTaken()
    {
        // Each piece is absent or matches nothing: image 7 is not in the empty list, the only
        // staff member is Manager, and the stored branch b1 is not b0.
        server().on("GET", "/api/Data", Reply::json(R"({"company":{"imageID":7},"images":[],)"
                                                     R"("staffs":[{"nickName":"Manager"}],"branches":[{"id":"b0"}]})"));
        GlobalHelper::setBranch(nullptr);
        // A branch is stored beforehand so that the empty text found later must come from the
        // load. The fallback "absent" there tells an empty value from a missing key.
        SpUtil::putString(SettingsKeys::branch, QStringLiteral(R"({"id":"b1"})"));
        load();
        QVERIFY(!provider.selfOrderSetting);
        QVERIFY(provider.topAdImageUrls().isEmpty() && provider.bottomAdImageUrls().isEmpty());
        QVERIFY(!selfOrderStaff());
        // No branch with the stored id: the stored branch becomes "" and reads all-absent.
        QCOMPARE(SpUtil::getString(SettingsKeys::branch, QStringLiteral("absent")), QString(""));
        QVERIFY(!GlobalHelper::branch().id);
        // Missing pieces do not reject the record; it is still kept as the current data.
        QVERIFY(currentInitData());
        // One data call and three log lines.
        QVERIFY(server().waitForRequests(4));
        const QStringList lines = logLines();
        QVERIFY(lines.contains(QStringLiteral("T(), V(): load store data -- the company logo 7 matches no image")));
        QVERIFY(lines.contains(QStringLiteral("T(), V(): load store data -- no self-order setting")));
        QVERIFY(lines.contains(QStringLiteral("T(), V(): load store data -- no staff nicknamed \"Self order\"")));
    }

    void failuresKeepTheLastSettings_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<QString>("logLine"); // "" when nothing is logged
        // For a server error the toast carries the server's own text; for an unreadable reply it
        // is the general message, and the detail goes to the log.
        QTest::newRow("server error") << 500 << QByteArray("database offline") << "database offline" << "";
        // One field of the wrong type rejects the whole record, and the log line names its path.
        QTest::newRow("not a data record") << 200 << QByteArray(R"({"staffs":[{"id":"nine"}]})")
                                           << Messages::failureText(CallFailure::Unreadable)
                                           << "T(), V(): load store data -- staffs[0].id: expected integer, got text";
        QTest::newRow("not an object") << 200 << QByteArray("[1]") << Messages::failureText(CallFailure::Unreadable)
                                       << "T(), V(): load store data -- expected object, got array";
    }

    void failuresKeepTheLastSettings()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, toast);
        QFETCH(QString, logLine);
        server().on("GET", "/api/Data", Reply::json(storeData()));
        load();
        // Replaces the good reply, so the second load fails with settings already in place.
        server().on("GET", "/api/Data", Reply::json(body, status));
        load();
        QCOMPARE(LoadingView::instance().toastText(), toast);
        QCOMPARE(LoadingView::instance().toastPosition(), LoadingView::Center);
        QCOMPARE(provider.topAdImageUrls(), QStringList({"top-1.png", "top-2.png"}));
        QCOMPARE(provider.companyLogoUrl(), QStringLiteral("//share/logos/main.png"));
        QCOMPARE(*selfOrderStaff()->id, 9);
        QCOMPARE(currentInitData()->branches.size(), 2u);
        if (!logLine.isEmpty()) {
            // Two data calls and one log line. Comparing the whole list next also shows that the
            // good load logged nothing.
            QVERIFY(server().waitForRequests(3));
            QCOMPARE(logLines(), QStringList{logLine});
        }
    }

    // A load that takes the data tells the screens bound to the holder (the order-type screen
    // among them); a load that fails changes nothing and tells nobody.
    void aLoadTellsTheScreens_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("emitted");
        QTest::addColumn<bool>("rewards");
        // The added flag is off in a fresh HomePageState, so a true value afterwards can only come
        // from this load.
        QTest::newRow("taken") << 200 << storeData().replace(R"("showStayToGo": true)", R"("showStayToGo": true, "enableRewards": true)")
                               << 1 << true;
        QTest::newRow("server error") << 500 << QByteArray("database offline") << 0 << false;
        QTest::newRow("not a data record") << 200 << QByteArray("[1]") << 0 << false;
    }

    void aLoadTellsTheScreens()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(int, emitted);
        QFETCH(bool, rewards);
        HomePageState home;
        QVERIFY(!home.enableRewards());
        // Both spies are attached before the load, or its signals would be missed. The second
        // shows that the home page passes the provider's signal on.
        QSignalSpy changed(&provider, &SettingsProvider::changed);
        QSignalSpy screen(&home, &HomePageState::settingChanged);
        server().on("GET", "/api/Data", Reply::json(body, status));
        load();
        QCOMPARE(changed.count(), emitted);
        QCOMPARE(screen.count(), emitted);
        QCOMPARE(home.enableRewards(), rewards);
    }

    // The number of data calls the server has received.
    int dataCalls() const
    {
        // Compares the path without its query and leaves log calls out of the count.
        return int(std::count_if(server().requests().begin(), server().requests().end(),
                                 [](const FakeHttpServer::Request &r) { return r.path() == "/api/Data"; }));
    }

    // Without usable store data the kiosk loads again on its back-off timer, quietly, until the
    // data comes; the fault says whether the network or the store's data kept it out.
    void withoutStoreDataTheLoadIsTriedAgain_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<SettingsProvider::LoadFault>("fault");
        QTest::newRow("server error once") << 500 << QByteArray("database offline") << SettingsProvider::LoadFault::Network;
        QTest::newRow("not a data record") << 200 << QByteArray("[1]") << SettingsProvider::LoadFault::StoreData;
        // This reply parses well, but without a self-order setting it does not count as store
        // data.
        QTest::newRow("no self-order setting") << 200 << QByteArray(R"({"staffs": []})")
                                               << SettingsProvider::LoadFault::StoreData;
    }
    void withoutStoreDataTheLoadIsTriedAgain()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(SettingsProvider::LoadFault, fault);
        // Made before the load so that the retry timer runs on this clock.
        ManualClock &clock = manualClock();
        // The queued reply is used once, by the first load; the retry then gets the standing good
        // one.
        server().enqueue("GET", "/api/Data", Reply::json(body, status));
        server().on("GET", "/api/Data", Reply::json(storeData()));
        load();
        QVERIFY(!provider.hasStoreData());
        QCOMPARE(provider.loadFault(), fault);
        QVERIFY(provider.retryArmed());
        // Clears the first failure's toast, so the check at the end speaks for the retry alone.
        LoadingView::instance().reset();

        QSignalSpy finished(&provider, &SettingsProvider::loadFinished);
        // One millisecond short of the delay nothing may be sent; settle() gives a call made too
        // early the chance to show up.
        clock.advance(SettingsProvider::kFirstRetry - std::chrono::milliseconds(1));
        settle();
        QCOMPARE(dataCalls(), 1);
        clock.advance(std::chrono::milliseconds(1));
        QVERIFY(finished.wait(kPatienceMs));
        QCOMPARE(dataCalls(), 2);
        QVERIFY(provider.hasStoreData());
        QCOMPARE(provider.loadFault(), SettingsProvider::LoadFault::None);
        QVERIFY(!provider.retryArmed());
        QVERIFY(!LoadingView::instance().toastVisible());
    }

    // A server that keeps failing is asked after 5, 10, 20, 40 seconds and then every minute; a
    // success starts the count afresh.
    void theBackOffDoublesUpToAMinute()
    {
        ManualClock &clock = manualClock();
        server().on("GET", "/api/Data", Reply::json("database offline", 500));
        load();
        QSignalSpy finished(&provider, &SettingsProvider::loadFinished);
        // Each failed retry arms the next: 5 doubles to 10, 20 and 40, then 80 is cut to 60. The
        // second 60 shows that the delay stays there.
        for (const int seconds : {5, 10, 20, 40, 60, 60}) {
            const std::chrono::seconds wait(seconds);
            QCOMPARE(clock.activeTimers(wait), 1);
            clock.advance(wait);
            QVERIFY(finished.wait(kPatienceMs));
        }
        // The first load and six retries.
        QCOMPARE(dataCalls(), 7);
        server().on("GET", "/api/Data", Reply::json(storeData()));
        clock.advance(SettingsProvider::kLongestRetry);
        QVERIFY(finished.wait(kPatienceMs));
        QVERIFY(!provider.retryArmed());
        QCOMPARE(provider.retryDelay(), SettingsProvider::kFirstRetry);
    }

    // Nothing to wait for: the last settings still serve, or no server is known to ask.
    void noRetryWhenNothingIsMissingOrNobodyToAsk()
    {
        manualClock();
        server().on("GET", "/api/Data", Reply::json(storeData()));
        // Good data first, so the failure after it leaves usable settings and arms no timer.
        load();
        server().on("GET", "/api/Data", Reply::json("database offline", 500));
        load();
        QVERIFY(provider.hasStoreData());
        QVERIFY(!provider.retryArmed());

        // Forgets the good data, so the next load has nothing to fall back on and only the lack of
        // a server address holds the retry back.
        provider.reset();
        SpUtil::putString(SettingsKeys::localServerIP, QString());
        load();
        QVERIFY(!provider.retryArmed());
        QCOMPARE(provider.loadFault(), SettingsProvider::LoadFault::Network);
    }

    // A load asked for while one is under way waits for it: one call, both callers done.
    void oneLoadAtATime()
    {
        server().on("GET", "/api/Data", Reply::json(storeData()));
        QSignalSpy changed(&provider, &SettingsProvider::changed);
        // A QCoro task starts running when it is called, so both loads are under way before either
        // is awaited.
        QCoro::Task<> first = provider.setSetting();
        QCoro::Task<> second = provider.setSetting();
        QVERIFY(provider.loading());
        // The second caller is awaited first, to prove that it does not return before the shared
        // call has brought the data.
        QCoro::waitFor(std::move(second));
        QVERIFY(provider.hasStoreData());
        QCoro::waitFor(std::move(first));
        QCOMPARE(dataCalls(), 1);
        QCOMPARE(changed.count(), 1);
    }

    void unreachableServerShowsTheError()
    {
        server().close();
        load();
        QVERIFY(LoadingView::instance().toastVisible());
        // The text comes from the failed connection, so only its presence is checked.
        QVERIFY(!LoadingView::instance().toastText().isEmpty());
        QVERIFY(!currentInitData());
    }

    void tipChoices_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<double>("subtotal");
        QTest::addColumn<double>("tax");
        QTest::addColumn<Tips>("choices");

        // The third percentage is 0 and the third amount is absent, which the two modes treat
        // differently: a zero percentage is dropped and the indexes close up, while a missing
        // amount stays as 0.00 in its place.
        const char *percentages = R"("tipsThreshold":10,"tip1Perc":15,"tip2Perc":18,"tip3Perc":0,"tip4Perc":20,)"
                                  R"("tip1Amt":1,"tip2Amt":2,"tip4Amt":4)";
        // 15% of 21.50 is 3.225, rounded to 3.23; 18% gives 3.87 and 20% gives 4.30. The tax of
        // 1.50 is left out.
        QTest::newRow("above the threshold: percentages of the subtotal")
            << QString(R"({%1,"isTipBeforeTax":true})").arg(percentages) << 21.50 << 1.50
            << Tips{{15.0, 3.23, 0}, {18.0, 3.87, 1}, {20.0, 4.30, 2}};
        // Here the base is 20.00 plus 1.50 tax, again 21.50, hence the same tips as in the row
        // before.
        QTest::newRow("after tax")
            << QString(R"({%1,"isTipBeforeTax":false})").arg(percentages) << 20.0 << 1.50
            << Tips{{15.0, 3.23, 0}, {18.0, 3.87, 1}, {20.0, 4.30, 2}};
        QTest::newRow("before-tax flag absent: of the subtotal")
            << QString(R"({%1})").arg(percentages) << 20.0 << 1.50 << Tips{{15.0, 3.0, 0}, {18.0, 3.6, 1}, {20.0, 4.0, 2}};
        // The amount must exceed the threshold: exactly 10 still gives the fixed amounts, which
        // carry no percentage.
        QTest::newRow("equal to the threshold: fixed amounts")
            << QString(R"({%1})").arg(percentages) << 10.0 << 0.0
            << Tips{{std::nullopt, 1.0, 0}, {std::nullopt, 2.0, 1}, {std::nullopt, 0.0, 2}, {std::nullopt, 4.0, 3}};
        QTest::newRow("no threshold: fixed amounts")
            << QString(R"({"tip1Perc":15,"tip1Amt":1.5})") << 50.0 << 0.0
            << Tips{{std::nullopt, 1.5, 0}, {std::nullopt, 0.0, 1}, {std::nullopt, 0.0, 2}, {std::nullopt, 0.0, 3}};
        // Above the threshold there is no falling back to fixed amounts, so the list is empty.
        QTest::newRow("no percentages above the threshold") << QString(R"({"tipsThreshold":5})") << 50.0 << 0.0 << Tips{};
        QTest::newRow("no tips setting") << QString() << 50.0 << 0.0 << Tips{};
    }

    void tipChoices()
    {
        QFETCH(QString, setting);
        QFETCH(double, subtotal);
        QFETCH(double, tax);
        QFETCH(Tips, choices);
        // An empty text leaves the setting unset, as reset() in init() left it.
        if (!setting.isEmpty())
            provider.tipsSetting = localApi::TipsSetting::fromJson(rec::parse(setting.toStdString()));
        orderApiV2::Order order{.orderType = QString(""), .totalAmount = subtotal + tax, .subtotalAmount = subtotal,
                                .totalTaxAmount = tax};
        const Tips got = provider.getTipsSetting(order);
        // A failed QCOMPARE leaves the function, so the loop never indexes past the shorter list.
        QCOMPARE(got.size(), choices.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            QCOMPARE(got[i].percentage, choices[i].percentage);
            QCOMPARE(*got[i].tip, *choices[i].tip);
            QCOMPARE(got[i].index, choices[i].index);
        }
    }

    void images()
    {
        MyOrderProvider &menu = MyOrderProvider::instance();
        // init() does not touch this second singleton, so the test clears it itself.
        menu.reset();
        QCOMPARE(menu.getImageUrl(3), QString());
        QCOMPARE(menu.getMenuItemImageUrl(5), QString());
        menu.setImages({localApi::Image{.id = 3, .imageUrl = QStringLiteral("http://x/3.png")}, localApi::Image{.id = 4}});
        // Item 5 reaches its picture through imageID 3, while item 6 has no imageID and so yields
        // an empty address.
        menu.menuItems = std::vector<localApi::MenuItem>{localApi::MenuItem::fromJson(rec::parse(R"({"id":5,"imageID":3})")),
                                                         localApi::MenuItem::fromJson(rec::parse(R"({"id":6})"))};
        QCOMPARE(menu.getImageUrl(3), QStringLiteral("http://x/3.png"));
        // A known image without an address and an unknown id both give an empty text.
        QCOMPARE(menu.getImageUrl(4), QString());
        QCOMPARE(menu.getImageUrl(9), QString());
        QCOMPARE(menu.getMenuItemImageUrl(5), QStringLiteral("http://x/3.png"));
        QCOMPARE(menu.getMenuItemImageUrl(6), QString());
    }
};

// Runs on a core application without a display, which still supplies the event loop the loads
// need. The moc include below it is required because a Q_OBJECT class is defined in this source
// file.
QTEST_GUILESS_MAIN(TestSettingsProvider)
#include "tst_settingsprovider.moc"
