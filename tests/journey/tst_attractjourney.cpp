// The attract screen of the real application against the simulator, whose store shows three
// pictures there: a tap on the turning pictures starts the order, as the call to tap under them
// does, and the order service opens it once.

#include "guestjourney.h"

#include "route/routenames.h"
#include "ui/carouselstate.h"

#include <QQuickItem>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

class TestAttractJourney : public QObject
{
    Q_OBJECT

private slots:
    void aTapOnThePicturesStartsTheOrder()
    {
        GuestJourney journey;
        QVERIFY2(journey.start(215), journey.failure());
        QObject *pages = journey.ui().find(u"attractCarousel"_s)->property("state").value<QObject *>();
        QCOMPARE(pages->property("count").toInt(), 3);
        // They turn: the second picture shows, its turn over.
        journey.clock().advance(CarouselState::kInterval);
        QQuickItem *view = journey.ui().find(u"carouselPages"_s);
        QVERIFY(journey.ui().waitFor([&] {
            return pages->property("currentIndex").toInt() == 1 && !view->property("moving").toBool();
        }));

        const qsizetype mark = journey.mark();
        QVERIFY(journey.ui().tap(u"attractArea"_s));
        QVERIFY2(journey.waitForRoute(RouteNames::home), journey.failure());
        QVERIFY(journey.ui().waitFor([&] { return journey.ui().isShown(u"toGoTile"_s); }));
        QVERIFY(journey.ui().tap(u"toGoTile"_s));
        QVERIFY2(journey.waitForRoute(RouteNames::menu), journey.failure());
        QVERIFY2(journey.waitForMenu(), journey.failure());
        QVERIFY(journey.ui().waitFor([&] { return journey.serverOrder() != nullptr; }));
        QCOMPARE(journey.serverOrder()->orderType, u"to go"_s);
        QVERIFY(journey.waitForRest());
        QCOMPARE(journey.callsSince(mark).count(u"POST /api/Order"_s), 1);
    }
};

QTEST_MAIN(TestAttractJourney)
#include "tst_attractjourney.moc"
