// A double tap on a real X display: two real clicks 70 ms apart (xdotool), which Qt takes as a
// press, a release, a press with its double click, and a release. The payment method's card tile
// brings up the tip screen, whose $2.00 lies under it; the tip screen takes no tap for a moment,
// so the second click chooses no tip. A click there once the moment is over chooses it.

#include "xdisplay.h"

#include "guestjourney.h"

#include "kit/tapguard.h"
#include "pages/tipinputpagestate.h"
#include "route/routenames.h"
#include "services/settings/sputil.h"
#include "ui/kioskui.h"

#include <QElapsedTimer>
#include <QQuickItem>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

class TestDoubleTapX : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (const QString tool = xdisplay::missingTool(); !tool.isEmpty())
            QFAIL(qPrintable(tool + u" is not installed (scripts/setup-debian installs it)"_s));
        KioskUi::prepareApplication();
        SpUtil::openNow();
    }

    void theCardTilesDoubleTapChoosesNoTip()
    {
        GuestJourney journey;
        QVERIFY2(journey.start(250), journey.failure());
        QQuickView &window = journey.ui().view();
        window.requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(&window, kPatienceMs));
        QVERIFY2(journey.orderToPaymentMethod(GuestJourney::Language::English, false), journey.failure());
        QQuickItem *card = journey.ui().find(u"cardTile"_s);
        QVERIFY(card);
        const QPoint onScreen = card->mapToGlobal(QPointF(card->width() / 2, card->height() / 2)).toPoint();
        QVERIFY(uitest::waitOutTapGuards(window));

        // The clicks reach the window on the X server's time: they are counted as they come.
        xdisplay::ReleaseCounter releases(window);
        QVERIFY(xdisplay::doubleTap(onScreen, 70));
        QTRY_COMPARE_WITH_TIMEOUT(releases.count, 2, kPatienceMs);
        // The tip screen's moment may count from the double tap's last lift (the last the kiosk had
        // read when the screen came): a real click is after the moment once that long has passed
        // since the kiosk read it, which it did after the X server stamped it.
        QElapsedTimer sinceLastLift;
        sinceLastLift.start();
        QVERIFY2(journey.waitForRoute(RouteNames::tipInput), journey.failure());
        TipInputPageState *tip = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((tip = journey.stateOf<TipInputPageState>(u"confirmButton"_s)), kPatienceMs);
        QQuickItem *preset = journey.ui().find(u"preset_1"_s);
        QVERIFY(preset);
        QVERIFY(preset->mapRectToScene(QRectF(0, 0, preset->width(), preset->height()))
                    .contains(window.mapFromGlobal(onScreen)));
        journey.ui().settle();
        QVERIFY(tip->selectionIndex() != 1);

        // A click after the moment: on the kiosk's clock, and by the X server's, by whose time the
        // guard also reads a real click (a press that came down within the moment of the tap that
        // brought the screen is the guard's, however late the kiosk reads it).
        journey.clock().advance(TapGuard::kMoment);
        QVERIFY(QTest::qWaitFor([&] { return sinceLastLift.elapsed() > TapGuard::kMoment.count(); }, kPatienceMs));
        QVERIFY(xdisplay::tap(onScreen));
        QTRY_COMPARE_WITH_TIMEOUT(tip->selectionIndex(), 1, kPatienceMs);
        QCOMPARE(journey.ui().warnings(), QStringList());
    }
};

QTEST_MAIN(TestDoubleTapX)
#include "tst_doubletap_x.moc"
