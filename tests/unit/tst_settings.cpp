// The settings store and the accessors over it.

#include "records/enginetest.h"
#include "services/settings/baseurl.h"
#include "services/settings/globalhelper.h"
#include "services/settings/settingsfolderlock.h"
#include "services/settings/settingskeys.h"
#include "services/settings/sputil.h"
#include "support/testsettings.h"
#include "support/testwait.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSettings>
#include <QTest>

#include <functional>
#include <memory>

#include <sys/stat.h>

namespace {

// What the store's file holds on disk now (empty when it cannot be read). The file is named when
// the reader is made, so it still reads it once the store has closed.
std::function<QByteArray()> storeFileReader()
{
    return [file = SpUtil::fileName()] {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
}

} // namespace

class TestSettingsStore : public QObject
{
    Q_OBJECT

private slots:
    void closedStoreReadsDefaultsAndStoresNothing()
    {
        SpUtil::close();
        QVERIFY(!SpUtil::isOpen());
        QCOMPARE(SpUtil::getString(QStringLiteral("branchId")), QString());
        QCOMPARE(SpUtil::getString(QStringLiteral("branchId"), QStringLiteral("d")), QStringLiteral("d"));
        QVERIFY(!SpUtil::getBool(QStringLiteral("acceptCreditCardPayment")));
        QVERIFY(SpUtil::getObjectAwait(QStringLiteral("branch")).empty());
        QVERIFY(!SpUtil::putString(QStringLiteral("branchId"), QStringLiteral("1")));
        QVERIFY(!SpUtil::putBool(QStringLiteral("x"), true));
        enginetest::Child child;
        QVERIFY(!SpUtil::putObject(QStringLiteral("branch"), &child));
    }

    void openingOnceGivesOneInstance()
    {
        TestSettings settings;
        SpUtil::close();
        SpUtil *a = QCoro::waitFor(SpUtil::getInstance());
        SpUtil *b = QCoro::waitFor(SpUtil::getInstance());
        QVERIFY(a);
        QCOMPARE(a, b);
    }

    void writesAreReadAtOnceAndReachTheDisk()
    {
        TestSettings settings;
        QVERIFY(SpUtil::putString(QStringLiteral("localServerIP"), QStringLiteral("127.0.0.9")));
        QVERIFY(SpUtil::putBool(QStringLiteral("CreditCardTestingMode"), true));
        QCOMPARE(SpUtil::getString(QStringLiteral("localServerIP")), QStringLiteral("127.0.0.9"));
        QVERIFY(SpUtil::getBool(QStringLiteral("CreditCardTestingMode")));

        // Another reader of the file, while the store is still open, sees both values.
        const QString file = SpUtil::fileName();
        QVERIFY(file.startsWith(settings.path()));
        QSettings disk(file, QSettings::IniFormat);
        QCOMPARE(disk.value(QStringLiteral("localServerIP")).toString(), QStringLiteral("127.0.0.9"));
        QCOMPARE(disk.value(QStringLiteral("CreditCardTestingMode")).toString(), QStringLiteral("true"));

        // And they survive a restart.
        SpUtil::close();
        SpUtil::openNow();
        QCOMPARE(SpUtil::getString(QStringLiteral("localServerIP")), QStringLiteral("127.0.0.9"));
        QVERIFY(SpUtil::getBool(QStringLiteral("CreditCardTestingMode")));
    }

    // The soon writes (the open-order mark's) are read at once and put on disk by the store's own
    // thread, with no other write or closing to carry them; a closing waits for them.
    void soonWritesAreReadAtOnceAndReachTheDisk()
    {
        TestSettings settings;
        const QString key = QStringLiteral("openOrders");
        const auto onDisk = storeFileReader();

        SpUtil::putStringSoon(key, QStringLiteral("A-1"));
        QCOMPARE(SpUtil::getString(key), QStringLiteral("A-1"));
        QVERIFY2(waitUntil([&] { return onDisk().contains("A-1"); }), onDisk().constData());
        SpUtil::removeSoon(key);
        QVERIFY(!SpUtil::contains(key));
        QVERIFY2(waitUntil([&] { return !onDisk().contains("A-1"); }), onDisk().constData());

        SpUtil::putStringSoon(key, QStringLiteral("B-2"));
        SpUtil::close();
        QVERIFY2(onDisk().contains("B-2"), onDisk().constData());
        SpUtil::openNow();
        QCOMPARE(SpUtil::getString(key), QStringLiteral("B-2"));
    }

