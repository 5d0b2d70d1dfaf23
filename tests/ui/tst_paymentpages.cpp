// The payment screens drawn offscreen: every page and dialog loads cleanly, the signature pad is
// drawn on with the mouse and a finger and exports the cropped PNG, the tip keypad reaches the
// amount field and, 30 ms later, the tip line, the method grid follows the store's options, the
// name dialog refuses an empty name, the new-order button of the payment method and tip screens
// gives the order up, and a double tap on a payment dialog's button acts once.

#include "core/clock.h"
#include "pages/ccprocessingpagestate.h"
#include "pages/ccsignaturepad.h"
#include "pages/tipinputpagestate.h"
#include "route/navigator.h"
#include "services/order/takingorderprovider.h"
#include "route/routenames.h"
#include "services/settings/globalhelper.h"
#include "services/settings/settingskeys.h"
#include "services/settings/sputil.h"
#include "services/store/settingsprovider.h"
#include "services/store/storedata.h"
#include "support/qmlharness.h"
#include "support/shellfixture.h"
#include "ui/appshell.h"
#include "ui/dialoghelper.h"
#include "ui/loadingview.h"
#include "ui/translator.h"
#include "unit/tst_takingorder_support.h"

#include <QCoroTask>
#include <QPointingDevice>
#include <QQuickItem>
#include <QTest>

using namespace std::chrono_literals;

using uitest::textOf;

namespace {

// The state object of a page on the route stack (route items are no QObject children of the root).
template<class T>
T *stateIn(QQuickItem *item)
{
    if (!item)
        return nullptr;
    if (T *own = item->findChild<T *>(QString(), Qt::FindDirectChildrenOnly))
        return own;
    for (QQuickItem *child : item->childItems()) {
        if (T *found = stateIn<T>(child))
            return found;
    }
    return nullptr;
}

QUrl page(const char *file)
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Kiosk/") + QLatin1String(file));
}

} // namespace

class PaymentPagesTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ShellFixture> m_frame;
    ManualClock *m_clock = nullptr;
    AppShell *m_shell = nullptr;
    std::unique_ptr<QmlHarness> m_ui;

    QPoint onWindow(QQuickItem *item, QPointF local) const
    {
        return item->mapToScene(local).toPoint();
    }

    bool load(const char *file, const QVariantMap &properties = {}) { return m_ui->loadScreen(page(file), properties); }

    // A tap whose press comes down at `at` ms in the input events' own time, lifted 40 ms later.
    // (Qt's test clicks are stamped half a second apart, so that no two make a double click.)
    void tapStampedAt(QPoint point, int at)
    {
        QTest::lastMouseTimestamp = at - 1;
        QTest::mousePress(&m_ui->view(), Qt::LeftButton, Qt::NoModifier, point);
        QTest::lastMouseTimestamp = at + 40 - 1;
        QTest::mouseRelease(&m_ui->view(), Qt::LeftButton, Qt::NoModifier, point);
        m_ui->settle();
    }
    // A guest's double tap: a second tap 70 ms after the first, which the window reads as a press
    // and a double click.
    void doubleTapStampedAt(QPoint point, int at)
    {
        tapStampedAt(point, at);
        tapStampedAt(point, at + 70);
    }

