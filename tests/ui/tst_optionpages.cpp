// The option screen and the combo choice screen drawn offscreen and tapped by object name: pages
// that move by program only, the badge of a modifier tap, a combo card opening "/combo-option" and
// its cancel, the busy ring while a call is held. The order service is played on loopback.

#include "../unit/tst_optionscreens_support.h"
#include "core/clock.h"
#include "kit/busysign.h"
#include "pages/optionpagestate.h"
#include "route/routenames.h"
#include "services/rest/orderapi.h"
#include "support/qmlharness.h"
#include "ui/appshell.h"
#include "ui/loadingview.h"

#include <QQuickItem>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace optionfixture;
using namespace std::chrono_literals;

class OptionPagesTest : public QObject
{
    Q_OBJECT

    orderfixture::PosServer pos;
    std::unique_ptr<OrderService> service;
    std::unique_ptr<AppShell> shell;
    std::unique_ptr<QmlHarness> ui;
    Catalogue cat;
    int optionRoute = 0;
    std::unique_ptr<ManualClock> clock;

    void open(const localApi::MapperMenuMenuItem &mapper, bool isEdit, std::optional<qint64> variantId,
              bool itemItself = false)
    {
        service = std::make_unique<OrderService>(*mapper.menuItemID, variantId);
        pos.orders->setHandler([this](const FakeHttpServer::Request &r) { return service->handle(r); });
        TakingOrderProvider::instance().setSelectedMenuItem(mapper);
        TakingOrderProvider::instance().setSelectedOrderDetails(orderApiV2::OrderDetail::fromJson(service->line()));
        QVariantMap argument = OptionPageState::argument(*mapper.menuItemID, isEdit);
        if (itemItself) {
            // The item handed over whole, as the menu's tiles may do.
            argument[u"properties"_s] = QVariantMap{{u"menuItem"_s, QVariant::fromValue(*mapper.menuItem)},
                                                    {u"isEdit"_s, isEdit}};
        }
        optionRoute = shell->navigator().pushNamed(RouteNames::option, argument);
        QVERIFY(ui->loadRoot());
        QVERIFY(ui->waitFor([&] { return ui->isShown(u"optionNext"_s); }));
    }

    QString text(const QString &name) { return uitest::textOf(ui->find(name)); }
    qreal pagesX() { return ui->find(u"optionPages"_s)->x(); }
    qreal pageWidth() { return ui->find(u"optionPage_0"_s)->width(); }

private slots:
    void initTestCase()
    {
        if (!Translator::instance().isLoaded())
            QVERIFY(Translator::instance().load());
    }
    void init()
    {
        QVERIFY(pos.start(60));
        shell = std::make_unique<AppShell>();
        shell->setStoreSettingsLoader([]() -> QCoro::Task<> { co_return; });
        Translator::instance().setLocale(u"en_US"_s);
        cat = catalogue();
        // A picture that exists in every run: a data URL of one pixel.
        load(cat, u"data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg=="_s);
        ui = std::make_unique<QmlHarness>();
    }
    void cleanup()
    {
        QVERIFY2(ui->warnings().isEmpty(), qPrintable(ui->warnings().join(u'\n')));
        // What a case's last tap sent is answered before the server stops: a request still under
        // way would fail against the stopped server and toast over the next case's screen, where
        // the toast takes a tap meant for the page.
        QVERIFY(pos.waitForRest());
        ui.reset();
        shell.reset();
        pos.stop();
        service.reset();
        CartProvider::instance().reset();
        MyOrderProvider::instance().reset();
        TakingOrderProvider::instance().reset();
        LoadingView::instance().reset();
        clock.reset();
    }

    void openedWithTheItemItself()
    {
        open(cat.drink, false, 11, true);
        QCOMPARE(text(u"itemName"_s), u"Cola"_s);
        QCOMPARE(text(u"optionNext"_s), u"Add to Cart"_s);
    }

