// The application's root drawn offscreen: the login check's way to the next screen, the idle dialog
// and its "yes", toasts, dialogs over the screens, and the touch watcher.

#include "core/clock.h"
#include "route/navigator.h"
#include "services/settings/globalhelper.h"
#include "services/settings/settingskeys.h"
#include "support/qmlharness.h"
#include "support/recordingtouchkeyboard.h"
#include "support/shellfixture.h"
#include "ui/appshell.h"
#include "ui/dialoghelper.h"
#include "ui/loadingview.h"
#include "ui/translator.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

class AppFrameTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_frame = std::make_unique<ShellFixture>();
        m_clock = &m_frame->clock;
        m_shell = &m_frame->shell;
        for (const auto key : {SettingsKeys::branchId, SettingsKeys::localServerIP})
            SpUtil::remove(key);
        // Screens of their own for two names, so the frame is tested apart from the login check.
        const QUrl plain = QUrl::fromLocalFile(QStringLiteral(KIOSK_UI_FIXTURES_DIR "/PlainPage.qml"));
        m_shell->routeFactory().setScreen(QStringLiteral("/home"), {plain});
        m_shell->routeFactory().setScreen(QStringLiteral("/menu"), {plain});
        LoadingView::instance().reset();
        Translator::instance().setLocale(QStringLiteral("en_US"));
        m_ui = std::make_unique<QmlHarness>();
    }
    void cleanup()
    {
        QVERIFY2(m_ui->warnings().isEmpty(), qPrintable(m_ui->warnings().join(QLatin1Char('\n'))));
        m_ui.reset();
        m_shell = nullptr;
        m_clock = nullptr;
        m_frame.reset();
    }

    void theLoginCheckLeadsThroughTheRouteTable()
    {
        // With a branch stored the check goes to "/" of the second route table: the attract screen.
        GlobalHelper::setBranchId(QStringLiteral("b1"));
        m_shell->start();
        QVERIFY(m_ui->loadRoot());
        m_ui->settle();
        QVERIFY(m_ui->isShown(QStringLiteral("tapToOrder")));
        QVERIFY(!m_ui->isShown(QStringLiteral("loginCheckIndicator")));
        QCOMPARE(m_shell->navigator().depth(), 1);
        QCOMPARE(m_shell->currentRoute(), QStringLiteral("/"));
    }

    void aNewKioskShowsTheStaffLogin()
    {
        m_shell->start();
        QVERIFY(m_ui->loadRoot());
        m_ui->settle();
        QVERIFY(m_ui->isShown(QStringLiteral("logInButton")));
        QCOMPARE(m_shell->currentRoute(), QStringLiteral("/login"));
    }

    void theRouteTablesNotFoundBox()
    {
        GlobalHelper::setBranchId(QStringLiteral("b1"));
        QVERIFY(m_ui->loadRoot());
        QTest::ignoreMessage(QtInfoMsg, "ERROR====>ROUTE WAS NOT FONUND!!!");
        m_shell->navigateTo(QStringLiteral("/combo-option"), true);
        m_ui->settle();
        QVERIFY(m_ui->isShown(QStringLiteral("invalidUrl")));
    }

    void idleDialogAndItsYes()
    {
        Navigator &nav = m_shell->navigator();
        nav.pushNamed(QStringLiteral("/home"));
        QVERIFY(m_ui->loadRoot());

        // A touch anywhere in the root's window arms the timer and still reaches the screens.
        QTest::mouseClick(&m_ui->view(), Qt::LeftButton, {}, QPoint(540, 960));
        QVERIFY(m_shell->idleTimerActive());
        m_clock->advance(60s);
        m_ui->settle();
        QVERIFY2(m_ui->isShown(QStringLiteral("idleBox")), qPrintable(m_ui->warnings().join(QLatin1Char('\n'))));
        QCOMPARE(m_ui->find(QStringLiteral("idleBox"))->size(), QSizeF(500, 300));

        QVERIFY(m_ui->tap(QStringLiteral("idleYes")));
        QVERIFY(!m_shell->askingIfIdle());
        QVERIFY(!m_ui->isShown(QStringLiteral("idleBox")));
        m_clock->advance(10s);
        QCOMPARE(nav.depth(), 1);
        QCOMPARE(m_shell->currentRoute(), QStringLiteral("/home"));
    }

    void idleDialogSpeaksTheGuestsLanguage()
    {
        m_shell->navigator().pushNamed(QStringLiteral("/home"));
        QVERIFY(m_ui->loadRoot());
        Translator::instance().setLocale(QStringLiteral("zh_us"));
        m_shell->initializeTimer();
        m_clock->advance(60s);
        m_ui->settle();
        QCOMPARE(m_ui->find(QStringLiteral("idleQuestion"))->property("text").toString(), QStringLiteral("您还在吗？"));
        m_clock->advance(10s);
        m_ui->settle();
        QCOMPARE(Translator::instance().localeCode(), QStringLiteral("en_US"));
        QVERIFY(!m_ui->isShown(QStringLiteral("idleBox")));
    }

    void toastOverTheScreen()
    {
        m_shell->navigator().pushNamed(QStringLiteral("/home"));
        QVERIFY(m_ui->loadRoot());
        LoadingView::showMessage(QStringLiteral("Connection refused"));
        m_ui->settle();
        QQuickItem *toast = m_ui->find(QStringLiteral("toast"));
        QVERIFY(toast);
        QVERIFY(toast->y() < 1920 / 4); // at the top
        m_clock->advance(3s);
        m_ui->settle();
        QVERIFY(!m_ui->isShown(QStringLiteral("toast")));
    }

    void dialogsAreDrawnOverTheirScreenAndCloseThemselves()
    {
        Navigator &nav = m_shell->navigator();
        nav.pushNamed(QStringLiteral("/home"));
        QVERIFY(m_ui->loadRoot());
        const QUrl dialog = QUrl::fromLocalFile(QStringLiteral(KIOSK_UI_FIXTURES_DIR "/SampleDialog.qml"));
        const int id = DialogHelper::showOn(nav, dialog, {{QStringLiteral("message"), QStringLiteral("Hello")}},
                                            std::nullopt, true);
        m_ui->settle();
        QCOMPARE(m_ui->find(QStringLiteral("sampleMessage"))->property("text").toString(), QStringLiteral("Hello"));
        // The screen beneath is still drawn; the barrier takes the taps beside the dialog.
        QVERIFY(m_ui->isShown(QStringLiteral("plainPage")));
        QTest::mouseClick(&m_ui->view(), Qt::LeftButton, {}, QPoint(40, 40));
        m_ui->settle();
        QVERIFY(nav.contains(id));

        QSignalSpy popped(&nav, &Navigator::routePopped);
        QVERIFY(m_ui->tap(QStringLiteral("sampleOk")));
        QCOMPARE(popped.count(), 1);
        QCOMPARE(popped.first().at(1), QVariant(QStringLiteral("ok")));
        QVERIFY(!m_ui->isShown(QStringLiteral("sampleBox")));

        // A page pushed over a dialog hides it.
        DialogHelper::showOn(nav, dialog, {{QStringLiteral("message"), QStringLiteral("Again")}});
        nav.pushNamed(QStringLiteral("/menu"));
        m_ui->settle();
        QVERIFY(!m_ui->isShown(QStringLiteral("sampleBox")));
    }

    void theKeyboardPanelIsPartOfTheApplicationsRoot()
    {
        m_shell->setVirtualKeyboard(true);
        m_shell->navigator().pushNamed(QStringLiteral("/home"));
        QVERIFY(m_ui->loadRoot());
    }

    void screensReachTheTouchKeyboard()
    {
        RecordingTouchKeyboard keyboard;
        QQmlComponent component(m_ui->view().engine());
        component.setData("import QtQuick\nimport Kiosk\nQtObject { Component.onCompleted: { Keyboard.show(); "
                          "Keyboard.hide() } }",
                          QUrl());
        std::unique_ptr<QObject> object(component.create());
        QVERIFY2(object, qPrintable(component.errorString()));
        QCOMPARE(keyboard.calls, (QStringList{"show", "hide"}));
    }

    // A keyboard belongs to its page: a change of the top route (a dialog over the page, another
    // page, the page left) hides it; a route change beneath the top one does not.
    void theKeyboardHidesWhenTheTopRouteChanges()
    {
        RecordingTouchKeyboard keyboard;
        Navigator &navigator = m_shell->navigator();
        navigator.pushNamed(QStringLiteral("/login"));
        keyboard.follow(&navigator);
        const auto shownThen = [&](const std::function<void()> &change) {
            keyboard.show();
            keyboard.calls.clear();
            change();
            return keyboard.calls;
        };
        const QUrl dialog(QStringLiteral("qrc:/qt/qml/Kiosk/dialogs/PasscodeDialog.qml"));
        int dialogId = 0;
        QCOMPARE(shownThen([&] { dialogId = DialogHelper::showOn(navigator, dialog); }), QStringList{"hide"});
        QCOMPARE(shownThen([&] { navigator.remove(dialogId); }), QStringList{"hide"});
        QCOMPARE(shownThen([&] { navigator.pushNamed(QStringLiteral("/home")); }), QStringList{"hide"});
        QCOMPARE(shownThen([&] { navigator.pushNamedAndRemoveAll(QStringLiteral("/")); }), QStringList{"hide"});
        // Beneath the top route nothing changes for the field on it.
        navigator.pushNamed(QStringLiteral("/home"));
        const int beneath = navigator.routes().first().id;
        QCOMPARE(shownThen([&] { navigator.remove(beneath); }), QStringList{});
        // A keyboard already hidden is left alone.
        keyboard.hide();
        keyboard.calls.clear();
        navigator.pushNamed(QStringLiteral("/menu"));
        QCOMPARE(keyboard.calls, QStringList{});
    }

private:
    std::unique_ptr<ShellFixture> m_frame;
    ManualClock *m_clock = nullptr;
    AppShell *m_shell = nullptr;
    std::unique_ptr<QmlHarness> m_ui;
};

QTEST_MAIN(AppFrameTest)
#include "tst_appframe.moc"
