// A double tap through the real application against the POS simulator. The guest taps a control
// that brings up the next screen, and a second tap comes 70 ms later on the kiosk's clock at the
// same point of the window, once that screen shows: on the option wizard's "Large" after the menu's
// tile, on the menu's review button after "Add to Cart", on the tip's $2.00 after the card tile, on
// the receipt's e-mail after the name dialog's confirm. The screen just shown takes no tap for a
// moment, so the double tap acts once; a tap at the same point once the moment is over acts, and
// the guest's own quick taps on a screen after its moment all count.

#include "guestjourney.h"

#include "kit/tapguard.h"
#include "pages/menupagestate.h"
#include "pages/optionpagestate.h"
#include "pages/tipinputpagestate.h"
#include "route/navigator.h"
#include "route/routenames.h"

#include <QQuickItem>
#include <QTest>

#include <functional>
#include <optional>

using namespace std::chrono_literals;
using namespace Qt::Literals::StringLiterals;

namespace {

// The second tap of a double tap (a finger that bounces) after the first.
constexpr auto kSecondTap = 70ms;

QRectF sceneRect(const QQuickItem *item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

// An item of the menu sold in sizes, with pages of choices after the size step.
bool sizedWithChoices(const localApi::MapperMenuMenuItem &link)
{
    return link.multiPrice.value_or(false) && link.prices.size() >= 2 && link.menuItem
           && link.menuItem->comboSections.empty() && !link.menuItem->modifierGroups.empty();
}

} // namespace

class TestDoubleTapJourney : public QObject
{
    Q_OBJECT

    // From the point on the screen shown: the double tap, its first tap bringing up the next screen
    // (`nextShown`) with `target` under the point and its second tap coming kSecondTap later, which
    // must leave `acted` false; then a tap at the point once the moment is over, which acts.
    static void actsOnce(GuestJourney &journey, QPoint point, const std::function<bool()> &nextShown,
                         const QString &target, const std::function<bool()> &acted)
    {
        // The first tap is on a screen shown for a while.
        QVERIFY(journey.ui().tapAt(point));
        QVERIFY2(journey.ui().waitFor(nextShown), "the first tap did not bring up the next screen");
        QVERIFY2(journey.ui().covers(target, point), qPrintable(target + u" does not lie under the tapped point"_s));
        QVERIFY(!acted());

        journey.clock().advance(kSecondTap);
        journey.ui().tapNowAt(point);
        QVERIFY2(!acted(), "the next screen took the second tap of the double tap");

        journey.clock().advance(TapGuard::kMoment - kSecondTap);
        journey.ui().tapNowAt(point);
        QVERIFY2(journey.ui().waitFor(acted), "a tap once the moment was over did not act");
    }

    // An order begun on the menu, and the option screen of its first item sold in sizes.
    static bool openSizedItem(GuestJourney &journey)
    {
        if (!journey.start(245) || !journey.startOrder(u"to go"_s, GuestJourney::Language::English))
            return false;
        const auto sized = journey.findTile(sizedWithChoices);
        return sized && journey.openOptions(*sized);
    }

    static TipInputPageState *tipScreen(GuestJourney &journey)
    {
        TipInputPageState *tip = nullptr;
        journey.ui().waitFor([&] { return (tip = journey.stateOf<TipInputPageState>(u"confirmButton"_s)) != nullptr; });
        return tip;
    }

private slots:
    // The menu's tile of an item sold in sizes, tapped where the size step's "Large" comes: the
    // second tap would choose Large and skip the size step.
    void theSizeStepAfterTheMenusTile()
    {
        // Where the size step draws "Large": the option screen opened once and left again.
        GuestJourney journey;
        QVERIFY2(openSizedItem(journey), journey.failure());
        const QVariantList sizes = journey.optionScreen()->pages().value(0).toMap().value(u"tiles"_s).toList();
        const auto large = std::find_if(sizes.begin(), sizes.end(),
                                        [](const QVariant &tile) { return tile.toMap().value(u"name"_s) == u"Large"_s; });
        QVERIFY2(large != sizes.end(), "the size step has no Large");
        const qint64 largeId = large->toMap().value(u"variantId"_s).toLongLong();
        const QString largeTile = u"sizeTile_%1"_s.arg(largeId);
        QQuickItem *largeItem = journey.ui().find(largeTile);
        QVERIFY(largeItem);
        const QRectF largeRect = sceneRect(largeItem);
        QVERIFY2(journey.leaveOptions(), journey.failure());

        // A tile of an item in that size whose cell reaches under Large; the guest taps it there.
        std::optional<QPoint> point;
        MenuPageState *menu = journey.menu();
        for (int category = 0; category < journey.categoryCount() && !point; ++category) {
            const auto links = menu->catalogue().itemsOfCategory(category);
            for (int row = 0; row < int(links.size()) && !point; ++row) {
                const auto &link = *links[std::size_t(row)];
                const bool inLarge = std::any_of(link.prices.begin(), link.prices.end(),
                                                 [&](const auto &price) { return price.variantId == largeId; });
                if (!sizedWithChoices(link) || !inLarge)
                    continue;
                QQuickItem *cell = journey.showTile({category, row, link.menuItemID.value_or(0)});
                QVERIFY(cell);
                const QRectF both = sceneRect(cell).intersected(largeRect);
                if (both.width() >= 40 && both.height() >= 40)
                    point = both.center().toPoint();
            }
        }
        QVERIFY2(point, "no tile of an item sold in sizes reaches under Large");

        actsOnce(journey, *point,
                 [&] { return journey.optionScreen() && journey.ui().isShown(largeTile); },
                 largeTile, [&] { return journey.optionScreen()->currentPage() > 0; });
        if (QTest::currentTestFailed())
            return;
        QVERIFY(journey.ui().waitFor([&] { return journey.optionScreen()->isVariantSelected(largeId); }));
    }

