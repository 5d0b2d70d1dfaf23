// The kiosk's own order operations against the POS simulator: the store's data loaded as the login
// check does, an order built with sizes, modifiers, a combo and a promotion code, and paid by card
// or in cash, with what the simulator then holds (paid or held, sent to the kitchen, unlocked).

#include "simulatorfixture.h"

#include "paymentservice.h"
#include "vendorservice.h"

#include "core/clock.h"
#include "services/cart/cartprovider.h"
#include "services/order/takingorderprovider.h"
#include "services/rest/networkaccess.h"
#include "services/store/storedata.h"

#include <QCoroTask>
#include <QTest>

#include <cmath>

using namespace simtest;

namespace {

const QString kPos = QStringLiteral("KIOSK-SIM-3");

// The card terminal declines, cancels or cannot be reached for amounts ending in .51 to .54.
bool testAmount(double amount)
{
    const int end = int(std::llround(amount * 100)) % 100;
    return end >= 51 && end <= 54;
}

} // namespace

class TestPosSimulatorKiosk : public QObject
{
    Q_OBJECT

private:
    SimulatorFixture m_pos;

    TakingOrderProvider &provider() { return TakingOrderProvider::instance(); }
    possim::PosSimulator &sim() const { return m_pos.sim(); }
    QStringList callsSince(qsizetype from) const { return m_pos.callsSince(from); }

private slots:
    void init()
    {
        QVERIFY2(m_pos.start(100, kPos), qPrintable(m_pos.error()));
        m_pos.chooseFirstBranch(QStringLiteral("Kiosk 1"));
        m_pos.useSimulatedCardTerminal();
        m_pos.loadStoreSettings();
        QVERIFY(currentInitData());
        QVERIFY(selfOrderStaff());
        QCOMPARE(selfOrderStaff()->nickName, QStringLiteral("Self order"));
    }

    void cleanup()
    {
        TakingOrderProvider::instance().reset();
        m_pos.stop();
    }

    void cardOrder()
    {
        const auto &store = sim().store();
        const Pick dish = findDishInSizes(store);
        const Pick combo = findCombo(store);
        QVERIFY(dish);
        QVERIFY(combo);

        const orderApiV2::Order opened = QCoro::waitFor(provider().initOrder(QStringLiteral("to go")));
        QCOMPARE(opened.orderStatus, QStringLiteral("open"));
        const QString orderId = *opened.id;

        const auto line = QCoro::waitFor(provider().addItem(*dish.link, dish.menuId));
        QVERIFY(line);
        QCOMPARE(line->menuItemID, dish.item->id);
        const qint64 size = otherSize(store, *dish.item, line->variantID);
        QCoro::waitFor(provider().setVariant(size));
        QCOMPARE(provider().selectedOrderDetails()->variantID, size);

        const localApi::ModifierGroup *twice = nullptr;
        for (const auto *group : store.modifierGroupsOf(*dish.item)) {
            if (group->minSelections.value_or(0) > 0)
                QVERIFY(QCoro::waitFor(provider().setModifier(*group->modifierItems.front().id,
                                                              group->allowSameOption.value_or(false))));
            else if (!twice && takesAnOptionTwice(*group))
                twice = group;
        }
        const qint64 option = *twice->modifierItems.front().id;
        QVERIFY(QCoro::waitFor(provider().setModifier(option, true)));
        // Once the line has it, a group that allows it again takes it by the quantity buttons.
        QVERIFY(!QCoro::waitFor(provider().setModifier(option, true)));
        QCoro::waitFor(provider().setModifierQty(option, QStringLiteral("add")));
        std::optional<qint64> quantity;
        for (const auto &m : provider().selectedOrderDetails()->modifierList) {
            if (m.modifierItemID == option)
                quantity = m.qty;
        }
        QCOMPARE(quantity, 2);

        QVERIFY(QCoro::waitFor(provider().addItem(*combo.link, combo.menuId)));
        for (const auto &section : combo.item->comboSections) {
            if (section.minSelections.value_or(0) == 0)
                continue;
            QVERIFY(QCoro::waitFor(provider().addComboItem(section.items.front(), section.items.front().price)));
            QCOMPARE(provider().selectedComboDetail()->comboSectionID, section.id);
            QCOMPARE(provider().selectedComboDetail()->menuItemID, section.items.front().menuItemId);
        }
        QVERIFY(QCoro::waitFor(provider().isValidOrder()));

        const auto promotion = QCoro::waitFor(provider().setPromoCode(QStringLiteral("save10")));
        QVERIFY2(promotion.result, qPrintable(promotion.message));
        QCOMPARE(provider().order().promotionCode, QStringLiteral("SAVE10"));

        // Keep the sale clear of the terminal's test amounts.
        provider().discountOrCharge();
        for (qint64 n = 2; testAmount(*provider().order().totalAmount + provider().ccSurchargeAmount()) && n < 6; ++n) {
            provider().setSelectedOrderDetails(provider().order().seatList.front().detailsList.front());
            QCoro::waitFor(provider().setQuantity(n));
            provider().discountOrCharge();
        }
        const double total = *provider().order().totalAmount;
        const double surcharge = provider().ccSurchargeAmount();
        provider().setTip(TipSelection{std::nullopt, 3.0, -2});

        const qsizetype before = sim().requests().size();
        const PaymentProcessResult sale = QCoro::waitFor(provider().makeCreditCardPayment());
        QVERIFY2(sale.succeeded(), qPrintable(sale.message.value_or(QString())));
        QCOMPARE(sim().payments().sales().size(), 1);
        QCOMPARE(sim().payments().sales().front().amount, std::round((total + surcharge) * 100) / 100);
        QCOMPARE(sim().payments().sales().front().tip, 3.0);

        ManualClock clock; // the record's retry, were it needed, runs on the kiosk's clock
        const auto completion = QCoro::waitFor(provider().completeCreditCardPayment(QString()));
        QCOMPARE(completion, TakingOrderProvider::CardCompletion::Complete);
        const orderApiV2::Order *paid = sim().orders().order(orderId);
        QCOMPARE(paid->orderStatus, QStringLiteral("paid"));
        QCOMPARE(paid->balanceAmount, 0.0);
        QCOMPARE(paid->tipsAmount, 3.0);
        for (const auto &l : paid->seatList.front().detailsList)
            QCOMPARE(l.sendStatus, QStringLiteral("sent"));
        QTRY_COMPARE_WITH_TIMEOUT(sim().orders().lockOf(orderId), std::nullopt, kPatienceMs);
        QTRY_COMPARE_WITH_TIMEOUT(callsSince(before),
                     QStringList({"GET /api/Order/" + orderId, "POST /api/pax/pay", "POST /v2/Payment/credit-card",
                                  "GET /api/Order/lock/" + orderId,
                                  "POST /api/Details/send/all", "GET /api/Order/unlock"}), kPatienceMs);
    }