    void pagesMoveByProgramOnly()
    {
        open(cat.burger, true, 11);
        QCOMPARE(text(u"optionNext"_s), u"Next"_s);
        QCOMPARE(pagesX(), 0.0);
        // A swipe across the page moves nothing.
        QQuickItem *page = ui->find(u"optionPage_0"_s);
        const QPoint from = page->mapToScene(QPointF(page->width() - 50, 300)).toPoint();
        QVERIFY(ui->waitOutTapGuards());
        QTest::mousePress(&ui->view(), Qt::LeftButton, Qt::NoModifier, from);
        for (int dx = 50; dx <= 800; dx += 50)
            QTest::mouseMove(&ui->view(), from - QPoint(dx, 0), 5);
        QTest::mouseRelease(&ui->view(), Qt::LeftButton, Qt::NoModifier, from - QPoint(800, 0));
        ui->settle();
        QCOMPARE(pagesX(), 0.0);

        QVERIFY(ui->tap(u"optionNext"_s));
        QCOMPARE(pagesX(), -pageWidth());
        QVERIFY(ui->tap(u"optionBack"_s));
        QCOMPARE(pagesX(), 0.0);
        // A size tile moves on by itself.
        QVERIFY(ui->tap(u"sizeTile_12"_s));
        QCOMPARE(pagesX(), -pageWidth());
        QVERIFY(ui->waitFor([&] { return ui->find(u"itemVariant"_s) && text(u"itemVariant"_s) == u"Large"_s; }));
    }

    void modifierTapShowsTheBadge()
    {
        open(cat.burger, true, 11);
        QVERIFY(ui->tap(u"optionNext"_s));
        QVERIFY(ui->tap(u"modifierTile_101"_s));
        QVERIFY(ui->waitFor([&] { return ui->find(u"modifierTile_101Badge"_s) != nullptr; }));
        QVERIFY(ui->tap(u"optionNext"_s));
        // The sauces page: the same option again goes by the quantity buttons.
        QVERIFY(ui->waitFor([&] { return pagesX() == -2 * pageWidth(); }));
        QVERIFY(!ui->find(u"modifierTile_201Badge"_s));
        QVERIFY(ui->tap(u"modifierTile_201"_s));
        QVERIFY(ui->waitFor([&] { return ui->find(u"modifierTile_201Badge"_s) != nullptr; }));
        QVERIFY(ui->tap(u"modifier_201Plus"_s));
        QVERIFY(ui->waitFor([&] { return service->line()["modifierList"].size() == 2
                                         && service->line()["modifierList"][1]["quantity"] == 2; }));
        QVERIFY(ui->waitFor([&] { return ui->find(u"modifierTile_201Badge"_s)->property("count").toInt() == 2; }));
        // The panel follows the reply.
        QVERIFY(ui->waitFor([&] { return text(u"itemModifiers"_s) == u"Sauces: Ketchup* 2"_s; }));
    }

