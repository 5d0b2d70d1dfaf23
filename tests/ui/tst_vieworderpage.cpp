// The order review drawn offscreen and tapped by object name: the note dialog of a line opens with
// that line's note and shows and hides the touch keyboard; the footer grows when the promotion
// code entry shows; a tap outside the remove dialog removes nothing.

#include "core/clock.h"
#include "pages/vieworderline.h"
#include "route/navigator.h"
#include "route/routenames.h"
#include "support/qmlharness.h"
#include "support/recordingtouchkeyboard.h"
#include "ui/appshell.h"
#include "ui/translator.h"
#include "unit/tst_takingorder_support.h"

#include <QColor>
#include <QCoroTask>
#include <QQuickItem>
#include <QTest>

using namespace orderfixture;

// Drives the whole review page against two local HTTP servers, one for the POS and one for the
// online order service. A test first calls showReview() to put an order on screen, queues the
// reply its action will need, taps, and then compares the requests the POS server recorded with
// what the page shows. Replies are queued before the tap because the request may leave at once.
class ViewOrderPageTest : public QObject
{
    Q_OBJECT

private:
    PosServer pos;
    std::unique_ptr<FakeHttpServer> vendor;
    std::unique_ptr<AppShell> shell;
    std::unique_ptr<RecordingTouchKeyboard> keyboard;
    std::unique_ptr<QmlHarness> ui;

    // Clicks the control of that name inside the line's tile.
    bool tapInLine(const char *lineId, const QString &control)
    {
        // Controls such as "lineNoteButton" carry the same object name in every line, so the
        // search starts from the one tile whose name holds the line's id.
        QQuickItem *tile = ui->find(QStringLiteral("orderLine_") + lineId);
        if (!tile)
            return false;
        // The search covers all depths and may meet hidden items of that name; the first visible
        // one is clicked at its centre, converted to scene coordinates.
        for (QQuickItem *item : tile->findChildren<QQuickItem *>(control)) {
            if (!item->isVisible())
                continue;
            const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
            return ui->tapAt(centre.toPoint());
        }
        return false;
    }

    // The review of this order, drawn; the availability check answers `offered`.
    void showReview(const rec::Json &json, bool offered)
    {
        // The route is in place before the page opens, so the availability request finds its
        // answer. Its "c1" is the company id stored in init().
        vendor->on("GET", "/online-order/promotion/codeAvailable/c1/b1", Reply::json(offered ? "true" : "false"));
        pos.orders->enqueue("POST", "/api/Order", orderReply(json));
        QCoro::waitFor(TakingOrderProvider::instance().initOrder(QStringLiteral("to go")));
        // Forgets the request that created the order, so later checks of pos.flow() list only what
        // the review itself sends.
        pos.orders->clearRequests();
        // The route is pushed before the root is loaded, so the review is already current when the
        // interface is first drawn.
        shell->navigator().pushNamed(RouteNames::viewOrder);
        QVERIFY(ui->loadRoot());
    }

private slots:
    void init()
    {
        QVERIFY(pos.start(165));
        vendor = std::make_unique<FakeHttpServer>();
        // Port 0 lets the system choose a free port, so baseUrl() can be written to the settings
        // only after this call.
        QVERIFY(vendor->listen(QHostAddress(SpUtil::getString(SettingsKeys::localServerIP)), 0));
        SpUtil::putString(SettingsKeys::onlineOrderServer, vendor->baseUrl() + '/');
        SpUtil::putString(SettingsKeys::companyId, QStringLiteral("c1"));
        // Built after the server address and company id are stored, so the shell starts with this
        // test's settings.
        shell = std::make_unique<AppShell>();
        keyboard = std::make_unique<RecordingTouchKeyboard>();
        Translator::instance().setLocale(QStringLiteral("en_US"));
        ui = std::make_unique<QmlHarness>();
    }

    // Warnings are read while the harness still exists; then everything is released in the reverse
    // order of init(), the interface first and the servers last.
    void cleanup()
    {
        QVERIFY2(ui->warnings().isEmpty(), qPrintable(ui->warnings().join(QLatin1Char('\n'))));
        ui.reset();
        keyboard.reset();
        shell.reset();
        vendor.reset();
        pos.stop();
    }

