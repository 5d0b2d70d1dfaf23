// The order review against the POS simulator: a guest reviews an order of several items, raises a
// quantity, notes a line, applies the code SAVE10 and sees its row, removes a line and checks out
// with card payment off, which places a cash order (to the kitchen first). What the simulator then
// holds, and the requests it received, are checked.

#include "simulatorfixture.h"

#include "paymentservice.h"

#include "pages/vieworderline.h"
#include "pages/viewordernotestate.h"
#include "pages/vieworderpagestate.h"
#include "route/navigator.h"
#include "route/routenames.h"
#include "services/order/takingorderprovider.h"
#include "services/settings/settingskeys.h"
#include "services/store/settingsprovider.h"
#include "services/store/storedata.h"
#include "ui/appshell.h"

#include <QCoroTask>
#include <QTest>

using namespace simtest;

class TestPosSimulatorReview : public QObject
{
    Q_OBJECT

private:
    SimulatorFixture m_pos;
    std::unique_ptr<AppShell> m_shell;

    TakingOrderProvider &provider() { return TakingOrderProvider::instance(); }
    possim::PosSimulator &sim() const { return m_pos.sim(); }
    QStringList callsSince(qsizetype from) const { return m_pos.callsSince(from); }

    const Navigator::Route *topDialog() const
    {
        const auto top = m_shell->navigator().keyedDialog();
        for (const Navigator::Route &r : m_shell->navigator().routes()) {
            if (top && r.id == top->id)
                return &r;
        }
        return nullptr;
    }

private slots:
    void init()
    {
        QVERIFY2(m_pos.start(110, QStringLiteral("KIOSK-SIM-REVIEW")), qPrintable(m_pos.error()));
        m_pos.chooseFirstBranch(QStringLiteral("Kiosk 1"));
        m_pos.loadStoreSettings();
        QVERIFY(SettingsProvider::instance().selfOrderSetting);
        m_shell = std::make_unique<AppShell>();
    }

    void cleanup()
    {
        m_shell.reset();
        TakingOrderProvider::instance().reset();
        SettingsProvider::instance().reset();
        m_pos.stop();
    }

    void reviewAndCheckOutInCash()
    {
        // Three items that need no choices.
        const auto &store = sim().store();
        QList<Pick> picks;
        QSet<qint64> taken;
        for (int i = 0; i < 3; ++i) {
            const Pick pick = findItem(store, [&](const localApi::MenuItem &item) {
                return !taken.contains(*item.id) && needsNoChoices(store, item);
            });
            QVERIFY(pick);
            taken.insert(*pick.item->id);
            picks << pick;
        }
        const QString orderId = *QCoro::waitFor(provider().initOrder(QStringLiteral("to go"))).id;
        for (const Pick &pick : picks)
            QVERIFY(QCoro::waitFor(provider().addItem(*pick.link, pick.menuId)));

        ViewOrderPageState review;
        review.start();
        QCOMPARE(review.lines()->count(), 3);
        QCOMPARE(review.itemCount(), 3);
        // The simulator offers promotion codes to the store's branch.
        QTRY_VERIFY_WITH_TIMEOUT(review.promotion()->available(), kPatienceMs);
        QCOMPARE(review.footerHeight(), 550);
        const auto lines = OrderLines::ofFirstSeat(provider().order());
        const QString first = *lines[0].id, second = *lines[1].id, third = *lines[2].id;

        // A quantity up, a note.
        review.addQty(first);
        QTRY_COMPARE_WITH_TIMEOUT(review.itemCount(), 4, kPatienceMs);
        QTRY_VERIFY_WITH_TIMEOUT(!review.stepper().isBusy(first), kPatienceMs);
        review.commentClick(second);
        auto *note = qobject_cast<ViewOrderNoteState *>(topDialog()->properties.value("dialogState").value<QObject *>());
        QVERIFY(note);
        note->setText(QStringLiteral("no onions"));
        note->confirm();
        QTRY_COMPARE_WITH_TIMEOUT(OrderLines::find(provider().order(), second)->note, QStringLiteral("no onions"), kPatienceMs);

        // The code, typed in lower case; its row in the totals.
        review.promotion()->setCode(QStringLiteral("save10"));
        QCoro::waitFor(review.promotion()->runAction());
        QVERIFY2(review.promotion()->applied(), qPrintable(review.promotion()->message()));
        QCOMPARE(review.promotion()->code(), QStringLiteral("SAVE10"));
        const auto rows = ViewOrderPageState::totalRows(provider().order());
        const auto promotionRow = std::find_if(rows.begin(), rows.end(), [](const auto &r) {
            return r.kind == ViewOrderPageState::TotalRow::Promotion;
        });
        QVERIFY(promotionRow != rows.end());
        QVERIFY(promotionRow->amount > 0);

        // The third line removed through its dialog.
        review.deleteClick(third);
        QVERIFY(topDialog());
        m_shell->navigator().remove(topDialog()->id, true);
        QTRY_COMPARE_WITH_TIMEOUT(review.lines()->count(), 2, kPatienceMs);

        // Check-out without card payment at the kiosk: a cash order, to the kitchen first.
        SpUtil::putBool(SettingsKeys::acceptCreditCardPayment, false);
        SettingsProvider::instance().selfOrderSetting->directSendKitchen = true;
        const double total = *provider().order().totalAmount;
        const qsizetype before = sim().requests().size();
        review.checkOutClick();
        review.checkOutClick();
        QTRY_COMPARE_WITH_TIMEOUT(m_shell->currentRoute(), QStringLiteral("/cashPaymentComplete"), kPatienceMs);

        const orderApiV2::Order *held = sim().orders().order(orderId);
        QCOMPARE(held->orderStatus, QStringLiteral("hold"));
        QCOMPARE(held->promotionCode, QStringLiteral("SAVE10"));
        QCOMPARE(held->totalAmount, total);
        const auto &heldLines = held->seatList.front().detailsList;
        QCOMPARE(heldLines.size(), 2u);
        QCOMPARE(heldLines[0].quantity, 2);
        QCOMPARE(heldLines[1].note, QStringLiteral("no onions"));
        for (const auto &l : heldLines)
            QCOMPARE(l.sendStatus, QStringLiteral("sent"));
        QTRY_COMPARE_WITH_TIMEOUT(sim().orders().lockOf(orderId), std::nullopt, kPatienceMs);
        QTRY_COMPARE_WITH_TIMEOUT(sim().payments().receiptsRendered(), 1, kPatienceMs);
        QStringList calls = callsSince(before);
        QCOMPARE(calls.mid(0, 5), QStringList({"GET /api/Order/" + orderId, "GET /api/Order/lock/" + orderId,
                                               "POST /api/Details/send/all", "GET /api/Order/hold", "GET /api/Order/" + orderId}));
        // One cash order for the two taps: one hold in the whole log.
        QCOMPARE(calls.count("GET /api/Order/hold"), 1);
    }
};

QTEST_MAIN(TestPosSimulatorReview)
#include "tst_possimulator_review.moc"
#include "support/testwait.h"