    // "Add to Cart" on the wizard's last step closes the option screen over the menu, whose review
    // button lies under it: the second tap would open the review.
    void theMenusReviewButtonAfterAddToCart()
    {
        GuestJourney journey;
        QVERIFY2(openSizedItem(journey), journey.failure());
        QVERIFY2(journey.toLastOptionPage(), journey.failure());
        const int optionRoute = journey.nav().top()->id;
        const std::optional<QPoint> addToCart = journey.ui().centreOf(u"optionNext"_s);
        QVERIFY(addToCart);

        actsOnce(journey, *addToCart,
                 [&] { return !journey.nav().contains(optionRoute) && journey.ui().isShown(u"viewOrderButton"_s); },
                 u"viewOrderButton"_s, [&] { return journey.route() == RouteNames::viewOrder; });
    }

    // The payment method's card tile brings up the tip screen, whose $2.00 lies under it: the second
    // tap would choose that tip.
    void theTipPresetAfterTheCardTile()
    {
        GuestJourney journey;
        QVERIFY2(journey.start(245), journey.failure());
        QVERIFY2(journey.orderToPaymentMethod(GuestJourney::Language::English, false), journey.failure());
        const std::optional<QPoint> card = journey.ui().centreOf(u"cardTile"_s);
        QVERIFY(card);

        TipInputPageState *tip = nullptr;
        const auto tipShown = [&] { return (tip = tipScreen(journey)) && journey.ui().isShown(u"preset_1"_s); };
        actsOnce(journey, *card, tipShown, u"preset_1"_s, [&] { return tip->selectionIndex() == 1; });
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(uitest::textOf(journey.ui().find(u"preset_1"_s)), u"$2.00"_s);
    }

    // The customer-name dialog's confirm pays and brings up the receipt choice. In Chinese the
    // dialog is shorter and the receipt's texts are taller, so the e-mail tile reaches down over the
    // upper part of confirm, where the guest taps: the second tap would open the e-mail entry.
    void theEmailReceiptAfterTheNamesConfirm()
    {
        GuestJourney journey;
        QVERIFY2(journey.start(245), journey.failure());
        QVERIFY2(journey.orderToPaymentMethod(GuestJourney::Language::Chinese, true), journey.failure());
        QVERIFY2(journey.choosePayment(u"cardTile"_s, RouteNames::tipInput), journey.failure());
        QVERIFY2(journey.chooseTip(TipInputPageState::kNoTip), journey.failure());
        QVERIFY2(journey.confirmTip(RouteNames::ccSignature), journey.failure());
        QVERIFY2(journey.signAndPay(), journey.failure());
        QVERIFY2(journey.typeName(u"Ann"_s), journey.failure());
        QQuickItem *confirm = journey.ui().find(u"nameConfirm"_s);
        QVERIFY(confirm);
        const QPoint upperPart = confirm->mapToScene({confirm->width() / 2, confirm->height() / 4}).toPoint();

        actsOnce(journey, upperPart,
                 [&] { return journey.route() == RouteNames::receipt && journey.ui().isShown(u"emailOption"_s); },
                 u"emailOption"_s, [&] { return journey.route() == RouteNames::textOrEmail; });
    }

    // Once its moment is over a screen takes every tap: two keys of the tip's key pad 70 ms apart
    // both count.
    void quickTapsOnAScreenAfterItsMoment()
    {
        GuestJourney journey;
        QVERIFY2(journey.start(245), journey.failure());
        QVERIFY2(journey.orderToPaymentMethod(GuestJourney::Language::English, false), journey.failure());
        QVERIFY2(journey.choosePayment(u"cardTile"_s, RouteNames::tipInput), journey.failure());
        TipInputPageState *tip = tipScreen(journey);
        QVERIFY(tip);
        const std::optional<QPoint> one = journey.ui().centreOf(u"numberKey_1"_s);
        const std::optional<QPoint> two = journey.ui().centreOf(u"numberKey_2"_s);
        QVERIFY(one && two);
        QVERIFY(journey.ui().tapAt(*one));
        journey.clock().advance(kSecondTap);
        journey.ui().tapNowAt(*two);
        journey.clock().advance(TipInputPageState::kListenerDelay);
        journey.ui().settle();
        QCOMPARE(tip->amountText(), u"$ 0.12"_s);
    }
};

QTEST_MAIN(TestDoubleTapJourney)
#include "tst_doubletapjourney.moc"