private slots:
    void init()
    {
        m_frame = std::make_unique<ShellFixture>();
        m_clock = &m_frame->clock;
        m_shell = &m_frame->shell;
        SettingsProvider::instance().reset();
        TakingOrderProvider::instance().reset();
        LoadingView::instance().reset();
        Translator::instance().setLocale(QStringLiteral("en_US"));
        m_ui = std::make_unique<QmlHarness>();
    }
    void cleanup()
    {
        QVERIFY2(m_ui->warnings().isEmpty(), qPrintable(m_ui->warnings().join(QLatin1Char('\n'))));
        m_ui.reset();
        m_shell = nullptr;
        m_clock = nullptr;
        m_frame.reset();
        SettingsProvider::instance().reset();
    }

    void everyPageAndDialogLoads_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QVariantMap>("properties");
        QTest::newRow("payment method") << "pages/PaymentMethodPage.qml" << QVariantMap();
        QTest::newRow("tip") << "pages/TipInputPage.qml" << QVariantMap{{"paymentType", "creditCard"}};
        QTest::newRow("card processing") << "pages/CreditCardProcessingPage.qml" << QVariantMap();
        QTest::newRow("signature") << "pages/CreditCardSignaturePage.qml" << QVariantMap();
        QTest::newRow("cash complete") << "pages/CashPaymentCompletePage.qml" << QVariantMap();
        QTest::newRow("card complete") << "pages/CreditCardPaymentCompletePage.qml" << QVariantMap();
        QTest::newRow("card failure") << "dialogs/CardFailureDialog.qml" << QVariantMap{{"message", "Declined"}};
        QTest::newRow("card charged") << "dialogs/CardChargedDialog.qml" << QVariantMap{{"orderNumber", "A017"}};
        QTest::newRow("customer name") << "dialogs/CustomerNameDialog.qml" << QVariantMap();
    }
    void everyPageAndDialogLoads()
    {
        QFETCH(QString, file);
        QFETCH(QVariantMap, properties);
        QVERIFY(load(file.toLatin1().constData(), properties));
        m_ui->settle();
    }

    // Mouse strokes and a finger stroke on the real pad; the export is cropped to them.
    void signaturePadDrawnOn()
    {
        QVERIFY(load("pages/CreditCardSignaturePage.qml"));
        QQuickItem *area = m_ui->find(QStringLiteral("signaturePad"));
        auto *pad = m_ui->item()->findChild<CcSignaturePad *>();
        QVERIFY(area && pad);
        QCOMPARE(pad->size(), QSizeF(800, 300));
        QVERIFY(pad->isEmpty());
        QWindow *window = &m_ui->view();

        QTest::mousePress(window, Qt::LeftButton, {}, onWindow(area, {100, 50}));
        for (int x = 120; x <= 300; x += 20)
            QTest::mouseMove(window, onWindow(area, {qreal(x), 50 + (x - 100) / 2.0}));
        QTest::mouseRelease(window, Qt::LeftButton, {}, onWindow(area, {300, 150}));
        QCOMPARE(pad->strokes().size(), 1);

        QPointingDevice *finger = QTest::createTouchDevice();
        QTest::touchEvent(window, finger).press(0, onWindow(area, {400, 200}));
        QTest::touchEvent(window, finger).move(0, onWindow(area, {450, 210}));
        QTest::touchEvent(window, finger).release(0, onWindow(area, {500, 220}));
        QCOMPARE(pad->strokes().size(), 2);
        QVERIFY(!pad->isEmpty());

        QImage png;
        QVERIFY(png.loadFromData(QByteArray::fromBase64(pad->toPngBase64().toLatin1()), "PNG"));
        // From (100, 50) to (500, 220), plus 6 on every side.
        QCOMPARE(png.size(), QSize(412, 182));
        QRect ink;
        for (int y = 0; y < png.height(); ++y)
            for (int x = 0; x < png.width(); ++x)
                if (qAlpha(png.pixel(x, y)) > 0)
                    ink = ink.united(QRect(x, y, 1, 1));
        QVERIFY(ink.left() >= 2 && ink.left() <= 6);
        QVERIFY(ink.top() >= 2 && ink.top() <= 6);
        QVERIFY(ink.right() >= png.width() - 7 && ink.right() <= png.width() - 3);
        QVERIFY(ink.bottom() >= png.height() - 7 && ink.bottom() <= png.height() - 3);

        QVERIFY(m_ui->tap(QStringLiteral("clearButton")));
        QVERIFY(pad->isEmpty());
    }

    void tipKeypadReachesTheField()
    {
        QVERIFY(load("pages/TipInputPage.qml", {{"paymentType", "creditCard"}}));
        for (const char *key : {"numberKey_5", "numberKey_0", "numberKey_0"})
            QVERIFY(m_ui->tap(QString::fromLatin1(key)));
        m_ui->settle();
        QCOMPARE(textOf(m_ui->find(QStringLiteral("amountField"))), QStringLiteral("$ 5.00"));
        QVERIFY(!textOf(m_ui->find(QStringLiteral("tipAmount"))).contains(QStringLiteral("5.00")));
        m_clock->advance(30ms);
        m_ui->settle();
        QVERIFY(textOf(m_ui->find(QStringLiteral("tipAmount"))).contains(QStringLiteral("5.00")));
        QVERIFY(m_ui->tap(QStringLiteral("numberKeyBackspace")));
        m_ui->settle();
        QCOMPARE(textOf(m_ui->find(QStringLiteral("amountField"))), QStringLiteral("$ 0.50"));
        QVERIFY(m_ui->tap(QStringLiteral("noTipButton")));
        m_ui->settle();
        QCOMPARE(textOf(m_ui->find(QStringLiteral("amountField"))), QStringLiteral("$ 0.00"));
    }

    void methodTilesFollowTheStoresOptions_data()
    {
        QTest::addColumn<bool>("cash");
        QTest::addColumn<bool>("wallets");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("card and cash") << true << false << QStringList{"cardTile", "cashTile"};
        QTest::newRow("card and wallets") << false << true << QStringList{"cardTile", "walletTile1", "walletTile2"};
    }
    void methodTilesFollowTheStoresOptions()
    {
        QFETCH(bool, cash);
        QFETCH(bool, wallets);
        QFETCH(QStringList, shown);
        SettingsProvider::instance().selfOrderSetting = localApi::SelfOrderSetting{.acceptCashPmt = cash, .acceptCitconPmt = wallets};
        QVERIFY(load("pages/PaymentMethodPage.qml"));
        QStringList visible;
        for (const char *name : {"cardTile", "cashTile", "walletTile1", "walletTile2"}) {
            if (m_ui->isShown(QString::fromLatin1(name)))
                visible << QString::fromLatin1(name);
        }
        QCOMPARE(visible, shown);
        QCOMPARE(m_ui->find(QStringLiteral("tileGrid"))->property("columns").toInt(), cash ? 2 : 3);
    }

    // On the real card screen: a failed sale shows its dialog, a tap beside it closes it like "ok",
    // and "try again" starts the next sale.
    void cardScreenFailureAndTryAgain()
    {
        // Nothing listens at the POS server's address: every sale fails at once.
        SpUtil::putString(SettingsKeys::localServerIP, QStringLiteral("127.0.134.250"));
        SpUtil::putString(SettingsKeys::ccTerminalType, QStringLiteral("pax"));
        GlobalHelper::setTip(0.0);
        m_shell->setAnimations(false);
        m_shell->start();
        QVERIFY(m_ui->loadRoot());
        // The login check has sent the kiosk without a branch to the staff login first.
        QVERIFY(m_ui->waitFor([&] { return m_shell->currentRoute() == QLatin1String("/login"); }));
        m_shell->navigator().pushNamed(QStringLiteral("/ccProcessing"));
        QVERIFY(m_ui->waitFor([&] { return DialogNavigatorKey::isOpen(m_shell->navigator()); }));
        QVERIFY(m_ui->isShown(QStringLiteral("cardFailurePanel")));
        QVERIFY(m_ui->tap(QStringLiteral("cardFailureMessage"))); // on the card: stays open
        QVERIFY(DialogNavigatorKey::isOpen(m_shell->navigator()));
        QVERIFY(m_ui->tapAt(QPoint(40, 40)));
        QVERIFY(!DialogNavigatorKey::isOpen(m_shell->navigator()));
        QVERIFY(m_ui->isShown(QStringLiteral("tryAgainButton")));

        auto *card = stateIn<CcProcessingPageState>(m_ui->view().contentItem());
        QVERIFY(card);
        QCOMPARE(card->failureCount(), 1);
        QVERIFY(m_ui->tap(QStringLiteral("tryAgainButton")));
        QVERIFY(m_ui->waitFor([&] { return DialogNavigatorKey::isOpen(m_shell->navigator()); }));
        QCOMPARE(card->failureCount(), 3);
        DialogNavigatorKey::close(m_shell->navigator());
        m_ui->settle();
        QVERIFY(m_ui->tap(QStringLiteral("backButton")));
        QCOMPARE(m_shell->currentRoute(), QStringLiteral("/tipInput"));
    }

    // Every dialog of the payment screens takes one act of a double tap on any of its buttons: it
    // closes once with that button's answer, never twice and never not at all, and the screen it
    // uncovers takes nothing of it. Double taps beside an earlier dialog, on the barrier over the
    // screen's own controls, act on nothing and arm nothing. A double tap whose first tap falls in
    // the moment after the dialog came (the rest of the tap that brought it) and whose second falls
    // after it acts once too: the guard takes the first, and the second is a tap of its own.
    void aDoubleTapOnADialogsButtonActsOnce_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QVariantMap>("properties");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QVariant>("answer");
        QTest::addColumn<bool>("acrossTheMoment");
        const QVariantMap number{{"orderNumber", "A017"}};
        const struct
        {
            const char *name;
            const char *file;
            QVariantMap properties;
            const char *button;
            QVariant answer;
        } dialogs[] = {
            {"could not confirm the payment, ok", "dialogs/CardChargedDialog.qml",
             {{"orderNumber", "A017"}, {"unconfirmed", true}}, "cardChargedOk", "ok"},
            {"card charged, ok", "dialogs/CardChargedDialog.qml", number, "cardChargedOk", "ok"},
            {"balance left, ok", "dialogs/CardChargedDialog.qml",
             {{"orderNumber", "A017"}, {"balanceLeft", true}, {"received", 10.0}, {"stillDue", 2.5}},
             "cardChargedOk", "ok"},
            {"already paid, ok", "dialogs/CardChargedDialog.qml", {{"orderNumber", "A017"}, {"alreadyPaid", true}},
             "cardChargedOk", "ok"},
            {"pay at the counter, ok", "widgets/PayAtCounterDialog.qml", number, "payAtCounterOk", "ok"},
            {"order not confirmed, start over", "dialogs/OrderNotConfirmedDialog.qml", number,
             "orderNotConfirmedStartOver", "startOver"},
            {"order not confirmed, counter", "dialogs/OrderNotConfirmedDialog.qml", number,
             "orderNotConfirmedCounter", "counter"},
        };
        for (const auto &d : dialogs) {
            for (const bool across : {false, true}) {
                QTest::addRow("%s, %s", d.name, across ? "across the end of the moment" : "after taps beside another")
                    << QString::fromLatin1(d.file) << d.properties << QString::fromLatin1(d.button) << d.answer
                    << across;
            }
        }
    }
    void aDoubleTapOnADialogsButtonActsOnce()
    {
        QFETCH(QString, file);
        QFETCH(QVariantMap, properties);
        QFETCH(QString, button);
        QFETCH(QVariant, answer);
        QFETCH(bool, acrossTheMoment);
        m_shell->setStoreSettingsLoader([]() -> QCoro::Task<> { co_return; });
        QVERIFY(m_ui->loadRoot());
        Navigator &nav = m_shell->navigator();
        nav.pushNamedAndRemoveAll(RouteNames::receipt);
        QVERIFY(m_ui->waitFor([&] { return m_ui->isShown(QStringLiteral("receiptView")); }));
        QVERIFY(m_ui->waitOutTapGuards());
        // The tap that brought the screen's last change, on its top band.
        const int opening = QTest::lastMouseTimestamp + 10'000;
        tapStampedAt(QPoint(540, 100), opening);
        // 250 ms after its lift: the moment, counted from that lift, ends between the taps.
        int firstTap = opening + 40 + 250;
        if (!acrossTheMoment) {
            // An earlier dialog, tapped beside while it shows, gives way to this one, as the
            // wallet's processing dialog gives way to the outcome's; the guest turns to the new
            // dialog's button at once.
            const int earlier = DialogHelper::showOn(nav, page(qPrintable(file)), properties, QColor(0, 0, 0, 128), true);
            QVERIFY(m_ui->waitFor([&] { return m_ui->isShown(button); }));
            QVERIFY(m_ui->waitOutTapGuards());
            int at = opening + 5'000;
            for (const QPoint beside : {QPoint(100, 330), QPoint(540, 1700), QPoint(900, 1500)}) {
                doubleTapStampedAt(beside, at);
                at += 500;
            }
            QCOMPARE(nav.top()->id, earlier);
            QVERIFY(nav.remove(earlier));
            firstTap = at - 500 + 70 + 40 + 150;
        }
        const int dialog = DialogHelper::showOn(nav, page(qPrintable(file)), properties, QColor(0, 0, 0, 128), true);
        QList<QVariant> answers;
        connect(&nav, &Navigator::routePopped, this, [&](int id, const QVariant &result) {
            if (id == dialog)
                answers << result;
        });
        QVERIFY(m_ui->waitFor([&] { return m_ui->isShown(button); }));
        const std::optional<QPoint> onButton = m_ui->centreOf(button);
        QVERIFY(onButton);
        // The kiosk reads the taps after the moment has run out on its clock.
        QVERIFY(m_ui->waitOutTapGuards());
        doubleTapStampedAt(*onButton, firstTap);
        QCOMPARE(answers, QList<QVariant>{answer});
        QCOMPARE(nav.depth(), 1);
        QCOMPARE(m_shell->currentRoute(), QString(RouteNames::receipt));
    }

    // The button stands right under the top band. "no" leaves the screen and the order alone;
    // "yes" returns to the attract screen in English at once, and the order is voided and then
    // unlocked.
    void newOrderFromAPaymentScreen_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QVariant>("argument");
        QTest::newRow("payment method") << QString(RouteNames::paymentMethod) << QVariant();
        QTest::newRow("tip for a card") << QString(RouteNames::tipInput)
                                        << QVariant(TipInputPageState::route(QStringLiteral("creditCard")));
    }
    void newOrderFromAPaymentScreen()
    {
        using namespace orderfixture;
        QFETCH(QString, route);
        QFETCH(QVariant, argument);
        PosServer pos;
        QVERIFY(pos.start(225));
        pos.orders->on("POST", "/api/Order", orderReply(order("open")));
        pos.orders->on("POST", "/api/Order/void", Reply::json("true"));
        pos.orders->on("GET", "/api/Order/unlock", Reply::empty(200));
        pos.orders->on("GET", "/api/Order/" + kOrderId.toUtf8(), orderReply(order("open")));
        QCoro::waitFor(TakingOrderProvider::instance().initOrder(QStringLiteral("to go")));
        pos.orders->clearRequests();
        m_shell->setStoreSettingsLoader([]() -> QCoro::Task<> { co_return; });
        Translator::instance().setLocale(QStringLiteral("zh_CH"));
        QVERIFY(m_ui->loadRoot());
        m_shell->navigator().pushNamedAndRemoveAll(route, argument);
        QVERIFY(m_ui->waitFor([&] { return m_ui->isShown(QStringLiteral("newOrderButton")); }));
        QCOMPARE(m_shell->currentRoute(), route);
        // The payment method screen reads the order as it opens.
        QList<QByteArray> opening;
        if (route == RouteNames::paymentMethod)
            opening << "GET /api/Order/" + kOrderId.toLatin1();
        QVERIFY(m_ui->waitFor([&] { return pos.flow() == opening; }));
        QVERIFY(pos.waitForRest());
        pos.orders->clearRequests();

        QQuickItem *button = m_ui->find(QStringLiteral("newOrderButton"));
        QCOMPARE(button->mapToScene(QPointF(0, 0)), QPointF(20, 300 + 20));
        QVERIFY(button->mapToScene(QPointF(0, button->height())).y()
                < m_ui->find(QStringLiteral("banner"))->mapToScene(QPointF(0, 0)).y());
        QCOMPARE(textOf(button), QStringLiteral("重新点餐"));

        QVERIFY(m_ui->tap(QStringLiteral("newOrderButton")));
        QVERIFY(m_ui->tap(QStringLiteral("confirmNo")));
        QVERIFY(!m_ui->isShown(QStringLiteral("confirmPanel")));
        QCOMPARE(m_shell->currentRoute(), route);

        QVERIFY(m_ui->tap(QStringLiteral("newOrderButton")));
        QVERIFY(m_ui->tap(QStringLiteral("confirmYes")));
        QCOMPARE(m_shell->currentRoute(), QStringLiteral("/"));
        QCOMPARE(Translator::instance().localeCode(), QStringLiteral("en_US"));
        QVERIFY(m_ui->waitFor([&] { return pos.count("/api/Order/unlock") == 1; }));
        QCOMPARE(pos.flow(), (QList<QByteArray>{"POST /api/Order/void?order_id=" + kOrderId.toLatin1()
                                                    + "&void_by=Self%20order&void_reason=Customer%20left",
                                                "GET /api/Order/unlock"}));
        pos.stop();
    }

    // The tip screen has no bottom band: its keypad stands at the foot of the screen. The
    // signature screen's maker's mark stands under the confirm button and above the bottom band.
    void theTipAndSignatureLayouts()
    {
        const auto sceneRect = [](QQuickItem *item) {
            return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        };
        QVERIFY(load("pages/TipInputPage.qml", {{"paymentType", "creditCard"}}));
        QVERIFY(!m_ui->isShown(QStringLiteral("bottomAd")));
        QCOMPARE(sceneRect(m_ui->find(QStringLiteral("tipKeyPad"))).bottom(), 1920.0);
        QVERIFY(sceneRect(m_ui->find(QStringLiteral("confirmButton"))).bottom()
                <= sceneRect(m_ui->find(QStringLiteral("tipKeyPad"))).top());

        QVERIFY(load("pages/CreditCardSignaturePage.qml"));
        const QRectF mark = sceneRect(m_ui->find(QStringLiteral("makersMark")));
        QVERIFY(sceneRect(m_ui->find(QStringLiteral("confirmPayButton"))).bottom() <= mark.top());
        QCOMPARE(mark.bottom(), sceneRect(m_ui->find(QStringLiteral("bottomAd"))).top());
    }

    void nameDialogRefusesAnEmptyName()
    {
        QVERIFY(load("dialogs/CustomerNameDialog.qml"));
        QVERIFY(!m_ui->isShown(QStringLiteral("nameError")));
        QVERIFY(m_ui->tap(QStringLiteral("nameConfirm")));
        m_ui->settle();
        QCOMPARE(textOf(m_ui->find(QStringLiteral("nameError"))), Translator::instance().text("enterYourName"));
        m_ui->find(QStringLiteral("nameField"))->setProperty("text", QStringLiteral("Ann"));
        m_ui->settle();
        QVERIFY(!m_ui->isShown(QStringLiteral("nameError")));
    }
};

QTEST_MAIN(PaymentPagesTest)
#include "tst_paymentpages.moc"
