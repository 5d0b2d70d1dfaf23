// A double tap through the real application against the POS simulator. The guest taps a control
// that brings up the next screen, or changes the screen in place, and a second tap comes 70 ms
// later on the kiosk's clock at the same point of the window, once the change shows: on the option
// wizard's "Large" after the menu's tile, on the wizard's next step after "Next" or "Back", on the
// menu's review button after "Add to Cart", on the tip's $2.00 after the card tile, on the
// receipt's e-mail after the name dialog's confirm, on the review's next line after a line is
// removed, on the cash tile or the check-out again after a read found the order changed. The
// screen just shown or changed takes no tap for a moment, so the double tap acts
// once; a tap at the same point once the moment is over acts, and the guest's own quick taps on a
// screen that does not change under them all count: keys, "+", categories.

#include "guestjourney.h"

#include "faults.h"
#include "orderservice.h"

#include "kit/tapguard.h"
#include "pages/joinloyaltystate.h"
#include "pages/menupagestate.h"
#include "pages/optionpagestate.h"
#include "pages/paymentmethodpagestate.h"
#include "pages/textoremailstate.h"
#include "pages/vieworderline.h"
#include "pages/tipinputpagestate.h"
#include "pages/vieworderpagestate.h"
#include "route/navigator.h"
#include "route/routenames.h"
#include "services/settings/settingskeys.h"
#include "services/settings/sputil.h"

#include <QPointer>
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

QPoint centre(const QQuickItem *item)
{
    return sceneRect(item).center().toPoint();
}

const auto plain = [](const localApi::MapperMenuMenuItem &link) { return !MenuPageState::opensOptions(link); };

