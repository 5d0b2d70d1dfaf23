// The guest's journey through the real application against the POS simulator: from the attract
// screen through the order type to the menu, browsing every category, adding items, and cancelling
// back to the attract screen in English, with what the POS server received at each step.

#include "guestjourney.h"

#include "orderservice.h"
#include "pages/menupagestate.h"
#include "pages/tipinputpagestate.h"
#include "services/settings/settingskeys.h"
#include "services/settings/sputil.h"
#include "services/store/settingsprovider.h"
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
        QTest::newRow("stay, in Chinese") << "stay" << Language::Chinese << "您的订单 - Stay";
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
            // The option screen's steps go here and end back on the menu; until then the journey
            // takes the screen away.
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

    // From the order to its end at the kiosk, with the check-out's push (the order review is not
    // built yet): cash at the counter, or a card with the 15 % preset tip and a drawn signature.
    void payAndEnd_data()
    {
        QTest::addColumn<bool>("card");
        QTest::newRow("cash") << false;
        QTest::newRow("card with a tip and a signature") << true;
    }

    void payAndEnd()
    {
        QFETCH(bool, card);
        GuestJourney journey;
        QVERIFY2(journey.start(), journey.failure());
        QVERIFY2(journey.startOrder("to go", Language::Chinese), journey.failure());
        QVERIFY(journey.ui().waitFor([&] { return journey.serverOrder() != nullptr; }));
        const auto plain = journey.findTile([](const localApi::MapperMenuMenuItem &link) { return !MenuPageState::opensOptions(link); });
        QVERIFY(plain);
        QVERIFY2(journey.tapTile(*plain), journey.failure());
        const QString orderId = *journey.serverOrder()->id;
        if (SettingsProvider::instance().selfOrderSetting)
            SettingsProvider::instance().selfOrderSetting->displayCustomerName = false;

        if (!card) {
            SettingsProvider::instance().selfOrderSetting->acceptCashPmt = true;
            journey.nav().pushNamed(RouteNames::paymentMethod);
            QVERIFY2(journey.waitForRoute(RouteNames::paymentMethod), journey.failure());
            QVERIFY(journey.ui().tap("cashTile"));
            QVERIFY2(journey.waitForRoute(RouteNames::cashPaymentComplete), journey.failure());
            QCOMPARE(journey.pos().orders().order(orderId)->orderStatus, QStringLiteral("hold"));
        } else {
            SpUtil::putString(SettingsKeys::ccTerminalType, QStringLiteral("pax"));
            SpUtil::putString(SettingsKeys::terminalIp, journey.pos().config().posAddress.toString());
            journey.nav().pushNamed(RouteNames::tipInput, TipInputPageState::route(TipInputPageState::kCreditCard));
            QVERIFY2(journey.waitForRoute(RouteNames::tipInput), journey.failure());
            QVERIFY(journey.ui().waitFor([&] { return journey.ui().isShown("confirmButton"); }));
            journey.ui().tap("preset_1");
            QVERIFY(journey.ui().tap("confirmButton"));
            QVERIFY2(journey.waitForRoute(RouteNames::ccSignature), journey.failure());
            QQuickItem *pad = nullptr;
            QVERIFY(journey.ui().waitFor([&] { return (pad = journey.ui().find("signaturePad")) != nullptr; }));
            QWindow *window = &journey.ui().view();
            QTest::mousePress(window, Qt::LeftButton, {}, pad->mapToScene({100, 100}).toPoint());
            QTest::mouseMove(window, pad->mapToScene({200, 150}).toPoint());
            QTest::mouseRelease(window, Qt::LeftButton, {}, pad->mapToScene({300, 120}).toPoint());
            QVERIFY(journey.ui().tap("confirmPayButton"));
            QVERIFY(journey.ui().waitFor([&] { return journey.pos().orders().order(orderId)->orderStatus == QLatin1String("paid"); }));
            // The receipt choice is not built yet: its route lands on the attract screen.
            QVERIFY2(journey.waitForRoute(RouteNames::receipt), journey.failure());
            QVERIFY(journey.ui().waitFor([&] { return !journey.pos().orders().lockOf(orderId); }));
            return;
        }
        QVERIFY(journey.ui().waitFor([&] { return !journey.pos().orders().lockOf(orderId); }));
        QVERIFY(journey.ui().tap("doneButton"));
        QVERIFY2(journey.waitForRoute(RouteNames::root), journey.failure());
        QCOMPARE(journey.nav().depth(), 1);
        QCOMPARE(Translator::instance().localeCode(), QStringLiteral("en_US"));
    }
};

QTEST_MAIN(TestGuestJourney)
#include "tst_guestjourney.moc"
