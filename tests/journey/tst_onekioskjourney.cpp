// One kiosk per settings folder, with the application as processes of its own against the
// simulator: a kiosk started on the settings of one that runs ends at once, says why on its
// standard error and sends nothing, while the one that runs settles what its predecessor left
// (once); a kiosk killed dead leaves its lock behind, and the next start takes it over.

#include "guestjourney.h"

#include "faults.h"
#include "orderservice.h"
#include "paymentservice.h"

#include "route/routenames.h"
#include "services/settings/settingsfolderlock.h"
#include "services/settings/settingskeys.h"
#include "services/settings/sputil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTest>

#include <chrono>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {

constexpr int kFirstAddress = 225;

} // namespace

class TestOneKioskJourney : public QObject
{
    Q_OBJECT

private slots:
    // The kiosk stopped dead once the terminal had approved the card sale: the sale is kept in its
    // settings, not recorded. The first kiosk started on them settles it at its start, and its
    // read of the order is held while a second kiosk starts on the same settings; without the lock
    // the second would read the order too, record the sale and tell the kitchen.
    void aSecondKioskOnTheSettingsEndsAtOnce()
    {
        GuestJourney journey;
        QVERIFY2(journey.start(kFirstAddress), journey.failure());
        QVERIFY2(journey.orderToCardTip(GuestJourney::Language::English), journey.failure());
        QVERIFY2(journey.confirmTip(RouteNames::ccSignature), journey.failure());
        const QString orderId = *journey.serverOrder()->id;
        const QString settingsFile = SpUtil::fileName();
        const auto stillKept = [&] {
            return QSettings(settingsFile, QSettings::IniFormat).contains(SettingsKeys::pendingCardSales);
        };
        QVERIFY(stillKept());

        const QString read = u"GET /api/Order/"_s + orderId;
        journey.pos().faults().set(read, possim::Fault{.kind = possim::FaultKind::Slow, .delay = 10s, .times = 1});
        const qsizetype mark = journey.mark();
        const auto first = journey.launchApplication();
        QVERIFY(journey.ui().waitFor([&] {
            return journey.pos().heldRequests().contains(u"/api/Order/"_s + orderId) || first->state() != QProcess::Running;
        }));
        QCOMPARE(first->state(), QProcess::Running);

        const qsizetype secondStarted = journey.mark();
        const auto second = journey.launchApplication(true);
        QVERIFY(journey.ui().waitFor([&] { return second->state() == QProcess::NotRunning; }));
        QCOMPARE(second->exitStatus(), QProcess::NormalExit);
        QCOMPARE(second->exitCode(), SettingsFolderLock::kRefusedExitStatus);
        const QString said = QString::fromLocal8Bit(second->readAllStandardError());
        QVERIFY2(said.contains(u"Another kiosk runs on the settings in "_s
                               + QDir::toNativeSeparators(QFileInfo(settingsFile).absolutePath())),
                 qPrintable(said));
        QVERIFY2(said.contains(u"(process %1 "_s.arg(first->processId())), qPrintable(said));
        // No request of any peer's, no log line.
        QCOMPARE(journey.pos().requests().size(), secondStarted);

        // The first goes on: its read answered, it records the sale once and tells the kitchen once.
        QCOMPARE(first->state(), QProcess::Running);
        journey.clock().advance(10s);
        QVERIFY(journey.ui().waitFor([&] {
            return (!stillKept() && journey.callsSince(mark).contains(u"GET /api/Order/unlock"_s))
                   || first->state() != QProcess::Running;
        }));
        QCOMPARE(first->state(), QProcess::Running);
        const QStringList calls = journey.callsSince(mark);
        QCOMPARE(calls.count(u"POST /v2/Payment/credit-card"_s), 1);
        QCOMPARE(calls.count(u"POST /api/Details/send/all"_s), 1);
        const orderApiV2::Order *paid = journey.pos().orders().order(orderId);
        QCOMPARE(paid->orderStatus, u"paid"_s);
        QCOMPARE(paid->paymentList.size(), 1u);
        QCOMPARE(journey.pos().payments().sales().size(), 1);
        GuestJourney::endApplication(*first);
    }

    // Killed dead (kill -9), a kiosk leaves its lock behind; the next start on the same settings
    // takes it over and runs: its login check loads the store's data.
    void aKilledKiosksLockDoesNotStopTheNextStart()
    {
        GuestJourney journey;
        QVERIFY2(journey.start(kFirstAddress), journey.failure());
        const QString lockFile = SettingsFolderLock::lockFileName(SpUtil::fileName());
        const auto loadsData = [&](qsizetype from, const QProcess &kiosk) {
            return journey.ui().waitFor([&] {
                return journey.callsSince(from).contains(u"GET /api/Data"_s) || kiosk.state() != QProcess::Running;
            }) && kiosk.state() == QProcess::Running;
        };

        const qsizetype mark = journey.mark();
        const auto killed = journey.launchApplication();
        QVERIFY(loadsData(mark, *killed));
        GuestJourney::endApplication(*killed);
        QCOMPARE(killed->exitStatus(), QProcess::CrashExit);
        QVERIFY(QFile::exists(lockFile));

        const qsizetype restart = journey.mark();
        const auto next = journey.launchApplication();
        QVERIFY(loadsData(restart, *next));
        GuestJourney::endApplication(*next);
    }
};

QTEST_MAIN(TestOneKioskJourney)
#include "tst_onekioskjourney.moc"
