// The attract screen (start tap, pictures, language strip), the staff passcode and its dialog, the
// "System Settings" dialog and its about tab, and the order-type screen: the decisions of their
// state objects, without drawing.

#include "core/clock.h"
#include "pages/homepagestate.h"
#include "pages/orderstart.h"
#include "pages/settingaboutpagestate.h"
#include "pages/settingsstate.h"
#include "pages/staffpasscode.h"
#include "pages/startpagestate.h"
#include "route/navigator.h"
#include "route/routenames.h"
#include "route/screentable.h"
#include "services/settings/globalhelper.h"
#include "services/settings/settingskeys.h"
#include "services/settings/sputil.h"
#include "services/store/settingsprovider.h"
#include "support/fakehttpserver.h"
#include "support/shellfixture.h"
#include "support/testwait.h"
#include "ui/appshell.h"
#include "ui/loadingview.h"
#include "ui/translator.h"

#include <QCoroTask>
#include <QFile>
#include <QPointer>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

Q_DECLARE_METATYPE(QList<localApi::KioskADImage>)

namespace {

const QUrl kPasscodeDialog(QStringLiteral("qrc:/qt/qml/Kiosk/dialogs/PasscodeDialog.qml"));
const QUrl kSettingsDialog(QStringLiteral("qrc:/qt/qml/Kiosk/dialogs/Settings.qml"));
const QUrl kPermission(QStringLiteral("qrc:/qt/qml/Kiosk/dialogs/Permission.qml"));
const QUrl kLoginCheck(QStringLiteral("qrc:/qt/qml/Kiosk/pages/Home.qml"));
const QUrl kHomePage(QStringLiteral("qrc:/qt/qml/Kiosk/pages/HomePage.qml"));

localApi::KioskADImage picture(const QString &url, qint64 type)
{
    localApi::KioskADImage image;
    image.url = url;
    image.type = type;
    return image;
}

localApi::SelfOrderSetting setting(std::optional<bool> showStayToGo, std::optional<bool> enableRewards)
{
    localApi::SelfOrderSetting s;
    s.showStayToGo = showStayToGo;
    s.enableRewards = enableRewards;
    return s;
}

} // namespace

class AttractScreensTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ShellFixture> m_frame;
    ManualClock *m_clock = nullptr;
    AppShell *m_shell = nullptr;
    QStringList m_opened; // the orders opened, by type
    int m_reloads = 0;

    Navigator &nav() { return m_shell->navigator(); }

    int routeOf(const QUrl &source) const
    {
        for (const Navigator::Route &r : m_shell->navigator().routes()) {
            if (r.source == source)
                return r.id;
        }
        return 0;
    }

    SettingsState *settingsDialog() const
    {
        for (const Navigator::Route &r : m_shell->navigator().routes()) {
            if (r.source == kSettingsDialog)
                return qobject_cast<SettingsState *>(r.properties.value(QStringLiteral("dialogState")).value<QObject *>());
        }
        return nullptr;
    }

    // The passcode dialog as the gear opens it, with its state as the dialog's QML would make it.
    std::unique_ptr<PasscodeDialogState> openPasscode()
    {
        StartPageState start;
        QCoro::waitFor(start.openPasscodeDialog());
        auto state = std::make_unique<PasscodeDialogState>();
        state->setRouteId(routeOf(kPasscodeDialog));
        return state;
    }

    void type(PasscodeDialogState &passcode, const QString &digits)
    {
        for (const QChar c : digits)
            passcode.digit(QString(c));
    }