    // The store holds the staff passcode's hash: nobody but its owner reads it, under the usual
    // umask, after every kind of write, and also when an older version left it readable.
    void onlyTheOwnerReadsTheStore_data()
    {
        QTest::addColumn<bool>("olderFile"); // a file of mode 0644 in a folder of mode 0755 first
        QTest::newRow("a new store") << false;
        QTest::newRow("a store left readable") << true;
    }
    void onlyTheOwnerReadsTheStore()
    {
        QFETCH(bool, olderFile);
        const mode_t previousMask = ::umask(022);
        const auto restoreMask = qScopeGuard([previousMask] { ::umask(previousMask); });
        TestSettings settings;
        const QString file = SpUtil::fileName();
        const QString folder = QFileInfo(file).absolutePath();
        constexpr QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner;
        constexpr QFile::Permissions folderOwnerOnly = ownerOnly | QFile::ExeOwner;
        if (olderFile) {
            SpUtil::close();
            QFile old(file);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("[General]\nstaffPasscode=pbkdf2-sha256$100000$c2FsdA==$a2V5\n");
            old.close();
            const QFile::Permissions everybodyReads =
                QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
            QVERIFY(QFile::setPermissions(file, everybodyReads));
            QVERIFY(QFile::setPermissions(folder, folderOwnerOnly | QFile::ReadGroup | QFile::ExeGroup
                                                      | QFile::ReadOther | QFile::ExeOther));
            SpUtil::openNow();
        }
        QCOMPARE(QFile::permissions(file) & ~QFile::Permissions(QFile::ReadUser | QFile::WriteUser), ownerOnly);
        QCOMPARE(QFile::permissions(folder) & ~QFile::Permissions(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
                 folderOwnerOnly);
        QVERIFY(SpUtil::putString(QStringLiteral("localServerIP"), QStringLiteral("127.0.0.9")));
        QCOMPARE(QFile::permissions(file) & ~QFile::Permissions(QFile::ReadUser | QFile::WriteUser), ownerOnly);
        QVERIFY(SpUtil::remove(QStringLiteral("localServerIP")));
        QCOMPARE(QFile::permissions(file) & ~QFile::Permissions(QFile::ReadUser | QFile::WriteUser), ownerOnly);
        SpUtil::putStringSoon(QStringLiteral("openOrders"), QStringLiteral("A-1"));
        SpUtil::close();
        QCOMPARE(QFile::permissions(file) & ~QFile::Permissions(QFile::ReadUser | QFile::WriteUser), ownerOnly);
        if (olderFile) {
            QSettings disk(file, QSettings::IniFormat);
            QVERIFY(disk.value(QStringLiteral("staffPasscode")).toString().startsWith("pbkdf2-sha256$"));
        }
        SpUtil::openNow();
    }

    void textsKeepWhatTheyHold_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("empty") << "";
        QTest::newRow("blanks") << "   ";
        QTest::newRow("commas") << "a, b, c";
        QTest::newRow("ini syntax") << "[x]\nk=v; #c";
        QTest::newRow("json") << R"({"id":"1","name":"Main St"})";
        QTest::newRow("chinese") << "總店";
        QTest::newRow("looks like a variant") << "@Variant(abc)";
    }

    void textsKeepWhatTheyHold()
    {
        QFETCH(QString, value);
        TestSettings settings;
        QVERIFY(SpUtil::putString(QStringLiteral("k"), value));
        SpUtil::close();
        SpUtil::openNow();
        QCOMPARE(SpUtil::getString(QStringLiteral("k"), QStringLiteral("absent")), value);
    }

