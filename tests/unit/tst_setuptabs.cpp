// The tabs of the "System Settings" dialog: what each reads and writes in the settings store, the
// probes of the payment and terminal tabs (on loopback subnets of the test's own), the terminal
// registration and the printer load against a POS server of the test's own.

#include "pages/lanprobe.h"
#include "pages/settingpaymentpagestate.h"
#include "pages/settingprinterpagestate.h"
#include "pages/settingterminalpagestate.h"
#include "services/settings/globalhelper.h"
#include "services/settings/settingskeys.h"
#include "services/settings/sputil.h"
#include "support/fakehttpserver.h"
#include "support/testsettings.h"
#include "support/testwait.h"
#include "ui/loadingview.h"

#include <QCoroTask>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

using Reply = FakeHttpServer::Reply;
Q_DECLARE_METATYPE(FakeHttpServer::Reply)

namespace {

// The payment tab's probe finds a "pax" terminal here; the terminal tab's a POS server.
const QString kTerminalSubnet = QStringLiteral("127.0.132");
const QString kServerSubnet = QStringLiteral("127.0.133");

void clearSettings()
{
    for (const auto key : {SettingsKeys::acceptCreditCardPayment, SettingsKeys::ccTerminalType, SettingsKeys::terminalIp,
                           SettingsKeys::terminalModel, SettingsKeys::localServerIP, SettingsKeys::printServerIp,
                           SettingsKeys::creditCardTestingMode, SettingsKeys::terminalName, SettingsKeys::deviceId,
                           SettingsKeys::printerId, SettingsKeys::printerName, SettingsKeys::androidPrinter,
                           SettingsKeys::branchId, SettingsKeys::companyId})
        SpUtil::remove(key);
}

QStringList values(const QList<Choice> &choices)
{
    QStringList list;
    for (const Choice &c : choices)
        list << c.value;
    return list;
}

QStringList labels(const QList<Choice> &choices)
{
    QStringList list;
    for (const Choice &c : choices)
        list << c.label;
    return list;
}

// Printers of the store: A is not for self order; B and C are; D has no id; E has no name.
const char *kPrinters = R"({"printers": [)"
                        R"({"id": "pA", "name": "Bar", "selfOrderPrinter": false},)"
                        R"({"id": "pB", "name": "Counter", "selfOrderPrinter": true},)"
                        R"({"id": "pC", "name": "Kitchen", "selfOrderPrinter": true},)"
                        R"({"name": "No id", "selfOrderPrinter": true},)"
                        R"({"id": "pE", "selfOrderPrinter": true}]})";

} // namespace

class SetupTabsTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSettings> m_settings;
    std::unique_ptr<QTcpServer> m_terminal;
    std::unique_ptr<QTcpServer> m_server;
    FakeHttpServer *m_pos = nullptr;
    QHostAddress m_posAddress;

    void usePos()
    {
        m_pos = new FakeHttpServer(this);
        m_posAddress = listenOnLoopback({{m_pos, 5000}}, 110);
        QVERIFY(!m_posAddress.isNull());
        m_pos->on("POST", "/api/Log/error", Reply::empty(200));
        SpUtil::putString(SettingsKeys::localServerIP, m_posAddress.toString());
        GlobalHelper::setBranchId(QStringLiteral("b1"));
        GlobalHelper::setCompanyId(QStringLiteral("c1"));
        GlobalHelper::setPosId(QStringLiteral("KIOSK-7"));
    }

    void loadPrinters(SettingPrinterPageState &tab)
    {
        QSignalSpy loaded(&tab, &SettingPrinterPageState::loaded);
        tab.start();
        QVERIFY(loaded.wait(kPatienceMs));
    }

