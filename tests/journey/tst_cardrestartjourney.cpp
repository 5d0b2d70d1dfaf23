// A card payment outlives a kiosk that stops dead in the middle of it (a crash, a power cut): the
// real application, started again on the same settings store against the same POS simulator,
// settles what the kiosk left on its disk, witnessed by the simulator's request log. The card record
// entered as the kiosk stopped reaches the kitchen once; a sale the terminal had not answered is
// told to the staff, never sold again and never voided; an order paid by card or wallet whose kitchen
// call had not answered reaches the kitchen at the restart.

#include "guestjourney.h"

#include "faults.h"
#include "orderservice.h"
#include "paymentservice.h"

#include "route/routenames.h"
#include "services/settings/settingskeys.h"
#include "services/settings/sputil.h"
#include "services/util/numbertext.h"

#include <QSettings>
#include <QTest>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {

constexpr int kFirstAddress = 215;

// Whether the settings file on the disk keeps a card sale (what a kiosk started on it finds).
bool cardSaleKept(const QString &settingsFile)
{
    return QSettings(settingsFile, QSettings::IniFormat).contains(SettingsKeys::pendingCardSales);
}

enum class Paid { ByCard, ByWallet };

// The key a payment of that kind is kept under, and what the settings file on the disk holds there.
QLatin1StringView keptKey(Paid by)
{
    return by == Paid::ByCard ? SettingsKeys::pendingCardSales : SettingsKeys::pendingWalletPayments;
}

QString keptOnDisk(const QString &settingsFile, Paid by)
{
    return QSettings(settingsFile, QSettings::IniFormat).value(keptKey(by)).toString();
}

// Whether every line of the order has gone to the kitchen, by the POS server's word.
bool allLinesSent(const orderApiV2::Order &order)
{
    if (order.seatList.empty() || order.seatList.front().detailsList.empty())
        return false;
    const auto &lines = order.seatList.front().detailsList;
    return std::all_of(lines.begin(), lines.end(), [](const auto &line) { return line.sendStatus == u"sent"_s; });
}

} // namespace

Q_DECLARE_METATYPE(possim::FaultKind)
Q_DECLARE_METATYPE(Paid)

class TestCardRestartJourney : public QObject
{
    Q_OBJECT

private slots:
    // After the signature the record leaves and the POS server enters it, but its answer is late and
    // the kiosk stops before it comes. The kiosk started again finds the sale it kept, recorded: the
    // kitchen is told once and the order unlocked; neither the record nor the sale goes again.
    void aCardRecordEnteredAsTheKioskStopsReachesTheKitchenOnce()
    {
        GuestJourney journey;
        QVERIFY2(journey.start(kFirstAddress) && journey.orderToCardTip(GuestJourney::Language::English),
                 journey.failure());
        const QString orderId = *journey.serverOrder()->id;
        const qsizetype before = journey.mark();
        QVERIFY2(journey.confirmTip(RouteNames::ccSignature), journey.failure());
        journey.pos().faults().set(u"POST /v2/Payment/credit-card"_s,
                                   possim::Fault{.kind = possim::FaultKind::AnswerLate, .delay = 10min});
        QVERIFY2(journey.signAndPay(), journey.failure());
        QVERIFY2(journey.ui().waitFor([&] { return journey.pos().orders().order(orderId)->orderStatus == u"paid"_s; }),
                 journey.whereItIs(before).constData());
        const QString settingsFile = SpUtil::fileName();
        QVERIFY(cardSaleKept(settingsFile));

        const qsizetype mark = journey.mark();
        const QString kitchen = u"POST /api/Details/send/all"_s;
        const QString unlock = u"GET /api/Order/unlock"_s;
        const QString settled = u"info: card sale left over -- already recorded: order "_s + orderId;
        QVERIFY2(journey.restartUntil([&] {
            const QStringList calls = journey.callsSince(mark);
            return !cardSaleKept(settingsFile) && calls.contains(kitchen) && calls.contains(unlock)
                   && !journey.logsSince(mark).filter(settled).isEmpty();
        }),
                 journey.whereItIs(mark).constData());

        const QStringList calls = journey.allCallsSince(mark);
        QCOMPARE(calls.count(kitchen), 1);
        QVERIFY2(calls.indexOf(u"GET /api/Order/lock/"_s + orderId) < calls.indexOf(kitchen), qPrintable(calls.join(u", ")));
        QVERIFY2(calls.indexOf(kitchen) < calls.indexOf(unlock), qPrintable(calls.join(u", ")));
        QCOMPARE(calls.count(u"POST /v2/Payment/credit-card"_s), 0);
        QCOMPARE(calls.count(u"POST /api/pax/pay"_s), 0);
        QVERIFY(!calls.contains(u"POST /api/Order/void"_s));
        const QStringList all = journey.allCallsSince(before);
        QCOMPARE(all.count(u"POST /v2/Payment/credit-card"_s), 1);
        QCOMPARE(all.count(kitchen), 1);
        QCOMPARE(journey.pos().payments().sales().size(), 1);
        const orderApiV2::Order &paid = *journey.pos().orders().order(orderId);
        QCOMPARE(paid.paymentList.size(), 1u);
        QVERIFY(!journey.pos().orders().lockOf(orderId));
    }