    // Opens the dialog for two lines in turn, cancelling the first and confirming the second, to
    // show that a draft neither leaks into another line nor reaches the server.
    void noteDialogOpensWithItsLinesNote()
    {
        rec::Json json = order("open");
        // line() gives access to the entry inside `json`, so this changes the order that is about
        // to be shown.
        line(json, "L2")["note"] = "well done";
        showReview(json, false);
        QVERIFY(ui->isShown("orderLine_L2"));

        // A note typed for the fries and cancelled stays with nothing.
        QVERIFY(tapInLine("L1", "lineNoteButton"));
        QVERIFY(ui->isShown("notePanel"));
        QVERIFY(ui->tap("noteField"));
        QCOMPARE(keyboard->calls, QStringList{"show"});
        ui->find("noteField")->setProperty("text", "no salt");
        // "no salt" is seven characters, the space included.
        QCOMPARE(ui->find("noteCounter")->property("text").toString(), QStringLiteral("7/80"));
        QVERIFY(ui->tap("noteCancel"));
        ui->settle();
        QVERIFY(!ui->isShown("notePanel"));
        QCOMPARE(keyboard->calls, (QStringList{"show", "hide"}));

        // The burger's dialog shows the burger's note.
        QVERIFY(tapInLine("L2", "lineNoteButton"));
        // Had the cancelled draft survived, this field would read "no salt".
        QCOMPARE(ui->find("noteField")->property("text").toString(), QStringLiteral("well done"));
        // A copy, because the POS answers a note change with the whole order, in which only this
        // note differs.
        rec::Json after = json;
        line(after, "L2")["note"] = "medium";
        pos.orders->enqueue("POST", "/api/Details/note", orderReply(after));
        ui->find("noteField")->setProperty("text", "medium");
        QVERIFY(ui->tap("noteConfirm"));
        // The request leaves asynchronously, hence the polling. The list must hold this one entry,
        // which also proves that the cancelled note for L1 sent nothing.
        QTRY_COMPARE_WITH_TIMEOUT(pos.flow(), QList<QByteArray>{"POST /api/Details/note?detail_id=L2&note=medium"}, kPatienceMs);
        QCOMPARE(keyboard->calls.last(), QStringLiteral("hide"));
    }

    // `tap` is the object name to tap, except for "outside", which removeDialog() turns into a
    // fixed point.
    void removeDialog_data()
    {
        QTest::addColumn<QString>("tap");
        QTest::addColumn<bool>("removed");
        QTest::newRow("yes") << "yesNoYes" << true;
        QTest::newRow("no") << "yesNoNo" << false;
        QTest::newRow("outside the panel") << "outside" << false;
        QTest::newRow("the panel between its buttons") << "yesNoQuestion" << false;
    }

    // Only "yes" may send the DELETE. "No" and a tap outside close the dialog without a request,
    // while a tap on the panel's own text leaves it open.
    void removeDialog()
    {
        QFETCH(QString, tap);
        QFETCH(bool, removed);
        showReview(order("open"), false);
        rec::Json without = order("open");
        // Index 1 is the line L1, the one whose remove button is tapped below.
        without["seatList"][0]["detailsList"].erase(1);
        // Queued for every row, though only "yes" uses it; were another row to send the request by
        // mistake, the flow comparison at the end would show it.
        pos.orders->enqueue("DELETE", "/api/Details", orderReply(without));

        QVERIFY(tapInLine("L1", "lineRemove"));
        QVERIFY(ui->isShown("yesNoPanel"));
        // The review asks with outlined buttons: white faces, "yes" framed and captioned in the
        // primary colour.
        for (const char *button : {"yesNoNo", "yesNoYes"})
            QCOMPARE(ui->find(button)->property("color").value<QColor>(), QColor(Qt::white));
        QCOMPARE(ui->find("yesNoYes")->property("borderWidth").toInt(), 2);
        QCOMPARE(ui->find("yesNoYes")->property("textColor").value<QColor>(), QColor("#6CBEBF"));
        if (tap == "outside")
            QVERIFY(ui->tapAt(QPoint(540, 200)));
        else if (tap == "yesNoQuestion")
            QVERIFY(ui->tapAt(ui->find(tap)->mapToScene(QPointF(5, 5)).toPoint()));
        else
            QVERIFY(ui->tap(tap));
        ui->settle();
        // The tap on the question lands inside the panel, so that is the one row where the dialog
        // must still be there.
        QCOMPARE(ui->isShown("yesNoPanel"), tap == "yesNoQuestion");
        if (removed)
            QTRY_VERIFY_WITH_TIMEOUT(!ui->isShown("orderLine_L1"), kPatienceMs);
        // Wait until the traffic has ended: for the rows that expect no request, an empty list
        // read too early would prove nothing.
        QVERIFY(pos.waitForRest());
        QCOMPARE(pos.flow(), removed ? QList<QByteArray>{"DELETE /api/Details"} : QList<QByteArray>{});
    }

