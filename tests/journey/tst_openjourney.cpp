// The opening of a guest's order through the real application against the POS simulator, when the
// order service does not simply open it: an opening that fails sends the guest back to the attract
// screen, told in the guest's language, and nothing reaches the previous guest's order; a slow
// opening shows none of the previous guest's lines, takes the guest's taps once the order is open,
// and a cancel while it runs voids and unlocks the order it opens. Also: quick second taps on an
// item with options add one line and open one option screen.

#include "guestjourney.h"

#include "faults.h"
#include "orderservice.h"

#include "pages/menupagestate.h"
#include "route/navigator.h"
#include "route/routenames.h"
#include "route/screentable.h"
#include "services/order/takingorderprovider.h"
#include "services/settings/settingskeys.h"
#include "services/settings/sputil.h"
#include "services/store/settingsprovider.h"
#include "ui/loadingview.h"
#include "ui/translator.h"

#include <QTest>

#include <algorithm>
#include <chrono>

using namespace Qt::Literals::StringLiterals;
using Language = GuestJourney::Language;

Q_DECLARE_METATYPE(possim::FaultKind)

namespace {

const auto plain = [](const localApi::MapperMenuMenuItem &link) { return !MenuPageState::opensOptions(link); };

// Every request since the mark whose address or body names the order.
QStringList callsNaming(GuestJourney &journey, qsizetype mark, const QString &orderId)
{
    QStringList found;
    const auto &log = journey.pos().requests();
    for (qsizetype i = mark; i < log.size(); ++i) {
        if (log[i].target->startsWith("/api/Log/"_L1))
            continue;
        if (log[i].target->contains(orderId) || log[i].body.value_or(QString()).contains(orderId))
            found << *log[i].method + u' ' + *log[i].target;
    }
    return found;
}

} // namespace

class TestOpenJourney : public QObject
{
    Q_OBJECT

    // A first guest's cash order, held for the counter and sent to the kitchen: the review places
    // it at once (the kiosk takes no cards), and "done" leads back to the attract screen.
    static bool cashOrder(GuestJourney &journey, QString *orderId)
    {
        SpUtil::putBool(SettingsKeys::acceptCreditCardPayment, false);
        if (!journey.startOrder(u"to go"_s, Language::English))
            return false;
        SettingsProvider::instance().selfOrderSetting->directSendKitchen = true;
        const auto tile = journey.findTile(plain);
        if (!tile || !journey.tapTile(*tile) || !journey.openReview())
            return false;
        *orderId = *journey.serverOrder()->id;
        return journey.checkOut(RouteNames::cashPaymentComplete) && journey.endOnAttract(u"doneButton"_s);
    }

private slots:
    void openingFails_data()
    {
        QTest::addColumn<possim::FaultKind>("fault");
        QTest::addColumn<Language>("language");
        QTest::newRow("status 500, in Chinese") << possim::FaultKind::Status500 << Language::Chinese;
        QTest::newRow("no answer, in English") << possim::FaultKind::NoAnswer << Language::English;
    }