    void objects()
    {
        TestSettings settings;
        QVERIFY(SpUtil::getObjectAwait(QStringLiteral("branch")).empty());

        const auto child = enginetest::Child::fromJson(rec::parse(R"({"name":"Main","quantity":2})"));
        QVERIFY(SpUtil::putObject(QStringLiteral("branch"), &child));
        QCOMPARE(SpUtil::getString(QStringLiteral("branch")), QStringLiteral(R"({"name":"Main","qty":2,"note":null})"));
        QCOMPARE(*SpUtil::getObj<enginetest::Child>(QStringLiteral("branch")).name, QStringLiteral("Main"));

        // An absent record is stored as "", which reads as a record with every field absent.
        QVERIFY(SpUtil::putObject<enginetest::Child>(QStringLiteral("branch"), nullptr));
        QCOMPARE(SpUtil::getString(QStringLiteral("branch"), QStringLiteral("absent")), QString(""));
        const auto empty = SpUtil::getObj<enginetest::Child>(QStringLiteral("branch"));
        QVERIFY(!empty.name && !empty.qty);

        // A stored object that no longer reads as the record gives the all-absent record and the
        // reader's error; text that is not an object reads as an empty object.
        SpUtil::putString(QStringLiteral("branch"), QStringLiteral(R"({"name":5})"));
        QString error;
        const auto broken = SpUtil::getObj<enginetest::Child>(QStringLiteral("branch"), &error);
        QVERIFY(!broken.name);
        QCOMPARE(error, QStringLiteral("name: expected text, got number"));
        SpUtil::putString(QStringLiteral("branch"), QStringLiteral("[1,2]"));
        QVERIFY(SpUtil::getObjectAwait(QStringLiteral("branch")).empty());
        SpUtil::putString(QStringLiteral("branch"), QStringLiteral("{not json"));
        QVERIFY(SpUtil::getObjectAwait(QStringLiteral("branch")).empty());
    }

    void globalHelperAccessors()
    {
        TestSettings settings;
        QCOMPARE(GlobalHelper::posId(), QString());
        GlobalHelper::setPosId(QStringLiteral("KIOSK-1"));
        GlobalHelper::setTerminalName(QStringLiteral("K1"));
        GlobalHelper::setVersionNumber(QStringLiteral("1.2.0"));
        GlobalHelper::setCompanyId(QStringLiteral("c1"));
        GlobalHelper::setBranchId(QStringLiteral("b1"));
        QCOMPARE(SpUtil::getString(QStringLiteral("deviceId")), QStringLiteral("KIOSK-1"));
        QCOMPARE(GlobalHelper::terminalName(), QStringLiteral("K1"));
        QCOMPARE(GlobalHelper::versionNumber(), QStringLiteral("1.2.0"));
        QCOMPARE(GlobalHelper::companyId(), QStringLiteral("c1"));
        QCOMPARE(GlobalHelper::branchId(), QStringLiteral("b1"));
    }

    void branchIsNeverAbsent()
    {
        TestSettings settings;
        QCOMPARE(GlobalHelper::branch(), localApi::Branch::fromJson(rec::Json::object()));

        const auto branch = localApi::Branch::fromJson(rec::parse(R"({"id":"b1","name":"Main St","companyID":"c1"})"));
        GlobalHelper::setBranch(&branch);
        QCOMPARE(GlobalHelper::branch(), branch);

        GlobalHelper::setBranch(nullptr);
        QCOMPARE(SpUtil::getString(QStringLiteral("branch"), QStringLiteral("absent")), QString(""));
        QVERIFY(!GlobalHelper::branch().id);

        SpUtil::putString(QStringLiteral("branch"), QStringLiteral(R"({"id":7})"));
        QString error;
        QVERIFY(!GlobalHelper::branch(&error).id);
        QCOMPARE(error, QStringLiteral("id: expected text, got number"));
    }