    // The order is paid and settled, and the kiosk stops while its kitchen call is under way: the POS
    // server never answers it, and never took it. The kiosk started again sends the order to the
    // kitchen once (locked first, then unlocked); nothing is paid, recorded or voided again. A kitchen
    // call answered before the stop leaves nothing for the restart to send.
    void aPaidOrderWhoseKitchenCallWasUnderWayReachesTheKitchen_data()
    {
        QTest::addColumn<Paid>("by");
        QTest::addColumn<bool>("answered"); // the kitchen call, before the kiosk stops
        QTest::newRow("card, the kitchen call unanswered") << Paid::ByCard << false;
        QTest::newRow("wallet, the kitchen call unanswered") << Paid::ByWallet << false;
        QTest::newRow("card, the kitchen call answered") << Paid::ByCard << true;
        QTest::newRow("wallet, the kitchen call answered") << Paid::ByWallet << true;
    }

    void aPaidOrderWhoseKitchenCallWasUnderWayReachesTheKitchen()
    {
        QFETCH(Paid, by);
        QFETCH(bool, answered);
        GuestJourney journey;
        const QString kitchen = u"POST /api/Details/send/all"_s;
        if (by == Paid::ByCard) {
            QVERIFY2(journey.start(kFirstAddress) && journey.orderToCardTip(GuestJourney::Language::English),
                     journey.failure());
            QVERIFY2(journey.confirmTip(RouteNames::ccSignature), journey.failure());
        } else {
            QVERIFY2(journey.start(kFirstAddress) && journey.orderToWalletScanner(GuestJourney::Language::English),
                     journey.failure());
        }
        const QString orderId = *journey.serverOrder()->id;
        const qsizetype before = journey.mark();
        if (!answered)
            journey.pos().faults().set(u"POST /api/Details/send/all"_s, possim::Fault{.kind = possim::FaultKind::NoAnswer, .times = 1});
        if (by == Paid::ByCard)
            QVERIFY2(journey.signAndPay(), journey.failure());
        else
            journey.scan(u"NOW-5"_s);
        const QString settingsFile = SpUtil::fileName();
        if (answered) {
            // The kitchen call answered and the order unlocked: what was kept for it goes.
            QVERIFY2(journey.ui().waitFor([&] {
                return journey.allCallsSince(before).contains(u"GET /api/Order/unlock"_s)
                       && keptOnDisk(settingsFile, by).isEmpty();
            }),
                     journey.whereItIs(before).constData());
        } else {
            QVERIFY2(journey.ui().waitFor([&] { return journey.allCallsSince(before).contains(kitchen); }),
                     journey.whereItIs(before).constData());
            // On the disk before the call left: the order is due to the kitchen, and nothing of the card.
            const QString kept = keptOnDisk(settingsFile, by);
            QVERIFY2(kept.contains(u"kitchenDue"_s) && kept.contains(orderId), qPrintable(kept));
            if (by == Paid::ByCard)
                QVERIFY2(!kept.contains(u"ecrRefNum"_s) && !kept.contains(u"\"sale\""_s), qPrintable(kept));
            QVERIFY(!allLinesSent(*journey.pos().orders().order(orderId)));
        }
        QCOMPARE(journey.allCallsSince(before).count(kitchen), 1);

        const qsizetype mark = journey.mark();
        const QString unlock = u"GET /api/Order/unlock"_s;
        const QString storeData = u"GET /api/Data"_s;
        QVERIFY2(journey.restartUntil([&] {
            const QStringList calls = journey.callsSince(mark);
            return keptOnDisk(settingsFile, by).isEmpty() && calls.contains(storeData)
                   && (answered || (calls.contains(kitchen) && calls.contains(unlock)));
        }),
                 journey.whereItIs(mark).constData());

        const QStringList calls = journey.allCallsSince(mark);
        QCOMPARE(calls.count(kitchen), answered ? 0 : 1);
        if (!answered) {
            QVERIFY2(calls.indexOf(u"GET /api/Order/lock/"_s + orderId) < calls.indexOf(kitchen), qPrintable(calls.join(u", ")));
            QVERIFY2(calls.indexOf(kitchen) < calls.indexOf(unlock), qPrintable(calls.join(u", ")));
            QVERIFY2(calls.indexOf(kitchen) < calls.indexOf(storeData), qPrintable(calls.join(u", ")));
            const QString line = by == Paid::ByCard ? u"info: card sale left over -- "_s : u"info: wallet payment left over -- "_s;
            QVERIFY2(!journey.logsSince(mark).filter(line + u"the kitchen call had not ended when the kiosk stopped, sent again: order "_s + orderId).isEmpty(),
                     journey.whereItIs(mark).constData());
        }
        for (const QString &money : {u"POST /v2/Payment/credit-card"_s, u"POST /api/pax/pay"_s, u"POST /payment/citcon/pay"_s,
                                     u"POST /api/Order/void"_s})
            QVERIFY2(!calls.contains(money), qPrintable(calls.join(u", ")));
        const orderApiV2::Order &paid = *journey.pos().orders().order(orderId);
        QCOMPARE(paid.orderStatus, u"paid"_s);
        QCOMPARE(paid.paymentList.size(), 1u);
        QVERIFY(allLinesSent(paid));
        QVERIFY(!journey.pos().orders().lockOf(orderId));
    }

