// The first tap of a kiosk's life is guarded like every other. A kiosk just started draws its first
// screens slowly (the scene's first pictures, glyphs and pipelines), and a loaded machine does too:
// the second tap of a double tap then waits to be read while the moment after the first tap runs
// out on the kiosk's clock. The guest's first order of a fresh process, the first item with
// choices added: "Add to Cart" double tapped over the menu's review button, the second tap read
// only after the moment, does not open the review; a tap once the moment is over does.
//
// One test in an executable of its own, so that it is the first order of its process.

#include "guestjourney.h"

#include "kit/tapguard.h"
#include "pages/menupagestate.h"
#include "pages/optionpagestate.h"
#include "route/navigator.h"
#include "route/routenames.h"

#include <QTest>

using namespace std::chrono_literals;
using namespace Qt::Literals::StringLiterals;

class TestFreshStartJourney : public QObject
{
    Q_OBJECT

private slots:
    void theFirstAddOfAFreshKioskActsOnce()
    {
        GuestJourney journey;
        QVERIFY2(journey.start(245), journey.failure());
        QVERIFY2(journey.startOrder(u"to go"_s, GuestJourney::Language::English), journey.failure());
        const auto withChoices = journey.findTile([](const localApi::MapperMenuMenuItem &link) {
            return MenuPageState::opensOptions(link) && link.menuItem && link.menuItem->comboSections.empty();
        });
        QVERIFY(withChoices);
        QVERIFY2(journey.openOptions(*withChoices), journey.failure());
        QVERIFY2(journey.toLastOptionPage(), journey.failure());
        const int optionRoute = journey.nav().top()->id;
        const std::optional<QPoint> addToCart = journey.ui().centreOf(u"optionNext"_s);
        QVERIFY(addToCart);
        const auto reviewing = [&] { return journey.route() == RouteNames::viewOrder; };

        QVERIFY(journey.ui().tapAt(*addToCart));
        QVERIFY(journey.ui().waitFor([&] {
            return !journey.nav().contains(optionRoute) && journey.ui().isShown(u"viewOrderButton"_s);
        }));
        QVERIFY(journey.ui().covers(u"viewOrderButton"_s, *addToCart));
        // The kiosk reads the second tap only once its clock has passed the moment.
        journey.clock().advance(TapGuard::kMoment + 200ms);
        journey.ui().tapNowAt(*addToCart, 70ms);
        QVERIFY2(!reviewing(), "the menu took the second tap of the double tap on Add to Cart");

        journey.ui().tapNowAt(*addToCart);
        QVERIFY2(journey.ui().waitFor(reviewing), "a tap once the moment was over did not open the review");
    }
};

QTEST_MAIN(TestFreshStartJourney)
#include "tst_freshstartjourney.moc"