    // The panel's remove question: a tap beside it counts as "no" (the line and the screen stay),
    // "yes" removes the line and closes the screen.
    void removeQuestionAnswers_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("removed");
        QTest::newRow("tap beside") << "removeOutside" << false;
        QTest::newRow("no") << "yesNoNo" << false;
        QTest::newRow("yes") << "yesNoYes" << true;
    }
    void removeQuestionAnswers()
    {
        QFETCH(QString, answer);
        QFETCH(bool, removed);
        open(cat.burger, true, 11);
        const int depth = shell->navigator().depth();
        QVERIFY(ui->tap(u"itemRemove"_s));
        QVERIFY(ui->waitFor([&] { return ui->isShown(u"yesNoPanel"_s); }));
        if (answer == u"removeOutside"_s) {
            // Beside the panel, near the screen's top.
            QVERIFY(ui->tapAt(QPoint(540, 100)));
        } else {
            QVERIFY(ui->tap(answer));
        }
        QVERIFY(ui->waitFor([&] { return !ui->isShown(u"yesNoPanel"_s); }));
        QVERIFY(ui->waitFor([&] { return shell->navigator().contains(optionRoute) != removed; }));
        QCOMPARE(shell->navigator().depth(), removed ? depth - 1 : depth);
    }

    void comboCardOpensTheChoiceScreenAndCancel()
    {
        open(cat.combo, false, std::nullopt);
        // Water has no choices of its own: it is added, and the item panel lists it.
        QVERIFY(ui->tap(u"comboCard_1_1"_s));
        QVERIFY(ui->waitFor([&] { return ui->find(u"itemCombo"_s) != nullptr; }));
        QVERIFY(ui->isShown(u"optionNext"_s));
        QVERIFY(ui->tap(u"comboCard_1_0"_s));
        QVERIFY(ui->waitFor([&] { return ui->isShown(u"comboCancel"_s); }));
        QVERIFY(ui->isShown(u"comboSizeTile_12"_s));
        QVERIFY(ui->tap(u"comboSizeTile_12"_s));
        QVERIFY(ui->waitFor([&] { return pos.count("/api/ComboDetail/variant") == 1; }));
        QVERIFY(ui->tap(u"comboCancel"_s));
        QVERIFY(ui->waitFor([&] { return pos.count("/api/ComboDetail") == 3; }));
        QCOMPARE(pos.last("/api/ComboDetail")->method, QByteArray("DELETE"));
        QCOMPARE(shell->navigator().top()->id, optionRoute);
        QVERIFY(ui->waitFor([&] { return !ui->find(u"comboBadge_1_0"_s); }));
        QCOMPARE(service->line()["comboDetailsList"].size(), std::size_t(1));
    }

    // A call of the option screens that the order service holds: nothing for BusySign::kDelay, then
    // the busy ring over the screen while the call is under way, taps going on as the screen
    // defines them (through the ring), and the ring gone once the call is answered or has failed
    // at its deadline. The screen then takes the same tap again.
    void aHeldCallShowsTheBusyRing_data()
    {
        QTest::addColumn<QString>("item");
        // Taps that bring the screen to the control, each answered at once.
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QString>("ring");
        // How many of the request are sent when the guest taps the control twice while the first
        // is held.
        QTest::addColumn<int>("sentWhileHeld");
        QTest::addColumn<bool>("answered");
        struct Call
        {
            const char *name;
            const char *item;
            QStringList before;
            const char *control;
            QByteArray request;
            const char *ring;
            int sentWhileHeld;
        };
        const Call calls[] = {
            // Every option tap is sent.
            {"option tile", "burger", {u"optionNext"_s}, "modifierTile_101", "POST /api/Modifier/toggle",
             "optionBusy", 2},
            // The panel's quantity: one request per line at a time, the second tap sent after it.
            {"panel plus", "burger", {}, "qtyPlus", "POST /api/Details/quantity", "optionBusy", 1},
            // The last page's button asks once.
            {"update item", "drink", {}, "optionNext", "GET /api/Order/is-valid", "optionBusy", 1},
            // A combo choice without options of its own is added once per tap.
            {"combo card", "combo", {}, "comboCard_1_1", "POST /api/ComboDetail", "optionBusy", 2},
            {"combo size", "combo", {u"comboCard_1_0"_s}, "comboSizeTile_12", "POST /api/ComboDetail/variant",
             "comboOptionBusy", 2},
            {"combo modifier", "combo", {u"comboCard_0_0"_s}, "comboModifierTile_201",
             "POST /api/ComboDetail/modifier", "comboOptionBusy", 2},
        };
        for (const Call &call : calls) {
            for (const bool answered : {true, false}) {
                QTest::addRow("%s, %s", call.name, answered ? "answered late" : "no answer")
                    << QString::fromLatin1(call.item) << call.before << QString::fromLatin1(call.control)
                    << call.request << QString::fromLatin1(call.ring) << call.sentWhileHeld << answered;
            }
        }
    }
    void aHeldCallShowsTheBusyRing()
    {
        QFETCH(QString, item);
        QFETCH(QStringList, before);
        QFETCH(QString, control);
        QFETCH(QByteArray, request);
        QFETCH(QString, ring);
        QFETCH(int, sentWhileHeld);
        QFETCH(bool, answered);
        constexpr std::chrono::milliseconds hold = 5s;
        clock = std::make_unique<ManualClock>();
        const auto count = [&](const std::function<bool(const FakeHttpServer::Request &)> &which) {
            return int(std::count_if(pos.orders->requests().begin(), pos.orders->requests().end(), which));
        };
        const auto sent = [&] { return count([&](const auto &r) { return r.method + ' ' + r.path() == request; }); };
        // Any call but the log's, and the read of the order that follows a time-out.
        const auto calls = [&] {
            return count([](const auto &r) {
                const bool readBack = r.method == "GET" && r.path().startsWith("/api/Order/")
                                      && !QList<QByteArray>{"is-valid", "hold", "unlock"}.contains(r.path().mid(11))
                                      && !r.path().startsWith("/api/Order/lock/");
                return !r.path().startsWith("/api/Log/") && !readBack;
            });
        };

        if (item == u"burger"_s)
            open(cat.burger, true, 11);
        else if (item == u"drink"_s)
            open(cat.drink, true, 11);
        else
            open(cat.combo, false, std::nullopt);
        // The validity check refuses, so the screen stays to be tapped again.
        service->invalidReason = u"The kitchen is closing"_s;
        // The first request of its kind after the tap is held.
        const auto holding = std::make_shared<bool>(false);
        pos.orders->setHandler([this, holding, request, answered, hold](const FakeHttpServer::Request &r) {
            if (!*holding || r.method + ' ' + r.path() != request)
                return service->handle(r);
            *holding = false;
            if (!answered)
                return Reply{.noAnswer = true};
            Reply reply = service->handle(r);
            reply.delay = hold;
            return reply;
        });
        for (const QString &tap : before) {
            QVERIFY2(ui->tap(tap), qPrintable(tap));
            QVERIFY(pos.waitForRest());
        }
        QVERIFY(ui->waitFor([&] { return ui->isShown(control); }));
        const int sentBefore = sent();

        *holding = true;
        QVERIFY(ui->tap(control));
        QVERIFY(ui->waitFor([&] { return pos.orders->heldRequests().size() == 1; }));
        clock->advance(BusySign::kDelay - 1ms);
        ui->settle();
        QVERIFY(!ui->isShown(ring));
        clock->advance(1ms);
        QVERIFY(ui->waitFor([&] { return ui->isShown(ring); }));
        QVERIFY(ui->tap(control));
        QVERIFY(ui->waitFor([&] { return sent() == sentBefore + sentWhileHeld; }));
        QVERIFY(ui->waitFor([&] { return pos.orders->heldRequests().size() == 1; }));
        ui->settle();
        QVERIFY(ui->isShown(ring));

        clock->advance(answered ? hold : OrderApi::kTransferTimeout);
        QVERIFY(ui->waitFor([&] { return !ui->isShown(ring); }));
        QVERIFY(pos.waitForRest());
        clock->advance(LoadingView::kMessageDuration);
        ui->settle();
        QVERIFY(!ui->isShown(ring));

        // The same tap again (for a chosen modifier that may be its quantity's request).
        const int callsAfter = calls();
        QVERIFY(ui->tap(control));
        QVERIFY(ui->waitFor([&] { return calls() == callsAfter + 1; }));
        QVERIFY(pos.waitForRest());
        QVERIFY(!ui->isShown(ring));
    }
};

QTEST_MAIN(OptionPagesTest)
#include "tst_optionpages.moc"