    // The sale leaves for the terminal and the kiosk stops before the terminal answers: it approved
    // the sale and its answer is on the way, or it does not answer at all. The kiosk started again
    // finds the sale it kept before it left and no card payment on the order: an error line for the
    // staff (the order, its number, the amount and the reference) and the order printed for the
    // counter, then unlocked. The card is never asked again and the order never voided.
    void aCardSaleUnderWayAsTheKioskStopsGoesToTheStaff_data()
    {
        QTest::addColumn<possim::FaultKind>("terminal");
        QTest::newRow("the terminal approved, its answer on the way") << possim::FaultKind::AnswerLate;
        QTest::newRow("the terminal not answering") << possim::FaultKind::NoAnswer;
    }

    void aCardSaleUnderWayAsTheKioskStopsGoesToTheStaff()
    {
        QFETCH(possim::FaultKind, terminal);
        GuestJourney journey;
        QVERIFY2(journey.start(kFirstAddress) && journey.orderToCardTip(GuestJourney::Language::English),
                 journey.failure());
        const QString orderId = *journey.serverOrder()->id;
        const QString number = *journey.serverOrder()->orderNumber;
        journey.pos().faults().set(u"POST /api/pax/pay"_s, possim::Fault{.kind = terminal, .delay = 10min});
        const qsizetype before = journey.mark();
        QVERIFY2(journey.confirmTip(RouteNames::ccProcessing), journey.failure());
        QVERIFY2(journey.ui().waitFor([&] { return journey.allCallsSince(before).contains(u"POST /api/pax/pay"_s); }),
                 journey.whereItIs(before).constData());
        QCOMPARE(journey.pos().payments().sales().size(), terminal == possim::FaultKind::AnswerLate ? 1 : 0);
        const QString settingsFile = SpUtil::fileName();
        QVERIFY(cardSaleKept(settingsFile));

        const qsizetype mark = journey.mark();
        const QString unlock = u"GET /api/Order/unlock"_s;
        const QString staffLine = u"error: card sale left over -- a card sale was under way when the kiosk stopped: check "
                                  u"the terminal before taking payment again -- order %1, number %2, amount "_s.arg(orderId, number);
        QVERIFY2(journey.restartUntil([&] {
            return !cardSaleKept(settingsFile) && journey.callsSince(mark).contains(unlock)
                   && journey.pos().payments().receiptsRendered() == 1 && !journey.logsSince(mark).filter(staffLine).isEmpty();
        }),
                 journey.whereItIs(mark).constData());

        // The line names the amount, the tip and the reference the sale was sent with.
        const QString line = journey.logsSince(mark).filter(staffLine).front();
        const double tip = 0;
        QVERIFY2(line.endsWith(u", tip %1, ecrRefNum %2"_s.arg(NumberText::fixed2(tip), orderId.left(16))), qPrintable(line));
        const QStringList calls = journey.allCallsSince(mark);
        QCOMPARE(calls.count(u"POST /api/pax/pay"_s), 0);
        QVERIFY2(!calls.contains(u"POST /api/Order/void"_s), qPrintable(calls.join(u", ")));
        QVERIFY(!calls.contains(u"POST /v2/Payment/credit-card"_s));
        QVERIFY(!calls.contains(u"POST /api/Details/send/all"_s));
        QCOMPARE(journey.allCallsSince(before).count(u"POST /api/pax/pay"_s), 1);
        const orderApiV2::Order &held = *journey.pos().orders().order(orderId);
        QCOMPARE(held.orderStatus, u"open"_s);
        QVERIFY(held.paymentList.empty());
        QVERIFY(!journey.pos().orders().lockOf(orderId));
    }
};

QTEST_MAIN(TestCardRestartJourney)
#include "tst_cardrestartjourney.moc"