    // Every load of the store's data names the branch again, while the next guest's menu loads: the
    // file is written only when the branch changed (anew, under another inode), and then by the
    // store's own thread, not the caller's.
    void theBranchIsWrittenOnlyWhenItChanged()
    {
        TestSettings settings;
        const auto inode = [] {
            struct stat st {};
            return ::stat(QFile::encodeName(SpUtil::fileName()).constData(), &st) == 0 ? st.st_ino : ino_t(0);
        };
        // The closing waits for the store's own thread.
        const auto inodeOnceWritten = [&inode] {
            SpUtil::close();
            SpUtil::openNow();
            return inode();
        };
        const auto branch = localApi::Branch::fromJson(rec::parse(R"({"id":"b1","name":"Main St","companyID":"c1"})"));
        GlobalHelper::setBranch(&branch);
        const ino_t written = inodeOnceWritten();
        QVERIFY(written != 0);
        QCOMPARE(GlobalHelper::branch(), branch);

        const auto same = localApi::Branch::fromJson(rec::parse(R"({"name":"Main St","id":"b1","companyID":"c1"})"));
        GlobalHelper::setBranch(&same);
        QCOMPARE(inodeOnceWritten(), written);

        const auto renamed = localApi::Branch::fromJson(rec::parse(R"({"id":"b1","name":"High St","companyID":"c1"})"));
        {
            SpUtil::WriterHold disk;
            GlobalHelper::setBranch(&renamed);
            QCOMPARE(GlobalHelper::branch(), renamed);
            QCOMPARE(inode(), written);
            QVERIFY(waitUntil([&] { return disk.writerHeld(); }));
        }
        const ino_t rewritten = inodeOnceWritten();
        QVERIFY(rewritten != written);
        QCOMPARE(GlobalHelper::branch(), renamed);
        GlobalHelper::setBranch(nullptr);
        const ino_t cleared = inodeOnceWritten();
        QVERIFY(cleared != rewritten);
        QVERIFY(!GlobalHelper::branch().id);
        GlobalHelper::setBranch(nullptr);
        QCOMPARE(inodeOnceWritten(), cleared);
    }

    // A test's slow disk: while a hold is up the store's own thread waits before each write, the
    // value read at once all the while; released, or gone, it lets the writer go on, and its end
    // returns only once the writer has left it (the next hold does not find it there).
    void aHeldWriterWritesOnceLetGo_data()
    {
        QTest::addColumn<bool>("released");
        QTest::newRow("released") << true;
        QTest::newRow("gone unreleased") << false;
    }
    void aHeldWriterWritesOnceLetGo()
    {
        QFETCH(bool, released);
        TestSettings settings;
        const QString key = QStringLiteral("openOrders");
        const auto onDisk = storeFileReader();
        {
            SpUtil::WriterHold disk;
            SpUtil::putStringSoon(key, QStringLiteral("A-1"));
            QVERIFY(waitUntil([&] { return disk.writerHeld(); }));
            QCOMPARE(SpUtil::getString(key), QStringLiteral("A-1"));
            QVERIFY2(!onDisk().contains("A-1"), onDisk().constData());
            if (released) {
                disk.release();
                QVERIFY2(waitUntil([&] { return onDisk().contains("A-1"); }), onDisk().constData());
                QVERIFY(!disk.writerHeld());
            }
        }
        {
            SpUtil::WriterHold next;
            QVERIFY(!next.writerHeld());
        }
        QVERIFY2(waitUntil([&] { return onDisk().contains("A-1"); }), onDisk().constData());
        SpUtil::putStringSoon(key, QStringLiteral("B-2"));
        QVERIFY2(waitUntil([&] { return onDisk().contains("B-2"); }), onDisk().constData());
    }

    void tipIsStoredAsShortestDecimalText_data()
    {
        QTest::addColumn<double>("tip");
        QTest::addColumn<QString>("stored");
        QTest::newRow("fraction") << 2.5 << "2.5";
        QTest::newRow("zero") << 0.0 << "0.0";
        QTest::newRow("whole") << 3.0 << "3.0";
        QTest::newRow("cents") << 3.23 << "3.23";
        QTest::newRow("binary sum") << 0.1 + 0.2 << "0.30000000000000004";
    }

    void tipIsStoredAsShortestDecimalText()
    {
        QFETCH(double, tip);
        QFETCH(QString, stored);
        TestSettings settings;
        GlobalHelper::setTip(tip);
        QCOMPARE(SpUtil::getString(QStringLiteral("tip")), stored);
        QCOMPARE(GlobalHelper::tip(), tip);
    }