    void cardApprovedButNotRecorded()
    {
        QVERIFY(m_pos.openOrderWithOneItem(QStringLiteral("stay")));
        provider().discountOrCharge();
        for (qint64 n = 2; testAmount(*provider().order().totalAmount + provider().ccSurchargeAmount()) && n < 6; ++n) {
            QCoro::waitFor(provider().setQuantity(n));
            provider().discountOrCharge();
        }
        provider().setTip(TipSelection{std::nullopt, 0.0, -1});
        QVERIFY(QCoro::waitFor(provider().makeCreditCardPayment()).succeeded());

        // The order service fails the record and its one retry: the card was charged all the same.
        ManualClock clock;
        sim().faults().set(QStringLiteral("POST /v2/Payment/credit-card"),
                            possim::Fault{possim::FaultKind::Status500, {}, 2});
        std::optional<TakingOrderProvider::CardCompletion> completion;
        const auto complete = [&]() -> QCoro::Task<> {
            completion = co_await provider().completeCreditCardPayment(QString());
        };
        auto task = complete();
        // The refusal is logged before the kiosk waits to retry.
        const auto refusalLogged = [&] {
            return std::any_of(sim().requests().begin(), sim().requests().end(), [](const possim::LoggedRequest &r) {
                return r.target->startsWith(QLatin1String("/api/Log/error"))
                    && r.body->contains(QLatin1String("create credit card payment -- "));
            });
        };
        QTRY_VERIFY_WITH_TIMEOUT(refusalLogged(), kPatienceMs);
        // The order is read back (it lacks the sale) before the kiosk waits to send the record again.
        QTRY_VERIFY_WITH_TIMEOUT(clock.activeTimers(TakingOrderProvider::kCardRecordRetryDelay) > 0, kPatienceMs);
        QVERIFY(!completion);
        clock.advance(TakingOrderProvider::kCardRecordRetryDelay);
        QTRY_VERIFY_WITH_TIMEOUT(completion, kPatienceMs);
        QCOMPARE(*completion, TakingOrderProvider::CardCompletion::ApprovedNotRecorded);
        QCOMPARE(sim().orders().order(*provider().order().id)->orderStatus, QStringLiteral("open"));
    }

    void cashOrder()
    {
        QVERIFY(m_pos.openOrderWithOneItem(QStringLiteral("stay")));
        const QString orderId = *provider().order().id;
        const qsizetype before = sim().requests().size();
        QVERIFY(QCoro::waitFor(provider().makeCashPayment(true)));
        const orderApiV2::Order *held = sim().orders().order(orderId);
        QCOMPARE(held->orderStatus, QStringLiteral("hold"));
        QCOMPARE(held->seatList.front().detailsList.front().sendStatus, QStringLiteral("sent"));
        QCOMPARE(provider().order().orderStatus, QStringLiteral("hold"));
        // The receipt is printed and the order unlocked in the background.
        QTRY_COMPARE_WITH_TIMEOUT(sim().payments().receiptsRendered(), 1, kPatienceMs);
        QTRY_COMPARE_WITH_TIMEOUT(sim().orders().lockOf(orderId), std::nullopt, kPatienceMs);
        QStringList calls = callsSince(before);
        // The print and the unlock are started together and not awaited: either may come first.
        QCOMPARE(calls.size(), 7);
        const QStringList tail = calls.mid(5);
        calls = calls.mid(0, 5);
        // The order is read before it is held for the counter.
        QCOMPARE(calls, QStringList({"GET /api/Order/" + orderId, "GET /api/Order/lock/" + orderId,
                                     "POST /api/Details/send/all", "GET /api/Order/hold", "GET /api/Order/" + orderId}));
        QVERIFY(tail.contains("POST /api/printv2/order/image"));
        QVERIFY(tail.contains("GET /api/Order/unlock"));
    }