private slots:
    void init()
    {
        m_frame = std::make_unique<ShellFixture>();
        m_clock = &m_frame->clock;
        m_shell = &m_frame->shell;
        for (const auto key : {SettingsKeys::staffPasscode, SettingsKeys::versionNumber})
            SpUtil::remove(key);
        StaffPasscode::resetFailures();
        m_reloads = 0;
        m_shell->setStoreSettingsLoader([this]() -> QCoro::Task<> {
            ++m_reloads;
            co_return;
        });
        m_opened.clear();
        OrderStart::setOpener([this](const QString &type) { m_opened << type; });
        SettingsProvider::instance().reset();
        LoadingView::instance().reset();
        Translator::instance().setLocale(QStringLiteral("en_US"));
    }
    void cleanup()
    {
        OrderStart::setOpener({});
        SettingsState::setExitAction({});
        SettingsProvider::instance().reset();
        m_shell = nullptr;
        m_clock = nullptr;
        m_frame.reset();
    }

    // ---- attract screen --------------------------------------------------------------------------

    void startTap_data()
    {
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<QVariant>("showStayToGo");
        QTest::addColumn<QVariant>("enableRewards");
        QTest::addColumn<QString>("route");
        QTest::addColumn<QStringList>("opened");
        QTest::newRow("no settings loaded") << false << QVariant() << QVariant() << "" << QStringList{};
        QTest::newRow("stay or to go, no rewards") << true << QVariant(true) << QVariant(false) << "/home" << QStringList{};
        QTest::newRow("stay or to go, rewards") << true << QVariant(true) << QVariant(true) << "/home" << QStringList{};
        QTest::newRow("to go at once") << true << QVariant(false) << QVariant(false) << "/menu" << QStringList{"to go"};
        QTest::newRow("neither value: to go at once") << true << QVariant() << QVariant() << "/menu" << QStringList{"to go"};
        QTest::newRow("rewards first") << true << QVariant(false) << QVariant(true) << "/joinLoyalty" << QStringList{};
    }
    void startTap()
    {
        QFETCH(bool, loaded);
        QFETCH(QVariant, showStayToGo);
        QFETCH(QVariant, enableRewards);
        QFETCH(QString, route);
        QFETCH(QStringList, opened);
        if (loaded) {
            SettingsProvider::instance().selfOrderSetting =
                setting(showStayToGo.isValid() ? std::optional(showStayToGo.toBool()) : std::nullopt,
                        enableRewards.isValid() ? std::optional(enableRewards.toBool()) : std::nullopt);
        }
        m_shell->navigateTo(QStringLiteral("/"), true);
        StartPageState start;
        start.startClick();

        QCOMPARE(m_opened, opened);
        if (route.isEmpty()) {
            QCOMPARE(nav().depth(), 1);
            QCOMPARE(LoadingView::instance().toastText(),
                     Translator::instance().text(QString::fromLatin1(StartPageState::kNetworkMessageKey)));
            QCOMPARE(LoadingView::instance().toastPosition(), LoadingView::Center);
            return;
        }
        QVERIFY(!LoadingView::instance().toastVisible());
        QCOMPARE(nav().depth(), 2);
        QCOMPARE(m_shell->currentRoute(), route);
        if (route == QLatin1String("/joinLoyalty")) {
            // The loyalty screen opens the order itself, of the type "to go".
            QCOMPARE(nav().top()->source, Screens::pageUrl(RouteNames::joinLoyalty));
            QCOMPARE(nav().top()->properties.value(QStringLiteral("orderType")), QVariant(QStringLiteral("to go")));
        }
    }

    void theAttractArea_data()
    {
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<QList<localApi::KioskADImage>>("images");
        QTest::addColumn<QStringList>("pictures");
        QTest::addColumn<bool>("carousel");
        QTest::newRow("nothing loaded") << false << QList<localApi::KioskADImage>{} << QStringList{} << false;
        QTest::newRow("three pictures here, two for the bands")
            << true
            << QList<localApi::KioskADImage>{picture("a.png", 1), picture("top.png", 2), picture("b.png", 1),
                                             picture("bottom.png", 2), picture("c.png", 1)}
            << QStringList{"a.png", "b.png", "c.png"} << true;
        QTest::newRow("only band pictures: the logo")
            << true << QList<localApi::KioskADImage>{picture("top.png", 2)} << QStringList{} << false;
        QTest::newRow("one picture") << true << QList<localApi::KioskADImage>{picture("a.png", 1)}
                                     << QStringList{"a.png"} << true;
    }
    void theAttractArea()
    {
        QFETCH(bool, loaded);
        QFETCH(QList<localApi::KioskADImage>, images);
        QFETCH(QStringList, pictures);
        QFETCH(bool, carousel);
        if (loaded) {
            localApi::SelfOrderSetting s = setting(false, false);
            s.kioskADImagesList = std::vector<localApi::KioskADImage>(images.begin(), images.end());
            SettingsProvider::instance().selfOrderSetting = s;
        }
        StartPageState start;
        QCOMPARE(start.adPictures(), pictures);
        QCOMPARE(start.showCarousel(), carousel);
        QCOMPARE(start.logoUrl(), QString());
    }

    void theScreenReadsTheSettingsWhenBuiltAndOnTaps()
    {
        StartPageState start;
        QVERIFY(!start.showCarousel());
        localApi::SelfOrderSetting s = setting(false, false);
        s.kioskADImagesList = {picture("a.png", 1)};
        SettingsProvider::instance().selfOrderSetting = s;
        // Not by itself ...
        QVERIFY(!start.showCarousel());
        // ... but when staff tap the gear (or a guest a language).
        start.passCode();
        QVERIFY(start.showCarousel());
    }

    void theLanguageStrip()
    {
        {
            StartPageState start;
            QCOMPARE(start.languageIndex(), 0);
            start.chooseLanguage(1);
            QCOMPARE(start.languageIndex(), 1);
            QCOMPARE(Translator::instance().localeCode(), QStringLiteral("zh_CH"));
            start.chooseLanguage(7);
            QCOMPARE(start.languageIndex(), 1);
        }
        // A new attract screen highlights English again, whatever the app speaks.
        StartPageState again;
        QCOMPARE(again.languageIndex(), 0);
        QCOMPARE(Translator::instance().localeCode(), QStringLiteral("zh_CH"));
        again.chooseLanguage(0);
        QCOMPARE(Translator::instance().localeCode(), QStringLiteral("en_US"));
    }

    // ---- staff passcode --------------------------------------------------------------------------

    void theGearOpensThePasscodeDialogAfterTheFrame()
    {
        m_shell->navigateTo(QStringLiteral("/"), true);
        StartPageState start;
        start.passCode();
        QCOMPARE(nav().depth(), 1);
        settle();
        QCOMPARE(nav().depth(), 2);
        QCOMPARE(nav().top()->source, kPasscodeDialog);
        QCOMPARE(nav().top()->kind, Navigator::Dialog);
        QCOMPARE(nav().top()->transition, Navigator::DropIn);
        QCOMPARE(nav().top()->barrier.alpha(), 0x80);
        QCOMPARE(m_shell->currentRoute(), QString());
    }

    void typingTheCode()
    {
        PasscodeDialogState passcode;
        passcode.backspace();
        QCOMPARE(passcode.length(), 0);
        type(passcode, QStringLiteral("12345"));
        QCOMPARE(passcode.length(), 4);
        passcode.digit(QStringLiteral("x"));
        passcode.digit(QStringLiteral("12"));
        QCOMPARE(passcode.length(), 4);
        passcode.backspace();
        passcode.backspace();
        QCOMPARE(passcode.length(), 2);
    }

    void aWrongCodeOpensThePermissionDialog_data()
    {
        QTest::addColumn<QString>("code");
        QTest::newRow("empty") << "";
        QTest::newRow("wrong") << "1234";
        QTest::newRow("too short") << "472";
    }
    void aWrongCodeOpensThePermissionDialog()
    {
        QFETCH(QString, code);
        m_shell->navigateTo(QStringLiteral("/"), true);
        auto passcode = openPasscode();
        type(*passcode, code);
        passcode->enter();
        // Over the passcode dialog, which stays with the code.
        QCOMPARE(nav().depth(), 3);
        QCOMPARE(nav().top()->source, kPermission);
        QCOMPARE(nav().top()->barrier, QColor(Qt::black));
        QVERIFY(routeOf(kPasscodeDialog) != 0);
        QCOMPARE(passcode->length(), code.size());
        QVERIFY(!settingsDialog());
    }

    void theRightCodeOpensTheSettingsDialogWhoseCloseReloads()
    {
        m_shell->navigateTo(QStringLiteral("/"), true);
        auto passcode = openPasscode();
        type(*passcode, QStringLiteral("4726"));
        passcode->enter();
        QCOMPARE(routeOf(kPasscodeDialog), 0);
        SettingsState *dialog = settingsDialog();
        QVERIFY(dialog);
        QCOMPARE(nav().depth(), 2);
        QCOMPARE(nav().top()->barrier.alpha(), 0x80);
        QCOMPARE(dialog->selectedIndex(), 0);
        QCOMPARE(m_reloads, 0);

        QPointer<SettingsState> state(dialog);
        dialog->close();
        QCOMPARE(m_reloads, 1);
        QCOMPARE(nav().depth(), 1);
        // The dialog's state goes with its route.
        settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!state);
    }

    void theCloseButtonOfThePasscodeDialog()
    {
        m_shell->navigateTo(QStringLiteral("/"), true);
        auto passcode = openPasscode();
        passcode->close();
        QCOMPARE(nav().depth(), 1);
    }

    void theStaffPasscode()
    {
        // None stored: the standard code.
        QVERIFY(StaffPasscode::matches(QStringLiteral("4726")));
        QVERIFY(!StaffPasscode::matches(QString()));
        QVERIFY(!StaffPasscode::matches(QStringLiteral("4727")));

        QVERIFY(StaffPasscode::change(QStringLiteral("0815")));
        QVERIFY(StaffPasscode::matches(QStringLiteral("0815")));
        QVERIFY(!StaffPasscode::matches(QStringLiteral("4726")));
        const QString stored = SpUtil::getString(SettingsKeys::staffPasscode);
        QVERIFY(stored.startsWith(QLatin1String("pbkdf2-sha256$100000$")));
        QVERIFY(!stored.contains(QLatin1String("0815")));
        // Salted: the same code is stored differently each time.
        QVERIFY(StaffPasscode::change(QStringLiteral("0815")));
        QVERIFY(SpUtil::getString(SettingsKeys::staffPasscode) != stored);
        QVERIFY(StaffPasscode::matches(QStringLiteral("0815")));
        // Nor does the code reach the settings file in any form.
        QFile file(SpUtil::fileName());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(!file.readAll().contains("0815"));
    }

    void aKnownHash()
    {
        // PBKDF2-HMAC-SHA256 of "4726" with the salt "0123456789abcdef" and 100000 rounds.
        const QString stored = StaffPasscode::hash(QStringLiteral("4726"), "0123456789abcdef");
        QCOMPARE(stored, QStringLiteral("pbkdf2-sha256$100000$MDEyMzQ1Njc4OWFiY2RlZg==$"
                                        "A/V9voxZA2RwjIKJnwNgEbvPqK3NCgnxSEYz9PDCw0M="));
        SpUtil::putString(SettingsKeys::staffPasscode, stored);
        QVERIFY(StaffPasscode::matches(QStringLiteral("4726")));
    }

    void anUnreadableStoredPasscodeMatchesNothing_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("the code itself") << "4726";
        QTest::newRow("another scheme") << "md5$1$c2FsdA==$a2V5";
        QTest::newRow("no rounds") << "pbkdf2-sha256$0$MDEyMzQ1Njc4OWFiY2RlZg==$A/V9voxZA2RwjIKJnwNgEbvPqK3NCgnxSEYz9PDCw0M=";
        QTest::newRow("short key") << "pbkdf2-sha256$10$MDEy$a2V5";
    }
    void anUnreadableStoredPasscodeMatchesNothing()
    {
        QFETCH(QString, stored);
        SpUtil::putString(SettingsKeys::staffPasscode, stored);
        QVERIFY(!StaffPasscode::matches(QStringLiteral("4726")));
        QVERIFY(!StaffPasscode::matches(stored));
    }

    // Enter with a code at the open passcode dialog; a Permission dialog it opens is closed again.
    // Answers whether the settings dialog opened.
    bool tryCode(PasscodeDialogState &passcode, const QString &code)
    {
        while (passcode.length() > 0)
            passcode.backspace();
        type(passcode, code);
        passcode.enter();
        if (const int permission = routeOf(kPermission))
            nav().remove(permission);
        return settingsDialog() != nullptr;
    }

    void fiveWrongCodesLockThePasscodeForAMinute()
    {
        FakeHttpServer pos;
        const QHostAddress address = listenOnLoopback({{&pos, 5000}}, 150);
        QVERIFY(!address.isNull());
        SpUtil::putString(SettingsKeys::localServerIP, address.toString());
        pos.setHandler([](const FakeHttpServer::Request &) { return FakeHttpServer::Reply::empty(200); });
        QVERIFY(StaffPasscode::change(QStringLiteral("0815")));

        m_shell->navigateTo(QStringLiteral("/"), true);
        auto passcode = openPasscode();
        for (const QString code : {"1111", "2222", "3333", "4444"}) {
            QVERIFY(!tryCode(*passcode, code));
            QCOMPARE(passcode->lockoutSeconds(), 0);
        }
        // Closing and opening the dialog again does not start the count afresh.
        passcode->close();
        passcode = openPasscode();
        QVERIFY(!tryCode(*passcode, QStringLiteral("5555")));
        QCOMPARE(passcode->lockoutSeconds(), 60);
        QCOMPARE(passcode->length(), 0);

        // Each wrong code is logged, never the code itself. (Awaited before the clock moves on:
        // the log calls time out on the kiosk's clock.)
        // Only this kiosk's passcode lines count: another test process may still send a late log
        // line to a loopback address this test has taken over since.
        const auto passcodeLines = [&pos] {
            QStringList lines;
            for (const FakeHttpServer::Request &r : pos.requests()) {
                if (r.bodyText().contains(QLatin1String("staff passcode")))
                    lines << r.bodyText();
            }
            return lines;
        };
        QVERIFY(waitUntil([&] { return passcodeLines().size() >= 5; }));
        const QStringList lines = passcodeLines();
        for (const FakeHttpServer::Request &r : pos.requests()) {
            if (!r.bodyText().contains(QLatin1String("staff passcode")))
                continue;
            QCOMPARE(r.path(), QByteArray("/api/Log/error"));
            for (const char *code : {"1111", "2222", "3333", "4444", "5555"})
                QVERIFY2(!r.bodyText().contains(QLatin1String(code)), qPrintable(r.bodyText()));
        }
        QCOMPARE(lines.size(), 5);
        QVERIFY2(lines.filter(QStringLiteral("locked for 60 s")).size() == 1, qPrintable(lines.join('\n')));

        // While it runs even the right code is refused, without the Permission dialog, and the
        // keypad takes nothing.
        passcode->enter();
        type(*passcode, QStringLiteral("0815"));
        QCOMPARE(passcode->length(), 0);
        QVERIFY(!tryCode(*passcode, QStringLiteral("0815")));
        QCOMPARE(routeOf(kPermission), 0);
        QSignalSpy ticks(passcode.get(), &PasscodeDialogState::lockoutChanged);
        m_clock->advance(std::chrono::seconds(1));
        QCOMPARE(passcode->lockoutSeconds(), 59);
        QCOMPARE(ticks.count(), 1);
        m_clock->advance(std::chrono::seconds(58));
        QCOMPARE(passcode->lockoutSeconds(), 1);
        // A dialog opened during the lockout shows it too.
        {
            PasscodeDialogState another;
            QCOMPARE(another.lockoutSeconds(), 1);
        }
        QVERIFY(!tryCode(*passcode, QStringLiteral("0815")));
        m_clock->advance(std::chrono::seconds(1));
        QCOMPARE(passcode->lockoutSeconds(), 0);
        QVERIFY(tryCode(*passcode, QStringLiteral("0815")));

        // The tries refused during the lockout were not logged as wrong codes.
        QCOMPARE(passcodeLines().size(), 5);
    }

    // Guessing gets slower and slower: each further five wrong codes double the lockout, up to an
    // hour; a right code starts the count afresh.
    void furtherWrongCodesDoubleTheLockout()
    {
        using Check = StaffPasscode::Check;
        for (const int lockout : {60, 120, 240, 480, 960, 1920, 3600, 3600}) {
            for (int i = 0; i < StaffPasscode::kMaxFailures; ++i) {
                QCOMPARE(StaffPasscode::lockoutLeft(), std::chrono::milliseconds::zero());
                QCOMPARE(StaffPasscode::check(QStringLiteral("1111")), Check::Refused);
            }
            QCOMPARE(StaffPasscode::lockoutLeft(), std::chrono::milliseconds(std::chrono::seconds(lockout)));
            QCOMPARE(StaffPasscode::check(QStringLiteral("4726")), Check::LockedOut);
            m_clock->advance(std::chrono::seconds(lockout));
        }
        QCOMPARE(StaffPasscode::check(QStringLiteral("4726")), Check::Accepted);
        for (int i = 0; i < StaffPasscode::kMaxFailures; ++i)
            QCOMPARE(StaffPasscode::check(QStringLiteral("1111")), Check::Refused);
        QCOMPARE(StaffPasscode::lockoutLeft(), std::chrono::milliseconds(StaffPasscode::kLockout));
    }

    // Restarting the kiosk (its settings store opened afresh) neither forgets the wrong codes nor
    // ends a lockout.
    void theCountAndTheLockoutSurviveARestart()
    {
        using Check = StaffPasscode::Check;
        const auto restart = [] {
            SpUtil::close();
            SpUtil::openNow();
        };
        for (int i = 0; i < StaffPasscode::kMaxFailures - 1; ++i)
            QCOMPARE(StaffPasscode::check(QStringLiteral("1111")), Check::Refused);
        restart();
        QCOMPARE(StaffPasscode::check(QStringLiteral("1111")), Check::Refused);
        QCOMPARE(StaffPasscode::lockoutLeft(), std::chrono::milliseconds(StaffPasscode::kLockout));
        m_clock->advance(std::chrono::seconds(20));
        restart();
        QCOMPARE(StaffPasscode::lockoutLeft(), std::chrono::milliseconds(std::chrono::seconds(40)));
        QCOMPARE(StaffPasscode::check(QStringLiteral("4726")), Check::LockedOut);
        m_clock->advance(std::chrono::seconds(40));
        for (int i = 0; i < StaffPasscode::kMaxFailures - 1; ++i)
            QCOMPARE(StaffPasscode::check(QStringLiteral("1111")), Check::Refused);
        restart();
        QCOMPARE(StaffPasscode::check(QStringLiteral("1111")), Check::Refused);
        QCOMPARE(StaffPasscode::lockoutLeft(), std::chrono::milliseconds(std::chrono::seconds(120)));
    }

    void aRightCodeStartsTheCountAfresh()
    {
        m_shell->navigateTo(QStringLiteral("/"), true);
        auto passcode = openPasscode();
        for (int i = 0; i < StaffPasscode::kMaxFailures - 1; ++i)
            QVERIFY(!tryCode(*passcode, QStringLiteral("1234")));
        QVERIFY(tryCode(*passcode, QStringLiteral("4726")));
        settingsDialog()->close();
        passcode = openPasscode();
        for (int i = 0; i < StaffPasscode::kMaxFailures - 1; ++i)
            QVERIFY(!tryCode(*passcode, QStringLiteral("1234")));
        QCOMPARE(passcode->lockoutSeconds(), 0);
        // An Enter without a code tries nothing.
        while (passcode->length() > 0)
            passcode->backspace();
        passcode->enter();
        QCOMPARE(passcode->lockoutSeconds(), 0);
        QVERIFY(tryCode(*passcode, QStringLiteral("4726")));
    }

    // ---- about tab -------------------------------------------------------------------------------

    void theAboutTabsVersion_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("line");
        QTest::newRow("none stored") << "" << "Version ";
        QTest::newRow("stored") << "2.0.1" << "Version 2.0.1";
    }
    void theAboutTabsVersion()
    {
        QFETCH(QString, stored);
        QFETCH(QString, line);
        if (!stored.isEmpty())
            GlobalHelper::setVersionNumber(stored);
        SettingAboutPageState about;
        QCOMPARE(about.versionLine(), line);
    }

    void changingThePasscode_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("repeated");
        QTest::addColumn<QString>("error");
        QTest::newRow("the same four digits") << "9031" << "9031" << "";
        QTest::newRow("typed differently") << "9031" << "9013" << "The two passcodes are not the same.";
        QTest::newRow("three digits") << "903" << "903" << "The passcode must be four digits.";
        QTest::newRow("five digits") << "90312" << "90312" << "The passcode must be four digits.";
        QTest::newRow("letters") << "90a1" << "90a1" << "The passcode must be four digits.";
        QTest::newRow("empty") << "" << "" << "The passcode must be four digits.";
    }
    void changingThePasscode()
    {
        QFETCH(QString, code);
        QFETCH(QString, repeated);
        QFETCH(QString, error);
        SettingAboutPageState about;
        QCOMPARE(about.changePasscode(code, repeated), error.isEmpty());
        QCOMPARE(about.passcodeError(), error);
        QCOMPARE(StaffPasscode::matches(code), error.isEmpty());
        QCOMPARE(StaffPasscode::matches(QStringLiteral("4726")), !error.isEmpty());
        if (error.isEmpty())
            QCOMPARE(LoadingView::instance().toastText(), QStringLiteral("Passcode changed"));
        else
            QVERIFY(!LoadingView::instance().toastVisible());
    }

    // ---- settings dialog -------------------------------------------------------------------------

    void theMenu()
    {
        SettingsState dialog;
        QCOMPARE(dialog.menuTitles(), (QStringList{"Payment", "Printers", "Terminal", "About", "Exit"}));
        QCOMPARE(dialog.tabCount(), 4);
        QSignalSpy pages(&dialog, &SettingsState::pageRequested);
        QSignalSpy selected(&dialog, &SettingsState::selectedIndexChanged);
        // The page already shown: it moves there again, nothing else changes.
        dialog.select(0);
        QCOMPARE(pages.count(), 1);
        QCOMPARE(selected.count(), 0);
        dialog.select(2);
        QCOMPARE(dialog.selectedIndex(), 2);
        QCOMPARE(pages.last().first().toInt(), 2);
        QCOMPARE(selected.count(), 1);
    }

    void exitEndsTheProcessWithCodeZeroAndNothingElse()
    {
        QList<int> codes;
        SettingsState::setExitAction([&codes](int code) { codes << code; });
        int closes = 0;
        SettingsState dialog([&closes]() -> QCoro::Task<> {
            ++closes;
            co_return;
        });
        dialog.select(1);
        dialog.select(SettingsState::kExitIndex);
        QCOMPARE(codes, QList<int>{0});
        QCOMPARE(closes, 0);
        QCOMPARE(dialog.selectedIndex(), 1);
    }

    void exitWritesTheSettingsToDisk()
    {
        // The default action: the store goes to disk, then the event loop ends with 0.
        SpUtil::putString(SettingsKeys::terminalIp, QStringLiteral("10.0.0.5"));
        const QString file = SpUtil::fileName();
        SettingsState dialog;
        QTimer::singleShot(0, &dialog, [&dialog] { dialog.select(SettingsState::kExitIndex); });
        QCOMPARE(QCoreApplication::exec(), 0);
        QVERIFY(!SpUtil::isOpen());
        QSettings onDisk(file, QSettings::IniFormat);
        QCOMPARE(onDisk.value(QStringLiteral("TerminalIp")).toString(), QStringLiteral("10.0.0.5"));
        SpUtil::openNow();
    }

    void theCloseButtonRunsOnCloseThenClosesOnlyItsDialog()
    {
        m_shell->navigateTo(QStringLiteral("/"), true);
        QStringList order;
        const int id = SettingsState::open([&order, this]() -> QCoro::Task<> {
            order << QStringLiteral("onClose with %1 routes").arg(nav().depth());
            co_return;
        });
        SettingsState *dialog = settingsDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->routeId(), id);
        const int permission = SettingsState::openPermission();
        dialog->close();
        QCOMPARE(order, QStringList{QStringLiteral("onClose with 3 routes")});
        QVERIFY(!nav().contains(id));
        QVERIFY(nav().contains(permission));
    }

    // ---- order-type screen -----------------------------------------------------------------------

    void theOrderTypeTiles_data()
    {
        QTest::addColumn<QVariant>("enableRewards");
        QTest::addColumn<QString>("orderType");
        QTest::addColumn<QString>("route");
        QTest::addColumn<QStringList>("opened");
        QTest::newRow("stay, rewards") << QVariant(true) << "stay" << "/joinLoyalty" << QStringList{};
        QTest::newRow("to go, rewards") << QVariant(true) << "to go" << "/joinLoyalty" << QStringList{};
        QTest::newRow("to go, no rewards") << QVariant(false) << "to go" << "/menu" << QStringList{"to go"};
        QTest::newRow("stay, no rewards") << QVariant(false) << "stay" << "/menu" << QStringList{"stay"};
        QTest::newRow("stay, rewards not given") << QVariant() << "stay" << "/menu" << QStringList{"stay"};
    }
    void theOrderTypeTiles()
    {
        QFETCH(QVariant, enableRewards);
        QFETCH(QString, orderType);
        QFETCH(QString, route);
        QFETCH(QStringList, opened);
        SettingsProvider::instance().selfOrderSetting =
            setting(true, enableRewards.isValid() ? std::optional(enableRewards.toBool()) : std::nullopt);
        nav().pushNamed(QStringLiteral("/home"));
        // The menu goes up at once, whatever the order service answers later.
        QStringList atPush;
        QObject watching; // goes before what it writes to
        connect(m_shell, &AppShell::currentRouteChanged, &watching, [&] { atPush = m_opened; });
        HomePageState home;
        home.orderTypeClick(orderType);
        QCOMPARE(m_shell->currentRoute(), route);
        QCOMPARE(m_opened, opened);
        QCOMPARE(atPush, opened);
        QCOMPARE(nav().depth(), 2);
    }

    void theOrderTypeScreenFollowsTheSettingsHolder()
    {
        SettingsProvider::instance().selfOrderSetting = setting(true, false);
        HomePageState home;
        QVERIFY(!home.enableRewards());
        SettingsProvider::instance().selfOrderSetting = setting(true, true);
        QVERIFY(!home.enableRewards());
        emit SettingsProvider::instance().changed();
        QVERIFY(home.enableRewards());
    }

    void backReturnsToTheAttractScreenInTheGuestsLanguage()
    {
        Translator::instance().setLocale(QStringLiteral("zh_us"));
        nav().pushNamed(QStringLiteral("/"));
        nav().pushNamed(QStringLiteral("/home"));
        QCOMPARE(nav().top()->source, kHomePage);
        HomePageState home;
        home.backClick();
        QCOMPARE(nav().depth(), 1);
        QCOMPARE(m_shell->currentRoute(), QStringLiteral("/"));
        QCOMPARE(nav().top()->source, kLoginCheck);
        QCOMPARE(Translator::instance().localeCode(), QStringLiteral("zh_CH"));
    }
};

QTEST_GUILESS_MAIN(AttractScreensTest)
#include "tst_attractscreens.moc"
