// The store's data through the real application against the POS simulator: a kiosk whose data call
// failed is not locked out. It loads the data again on the guest's next tap to order, or by itself
// on its back-off timer, and the attract screen then shows the store's pictures.

#include "guestjourney.h"

#include "faults.h"

#include "route/navigator.h"
#include "route/routenames.h"
#include "services/messages/messagesink.h"
#include "services/store/settingsprovider.h"
#include "services/store/storedata.h"
#include "ui/appshell.h"
#include "ui/loadingview.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

class TestStoreDataJourney : public QObject
{
    Q_OBJECT

    // The kiosk as after a start-up whose data call failed once: the store's data missing, the
    // attract screen shown, the server healthy again.
    static bool withFailedStartUpLoad(GuestJourney &journey)
    {
        if (!journey.start(170))
            return false;
        journey.ui().waitFor([] { return SettingsProvider::instance().hasStoreData(); });
        SettingsProvider::instance().reset();
        currentInitData().reset();
        journey.pos().faults().set(u"GET /api/Data"_s, possim::Fault{possim::FaultKind::Status500, {}, 1});
        journey.nav().pushNamedAndRemoveAll(RouteNames::root);
        QSignalSpy finished(&SettingsProvider::instance(), &SettingsProvider::loadFinished);
        return finished.wait(kPatienceMs) && journey.ui().waitFor([&] { return journey.ui().isShown(u"tapToOrder"_s); });
    }

    static int dataCalls(GuestJourney &journey, qsizetype mark)
    {
        return int(journey.callsSince(mark).count(u"GET /api/Data"_s));
    }

private slots:
    void theNextTapToOrderLoadsTheData()
    {
        GuestJourney journey;
        QVERIFY2(withFailedStartUpLoad(journey), journey.failure());
        QVERIFY(!SettingsProvider::instance().hasStoreData());
        QCOMPARE(SettingsProvider::instance().loadFault(), SettingsProvider::LoadFault::Network);
        QVERIFY(SettingsProvider::instance().retryArmed());
        LoadingView::instance().reset();

        const qsizetype beforeTap = journey.mark();
        QVERIFY(journey.ui().tap(u"tapToOrder"_s));
        QVERIFY2(journey.waitForRoute(RouteNames::home), journey.failure());
        QCOMPARE(dataCalls(journey, beforeTap), 1);
        QVERIFY(SettingsProvider::instance().hasStoreData());
        QVERIFY(!SettingsProvider::instance().retryArmed());
        QVERIFY(!LoadingView::instance().toastVisible());
        QCOMPARE(journey.ui().warnings(), QStringList());
    }

    void theBackOffLoadsTheDataByItself()
    {
        GuestJourney journey;
        QVERIFY2(withFailedStartUpLoad(journey), journey.failure());
        QVERIFY(!journey.ui().isShown(u"attractCarousel"_s));

        const qsizetype mark = journey.mark();
        QSignalSpy finished(&SettingsProvider::instance(), &SettingsProvider::loadFinished);
        journey.clock().advance(SettingsProvider::kFirstRetry);
        QVERIFY(finished.wait(kPatienceMs));
        QCOMPARE(dataCalls(journey, mark), 1);
        QVERIFY(SettingsProvider::instance().hasStoreData());
        // The attract screen follows the data: the store's pictures instead of the empty logo.
        QVERIFY(journey.ui().waitFor([&] { return journey.ui().isShown(u"attractCarousel"_s); }));
        QCOMPARE(journey.ui().warnings(), QStringList());
    }

    // A store whose data cannot be read: the start tap tries once more and says so, not "check
    // your network".
    void anUnreadableStoreIsToldApart()
    {
        GuestJourney journey;
        QVERIFY2(withFailedStartUpLoad(journey), journey.failure());
        journey.pos().faults().set(u"GET /api/Data"_s, possim::Fault{possim::FaultKind::NotJson, {}, 1});
        LoadingView::instance().reset();
        const qsizetype mark = journey.mark();
        QVERIFY(journey.ui().tap(u"tapToOrder"_s));
        QVERIFY(journey.ui().waitFor([] { return LoadingView::instance().toastVisible(); }));
        QCOMPARE(LoadingView::instance().toastText(), Messages::failureText(CallFailure::Unreadable));
        QCOMPARE(dataCalls(journey, mark), 1);
        QCOMPARE(SettingsProvider::instance().loadFault(), SettingsProvider::LoadFault::StoreData);
        QVERIFY(journey.nav().top()->source.fileName() == u"StartPage.qml"_s);
        QCOMPARE(journey.ui().warnings(), QStringList());
    }
};

QTEST_MAIN(TestStoreDataJourney)
#include "tst_storedatajourney.moc"
#include "support/testwait.h"