    void openingFails()
    {
        QFETCH(possim::FaultKind, fault);
        QFETCH(Language, language);
        GuestJourney journey;
        QVERIFY2(journey.start(200), journey.failure());
        QString previous;
        QVERIFY2(cashOrder(journey, &previous), journey.failure());
        QCOMPARE(journey.pos().orders().order(previous)->orderStatus, u"hold"_s);

        // The next guest's opening gets no order.
        journey.pos().faults().set(u"POST /api/Order"_s, possim::Fault{.kind = fault, .times = 1});
        const qsizetype mark = journey.mark();
        QVERIFY2(journey.beginOrder(u"to go"_s, language), journey.failure());
        const QString expectedToast = Translator::instance().textIn(
            language == Language::Chinese ? Translator::resolve(u"zh_us"_s) : u"en_US"_s, u"menu.openFailed"_s);
        QVERIFY(!expectedToast.isEmpty());
        QVERIFY(!TakingOrderProvider::instance().order().id);
        if (fault == possim::FaultKind::NoAnswer) {
            // The menu shows none of the previous guest's order while the kiosk waits.
            QVERIFY2(journey.waitForRoute(RouteNames::menu), journey.failure());
            QVERIFY(journey.ui().waitFor([&] { return journey.pos().heldRequests().size() == 1; }));
            QVERIFY2(journey.waitForMenu(), journey.failure());
            QCOMPARE(journey.footerTexts().value(1), Translator::instance().text(u"menu.emptyCart"_s));
            journey.clock().advance(std::chrono::seconds(30));
        }

        // The guest is told in the language chosen, then the kiosk starts again in English.
        QVERIFY(journey.ui().waitFor([&] { return LoadingView::instance().toastText() == expectedToast; }));
        QVERIFY2(journey.waitForAttract(), journey.failure());
        QVERIFY(!TakingOrderProvider::instance().hasOpenOrder());
        if (fault == possim::FaultKind::Status500) {
            QVERIFY(journey.ui().waitFor([&] { return !journey.logsSince(mark).isEmpty(); }));
            QVERIFY(journey.logsSince(mark).first().startsWith("error: create order -- "_L1));
        }

        // Nothing reached the previous guest's order: no line, hold, kitchen, void or unlock.
        const QStringList calls = journey.callsSince(mark);
        for (const QString &call : calls)
            QVERIFY2(call == "POST /api/Order"_L1 || call == "GET /api/Data"_L1, qPrintable(calls.join(u", ")));
        QCOMPARE(callsNaming(journey, mark, previous), QStringList());
        QCOMPARE(journey.pos().orders().order(previous)->orderStatus, u"hold"_s);

        // The guest after that orders as usual, on an order of their own.
        QVERIFY2(journey.startOrder(u"stay"_s, Language::English), journey.failure());
        QVERIFY(journey.ui().waitFor([&] { return TakingOrderProvider::instance().hasOpenOrder(); }));
        QVERIFY(*journey.serverOrder()->id != previous);
        QCOMPARE(journey.footerTexts().value(1), Translator::instance().text(u"menu.emptyCart"_s));
        const auto tile = journey.findTile(plain);
        QVERIFY(tile);
        QVERIFY2(journey.tapTile(*tile), journey.failure());
        QCOMPARE(journey.serverOrder()->seatList[0].detailsList.size(), 1u);
        QCOMPARE(journey.pos().orders().order(previous)->orderStatus, u"hold"_s);
        QCOMPARE(journey.ui().warnings(), QStringList());
    }