    void emailReceipt()
    {
        QVERIFY(m_pos.openOrderWithOneItem(QStringLiteral("stay")));
        const orderApiV2::Order order = provider().order();
        QCoro::waitFor(CartProvider::instance().sendReceipt(QStringLiteral("guest@example.com"), QStringLiteral("email"),
                                                            QLocale(QLocale::English), order, *order.orderNumber));
        const auto &messages = sim().vendor().messages();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.front().type, QStringLiteral("email"));
        QCOMPARE(messages.front().to, QStringLiteral("guest@example.com"));
        QCOMPARE(messages.front().subject, QStringLiteral(" Sales receipt"));
        QVERIFY(messages.front().message->contains(QStringLiteral("Order# ") + *order.orderNumber));
    }

    void walletOrder_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("paid");
        QTest::addColumn<int>("inquiries");
        QTest::addColumn<QString>("wallet"); // the relay's state of the payment at the end

        QTest::newRow("pending, then paid") << "6250000000001234" << true << 3 << "paid";
        QTest::newRow("pending, then failed") << "FAIL-0001" << false << 3 << "failed";
        // Pending for the whole minute: the kiosk cancels at the deadline.
        QTest::newRow("pending until the deadline") << "SLOW-0001" << false << 30 << "cancelled";
    }

    void walletOrder()
    {
        QFETCH(QString, code);
        QFETCH(bool, paid);
        QFETCH(int, inquiries);
        QFETCH(QString, wallet);

        ManualClock clock;
        CartProvider::instance().reset();
        QVERIFY(m_pos.openOrderWithOneItem(QStringLiteral("stay")));
        const orderApiV2::Order order = provider().order();
        const QString orderId = *order.id;
        provider().setTip(TipSelection{std::nullopt, 1.5, -2});

        std::optional<PaymentProcessResult> result;
        const auto pay = [&]() -> QCoro::Task<> {
            result = co_await CartProvider::instance().proccessingCitconPayment(code, order);
        };
        auto task = pay();
        const auto inquiriesAnswered = [&] {
            return std::count_if(sim().requests().begin(), sim().requests().end(), [](const possim::LoggedRequest &r) {
                return r.target == QLatin1String("/payment/citcon/inquiry") && r.status;
            });
        };
        // Each round: the poller asleep (no call on its way, so no call's time-out runs, and its
        // 2-second wait armed), 2 seconds on, and the inquiry answered. The clock moves only while
        // nothing is on its way: the order service's calls time out on it too. The timers are not
        // counted: the memory's idle trim may wait on the same clock, for as long as a poll.
        for (int round = 1; round <= 40 && !result; ++round) {
            QVERIFY(QTest::qWaitFor([&] {
                return result || (callsInFlight() == 0 && clock.activeTimers(CartProvider::kPollInterval) >= 1);
            }, kPatienceMs));
            if (result)
                break;
            clock.advance(CartProvider::kPollInterval);
            QVERIFY(QTest::qWaitFor([&] { return result || inquiriesAnswered() >= round; }, kPatienceMs));
        }
        QVERIFY(QTest::qWaitFor([&] { return result.has_value(); }, kPatienceMs));
        QCOMPARE(result->succeeded(), paid);

        const auto &wallets = sim().vendor().wallets();
        QCOMPARE(wallets.size(), 1);
        QCOMPARE(wallets.front().state, wallet);
        QCOMPARE(wallets.front().inquiries, inquiries);
        QCOMPARE(wallets.front().orderId, orderId);
        QCOMPARE(wallets.front().total, std::round((*order.totalAmount + 1.5) * 100) / 100);
        const orderApiV2::Order *after = sim().orders().order(orderId);
        QCOMPARE(after->orderStatus == QLatin1String("paid"), paid);
        if (paid) {
            // A paid order reaches the kitchen and is unlocked.
            QCOMPARE(after->tipsAmount, 1.5);
            QTRY_COMPARE_WITH_TIMEOUT(after->seatList.front().detailsList.front().sendStatus.value_or(QString()), QStringLiteral("sent"), kPatienceMs);
            QTRY_COMPARE_WITH_TIMEOUT(sim().orders().lockOf(orderId), std::nullopt, kPatienceMs);
        } else {
            QCOMPARE(after->seatList.front().detailsList.front().sendStatus, QStringLiteral("pending"));
            QVERIFY(!result->message.value_or(QString()).isEmpty());
        }
    }
};

QTEST_MAIN(TestPosSimulatorKiosk)
#include "tst_possimulator_kiosk.moc"
#include "support/testwait.h"
