// What a guest's way writes to the settings store (the member signed in on the loyalty screen, the
// store's logo as the menu loads, the tip confirmed): read at once by the screens that follow, and
// put on disk by the store's own thread, never by the screens' thread, whose synced write of the
// file held the next screen up to hundreds of milliseconds on a busy machine. The store's writer
// is held from the attract screen to the wallet's scanner: the file on the disk stays as it was
// all the way, and holds every value once the writer goes on.

#include "guestjourney.h"

#include "vendorservice.h"

#include "pages/menupagestate.h"
#include "route/routenames.h"
#include "services/settings/globalhelper.h"
#include "services/settings/settingskeys.h"
#include "services/settings/sputil.h"
#include "services/store/settingsprovider.h"

#include <QCoroTask>
#include <QFile>
#include <QTest>

#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {

// The settings file as it is on the disk (a QSettings of this process would show the store's
// values not yet written).
QByteArray onDisk()
{
    QFile file(SpUtil::fileName());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The lines of the file that are not the same as before.
QByteArray linesChanged(const QByteArray &before, const QByteArray &now)
{
    const QList<QByteArray> was = before.split('\n');
    QList<QByteArray> changed;
    for (const QByteArray &line : now.split('\n')) {
        if (!was.contains(line))
            changed << line;
    }
    return changed.join(" | ");
}

bool holdsKey(const QByteArray &file, QLatin1StringView key)
{
    return file.contains('\n' + QByteArray(key.data(), key.size()) + '=');
}

} // namespace

class TestGuestWritesJourney : public QObject
{
    Q_OBJECT

private slots:
    void aGuestsWayLeavesTheDiskToTheStoresWriter()
    {
        GuestJourney journey;
        QVERIFY2(journey.start(220), journey.failure());
        QVERIFY2(journey.turnRewardsOn(), journey.failure());
        journey.useSimulatedCardTerminal();
        // Whatever the set-up wrote is on the disk (an awaited write comes after every one before it).
        QVERIFY(QCoro::waitFor(SpUtil::putStringOnDisk(SettingsKeys::terminalName, GlobalHelper::terminalName())));
        const QByteArray before = onDisk();
        const QLatin1StringView written[] = {SettingsKeys::customerId, SettingsKeys::logoUrl, SettingsKeys::tip};
        for (const QLatin1StringView key : written)
            QVERIFY2(!holdsKey(before, key), key.data());

        std::optional<SpUtil::WriterHold> disk(std::in_place);
        QVERIFY2(journey.startOrderWithLoyalty(u"to go"_s, GuestJourney::Language::English), journey.failure());
        QVERIFY2(journey.switchLoyaltyMode(), journey.failure());
        QVERIFY2(journey.typeInLoyaltyField(u"phoneField"_s, possim::VendorService::demoMemberPhone), journey.failure());
        QVERIFY2(journey.confirmLoyalty(), journey.failure());
        QVERIFY2(journey.waitForRoute(RouteNames::menu), journey.failure());
        QVERIFY2(journey.waitForMenu(), journey.failure());
        QVERIFY(journey.ui().waitFor([&] { return journey.serverOrder() != nullptr; }));
        const std::optional<QString> member = journey.serverOrder()->customerID;
        QVERIFY(member);
        const QString logo = journey.menu()->logoUrl();
        QVERIFY(!logo.isEmpty());
        auto &setting = SettingsProvider::instance().selfOrderSetting;
        QVERIFY(setting);
        setting->acceptCashPmt = true;
        setting->acceptCitconPmt = true;
        setting->displayCustomerName = false;

        QVERIFY2(journey.toWalletScanner(1), journey.failure());

        // The writer waits with what the way wrote, which the screens read meanwhile.
        QVERIFY(journey.ui().waitFor([&] { return disk->writerHeld(); }));
        QCOMPARE(SpUtil::getString(SettingsKeys::customerId), *member);
        QCOMPARE(SpUtil::getString(SettingsKeys::logoUrl), logo);
        QVERIFY(GlobalHelper::storedTip().value_or(0) > 0);
        QVERIFY2(onDisk() == before, linesChanged(before, onDisk()).constData());

        disk.reset();
        for (const QLatin1StringView key : written)
            QVERIFY2(journey.ui().waitFor([&] { return holdsKey(onDisk(), key); }), key.data());
        QVERIFY2(journey.waitForRest(), journey.failure());
        QCOMPARE(journey.ui().warnings(), QStringList());
    }
};

QTEST_MAIN(TestGuestWritesJourney)
#include "tst_guestwritesjourney.moc"
