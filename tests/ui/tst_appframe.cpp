// The application's root drawn offscreen: the login check's way to the next screen, the idle dialog
// and its "yes", toasts, dialogs over the screens, and the touch watcher.

#include "core/clock.h"
#include "kit/tapguard.h"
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

    // The fixtures' screen whose button counts its taps, as a route, and its count.
    static Navigator::Route countingScreen()
    {
        Navigator::Route route;
        route.source = QUrl::fromLocalFile(QStringLiteral(KIOSK_UI_FIXTURES_DIR "/TapCountPage.qml"));
        route.transition = Navigator::NoTransition;
        return route;
    }
    static QUrl sampleDialog() { return QUrl::fromLocalFile(QStringLiteral(KIOSK_UI_FIXTURES_DIR "/SampleDialog.qml")); }
    int taps() const
    {
        QQuickItem *page = m_ui->find(QStringLiteral("tapCountPage"));
        return page ? page->property("taps").toInt() : -1;
    }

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
        QVERIFY(m_ui->tapAt(QPoint(540, 960)));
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
        QVERIFY(m_ui->tapAt(QPoint(40, 40)));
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

    // ---- a route just come to the top takes no tap for a moment ---------------------------------

    // However the counting screen comes to the top, the two taps of a double tap that brought it
    // there land on its button and count nothing; a tap once the moment is over counts, and so does
    // every quick tap after it.
    void aRouteJustOnTopTakesNoTapForAMoment_data()
    {
        QTest::addColumn<QString>("arrival");
        QTest::newRow("pushed") << QStringLiteral("pushed");
        QTest::newRow("uncovered as a page above it leaves") << QStringLiteral("page left");
        QTest::newRow("uncovered as a dialog above it closes") << QStringLiteral("dialog closed");
    }
    void aRouteJustOnTopTakesNoTapForAMoment()
    {
        QFETCH(QString, arrival);
        Navigator &nav = m_shell->navigator();
        nav.pushNamed(QStringLiteral("/home"));
        QVERIFY(m_ui->loadRoot());
        nav.push(countingScreen());
        if (arrival != QLatin1String("pushed")) {
            QVERIFY(m_ui->waitOutTapGuards());
            if (arrival == QLatin1String("page left"))
                nav.pushNamed(QStringLiteral("/menu"));
            else
                DialogHelper::showOn(nav, sampleDialog(), {}, std::nullopt, true);
            m_ui->settle();
            QVERIFY(m_ui->waitOutTapGuards());
            nav.pop();
        }
        const std::optional<QPoint> button = m_ui->centreOf(QStringLiteral("countButton"));
        QVERIFY(button);

        m_ui->tapNowAt(*button);
        m_clock->advance(70ms);
        m_ui->tapNowAt(*button);
        QCOMPARE(taps(), 0);
        m_clock->advance(TapGuard::kMoment - 70ms);
        m_ui->tapNowAt(*button);
        QCOMPARE(taps(), 1);
        m_clock->advance(70ms);
        m_ui->tapNowAt(*button);
        QCOMPARE(taps(), 2);
    }

    // A screen changed in place (a wizard's next step, a list moved up under a removed line) takes
    // no tap for a moment, as a screen just come to the top does. A change of a screen beneath the
    // top one leaves the top one's taps alone.
    void aScreenChangedInPlaceTakesNoTapForAMoment_data()
    {
        QTest::addColumn<bool>("onTop");
        QTest::newRow("the screen on top") << true;
        QTest::newRow("a screen beneath it") << false;
    }
    void aScreenChangedInPlaceTakesNoTapForAMoment()
    {
        QFETCH(bool, onTop);
        Navigator &nav = m_shell->navigator();
        nav.pushNamed(QStringLiteral("/home"));
        QVERIFY(m_ui->loadRoot());
        const int counting = nav.push(countingScreen());
        const std::optional<QPoint> button = m_ui->centreOf(QStringLiteral("countButton"));
        QVERIFY(button);
        QVERIFY(m_ui->waitOutTapGuards());

        nav.changedInPlace(onTop ? counting : nav.routes().first().id);
        m_ui->tapNowAt(*button);
        QCOMPARE(taps(), onTop ? 0 : 1);
        m_clock->advance(TapGuard::kMoment);
        m_ui->tapNowAt(*button);
        QCOMPARE(taps(), onTop ? 1 : 2);
    }

    // The second tap of a double tap that the kiosk reads only once the moment has run out on its
    // clock (busy drawing what the first tap brought, as a fresh start's first frames are, or a
    // loaded machine's) is the screen's still: its finger came down 70 ms after the first tap. A
    // tap after the moment counts.
    void aDoubleTapReadLateActsOnce_data()
    {
        QTest::addColumn<bool>("pushed");
        QTest::newRow("a screen pushed") << true;
        QTest::newRow("a screen changed in place") << false;
    }
    void aDoubleTapReadLateActsOnce()
    {
        QFETCH(bool, pushed);
        Navigator &nav = m_shell->navigator();
        nav.pushNamed(QStringLiteral("/home"));
        QVERIFY(m_ui->loadRoot());
        int counting = pushed ? 0 : nav.push(countingScreen());
        // Where the counting screen has its button.
        const QPoint button(300, 300);

        // The first tap: on the screen before, or on the button of the screen it changes.
        QVERIFY(m_ui->tapAt(button));
        if (pushed)
            counting = nav.push(countingScreen());
        else
            nav.changedInPlace(counting);
        m_ui->settle();
        QVERIFY(m_ui->covers(QStringLiteral("countButton"), button));
        const int before = taps();
        m_clock->advance(TapGuard::kMoment + 100ms);

        m_ui->tapNowAt(button, 70ms);
        QCOMPARE(taps(), before);
        m_ui->tapNowAt(button);
        QCOMPARE(taps(), before + 1);
    }

    // A press in the moment is the guard's whole, though its release or its drag comes after the
    // moment: the button beneath counts nothing and the list beneath does not move. The same gesture
    // after the moment reaches them.
    void aPressInTheMomentIsTakenWhole_data()
    {
        QTest::addColumn<QString>("target");
        QTest::newRow("a tap held past the moment") << QStringLiteral("countButton");
        QTest::newRow("a drag from the moment on") << QStringLiteral("dragList");
    }
    void aPressInTheMomentIsTakenWhole()
    {
        QFETCH(QString, target);
        m_shell->navigator().pushNamed(QStringLiteral("/home"));
        QVERIFY(m_ui->loadRoot());
        m_shell->navigator().push(countingScreen());
        const std::optional<QPoint> from = m_ui->centreOf(target);
        QVERIFY(from);
        const auto gesture = [&] {
            QTest::mousePress(&m_ui->view(), Qt::LeftButton, {}, *from);
            m_clock->advance(TapGuard::kMoment);
            for (int step = 1; target == QLatin1String("dragList") && step <= 8; ++step)
                QTest::mouseMove(&m_ui->view(), *from - QPoint(0, 50 * step));
            QTest::mouseRelease(&m_ui->view(), Qt::LeftButton, {}, target == QLatin1String("dragList") ? *from - QPoint(0, 400) : *from);
            m_ui->settle();
        };
        QQuickItem *list = m_ui->find(QStringLiteral("dragList"));
        gesture();
        QCOMPARE(taps(), 0);
        QCOMPARE(list->property("contentY").toReal(), 0.0);
        gesture();
        if (target == QLatin1String("dragList"))
            QVERIFY(list->property("contentY").toReal() > 0);
        else
            QCOMPARE(taps(), 1);
    }

    // A press on the screen before a dialog shows over it is no press of the dialog's: its release
    // ends the tap on the button that took the press, as it did before there were guards.
    void aPressBegunBeforeADialogShowsEndsOnItsButton()
    {
        Navigator &nav = m_shell->navigator();
        nav.pushNamed(QStringLiteral("/home"));
        QVERIFY(m_ui->loadRoot());
        nav.push(countingScreen());
        QVERIFY(m_ui->waitOutTapGuards());
        const std::optional<QPoint> button = m_ui->centreOf(QStringLiteral("countButton"));
        QVERIFY(button);
        QTest::mousePress(&m_ui->view(), Qt::LeftButton, {}, *button);
        DialogHelper::showOn(nav, sampleDialog(), {}, std::nullopt, true);
        m_ui->settle();
        QVERIFY(m_ui->isShown(QStringLiteral("sampleBox")));
        QTest::mouseRelease(&m_ui->view(), Qt::LeftButton, {}, *button);
        m_ui->settle();
        QCOMPARE(taps(), 1);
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

    // A field that takes the focus for typing as its route comes (the customer-name dialog's) brings
    // the keyboard with its caret, after the push has put away the keyboard of the screen beneath.
    void aFieldFocusedAsItsRouteComesBringsTheKeyboard()
    {
        RecordingTouchKeyboard keyboard;
        Navigator &navigator = m_shell->navigator();
        navigator.pushNamed(QStringLiteral("/home"));
        QVERIFY(m_ui->loadRoot());
        keyboard.follow(&navigator);
        keyboard.show(); // a field of the screen beneath was being typed in
        keyboard.calls.clear();
        DialogHelper::showOn(navigator, QUrl(QStringLiteral("qrc:/qt/qml/Kiosk/dialogs/CustomerNameDialog.qml")));
        QVERIFY(m_ui->waitFor([&] { return keyboard.isVisible(); }));
        QCOMPARE(keyboard.calls, (QStringList{"hide", "show"}));
        QVERIFY(m_ui->find(QStringLiteral("nameField"))->hasActiveFocus());
    }

    // The keyboard's layout: the guest's language's where one is installed, else English.
    void theKeyboardsLayoutForTheGuest_data()
    {
        QTest::addColumn<QString>("guest");
        QTest::addColumn<QStringList>("installed");
        QTest::addColumn<QString>("layout");
        // What Debian's Qt Virtual Keyboard installs: no Chinese layout (its input methods are not
        // packaged).
        const QStringList debian{"ar_AR", "de_DE", "en_GB", "en_US", "fr_FR", "ko_KR", "th_TH", "vi_VN"};
        QTest::newRow("English") << "en_US" << debian << "en_US";
        QTest::newRow("Chinese, no layout installed") << "zh_CH" << debian << "en_US";
        QTest::newRow("Chinese, pinyin installed") << "zh_CH" << (debian + QStringList{"zh_CN", "zh_TW"}) << "zh_CN";
        QTest::newRow("Chinese, the traditional layout alone") << "zh_CH" << (debian + QStringList{"zh_TW"}) << "zh_TW";
        QTest::newRow("another region of the language") << "fr_CA" << debian << "fr_FR";
        QTest::newRow("nothing installed") << "zh_CH" << QStringList() << "en_US";
    }
    void theKeyboardsLayoutForTheGuest()
    {
        QFETCH(QString, guest);
        QFETCH(QStringList, installed);
        QFETCH(QString, layout);
        QCOMPARE(TouchKeyboard::layoutFor(guest, installed), layout);
    }

private:
    std::unique_ptr<ShellFixture> m_frame;
    ManualClock *m_clock = nullptr;
    AppShell *m_shell = nullptr;
    std::unique_ptr<QmlHarness> m_ui;
};

QTEST_MAIN(AppFrameTest)
#include "tst_appframe.moc"