    // Compares item pointers before and after a reply. If the list were rebuilt instead of updated
    // in place, its delegates would be new objects and the scroll position could be lost.
    void aReplyChangingOneLineKeepsTheDelegates()
    {
        // 50 lines; the list scrolled to the middle.
        const auto fifty = [](int quantityOf25) {
            // The lines alternate between the fixture's two entries and get the ids N1 to N50. Two
            // calls with different arguments differ only in the quantity of N25.
            rec::Json json = order("open");
            rec::Json lines = rec::Json::array();
            for (int i = 1; i <= 50; ++i) {
                rec::Json l = json["seatList"][0]["detailsList"][i % 2];
                l["id"] = "N" + std::to_string(i);
                l["quantity"] = i == 25 ? quantityOf25 : 1;
                lines.push_back(std::move(l));
            }
            json["seatList"][0]["detailsList"] = std::move(lines);
            return json;
        };
        showReview(fifty(1), false);
        QQuickItem *list = ui->find("orderLines");
        // Twenty lines down: each tile is 190 high with 20 above the next.
        const double twentyLinesDown = 20 * (190 + 20.0);
        // This is 4200. N25 has 24 lines above it and starts at 24 * 210 = 5040, so it sits 840
        // below the top of the visible part.
        list->setProperty("contentY", twentyLinesDown);
        ui->settle();
        QVERIFY(ui->isShown("orderLine_N25"));
        const QList<QQuickItem *> before = list->findChildren<QQuickItem *>(QRegularExpression("^orderLine_"));
        QQuickItem *changed = ui->find("orderLine_N25");

        pos.orders->enqueue("POST", "/api/Details/quantity", orderReply(fifty(2)));
        QVERIFY(tapInLine("N25", "linePlus"));
        QTRY_COMPARE_WITH_TIMEOUT(pos.flow().size(), 1, kPatienceMs);
        // A recorded request does not mean its reply has been applied, so the order itself is
        // polled until N25 holds 2.
        QTRY_COMPARE_WITH_TIMEOUT(OrderLines::find(TakingOrderProvider::instance().order(), "N25")->quantity, std::optional<qint64>(2), kPatienceMs);
        ui->settle();
        QCOMPARE(list->property("contentY").toDouble(), twentyLinesDown);
        // Compares addresses and their order, so a delegate that was replaced, added or dropped
        // makes this fail.
        QCOMPARE(list->findChildren<QQuickItem *>(QRegularExpression("^orderLine_")), before);
        QCOMPARE(ui->find("orderLine_N25"), changed);
        // The surviving delegate must also show the new value; keeping it with a stale quantity
        // would not be enough.
        QCOMPARE(ui->find("orderLine_N25")->property("quantity").toInt(), 2);
    }

    // The offered flag becomes the vendor's answer in showReview(), and that answer decides the
    // footer's height: 550 with the code entry, 400 without.
    void footerGrowsWithThePromotionEntry_data()
    {
        QTest::addColumn<bool>("offered");
        QTest::newRow("codes offered") << true;
        QTest::newRow("no codes") << false;
    }

    void footerGrowsWithThePromotionEntry()
    {
        QFETCH(bool, offered);
        showReview(order("open"), offered);
        QQuickItem *footer = ui->find("viewOrderFooter");
        QVERIFY(footer);
        // The question is asked in both rows. Waiting for it first keeps the height check from
        // being met merely because the page has not asked yet.
        QTRY_COMPARE_WITH_TIMEOUT(vendor->requests().size(), 1, kPatienceMs);
        QTRY_COMPARE_WITH_TIMEOUT(footer->height(), offered ? 550.0 : 400.0, kPatienceMs);
        ui->settle();
        QCOMPARE(ui->isShown("promoCodeField"), offered);
        // The lines end where the footer begins.
        QQuickItem *lines = ui->find("orderLines");
        // Both edges are converted to scene coordinates, so they compare correctly whatever the
        // items' parents are; 30 is the gap between list and footer.
        QCOMPARE(lines->mapToScene(QPointF(0, lines->height())).y() + 30, footer->mapToScene(QPointF(0, 0)).y());
    }
};

QTEST_MAIN(ViewOrderPageTest)
#include "tst_vieworderpage.moc"
#include "support/testwait.h"