    void baseAddresses()
    {
        TestSettings settings;
        // Nothing stored: no server, and the addresses have no host.
        QVERIFY(!BaseUrl::checkLocalServer());
        QCOMPARE(BaseUrl::localServer(), QStringLiteral("http://:5000"));
        QCOMPARE(BaseUrl::paymentServer(), QStringLiteral("http://:5001/"));

        SpUtil::putString(QStringLiteral("localServerIP"), QStringLiteral(" "));
        QVERIFY(BaseUrl::checkLocalServer()); // blanks count as an address

        SpUtil::putString(QStringLiteral("localServerIP"), QStringLiteral("192.0.2.10"));
        QCOMPARE(BaseUrl::localServer(), QStringLiteral("http://192.0.2.10:5000"));
        QCOMPARE(BaseUrl::paymentServer(), QStringLiteral("http://192.0.2.10:5001/"));
    }

    void vendorAddressesAreSettingsWithDefaults()
    {
        TestSettings settings;
        QCOMPARE(BaseUrl::getCloudUrl(), BaseUrl::defaultCloudApiServer);
        QVERIFY(BaseUrl::defaultCloudApiServer.startsWith(QLatin1String("https://")));
        QVERIFY(BaseUrl::qrPaymentServer().startsWith(QLatin1String("https://")));
        QVERIFY(BaseUrl::messageServer().startsWith(QLatin1String("https://")));
        QVERIFY(BaseUrl::onlineOrderServer().startsWith(QLatin1String("https://")));
        for (const QString &address : {BaseUrl::getCloudUrl(), BaseUrl::qrPaymentServer(), BaseUrl::messageServer(),
                                       BaseUrl::onlineOrderServer()})
            QVERIFY2(QUrl(address).host().endsWith(QLatin1String(".example")), qPrintable(address));

        // A stored address is used as it is, even without a closing "/".
        SpUtil::putString(QStringLiteral("cloudApiServer"), QStringLiteral("http://127.0.0.5:8080"));
        QCOMPARE(BaseUrl::getCloudUrl(), QStringLiteral("http://127.0.0.5:8080"));
        SpUtil::putString(QStringLiteral("qrPaymentServer"), QStringLiteral("http://127.0.0.5:8081/payment/citcon"));
        QCOMPARE(BaseUrl::qrPaymentServer(), QStringLiteral("http://127.0.0.5:8081/payment/citcon"));
    }

    // One kiosk per settings folder: while a kiosk holds the folder, another is refused at once and
    // told which folder and which process; once the holder goes, the folder is free again.
    void aHeldSettingsFolderRefusesTheNextKiosk()
    {
        TestSettings settings;
        const QString store = SpUtil::fileName();
        auto first = std::make_unique<SettingsFolderLock>(store);
        QVERIFY(first->take());
        QVERIFY(QFile::exists(SettingsFolderLock::lockFileName(store)));

        SettingsFolderLock second(store);
        QVERIFY(!second.take());
        QVERIFY2(second.refusal().contains(QFileInfo(store).absolutePath()), qPrintable(second.refusal()));
        QVERIFY2(second.refusal().contains(QString::number(QCoreApplication::applicationPid())), qPrintable(second.refusal()));
        // The store's own writes go on beside the lock (QSettings takes a lock file of its own for
        // each write, which must not be this one).
        QVERIFY(SpUtil::putString(QStringLiteral("branchId"), QStringLiteral("b1")));

        first.reset();
        QVERIFY(!QFile::exists(SettingsFolderLock::lockFileName(store)));
        QVERIFY(second.take());
    }

    // A kiosk that died while it made the lock (a power cut between the file's making and its
    // contents reaching the disk) leaves a file that names no kiosk: it does not stop the next one.
    void aLockThatNamesNoKioskIsTakenOver()
    {
        TestSettings settings;
        const QString store = SpUtil::fileName();
        QFile left(SettingsFolderLock::lockFileName(store));
        QVERIFY(left.open(QIODevice::WriteOnly));
        left.close();
        SettingsFolderLock lock(store);
        QVERIFY2(lock.take(), qPrintable(lock.refusal()));
        QCOMPARE(lock.refusal(), QString());
    }
};

QTEST_GUILESS_MAIN(TestSettingsStore)
#include "tst_settings.moc"