    // The opening is slow: the menu shows at once with an empty footer; a tap on an item waits for
    // the order and lands on it; a cancel while the order is still being opened voids and unlocks
    // the order that the late reply opens.
    void slowOpening_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("an item tapped meanwhile") << false;
        QTest::newRow("cancelled meanwhile") << true;
    }

    void slowOpening()
    {
        QFETCH(bool, cancel);
        GuestJourney journey;
        QVERIFY2(journey.start(200), journey.failure());
        QString previous;
        QVERIFY2(cashOrder(journey, &previous), journey.failure());

        journey.pos().faults().set(u"POST /api/Order"_s,
                                   possim::Fault{.kind = possim::FaultKind::Slow, .delay = std::chrono::seconds(10), .times = 1});
        QVERIFY2(journey.startOrder(u"to go"_s, Language::English), journey.failure());
        QVERIFY(TakingOrderProvider::instance().opening());
        QCOMPARE(journey.footerTexts().value(1), Translator::instance().text(u"menu.emptyCart"_s));
        QVERIFY(!journey.ui().find(u"viewOrderButton"_s)->isEnabled());

        const qsizetype mark = journey.mark();
        if (cancel) {
            QVERIFY(journey.ui().tap(u"cancelButton"_s));
            QVERIFY(journey.ui().waitFor([&] { return journey.ui().isShown(u"confirmYes"_s); }));
            QVERIFY(journey.ui().tap(u"confirmYes"_s));
        } else {
            const auto tile = journey.findTile(plain);
            QVERIFY(tile);
            QVERIFY(journey.ui().tap(u"itemCell_%1"_s.arg(tile->row)));
        }
        journey.ui().settle();
        QCOMPARE(journey.callsSince(mark), QStringList());

        journey.clock().advance(std::chrono::seconds(10));
        QVERIFY(journey.ui().waitFor([&] { return journey.serverOrder() && *journey.serverOrder()->id != previous; }));
        const QString opened = *journey.serverOrder()->id;
        if (cancel) {
            QVERIFY2(journey.waitForAttract(), journey.failure());
            QVERIFY(journey.ui().waitFor([&] { return !journey.pos().orders().lockOf(opened); }));
            QCOMPARE(journey.pos().orders().order(opened)->orderStatus, u"void"_s);
            // The opening's request arrived before the mark; the void is the first call after it.
            const QStringList calls = journey.callsSince(mark);
            QCOMPARE(calls.value(0), u"POST /api/Order/void"_s);
            QVERIFY(calls.contains(u"GET /api/Order/unlock"_s));
        } else {
            QVERIFY(journey.ui().waitFor([&] { return journey.footerTexts().value(1).startsWith(u"1"_s); }));
            QCOMPARE(journey.callsSince(mark), QStringList({u"POST /api/Details"_s}));
            QCOMPARE(journey.pos().orders().order(opened)->seatList[0].detailsList.size(), 1u);
        }
        QCOMPARE(callsNaming(journey, mark, previous), QStringList());
        QCOMPARE(journey.pos().orders().order(previous)->orderStatus, u"hold"_s);
    }

    // Two quick taps on an item with options: one line, one option screen, editing that line.
    void optionTileTappedTwice()
    {
        GuestJourney journey;
        QVERIFY2(journey.start(200), journey.failure());
        if (!journey.hasScreen(RouteNames::option))
            QSKIP("no option screen");
        QVERIFY2(journey.startOrder(u"to go"_s, Language::English), journey.failure());
        QVERIFY(journey.ui().waitFor([&] { return TakingOrderProvider::instance().hasOpenOrder(); }));
        const auto tile = journey.findTile(&MenuPageState::opensOptions);
        QVERIFY(tile);
        QVERIFY2(journey.chooseCategory(tile->category), journey.failure());

        // The line's add is held until both taps are in, however long the machine takes between them.
        journey.pos().faults().set(u"POST /api/Details"_s,
                                   possim::Fault{.kind = possim::FaultKind::Slow, .delay = std::chrono::seconds(5), .times = 1});
        const qsizetype mark = journey.mark();
        const QString cell = u"itemCell_%1"_s.arg(tile->row);
        QVERIFY(journey.ui().tap(cell));
        QVERIFY(journey.ui().tap(cell));
        QVERIFY(journey.ui().waitFor([&] { return !journey.callsSince(mark).isEmpty(); }));
        journey.clock().advance(std::chrono::seconds(5));
        QVERIFY2(journey.waitForRoute(RouteNames::option), journey.failure());
        journey.ui().settle();
        QCOMPARE(journey.callsSince(mark), QStringList({u"POST /api/Details"_s}));
        const auto &routes = journey.nav().routes();
        QCOMPARE(std::count_if(routes.begin(), routes.end(),
                               [](const Navigator::Route &r) { return r.source == Screens::pageUrl(RouteNames::option); }),
                 1);
        const auto &lines = journey.serverOrder()->seatList[0].detailsList;
        QCOMPARE(lines.size(), 1u);
        QCOMPARE(TakingOrderProvider::instance().selectedOrderDetails()->id, lines[0].id);
    }
};

QTEST_MAIN(TestOpenJourney)
#include "tst_openjourney.moc"
