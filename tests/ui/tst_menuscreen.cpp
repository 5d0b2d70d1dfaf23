// The menu screen drawn offscreen and tapped by object name: a tile's tap and its badge, a
// category's tap and the grid, the review button following the order, the cancel dialog, and a
// category of hundreds of items creating tiles only for what is in view, and the load probe's
// window for the menu.

#include "core/clock.h"
#include "core/loadprobe.h"
#include "kit/busysign.h"
#include "pages/menupagestate.h"
#include "route/navigator.h"
#include "route/routenames.h"
#include "services/rest/replyreader.h"
#include "services/store/settingsprovider.h"
#include "support/qmlharness.h"
#include "ui/appshell.h"
#include "ui/translator.h"
#include "unit/tst_takingorder_support.h"

#include <QCoroTask>
#include <QFile>
#include <QMutex>
#include <QQuickItem>
#include <QScopeGuard>
#include <QSemaphore>
#include <QTest>

#include <atomic>
#include <functional>

using namespace orderfixture;
using namespace std::chrono_literals;
using J = rec::Json;

using uitest::textOf;

namespace {

J names(const std::string &english)
{
    return J::array({J{{"languageID", 1}, {"localName", english}}, J{{"languageID", 2}, {"localName", english + " zh"}}});
}

// One menu: category 10 with items 42, 43 and 44, category 20 with item 50.
J store()
{
    const auto link = [](int category, int item) {
        return J{{"menuId", 1}, {"menuItemId", item}, {"menuCategoryId", category}, {"orderIndex", item},
                 {"defaultPrice", 4.5}, {"prices", J::array()}};
    };
    const auto item = [](int id) {
        return J{{"id", id}, {"active", true}, {"isForSelfOrder", true}, {"nameList", names("Item " + std::to_string(id))}};
    };
    const auto category = [](int id) {
        return J{{"id", id}, {"active", true}, {"isForSelfOrder", true}, {"unicode", "f0f5"},
                 {"nameList", names("Category " + std::to_string(id))}};
    };
    return J{{"menus", J::array({J{{"id", 1}, {"active", true}, {"isForSelfOrder", true}, {"orderIndex", 1},
                                   {"menuCategories",
                                    J::array({J{{"menuID", 1}, {"menuCategoryID", 10}, {"orderIndex", 1},
                                                {"items", J::array({link(10, 42), link(10, 43), link(10, 44)})}},
                                              J{{"menuID", 1}, {"menuCategoryID", 20}, {"orderIndex", 2},
                                                {"items", J::array({link(20, 50)})}}})}}})},
             {"menuCategories", J::array({category(10), category(20)})},
             {"menuItems", J::array({item(42), item(43), item(44), item(50)})}};
}

// The large generated store with every item it sells linked into its first category.
J storeWithAHugeCategory()
{
    QFile file(QStringLiteral(KIOSK_GENERATED_FIXTURES_DIR "/store-data-large.json"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing the large store fixture");
    J data = rec::parse(file.readAll().toStdString());
    J &first = data["menus"][0]["menuCategories"][0];
    J links = J::array();
    for (const J &item : data["menuItems"]) {
        links.push_back(J{{"menuId", first["menuID"]}, {"menuItemId", item["id"]},
                          {"menuCategoryId", first["menuCategoryID"]}, {"orderIndex", links.size()},
                          {"defaultPrice", 3.0}, {"prices", J::array()}});
    }
    first["items"] = std::move(links);
    // Its pictures live on a server this test does not run.
    data["images"] = J::array();
    return data;
}

} // namespace

class TestMenuScreen : public QObject
{
    Q_OBJECT

private:
    PosServer m_pos;
    std::unique_ptr<ManualClock> m_clock;
    std::unique_ptr<AppShell> m_shell;
    std::unique_ptr<QmlHarness> m_ui;

    MenuPageState *menu() const
    {
        QQuickItem *page = m_ui->find(QStringLiteral("menuPage"));
        return page ? page->findChild<MenuPageState *>() : nullptr;
    }

    void showMenu(const J &data)
    {
        m_pos.orders->on("GET", "/api/Data", Reply::json(text(data)));
        QVERIFY(m_ui->loadRoot());
        m_shell->navigator().pushNamedAndRemoveAll(RouteNames::menu);
        QVERIFY(m_ui->waitFor([&] { return menu() && !menu()->loading(); }));
        QVERIFY(m_ui->isShown(QStringLiteral("itemGrid")));
    }

    QQuickItem *grid() const { return m_ui->find(QStringLiteral("itemGrid")); }

    // The grid scrolled to its last row, and laid out there.
    void scrollGridToItsEnd() const
    {
        QMetaObject::invokeMethod(grid(), "positionViewAtEnd");
        m_ui->grab();
    }

    // How far the grid is scrolled from its top.
    double gridScrolledBy() const
    {
        return grid()->property("contentY").toDouble() - grid()->property("originY").toDouble();
    }

    // The tiles the grid has made, once it has laid out a frame.
    int tiles() const
    {
        m_ui->grab();
        return cells();
    }

    // The tiles the grid holds now.
    int cells() const
    {
        int count = 0;
        QQuickItem *content = grid()->property("contentItem").value<QQuickItem *>();
        for (QQuickItem *child : content->childItems())
            count += child->objectName().startsWith(QLatin1String("itemCell_")) ? 1 : 0;
        return count;
    }

    QString badge(int row) const
    {
        QQuickItem *cell = m_ui->find(QStringLiteral("itemCell_%1").arg(row));
        QQuickItem *badge = cell ? cell->findChild<QQuickItem *>(QStringLiteral("itemBadge")) : nullptr;
        return badge && badge->isVisible() ? textOf(badge->findChild<QQuickItem *>(QStringLiteral("itemBadgeText")))
                                            : QString();
    }

private slots:
    void init()
    {
        QVERIFY(m_pos.start(60));
        m_clock = std::make_unique<ManualClock>();
        m_shell = std::make_unique<AppShell>();
        m_shell->setStoreSettingsLoader([]() -> QCoro::Task<> { co_return; });
        GlobalHelper::setCompanyId(QStringLiteral("c1"));
        Translator::instance().setLocale(QStringLiteral("en_US"));
        m_ui = std::make_unique<QmlHarness>();
    }

    void cleanup()
    {
        QVERIFY2(m_ui->warnings().isEmpty(), qPrintable(m_ui->warnings().join(QLatin1Char('\n'))));
        m_ui.reset();
        m_shell.reset();
        m_clock.reset();
        TakingOrderProvider::instance().reset();
        m_pos.stop();
    }

    void theSpinnerWhileLoadingAndTheTopBand_data()
    {
        QTest::addColumn<int>("topPictures");
        QTest::newRow("no top pictures: no band") << 0;
        QTest::newRow("a top picture: the band") << 1;
    }

    void theSpinnerWhileLoadingAndTheTopBand()
    {
        QFETCH(int, topPictures);
        // The store's settings as the login check loads them: top pictures are type 2.
        J settings = store();
        J pictures = J::array();
        for (int i = 0; i < topPictures; ++i)
            pictures.push_back(J{{"type", 2}, {"url", "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJ"
                                                      "AAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg=="}});
        settings["selfOrderSetting"] = J{{"kioskADImagesList", pictures}};
        m_pos.orders->enqueue("GET", "/api/Data", Reply::json(text(settings)));
        QCoro::waitFor(SettingsProvider::instance().setSetting());

        Reply data = Reply::json(text(store()));
        data.delay = 500ms;
        m_pos.orders->on("GET", "/api/Data", data);
        QVERIFY(m_ui->loadRoot());
        m_shell->navigator().pushNamedAndRemoveAll(RouteNames::menu);
        QVERIFY(m_ui->waitFor([&] { return m_pos.count("/api/Data") == 2; }));
        m_ui->grab();
        // The kit's busy ring in the middle of the screen, and the footer's cancel beneath it.
        QQuickItem *ring = m_ui->find(QStringLiteral("menuLoading"));
        QVERIFY(ring);
        QCOMPARE(ring->size(), QSizeF(200, 200));
        QCOMPARE(ring->mapToScene(QPointF(100, 100)), QPointF(540, 960));
        QVERIFY(!m_ui->isShown(QStringLiteral("categoryList")));
        QVERIFY(m_ui->isShown(QStringLiteral("cancelButton")));

        m_clock->advance(500ms);
        QVERIFY(m_ui->waitFor([&] { return m_ui->isShown(QStringLiteral("categoryList")); }));
        QVERIFY(!m_ui->isShown(QStringLiteral("menuLoading")));
        QCOMPARE(m_ui->isShown(QStringLiteral("topAd")), topPictures > 0);
        // The category list starts under the band, or at the top.
        QCOMPARE(m_ui->find(QStringLiteral("categoryList"))->mapToScene(QPointF(0, 0)).y(), topPictures > 0 ? 300.0 : 0.0);
        SettingsProvider::instance().reset();
    }

    void aTileTapRaisesTheBadgeWhenTheReplyArrives()
    {
        showMenu(store());
        QCOMPARE(badge(0), QString());
        // The fixture's order holds item 42 twice (one line of 2) and item 43 once.
        Reply added = orderReply(order("open"));
        added.delay = 200ms;
        m_pos.orders->on("POST", "/api/Details", added);
        QVERIFY(m_ui->tap(QStringLiteral("itemCell_0")));
        QVERIFY(m_pos.orders->waitForRequests(2));
        QCOMPARE(m_pos.last("/api/Details")->target, QByteArray("/api/Details?staff=Self%20order&menu_id=1&item_id=42&Seat=0"));
        QCOMPARE(badge(0), QString());
        m_clock->advance(200ms);
        QVERIFY(m_ui->waitFor([&] { return badge(0) == QLatin1String("2"); }));
        QCOMPARE(badge(1), QStringLiteral("1"));
        QCOMPARE(badge(2), QString());
        QCOMPARE(m_shell->currentRoute(), QStringLiteral("/menu"));
    }

    // A tile's tap on a slow order service: nothing for the first 300 ms, then the busy ring until
    // the line has come.
    void aSlowTileTapShowsTheBusyRing()
    {
        showMenu(store());
        Reply added = orderReply(order("open"));
        added.delay = 2s;
        m_pos.orders->on("POST", "/api/Details", added);
        QVERIFY(m_ui->tap(QStringLiteral("itemCell_0")));
        QVERIFY(m_pos.orders->waitForRequests(2));
        m_clock->advance(BusySign::kDelay - 1ms);
        QVERIFY(!m_ui->isShown(QStringLiteral("menuLoading")));
        m_clock->advance(1ms);
        QVERIFY(m_ui->waitFor([&] { return m_ui->isShown(QStringLiteral("menuLoading")); }));
        m_clock->advance(2s);
        QVERIFY(m_ui->waitFor([&] { return badge(0) == QLatin1String("2"); }));
        QVERIFY(!m_ui->isShown(QStringLiteral("menuLoading")));
        QVERIFY(m_ui->isShown(QStringLiteral("itemGrid")));
    }

    void aCategoryTapChangesTheGrid()
    {
        showMenu(store());
        QCOMPARE(textOf(m_ui->find(QStringLiteral("categoryHeading"))), QStringLiteral("Category 10"));
        QCOMPARE(tiles(), 3);
        // A tile's picture is decoded at the tile's size.
        QQuickItem *picture = m_ui->find(QStringLiteral("itemCell_0"))->findChild<QQuickItem *>(QStringLiteral("pictureImage"));
        QVERIFY(picture);
        QCOMPARE(picture->property("sourceSize").toSize(), picture->size().toSize());
        QVERIFY(m_ui->tap(QStringLiteral("categoryCell_1")));
        QCOMPARE(textOf(m_ui->find(QStringLiteral("categoryHeading"))), QStringLiteral("Category 20"));
        QCOMPARE(menu()->selectedIndex(), 1);
        QCOMPARE(tiles(), 1);
        QCOMPARE(m_ui->find(QStringLiteral("categoryCell_1"))->property("color").value<QColor>(), QColor(0x056584));
        QCOMPARE(m_ui->find(QStringLiteral("categoryCell_0"))->property("color").value<QColor>(), QColor(0xD1E7E5));
        // Browsing asks the server nothing.
        QCOMPARE(m_pos.count("/api/Data"), 1);
    }

    void theReviewButtonFollowsTheOrder()
    {
        showMenu(store());
        const auto reviewEnabled = [&] {
            QQuickItem *button = m_ui->find(QStringLiteral("viewOrderButton"));
            return button && button->isEnabled();
        };
        QVERIFY(!reviewEnabled());
        QVERIFY(m_ui->tap(QStringLiteral("viewOrderButton")));
        QCOMPARE(m_shell->currentRoute(), QStringLiteral("/menu"));
        QCOMPARE(textOf(m_ui->find(QStringLiteral("itemCountText"))), QStringLiteral("Cart is empty"));

        m_pos.orders->on("POST", "/api/Details", orderReply(order("open")));
        QVERIFY(m_ui->tap(QStringLiteral("itemCell_0")));
        QVERIFY(m_ui->waitFor(reviewEnabled));
        QCOMPARE(textOf(m_ui->find(QStringLiteral("orderTypeText"))), QStringLiteral("Your Order - To go"));
        QCOMPARE(textOf(m_ui->find(QStringLiteral("itemCountText"))), QStringLiteral("3 item(s) in cart"));
        QCOMPARE(textOf(m_ui->find(QStringLiteral("subtotalText"))), QStringLiteral("Subtotal: $20.00"));
        QVERIFY(m_ui->tap(QStringLiteral("viewOrderButton")));
        QCOMPARE(m_shell->currentRoute(), QStringLiteral("/viewOrder"));
    }

    void theCancelDialogAnsweredBesideOrNo_data()
    {
        QTest::addColumn<QString>("target");
        QTest::newRow("no") << "confirmNo";
        QTest::newRow("a tap beside the dialog") << "outsideDialog";
    }

    void theCancelDialogAnsweredBesideOrNo()
    {
        QFETCH(QString, target);
        showMenu(store());
        QVERIFY(m_ui->tap(QStringLiteral("cancelButton")));
        QVERIFY(m_ui->isShown(QStringLiteral("confirmPanel")));
        QCOMPARE(textOf(m_ui->find(QStringLiteral("confirmQuestion"))), QStringLiteral("Cancel the whole order?"));
        if (target == QLatin1String("outsideDialog")) {
            QVERIFY(m_ui->tapAt(QPoint(100, 300)));
        } else {
            QVERIFY(m_ui->tap(target));
        }
        QVERIFY(!m_ui->isShown(QStringLiteral("confirmPanel")));
        QCOMPARE(m_shell->currentRoute(), QStringLiteral("/menu"));
        QCOMPARE(m_pos.count("/api/Order/void"), 0);
    }

    void theCancelDialogWaitsForTheVoidAndTakesOneYes()
    {
        m_pos.orders->on("POST", "/api/Order", orderReply(order("open")));
        QCoro::waitFor(TakingOrderProvider::instance().initOrder(QStringLiteral("to go")));
        showMenu(store());
        Reply voided = Reply::json("true");
        voided.delay = 2s;
        m_pos.orders->on("POST", "/api/Order/void", voided);
        m_pos.orders->on("GET", "/api/Order/unlock", Reply::empty(200));

        QVERIFY(m_ui->tap(QStringLiteral("cancelButton")));
        QVERIFY(m_ui->tap(QStringLiteral("confirmYes")));
        QVERIFY(m_ui->tap(QStringLiteral("confirmYes")));
        QVERIFY(m_ui->tap(QStringLiteral("confirmNo")));
        QVERIFY(m_ui->isShown(QStringLiteral("confirmPanel")));
        // The reply's delay runs from the request's arrival; the busy ring shows above the dialog
        // once the void has waited a moment.
        QVERIFY(m_ui->waitFor([&] { return m_pos.count("/api/Order/void") == 1; }));
        QVERIFY(!m_ui->isShown(QStringLiteral("confirmBusy")));
        m_clock->advance(BusySign::kDelay);
        QVERIFY(m_ui->waitFor([&] { return m_ui->isShown(QStringLiteral("confirmBusy")); }));
        QVERIFY(m_ui->isShown(QStringLiteral("confirmPanel")));
        m_clock->advance(2s - BusySign::kDelay);
        QVERIFY(m_ui->waitFor([&] { return m_shell->currentRoute() == QLatin1String("/"); }));
        QVERIFY(!m_ui->isShown(QStringLiteral("confirmBusy")));
        QVERIFY(!m_ui->isShown(QStringLiteral("confirmPanel")));
        QVERIFY(m_ui->waitFor([&] { return m_pos.count("/api/Order/unlock") == 1; }));
        QCOMPARE(m_pos.count("/api/Order/void"), 1);
    }

    void theNewOrderButtonGoesHomeFirstAndVoidsAfter()
    {
        m_pos.orders->on("POST", "/api/Order", orderReply(order("open")));
        QCoro::waitFor(TakingOrderProvider::instance().initOrder(QStringLiteral("to go")));
        Reply voided = Reply::json("true");
        voided.delay = 300ms;
        m_pos.orders->on("POST", "/api/Order/void", voided);
        m_pos.orders->on("GET", "/api/Order/unlock", Reply::empty(200));
        Translator::instance().setLocale(QStringLiteral("zh_CH"));
        QVERIFY(m_ui->loadRoot());
        // The button as the payment screens carry it, on a screen of its own.
        m_shell->navigator().pushAndRemoveAll({.source = QUrl(QStringLiteral("qrc:/qt/qml/Kiosk/widgets/NewOrderButton.qml"))});
        QCOMPARE(textOf(m_ui->find(QStringLiteral("newOrderButton"))), QStringLiteral("重新点餐"));

        QVERIFY(m_ui->tap(QStringLiteral("newOrderButton")));
        QVERIFY(m_ui->isShown(QStringLiteral("confirmPanel")));
        QVERIFY(m_ui->tap(QStringLiteral("confirmYes")));
        QCOMPARE(m_shell->currentRoute(), QStringLiteral("/"));
        QCOMPARE(Translator::instance().localeCode(), QStringLiteral("en_US"));
        QVERIFY(m_ui->waitFor([&] { return m_pos.count("/api/Order/void") == 1; }));
        QCOMPARE(m_pos.count("/api/Order/unlock"), 0);
        m_clock->advance(300ms);
        QVERIFY(m_ui->waitFor([&] { return m_pos.count("/api/Order/unlock") == 1; }));
        QCOMPARE(m_pos.count("/api/Order/void"), 1);
    }

    void aHugeCategoryMakesTilesOnlyForTheRowsInView()
    {
        showMenu(storeWithAHugeCategory());
        const int items = menu()->items()->rowCount();
        QVERIFY2(items > 500, qPrintable(QString::number(items)));
        // Rows in view, the view's cache of one row each way, and the row being entered.
        QQuickItem *view = grid();
        const double cell = view->property("cellHeight").toDouble();
        const int rowsAllowed = int(std::ceil(view->height() / cell)) + 2 * int(std::ceil(
                                    view->property("cacheBuffer").toDouble() / cell)) + 1;
        QVERIFY2(tiles() <= 3 * rowsAllowed, qPrintable(QString::number(tiles())));

        scrollGridToItsEnd();
        QVERIFY2(tiles() <= 3 * rowsAllowed, qPrintable(QString::number(tiles())));
        QVERIFY(m_ui->isShown(QStringLiteral("itemCell_%1").arg(items - 1)));
        QVERIFY(!m_ui->isShown(QStringLiteral("itemCell_0")));

        // Another category starts at its top.
        QVERIFY(m_ui->tap(QStringLiteral("categoryCell_1")));
        m_ui->grab();
        QVERIFY(m_ui->isShown(QStringLiteral("itemCell_0")));
        QCOMPARE(gridScrolledBy(), 0.0);
    }

    // A load's swap into the screen leaves the tiles to the grid's next layout, so that the screens'
    // thread is back at its loop between the two (on the kiosk's first menu they held it 20-60 ms
    // at once); a reload over a grid scrolled down still starts at the top.
    void theLoadLeavesTheTilesToTheGridsLayout()
    {
        m_pos.orders->on("GET", "/api/Data", Reply::json(text(storeWithAHugeCategory())));
        QVERIFY(m_ui->loadRoot());
        m_shell->navigator().pushNamedAndRemoveAll(RouteNames::menu);
        QVERIFY(m_ui->waitFor([&] { return menu() != nullptr; }));
        // The load ends in the swap's own turn.
        int cellsAtSwap = -1;
        QObject watching; // goes before what it writes to
        connect(menu(), &MenuPageState::loadingChanged, &watching, [&] {
            if (!menu()->loading())
                cellsAtSwap = cells();
        });
        QVERIFY(m_ui->waitFor([&] { return !menu()->loading(); }));
        QCOMPARE(cellsAtSwap, 0);
        QVERIFY(tiles() > 0);
        QVERIFY(m_ui->isShown(QStringLiteral("itemCell_0")));

        scrollGridToItsEnd();
        QVERIFY(!m_ui->isShown(QStringLiteral("itemCell_0")));
        menu()->load();
        QVERIFY(menu()->loading());
        QVERIFY(m_ui->waitFor([&] { return !menu()->loading(); }));
        m_ui->grab();
        QVERIFY(m_ui->isShown(QStringLiteral("itemCell_0")));
        QCOMPARE(gridScrolledBy(), 0.0);
    }

    // The load probe's windows for the menu (scripts/probe-load, which reports their figures): the
    // screens' thread's longest time away from its event loop during the data call is reported
    // once the call has returned, before the kiosk's own work after the call (the swap into the
    // screen, the grid's delegates); the menu's window runs from the tap over that work to the first
    // frame that shows the tiles, a frame the grid has made its delegates for.
    void theMenusWindowRunsFromTheTapToTheFirstFrameWithTiles()
    {
        QMutex mutex;
        QStringList lines;
        std::atomic<bool> tilesMarked = false;
        // Run once, on the screens' thread, when the data call's records are back.
        std::function<void()> onRecordsReady;
        LoadProbe::captureForTests([&](const QString &line) {
            QMutexLocker lock(&mutex);
            lines << line;
            if (line == QLatin1String("menu-tiles"))
                tilesMarked = true;
            if (line == QLatin1String("records-ready /api/Data") && onRecordsReady)
                std::exchange(onRecordsReady, nullptr)();
        });
        const auto probeOff = qScopeGuard([] { LoadProbe::captureForTests(nullptr); });
        // The index of the first line that starts with `start`, or -1.
        const auto indexOf = [&](const QString &start) {
            QMutexLocker lock(&mutex);
            for (int i = 0; i < lines.size(); ++i) {
                if (lines[i].startsWith(start))
                    return i;
            }
            return -1;
        };

        Reply data = Reply::json(text(store()));
        data.delay = 500ms;
        m_pos.orders->on("GET", "/api/Data", data);
        QVERIFY(m_ui->loadRoot());
        LoadProbe::watch(m_ui->view());
        // The grid's tiles at the first synchronisation after the tiles' mark: the frame the probe
        // names "frame menu-tiles" (its own handler of the signal runs before this one).
        int cellsAtTilesFrame = -1;
        connect(
            &m_ui->view(), &QQuickWindow::afterSynchronizing, this,
            [&] {
                if (tilesMarked && cellsAtTilesFrame < 0)
                    cellsAtTilesFrame = cells();
            },
            Qt::DirectConnection);

        LoadProbe::mark("tap");
        m_shell->navigator().pushNamedAndRemoveAll(RouteNames::menu);
        QVERIFY(m_ui->waitFor([&] { return m_pos.count("/api/Data") == 1; }));
        QVERIFY(menu());
        // The reply worker is held from the records' arrival on, so the menu's work waits: the data
        // call's window closes meanwhile, or never. The worker is let go however the test ends, and
        // the test waits until it has left what holds it.
        QSemaphore worker;
        std::atomic<bool> workerLeft = true;
        const auto letTheWorkerGo = qScopeGuard([&] {
            {
                QMutexLocker lock(&mutex);
                onRecordsReady = nullptr;
            }
            worker.release();
            QVERIFY(waitUntil([&] { return workerLeft.load(); }));
        });
        onRecordsReady = [&] {
            workerLeft = false;
            replyWorker().start([&] {
                worker.acquire();
                workerLeft = true;
            });
        };
        // The swap into the screen, where the kiosk's own work after the call is.
        const QString swap = QStringLiteral("(the swap into the screen)");
        connect(menu(), &MenuPageState::categoriesChanged, this, [&] {
            QMutexLocker lock(&mutex);
            lines << swap;
        });
        m_clock->advance(500ms);
        QVERIFY(m_ui->waitFor([&] { return indexOf(QStringLiteral("longest-gui-gap ")) >= 0; }));
        worker.release();

        QVERIFY(m_ui->waitFor([&] { return indexOf(QStringLiteral("menu-gui-gap ")) >= 0; }));
        const QStringList order = {QStringLiteral("tap"),
                                   QStringLiteral("call-sent GET /api/Data"),
                                   QStringLiteral("records-ready /api/Data"),
                                   QStringLiteral("longest-gui-gap "),
                                   swap,
                                   QStringLiteral("menu-tiles"),
                                   QStringLiteral("frame menu-tiles"),
                                   QStringLiteral("menu-gui-gap ")};
        for (qsizetype i = 1; i < order.size(); ++i) {
            const int before = indexOf(order[i - 1]);
            const int after = indexOf(order[i]);
            QMutexLocker lock(&mutex);
            QVERIFY2(before >= 0 && before < after,
                     qPrintable(QStringLiteral("\"%1\" before \"%2\" in: %3").arg(order[i - 1], order[i], lines.join(u" | "))));
        }
        QVERIFY2(cellsAtTilesFrame > 0, qPrintable(QString::number(cellsAtTilesFrame)));
    }
};

QTEST_MAIN(TestMenuScreen)
#include "tst_menuscreen.moc"