// The key of the kiosk's letter keyboard that types the letter: the delegates of its rows, items
// of its item tree named "vkey_".
QQuickItem *letterKey(QQuickItem *item, const QString &letter)
{
    if (item->objectName().startsWith(u"vkey_"_s) && item->property("label").toString() == letter)
        return item;
    for (QQuickItem *child : item->childItems()) {
        if (QQuickItem *key = letterKey(child, letter))
            return key;
    }
    return nullptr;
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
        secondTapThenOneAfterTheMoment(journey, point, acted);
    }

    // Once the change shows: a tap kSecondTap later at the point, which must leave `acted` false,
    // then one once the moment is over, which acts.
    static void secondTapThenOneAfterTheMoment(GuestJourney &journey, QPoint point, const std::function<bool()> &acted)
    {
        journey.clock().advance(kSecondTap);
        journey.ui().tapNowAt(point);
        QVERIFY2(!acted(), "the screen took a tap in the moment after it changed");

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

    // The control of that name on the review's tile of the line.
    static QQuickItem *onLine(GuestJourney &journey, const QString &lineId, const QString &control)
    {
        QQuickItem *tile = journey.ui().find(u"orderLine_"_s + lineId);
        return tile ? tile->findChild<QQuickItem *>(control) : nullptr;
    }

    // Taps at the points one after the other, each 70 ms after the one before on the kiosk's clock,
    // once the screen's moment is over.
    static void tapQuickly(GuestJourney &journey, const QList<QPoint> &points)
    {
        QVERIFY(journey.ui().waitOutTapGuards());
        for (qsizetype i = 0; i < points.size(); ++i) {
            if (i > 0)
                journey.clock().advance(kSecondTap);
            journey.ui().tapNowAt(points[i]);
        }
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

    // "Next" on the wizard's first step brings the next step, whose own "Next" (or "Add to Cart")
    // lies where the finger is: the second tap would skip that step. "Back" on the second step
    // brings the first, whose "Back" would give the item up and close the screen.
    void theWizardsStepAfterNextOrBack_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("next") << u"optionNext"_s;
        QTest::newRow("back") << u"optionBack"_s;
    }
    void theWizardsStepAfterNextOrBack()
    {
        QFETCH(QString, button);
        GuestJourney journey;
        QVERIFY2(openSizedItem(journey), journey.failure());
        OptionPageState *options = journey.optionScreen();
        QVERIFY(options->pageCount() >= 2);
        const bool back = button == u"optionBack"_s;
        if (back)
            QVERIFY(journey.ui().tap(u"optionNext"_s) && options->currentPage() == 1);
        const int shown = options->currentPage() + (back ? -1 : 1);
        const int optionRoute = journey.nav().top()->id;
        const std::optional<QPoint> point = journey.ui().centreOf(button);
        QVERIFY(point);

        // Once the screen is gone (the item added, or given up) its state is gone with it.
        const auto moved = [&] { return !journey.nav().contains(optionRoute) || options->currentPage() != shown; };
        actsOnce(journey, *point, [&] { return journey.nav().contains(optionRoute) && options->currentPage() == shown; },
                 button, moved);
    }

    // A line removed moves the lines below it up: the next line's remove button comes where the
    // guest's finger was. The order service answers the remove late, after the moment the review
    // took when the question closed, so the review's own moment is the line's going.
    void theReviewsNextLineAfterALineIsRemoved()
    {
        GuestJourney journey;
        QVERIFY2(journey.start(245), journey.failure());
        QVERIFY2(journey.startOrder(u"to go"_s, GuestJourney::Language::English), journey.failure());
        const auto tile = journey.findTile(plain);
        QVERIFY(tile);
        QVERIFY2(journey.tapTile(*tile) && journey.tapTile(*tile), journey.failure());
        QVERIFY2(journey.openReview(), journey.failure());
        ViewOrderPageState *review = journey.stateOf<ViewOrderPageState>(u"reviewTitle"_s);
        QCOMPARE(review->lineViews().size(), 2);
        const QString first = review->lineViews().at(0).id;
        const QString second = review->lineViews().at(1).id;
        QQuickItem *remove = onLine(journey, first, u"lineRemove"_s);
        QVERIFY(remove);
        const QPoint point = centre(remove);

        QVERIFY(journey.ui().tapAt(point));
        QVERIFY(journey.ui().waitFor([&] { return journey.ui().isShown(u"yesNoYes"_s); }));
        constexpr std::chrono::seconds kLate{1};
        journey.pos().faults().set(u"DELETE /api/Details"_s,
                                   possim::Fault{.kind = possim::FaultKind::Slow, .delay = kLate, .times = 1});
        const qsizetype held = journey.pos().heldRequests().size();
        QVERIFY(journey.ui().tap(u"yesNoYes"_s));
        QVERIFY(journey.ui().waitFor([&] { return journey.pos().heldRequests().size() > held; }));
        journey.clock().advance(kLate);
        QVERIFY(journey.ui().waitFor([&] { return review->lineViews().size() == 1; }));
        QVERIFY(journey.ui().covers(u"orderLine_"_s + second, point));

        secondTapThenOneAfterTheMoment(journey, point, [&] { return journey.ui().isShown(u"yesNoQuestion"_s); });
    }

    // The loyalty screen's switch to signing in takes the name and e-mail fields away, and the
    // buttons move up: "skip" comes under the finger, and the second tap would leave the screen.
    void theLoyaltySkipAfterItsSwitch()
    {
        GuestJourney journey;
        QVERIFY2(journey.start(245), journey.failure());
        QVERIFY2(journey.turnRewardsOn(), journey.failure());
        QVERIFY2(journey.startOrderWithLoyalty(u"to go"_s, GuestJourney::Language::English), journey.failure());
        JoinLoyaltyState *loyalty = journey.stateOf<JoinLoyaltyState>(u"memberSwitch"_s);
        QVERIFY(loyalty);
        const std::optional<QPoint> point = journey.ui().centreOf(u"memberSwitch"_s);
        QVERIFY(point);

        actsOnce(journey, *point, [&] { return loyalty->formMode() == JoinLoyaltyState::SignIn; }, u"skipButton"_s,
                 [&] { return journey.route() == RouteNames::menu; });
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

    // The order changed on the POS server behind the kiosk's back (another of its first line, as at
    // the counter) while the guest looks at what to pay. The first tap of a double tap on the step
    // that holds the order reads it, finds it changed and leaves the guest on the screen, which now
    // shows the new order; the second tap, 70 ms later, must not hold that order before the guest
    // has seen it. A tap once the moment is over holds it.
    void theCashHoldAfterTheOrderChangedBehindTheKiosk_data()
    {
        QTest::addColumn<bool>("cards");
        QTest::addColumn<QString>("control");
        QTest::newRow("the payment method's cash tile") << true << u"cashTile"_s;
        QTest::newRow("the review's check-out, cash only") << false << u"checkOut"_s;
    }
    void theCashHoldAfterTheOrderChangedBehindTheKiosk()
    {
        QFETCH(bool, cards);
        QFETCH(QString, control);
        GuestJourney journey;
        QVERIFY2(journey.start(245), journey.failure());
        if (cards) {
            QVERIFY2(journey.orderToPaymentMethod(GuestJourney::Language::English, false), journey.failure());
        } else {
            QVERIFY2(journey.orderToReview(GuestJourney::Language::English, false), journey.failure());
            SpUtil::putBool(SettingsKeys::acceptCreditCardPayment, false);
        }
        QVERIFY(journey.ui().waitOutTapGuards());
        const QString route = journey.route();
        const QString orderId = *journey.serverOrder()->id;
        const QString line = *journey.serverOrder()->seatList.front().detailsList.front().id;

        possim::SimRequest more;
        more.method = "POST";
        more.path = u"/api/Details/quantity"_s;
        more.query = {{u"detail_id"_s, line}, {u"quantity"_s, u"2"_s}};
        QCOMPARE(journey.pos().orders().handle(more).status, 200);

        const std::optional<QPoint> point = journey.ui().centreOf(control);
        QVERIFY(point);
        // A tap that acts marks its screen busy at once (the cash order being placed), before any
        // request goes out.
        QPointer<QObject> screen = cards ? static_cast<QObject *>(journey.stateOf<PaymentMethodPageState>(control))
                                         : journey.stateOf<ViewOrderPageState>(control);
        QVERIFY(screen);
        const char *busy = cards ? "busy" : "checkingOut";
        const qsizetype mark = journey.mark();
        const auto held = [&] { return journey.callsSince(mark).contains(u"GET /api/Order/hold"_s); };
        const auto acted = [&] {
            return held() || journey.route() == RouteNames::cashPaymentComplete || (screen && screen->property(busy).toBool());
        };
        QVERIFY(journey.ui().tapAt(*point));
        QVERIFY(journey.ui().waitFor([&] {
            return journey.logsSince(mark).filter(u"not started: the order read back differs"_s).size() == 1;
        }));
        journey.ui().settle();
        QCOMPARE(journey.route(), route);
        QVERIFY(!acted());
        QCOMPARE(GuestJourney::dishesShown(), 2);

        secondTapThenOneAfterTheMoment(journey, *point, acted);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(journey.ui().waitFor([&] { return journey.route() == RouteNames::cashPaymentComplete; }));
        QCOMPARE(journey.callsSince(mark).filter(u"GET /api/Order/hold"_s).size(), 1);
        QCOMPARE(journey.pos().orders().order(orderId)->orderStatus, u"hold"_s);
    }

    // Once its moment is over a screen takes every tap that changes nothing under the finger: keys
    // of the tip's key pad and of the e-mail receipt's keyboard, the review's "+" and the menu's
    // categories, each 70 ms after the one before, all count.
    void quickTapsOnAScreenAfterItsMoment_data()
    {
        QTest::addColumn<QString>("taps");
        QTest::newRow("the tip's key pad") << u"tip"_s;
        QTest::newRow("the e-mail receipt's keyboard") << u"e-mail"_s;
        QTest::newRow("the review's plus") << u"plus"_s;
        QTest::newRow("the menu's categories") << u"categories"_s;
    }
    void quickTapsOnAScreenAfterItsMoment()
    {
        QFETCH(QString, taps);
        GuestJourney journey;
        QVERIFY2(journey.start(245), journey.failure());
        if (taps == u"tip"_s) {
            QVERIFY2(journey.orderToPaymentMethod(GuestJourney::Language::English, false), journey.failure());
            QVERIFY2(journey.choosePayment(u"cardTile"_s, RouteNames::tipInput), journey.failure());
            TipInputPageState *tip = tipScreen(journey);
            QVERIFY(tip);
            QList<QPoint> keys;
            for (const QString &key : {u"numberKey_1"_s, u"numberKey_2"_s, u"numberKey_3"_s})
                keys << journey.ui().centreOf(key).value_or(QPoint());
            tapQuickly(journey, keys);
            journey.clock().advance(TipInputPageState::kListenerDelay);
            journey.ui().settle();
            QCOMPARE(tip->amountText(), u"$ 1.23"_s);
        } else if (taps == u"e-mail"_s) {
            QVERIFY2(journey.orderToReceiptEntry(GuestJourney::Language::English, u"emailOption"_s), journey.failure());
            TextOrEmailState *entry = journey.stateOf<TextOrEmailState>(u"entryField"_s);
            QVERIFY(entry);
            QVERIFY(journey.ui().tap(u"entryField"_s));
            QQuickItem *keyboard = journey.ui().find(u"keyboard"_s);
            QVERIFY(keyboard);
            QList<QPoint> keys;
            for (const QString &letter : {u"a"_s, u"n"_s, u"n"_s}) {
                if (QQuickItem *key = letterKey(keyboard, letter))
                    keys << centre(key);
            }
            QCOMPARE(keys.size(), 3);
            tapQuickly(journey, keys);
            QCOMPARE(entry->emailText(), u"ann"_s);
        } else if (taps == u"plus"_s) {
            QVERIFY2(journey.startOrder(u"to go"_s, GuestJourney::Language::English), journey.failure());
            const auto tile = journey.findTile(plain);
            QVERIFY(tile);
            QVERIFY2(journey.tapTile(*tile) && journey.openReview(), journey.failure());
            ViewOrderPageState *review = journey.stateOf<ViewOrderPageState>(u"reviewTitle"_s);
            const QString line = review->lineViews().at(0).id;
            QQuickItem *plus = onLine(journey, line, u"linePlus"_s);
            QVERIFY(plus);
            tapQuickly(journey, {centre(plus), centre(plus), centre(plus)});
            QVERIFY(journey.ui().waitFor([&] {
                const auto *sent = journey.serverOrder();
                return sent && OrderLines::find(*sent, line) && OrderLines::find(*sent, line)->quantity == 4;
            }));
        } else {
            QVERIFY2(journey.startOrder(u"to go"_s, GuestJourney::Language::English), journey.failure());
            QVERIFY(journey.categoryCount() >= 3);
            QList<QPoint> cells;
            for (int index : {1, 2})
                cells << journey.ui().centreOf(u"categoryCell_%1"_s.arg(index)).value_or(QPoint());
            tapQuickly(journey, cells);
            QCOMPARE(journey.menu()->selectedIndex(), 2);
        }
        QCOMPARE(journey.ui().warnings(), QStringList());
    }
};

QTEST_MAIN(TestDoubleTapJourney)
#include "tst_doubletapjourney.moc"
