// The guest's journey through the real application against the POS simulator: from the attract
// screen through the order type to the menu, browsing every category, adding items, and cancelling
// back to the attract screen in English, with what the POS server received at each step.

#include "guestjourney.h"

#include "orderservice.h"
#include "pages/menupagestate.h"
#include "route/navigator.h"
#include "route/routenames.h"
#include "ui/translator.h"

#include <QQuickItem>
#include <QTest>

using Language = GuestJourney::Language;

namespace {

QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

} // namespace

class TestGuestJourney : public QObject
{
    Q_OBJECT

private slots:
    void orderAndCancel_data()
    {
        QTest::addColumn<QString>("orderType");
        QTest::addColumn<Language>("language");
        QTest::addColumn<QString>("typeShown");
        QTest::newRow("to go, in English") << "to go" << Language::English << "Your Order - To go";
        QTest::newRow("stay, in Chinese") << "stay" << Language::Chinese << "您的订单 - 堂食";
    }

    void orderAndCancel()
    {
        QFETCH(QString, orderType);
        QFETCH(Language, language);
        QFETCH(QString, typeShown);
        GuestJourney journey;
        QVERIFY2(journey.start(), journey.failure());

        // The order type opens the order and goes on to the menu at once: the order and the
        // catalogue are asked for side by side.
        qsizetype mark = journey.mark();
        QVERIFY2(journey.startOrder(orderType, language), journey.failure());
        QVERIFY2(journey.waitForCalls(mark, 2), journey.failure());
        QCOMPARE(sorted(journey.callsSince(mark)), QStringList({"GET /api/Data", "POST /api/Order"}));
        QVERIFY(journey.ui().waitFor([&] { return journey.serverOrder() != nullptr; }));
        QCOMPARE(journey.serverOrder()->orderType, orderType);
        QVERIFY(journey.ui().waitFor([&] { return journey.footerTexts().value(0) == typeShown; }));

        // Every category shows its own items; browsing asks the server nothing.
        mark = journey.mark();
        QVERIFY(journey.categoryCount() > 3);
        for (int i = 0; i < journey.categoryCount(); ++i) {
            QVERIFY2(journey.chooseCategory(i), journey.failure());
            QCOMPARE(journey.ui().find("categoryHeading")->property("text").toString(),
                     journey.menu()->categories()[i].toMap().value("name").toString());
            QVERIFY(journey.menu()->items()->rowCount() > 0);
        }
        QCOMPARE(journey.callsSince(mark), QStringList());

        // Two items that need no choices: the first twice. Each tap is one add; the badge and the
        // footer follow the server's order.
        const auto plain = [](const localApi::MapperMenuMenuItem &link) { return !MenuPageState::opensOptions(link); };
        const auto first = journey.findTile(plain);
        QVERIFY(first);
        mark = journey.mark();
        QVERIFY2(journey.tapTile(*first), journey.failure());
        QVERIFY2(journey.tapTile(*first), journey.failure());
        const auto second = journey.findTile([&](const localApi::MapperMenuMenuItem &link) {
            return plain(link) && link.menuItemID != first->menuItemId;
        });
        QVERIFY(second);
        QVERIFY2(journey.tapTile(*second), journey.failure());
        QCOMPARE(journey.callsSince(mark), QStringList({"POST /api/Details", "POST /api/Details", "POST /api/Details"}));
        QCOMPARE(journey.serverOrder()->seatList[0].detailsList.size(), 3u);
        QCOMPARE(journey.badgeOf(*second), QStringLiteral("1"));
        QCOMPARE(journey.badgeOf(*first), QStringLiteral("2"));
        QCOMPARE(journey.footerTexts().value(1), QString("3" + Translator::instance().text("menu.itemInCart")));
        QVERIFY(journey.footerTexts().value(2).endsWith(
            QString::number(*journey.serverOrder()->subtotalAmount, 'f', 2)));

        // An item with choices opens the option screen once its line is in the order.
        if (journey.hasScreen(RouteNames::option)) {
            const auto withChoices = journey.findTile(&MenuPageState::opensOptions);
            QVERIFY(withChoices);
            QVERIFY2(journey.tapTile(*withChoices), journey.failure());
            QVERIFY2(journey.waitForRoute(RouteNames::option), journey.failure());
            // The option screen has its own journey (tst_optionjourney); this one goes back to the
            // menu.
            journey.nav().pop();
            QVERIFY(journey.ui().waitFor([&] { return journey.ui().isShown("cancelButton"); }));
        }

        // Cancel: the void, then the unlock; back on the attract screen in English, where the
        // login check loads the store's data again.
        const QString orderId = *journey.serverOrder()->id;
        mark = journey.mark();
        QVERIFY2(journey.cancelOrder(), journey.failure());
        QVERIFY2(journey.waitForCalls(mark, 3), journey.failure());
        const QStringList calls = journey.callsSince(mark);
        QCOMPARE(calls.first(), QStringLiteral("POST /api/Order/void"));
        QCOMPARE(sorted(calls.mid(1)), QStringList({"GET /api/Data", "GET /api/Order/unlock"}));
        QCOMPARE(Translator::instance().localeCode(), QStringLiteral("en_US"));
        QCOMPARE(journey.pos().orders().order(orderId)->orderStatus, QStringLiteral("void"));
        QVERIFY(!journey.pos().orders().lockOf(orderId));
        QVERIFY(journey.ui().waitFor([&] { return journey.logsSince(mark).contains("info: delete order"); }));
        QCOMPARE(journey.ui().warnings(), QStringList());
    }
};

QTEST_MAIN(TestGuestJourney)
#include "tst_guestjourney.moc"