private slots:
    void initTestCase()
    {
        m_terminal = std::make_unique<QTcpServer>();
        QVERIFY(m_terminal->listen(QHostAddress(kTerminalSubnet + QStringLiteral(".7")),
                                   SettingPaymentPageState::kPaxPort));
        m_server = std::make_unique<QTcpServer>();
        QVERIFY(m_server->listen(QHostAddress(kServerSubnet + QStringLiteral(".4")),
                                 SettingTerminalPageState::kServerPort));
    }
    void init()
    {
        m_settings = std::make_unique<TestSettings>();
        clearSettings();
        LoadingView::instance().reset();
        SettingPaymentPageState::model() = {};
        SettingPaymentPageState::acceptCardValue() = false;
        SettingTerminalPageState::setting() = {};
        SettingTerminalPageState::testingValue() = false;
        SettingPrinterPageState::resetProcessState();
        SettingPrinterPageState::resetPlatform();
        SettingPrinterPageState::setUsbDeviceSource({});
        LanProbe::setInterfaceAddressSource([] { return std::optional(kTerminalSubnet + QStringLiteral(".1")); });
    }
    void cleanup()
    {
        delete m_pos;
        m_pos = nullptr;
        m_settings.reset();
    }
    void cleanupTestCase()
    {
        LanProbe::setInterfaceAddressSource({});
    }

    // ---- payment tab -----------------------------------------------------------------------------

    void paymentTabOnAFreshKiosk()
    {
        SettingPaymentPageState tab;
        tab.start();
        QCOMPARE(tab.acceptCard(), false);
        // The value read is written back: an absent value becomes a stored false.
        QVERIFY(SpUtil::contains(SettingsKeys::acceptCreditCardPayment));
        QCOMPARE(SpUtil::getBool(SettingsKeys::acceptCreditCardPayment), false);
        QCOMPARE(tab.terminalType(), QString());
        QCOMPARE(tab.terminalModel(), QStringLiteral("s300"));
        QCOMPARE(tab.showModel(), false);
        QCOMPARE(values(tab.typeChoices()), (QStringList{"pax", "dejavoo"}));
        QCOMPARE(labels(tab.typeChoices()), (QStringList{"Pax", "Dejavoo"}));
        QCOMPARE(values(tab.modelChoices()), (QStringList{"sp30", "s300"}));
        QCOMPARE(labels(tab.modelChoices()), (QStringList{"SP30", "S300"}));
        // No type: the probe knocks on 8443.
        QCOMPARE(tab.probePort(), SettingPaymentPageState::kOtherPort);

        tab.setSwitch(true);
        QCOMPARE(SpUtil::getBool(SettingsKeys::acceptCreditCardPayment), true);
        QCOMPARE(tab.acceptCard(), true);
    }

    void paymentTabReadsWhatIsStored()
    {
        SpUtil::putBool(SettingsKeys::acceptCreditCardPayment, true);
        SpUtil::putString(SettingsKeys::ccTerminalType, QStringLiteral("pax"));
        SpUtil::putString(SettingsKeys::terminalModel, QStringLiteral("sp30"));
        SpUtil::putString(SettingsKeys::terminalIp, QStringLiteral("10.1.1.9"));
        // What an earlier opening left in the process-wide model does not count.
        SettingPaymentPageState::model().terminalAddress = QStringLiteral("stale");
        SettingPaymentPageState tab;
        tab.start();
        QCOMPARE(tab.acceptCard(), true);
        QCOMPARE(tab.terminalType(), QStringLiteral("pax"));
        QCOMPARE(tab.terminalModel(), QStringLiteral("sp30"));
        QCOMPARE(tab.terminalAddress(), QStringLiteral("10.1.1.9"));
        QVERIFY(tab.showModel());
        QCOMPARE(tab.probePort(), SettingPaymentPageState::kPaxPort);
    }

    void choosingATypeStoresItAndProbesItsPort_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("modelRow");
        QTest::addColumn<int>("port");
        QTest::newRow("pax") << "pax" << true << int(SettingPaymentPageState::kPaxPort);
        QTest::newRow("dejavoo") << "dejavoo" << false << int(SettingPaymentPageState::kOtherPort);
    }
    void choosingATypeStoresItAndProbesItsPort()
    {
        QFETCH(QString, type);
        QFETCH(bool, modelRow);
        QFETCH(int, port);
        SettingPaymentPageState tab;
        tab.start();
        const int firstRun = tab.probe().currentRun();
        tab.chooseType(type);
        QCOMPARE(SpUtil::getString(SettingsKeys::ccTerminalType), type);
        QCOMPARE(tab.terminalType(), type);
        QCOMPARE(tab.showModel(), modelRow);
        QCOMPARE(tab.terminalModel(), QStringLiteral("s300"));
        QCOMPARE(int(tab.probePort()), port);
        QVERIFY(tab.probe().currentRun() > firstRun);
        QVERIFY(tab.addressChoices().isEmpty());
    }

    void theProbeFindsThePaxTerminalAndAChoiceIsStoredAtOnce()
    {
        SpUtil::putString(SettingsKeys::ccTerminalType, QStringLiteral("pax"));
        SettingPaymentPageState tab;
        tab.start();
        const QString terminal = kTerminalSubnet + QStringLiteral(".7");
        QVERIFY(waitUntil([&] { return tab.probe().pending() == 0; }));
        QCOMPARE(values(tab.addressChoices()), QStringList{terminal});
        QCOMPARE(labels(tab.addressChoices()), QStringList{terminal});

        tab.chooseAddress(terminal);
        QCOMPARE(SpUtil::getString(SettingsKeys::terminalIp), terminal);
        QCOMPARE(tab.terminalAddress(), terminal);
        tab.chooseModel(QStringLiteral("sp30"));
        QCOMPARE(SpUtil::getString(SettingsKeys::terminalModel), QStringLiteral("sp30"));
    }

    void theOldProbesFindingsDoNotReachTheNewList()
    {
        // The terminal answers on the "pax" port; the new run knocks on 8443, where nobody does.
        SpUtil::putString(SettingsKeys::ccTerminalType, QStringLiteral("pax"));
        SettingPaymentPageState tab;
        tab.start();
        tab.chooseType(QStringLiteral("dejavoo"));
        QVERIFY(waitUntil([&] { return tab.probe().pending() == 0; }));
        for (int i = 0; i < 50; ++i)
            QCoreApplication::processEvents();
        QVERIFY(tab.addressChoices().isEmpty());
    }

    void disposingStoresTheAddressOnce_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("none stored: the empty text") << "";
        QTest::newRow("a stored address") << "10.0.0.31";
    }
    void disposingStoresTheAddressOnce()
    {
        QFETCH(QString, stored);
        if (!stored.isEmpty())
            SpUtil::putString(SettingsKeys::terminalIp, stored);
        {
            SettingPaymentPageState tab;
            tab.start();
            SpUtil::remove(SettingsKeys::terminalIp);
            tab.dispose();
            QCOMPARE(tab.probe().pending(), 0);
            QVERIFY(SpUtil::contains(SettingsKeys::terminalIp));
            QCOMPARE(SpUtil::getString(SettingsKeys::terminalIp), stored);
            SpUtil::remove(SettingsKeys::terminalIp);
        }
        // Once: the destructor does not store it again.
        QVERIFY(!SpUtil::contains(SettingsKeys::terminalIp));
    }

    void aTabThatNeverStartedStoresNothing()
    {
        {
            SettingPaymentPageState payment;
            SettingTerminalPageState terminal;
        }
        QVERIFY(!SpUtil::contains(SettingsKeys::terminalIp));
        QVERIFY(!SpUtil::contains(SettingsKeys::localServerIP));
    }

    // ---- terminal tab ----------------------------------------------------------------------------

    void terminalTabReadsAndWrites()
    {
        LanProbe::setInterfaceAddressSource([] { return std::optional(kServerSubnet + QStringLiteral(".1")); });
        SpUtil::putString(SettingsKeys::localServerIP, kServerSubnet + QStringLiteral(".4"));
        SpUtil::putString(SettingsKeys::printServerIp, QStringLiteral("10.0.0.2"));
        SpUtil::putBool(SettingsKeys::creditCardTestingMode, true);
        SettingTerminalPageState tab;
        tab.start();
        QCOMPARE(tab.localServer(), kServerSubnet + QStringLiteral(".4"));
        QCOMPARE(SettingTerminalPageState::setting().printServer, std::optional(QStringLiteral("10.0.0.2")));
        QCOMPARE(tab.testingMode(), true);
        QVERIFY(waitUntil([&] { return tab.probe().pending() == 0; }));
        QCOMPARE(values(tab.serverChoices()), QStringList{kServerSubnet + QStringLiteral(".4")});

        tab.setTestingMode(false);
        QCOMPARE(SpUtil::getBool(SettingsKeys::creditCardTestingMode), false);
        tab.setTestingMode(true);
        QCOMPARE(SpUtil::getBool(SettingsKeys::creditCardTestingMode), true);

        tab.chooseServer(QStringLiteral("10.9.8.7"));
        // At once: every later call to the POS server goes there.
        QCOMPARE(SpUtil::getString(SettingsKeys::localServerIP), QStringLiteral("10.9.8.7"));
        tab.dispose();
        QCOMPARE(SpUtil::getString(SettingsKeys::localServerIP), QStringLiteral("10.9.8.7"));
        QCOMPARE(SpUtil::getString(SettingsKeys::printServerIp), QStringLiteral("10.0.0.2"));
    }

    void terminalTabOnAFreshKioskCreatesBothAddresses()
    {
        SettingTerminalPageState tab;
        tab.start();
        QCOMPARE(tab.testingMode(), false);
        tab.dispose();
        QVERIFY(SpUtil::contains(SettingsKeys::localServerIP));
        QVERIFY(SpUtil::contains(SettingsKeys::printServerIp));
        QCOMPARE(SpUtil::getString(SettingsKeys::localServerIP), QString());
        QCOMPARE(SpUtil::getString(SettingsKeys::printServerIp), QString());
    }

    void registration_data()
    {
        QTest::addColumn<Reply>("reply");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<QString>("terminalName");
        QTest::newRow("a quoted name is kept with its quotes")
            << Reply::json(R"("Kiosk 2")") << true << "Set terminal successful" << R"("Kiosk 2")";
        QTest::newRow("refused") << Reply::text("Unknown computer", 400) << false << "Unknown computer" << "before";
        QTest::newRow("created is not 200") << Reply::json(R"("Kiosk 2")", 201) << false << R"("Kiosk 2")" << "before";
    }
    void registration()
    {
        QFETCH(Reply, reply);
        QFETCH(bool, answer);
        QFETCH(QString, toast);
        QFETCH(QString, terminalName);
        usePos();
        GlobalHelper::setTerminalName(QStringLiteral("before"));
        m_pos->on("GET", "/api/Data/terminal", reply);
        QCOMPARE(QCoro::waitFor(SettingTerminalPageState::registerTerminal()), answer);

        QCOMPARE(m_pos->requests().size(), 1);
        const FakeHttpServer::Request &r = m_pos->requests().first();
        QCOMPARE(r.target, QByteArray("/api/Data/terminal?computer_name=KIOSK-7"));
        QVERIFY(!r.header("pos_id"));
        QCOMPARE(GlobalHelper::terminalName(), terminalName);
        QVERIFY(!LoadingView::instance().loadingVisible());
        QCOMPARE(LoadingView::instance().toastText(), toast);
        QCOMPARE(LoadingView::instance().toastPosition(), LoadingView::Center);
    }

    void registrationWithoutAServer()
    {
        // No address stored: nothing can answer.
        GlobalHelper::setTerminalName(QStringLiteral("before"));
        QCOMPARE(QCoro::waitFor(SettingTerminalPageState::registerTerminal()), false);
        QVERIFY(LoadingView::instance().toastVisible());
        QVERIFY(!LoadingView::instance().toastText().isEmpty());
        QCOMPARE(GlobalHelper::terminalName(), QStringLiteral("before"));
    }

    // ---- printer tab -----------------------------------------------------------------------------

    void storePrintersWithNothingStored()
    {
        SettingPrinterPageState::setPlatform(SettingPrinterPageState::Platform::StorePrinters);
        usePos();
        m_pos->on("GET", "/api/Data", Reply::json(kPrinters));
        SettingPrinterPageState tab;
        loadPrinters(tab);
        // Only self-order printers with an id; one without a name shows its id.
        QCOMPARE(values(SettingPrinterPageState::items()), (QStringList{"pB", "pC", "pE"}));
        QCOMPARE(labels(SettingPrinterPageState::items()), (QStringList{"Counter", "Kitchen", "pE"}));
        QCOMPARE(tab.chosenValue(), QStringLiteral("pB"));
        QCOMPARE(SpUtil::getString(SettingsKeys::printerId), QStringLiteral("pB"));
        QCOMPARE(SpUtil::getString(SettingsKeys::printerName), QStringLiteral("Counter"));
        QCOMPARE(tab.printers()->size(), std::size_t(4));

        const FakeHttpServer::Request &r = m_pos->requests().first();
        QCOMPARE(r.target, QByteArray("/api/Data?company_id=c1&branch_id=b1"));
        QCOMPARE(r.header("pos_id"), std::optional(QByteArray("KIOSK-7")));
    }

    void storePrintersWithOneStored_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("one of the choices") << "pC";
        QTest::newRow("no longer among them") << "pGone";
    }
    void storePrintersWithOneStored()
    {
        QFETCH(QString, stored);
        SettingPrinterPageState::setPlatform(SettingPrinterPageState::Platform::StorePrinters);
        usePos();
        m_pos->on("GET", "/api/Data", Reply::json(kPrinters));
        SpUtil::putString(SettingsKeys::printerId, stored);
        SpUtil::putString(SettingsKeys::printerName, QStringLiteral("as it was"));
        SettingPrinterPageState tab;
        loadPrinters(tab);
        QCOMPARE(tab.chosenValue(), stored);
        QCOMPARE(SpUtil::getString(SettingsKeys::printerId), stored);
        QCOMPARE(SpUtil::getString(SettingsKeys::printerName), QStringLiteral("as it was"));
    }

    void choosingAStorePrinterStoresItsIdAndTheNameItShows()
    {
        SettingPrinterPageState::setPlatform(SettingPrinterPageState::Platform::StorePrinters);
        usePos();
        m_pos->on("GET", "/api/Data", Reply::json(kPrinters));
        {
            SettingPrinterPageState tab;
            loadPrinters(tab);
        }
        // A later opening shows the last choices before (and without) a new load.
        SpUtil::remove(SettingsKeys::localServerIP);
        SettingPrinterPageState tab;
        tab.start();
        QCOMPARE(values(SettingPrinterPageState::items()), (QStringList{"pB", "pC", "pE"}));
        QVERIFY(!tab.printers());
        tab.choose(QStringLiteral("pC"));
        QCOMPARE(SpUtil::getString(SettingsKeys::printerId), QStringLiteral("pC"));
        QCOMPARE(SpUtil::getString(SettingsKeys::printerName), QStringLiteral("Kitchen"));
        QCOMPARE(tab.chosenValue(), QStringLiteral("pC"));
        tab.choose(QStringLiteral("pE"));
        QCOMPARE(SpUtil::getString(SettingsKeys::printerName), QStringLiteral("pE"));
    }

    void printerLoadFailures_data()
    {
        QTest::addColumn<Reply>("reply");
        QTest::addColumn<QStringList>("toasts");
        const QString notFound = QStringLiteral("Self order printer not found");
        QTest::newRow("status 500") << Reply::text("database down", 500) << QStringList{"database down", notFound};
        QTest::newRow("no self-order printer")
            << Reply::json(R"({"printers": [{"id": "pA", "name": "Bar", "selfOrderPrinter": false}]})")
            << QStringList{notFound};
        QTest::newRow("no printers at all") << Reply::json(R"({"printers": null})") << QStringList{notFound};
        QTest::newRow("self-order printers without ids")
            << Reply::json(R"({"printers": [{"name": "Bar", "selfOrderPrinter": true}]})") << QStringList{notFound};
        QTest::newRow("unreadable data") << Reply::json(R"({"printers": {"id": 1}})") << QStringList{};
    }
    void printerLoadFailures()
    {
        QFETCH(Reply, reply);
        QFETCH(QStringList, toasts);
        SettingPrinterPageState::setPlatform(SettingPrinterPageState::Platform::StorePrinters);
        usePos();
        m_pos->on("GET", "/api/Data", reply);
        SettingPrinterPageState::items() = {{QStringLiteral("Earlier"), QStringLiteral("p0")}};
        SettingPrinterPageState::chosen() = QStringLiteral("p0");
        QStringList shown;
        QObject watching; // goes before what it writes to
        connect(&LoadingView::instance(), &LoadingView::changed, &watching, [&shown] {
            const LoadingView &overlay = LoadingView::instance();
            if (overlay.toastVisible() && (shown.isEmpty() || shown.last() != overlay.toastText()))
                shown << overlay.toastText();
        });
        SettingPrinterPageState tab;
        loadPrinters(tab);
        disconnect(&LoadingView::instance(), &LoadingView::changed, &watching, nullptr);
        QCOMPARE(shown, toasts);
        // An unreadable reply shows nothing; the server's log gets the reason.
        if (toasts.isEmpty())
            QVERIFY(m_pos->waitForRequests(2));
        // The last choices stay as they were, and nothing is stored.
        QCOMPARE(values(SettingPrinterPageState::items()), QStringList{"p0"});
        QCOMPARE(tab.chosenValue(), QStringLiteral("p0"));
        QVERIFY(!SpUtil::contains(SettingsKeys::printerId));
        QVERIFY(!SpUtil::contains(SettingsKeys::printerName));
    }

    void noServerNoLoad()
    {
        SettingPrinterPageState::setPlatform(SettingPrinterPageState::Platform::StorePrinters);
        SettingPrinterPageState tab;
        QSignalSpy loaded(&tab, &SettingPrinterPageState::loaded);
        tab.start();
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
        QCOMPARE(loaded.count(), 0);
        QVERIFY(SettingPrinterPageState::items().isEmpty());
    }

    void storePrintersOnTheDesktop()
    {
        // This build's own platform: the store's self-order printers, as on Windows, never the
        // machine's print queues; "printerName" names the queue that receipts go to.
#if !defined(Q_OS_ANDROID)
        QCOMPARE(SettingPrinterPageState::platform(), SettingPrinterPageState::Platform::StorePrinters);
#endif
        usePos();
        m_pos->on("GET", "/api/Data", Reply::json(kPrinters));
        SettingPrinterPageState tab;
        loadPrinters(tab);
        QCOMPARE(values(SettingPrinterPageState::items()), (QStringList{"pB", "pC", "pE"}));
        QCOMPARE(SpUtil::getString(SettingsKeys::printerId), QStringLiteral("pB"));
        QCOMPARE(SpUtil::getString(SettingsKeys::printerName), QStringLiteral("Counter"));
        // The second self-order printer can be chosen, and its name goes with its id.
        tab.choose(QStringLiteral("pC"));
        QCOMPARE(SpUtil::getString(SettingsKeys::printerId), QStringLiteral("pC"));
        QCOMPARE(SpUtil::getString(SettingsKeys::printerName), QStringLiteral("Kitchen"));
        QCOMPARE(tab.chosenValue(), QStringLiteral("pC"));
        // A later load keeps that choice.
        SettingPrinterPageState again;
        loadPrinters(again);
        QCOMPARE(again.chosenValue(), QStringLiteral("pC"));
        QCOMPARE(SpUtil::getString(SettingsKeys::printerName), QStringLiteral("Kitchen"));
    }

    void usbPrintersOnAndroid()
    {
        SettingPrinterPageState::setPlatform(SettingPrinterPageState::Platform::UsbPrinters);
        SettingPrinterPageState::setUsbDeviceSource([]() -> QCoro::Task<QList<QVariantMap>> {
            co_return QList<QVariantMap>{
                {{QStringLiteral("productName"), QStringLiteral("TM-T20")}, {QStringLiteral("vendorId"), 1208},
                 {QStringLiteral("productId"), 3624}}};
        });
        usePos();
        m_pos->on("GET", "/api/Data", Reply::json(kPrinters));
        const QString device = QStringLiteral(R"({"productId":3624,"productName":"TM-T20","vendorId":1208})");
        SpUtil::putString(SettingsKeys::androidPrinter, device);
        SettingPrinterPageState tab;
        loadPrinters(tab);
        QCOMPARE(labels(SettingPrinterPageState::items()), QStringList{"TM-T20"});
        QCOMPARE(values(SettingPrinterPageState::items()), QStringList{device});
        // The drop-down shows the USB printer; the store's printer is still stored for the receipt.
        QCOMPARE(tab.chosenValue(), device);
        QCOMPARE(SpUtil::getString(SettingsKeys::printerId), QStringLiteral("pB"));
        QCOMPARE(SpUtil::getString(SettingsKeys::printerName), QStringLiteral("Counter"));

        SpUtil::remove(SettingsKeys::androidPrinter);
        tab.choose(device);
        QCOMPARE(SpUtil::getString(SettingsKeys::androidPrinter), device);
        QCOMPARE(SpUtil::getString(SettingsKeys::printerId), QStringLiteral("pB"));
    }
};

QTEST_GUILESS_MAIN(SetupTabsTest)
#include "tst_setuptabs.moc"
