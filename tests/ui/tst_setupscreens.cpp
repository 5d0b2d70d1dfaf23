// The setup screens drawn offscreen and tapped by object name: the staff login, the branch
// choice, the "System Settings" dialog with its tabs, and the permission dialog.

#include "pages/loginpagestate.h"
#include "pages/settingpaymentpagestate.h"
#include "pages/settingsstate.h"
#include "route/navigator.h"
#include "services/settings/globalhelper.h"
#include "services/settings/settingskeys.h"
#include "services/settings/sputil.h"
#include "support/fakehttpserver.h"
#include "support/qmlharness.h"
#include "support/recordingtouchkeyboard.h"
#include "support/shellfixture.h"
#include "ui/appshell.h"
#include "ui/dialoghelper.h"
#include "ui/loadingview.h"
#include "ui/translator.h"

#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

using Reply = FakeHttpServer::Reply;

using uitest::textOf;

namespace {

// Works the staff's setup screens with taps and key presses and checks what they show, what they
// store in the settings and what they send to the account server. For each test init clears the
// stored settings, starts a fake server and stores its address, then creates the harness. Server
// replies are queued before the tap that asks for them, and results that come later are waited
// for. Login and branch tests mostly load one page by itself; the dialog tests load the root and
// open dialogs on the shell's navigator.
QUrl page(const char *path)
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Kiosk/%1").arg(QLatin1String(path)));
}

// Ids and names count from 1 while the rows on screen count from 0: branches(3) makes b1 to b3,
// and branchRow_2 is b3. A count of 0 gives an empty list.
QVariantList branches(int count)
{
    QVariantList list;
    for (int i = 1; i <= count; ++i)
        list << QVariantMap{{QStringLiteral("id"), QStringLiteral("b%1").arg(i)},
                            {QStringLiteral("name"), QStringLiteral("Branch %1").arg(i)}};
    return list;
}

// The keys go to the window, which passes them to the focused item, so a field has to be tapped
// first. toLatin1 gives 0 for a character outside Latin-1; keep the text to plain ASCII.
void typeText(QWindow &window, const QString &text)
{
    for (const QChar c : text)
        QTest::keyClick(&window, c.toLatin1());
}

} // namespace

class SetupScreensTest : public QObject
{
    Q_OBJECT

private:
    // Owns the shell that m_shell points into. It is built before the harness and released after
    // it.
    std::unique_ptr<SystemClockShellFixture> m_frame;
    // Borrowed from m_frame, and valid from init to cleanup.
    AppShell *m_shell = nullptr;
    std::unique_ptr<QmlHarness> m_ui;
    // Deleted in cleanup although it has a parent: the parent lives for the whole run, and each
    // test needs a server with no requests or replies left from the last.
    FakeHttpServer *m_account = nullptr;

    // Opens the settings dialog and returns its state, or null if no route carries it, so callers
    // verify the result. The counter is written through the pointer whenever the dialog's close
    // callback runs, so it has to outlive the dialog.
    SettingsState *openSettings(int *closes)
    {
        // The co_return makes the lambda a coroutine, as the callback's type asks. A QCoro task
        // starts at once, so the count has risen by the time the call returns.
        const int id = SettingsState::open([closes]() -> QCoro::Task<> {
            ++*closes;
            co_return;
        });
        // Opening yields only a route id. The state travels in that route's properties as a
        // QObject pointer, and the cast gives null for an object of another type.
        for (const Navigator::Route &r : m_shell->navigator().routes()) {
            if (r.id == id)
                return qobject_cast<SettingsState *>(r.properties.value(QStringLiteral("dialogState")).value<QObject *>());
        }
        return nullptr;
    }

private slots:
    void init()
    {
        m_frame = std::make_unique<SystemClockShellFixture>();
        m_shell = &m_frame->shell;
        // Stored values outlast a test, so the keys these tests depend on are removed first. The
        // menu test, for one, needs terminalIp to be absent at its start. A test that relies on a
        // further key being unset needs it added here.
        for (const auto key : {SettingsKeys::branchId, SettingsKeys::localServerIP, SettingsKeys::terminalIp,
                               SettingsKeys::acceptCreditCardPayment, SettingsKeys::ccTerminalType,
                               SettingsKeys::versionNumber, SettingsKeys::cloudApiServer})
            SpUtil::remove(key);
        LoadingView::instance().reset();
        Translator::instance().setLocale(QStringLiteral("en_US"));
        m_account = new FakeHttpServer(this);
        // The port is fixed but the loopback address is chosen by the call, so the URL below is
        // built from what it returns. A null address fails init, and QTest then skips the test
        // body.
        const QHostAddress address = listenOnLoopback({{m_account, 8080}}, 70);
        QVERIFY(!address.isNull());
        // Comes after the loop above, which removes this same key, and before a page is loaded
        // that could send a request.
        SpUtil::putString(SettingsKeys::cloudApiServer, QStringLiteral("http://%1:8080/").arg(address.toString()));
        m_ui = std::make_unique<QmlHarness>();
    }
    void cleanup()
    {
        QVERIFY2(m_ui->warnings().isEmpty(), qPrintable(m_ui->warnings().join(QLatin1Char('\n'))));
        // The screens go first, while the server and the shell they use still exist.
        m_ui.reset();
        // The exit action is static and outlives the test. The one set in exitFromTheMenu refers
        // to a local list, so it must not be left in place.
        SettingsState::setExitAction({});
        delete m_account;
        m_account = nullptr;
        m_shell = nullptr;
        m_frame.reset();
    }

    // ---- staff login -----------------------------------------------------------------------------

    void loginValidatesOnlyOnLogIn()
    {
        // Set before the page loads, since init removed the stored version number.
        GlobalHelper::setVersionNumber(QStringLiteral("1.2.3"));
        QVERIFY(m_ui->loadPage(page("pages/LoginPage.qml")));
        QCOMPARE(textOf(m_ui->find(QStringLiteral("versionLine"))), QStringLiteral("v1.2.3"));
        // Both fields are already empty here, yet no error shows before the first tap on the
        // button.
        QVERIFY(!m_ui->isShown(QStringLiteral("userNameError")));
        QVERIFY(m_ui->tap(QStringLiteral("logInButton")));
        QCOMPARE(textOf(m_ui->find(QStringLiteral("userNameError"))), QStringLiteral("UserName can not be null!"));
        QCOMPARE(textOf(m_ui->find(QStringLiteral("passwordError"))), QStringLiteral("Password can not be null!"));
        // The empty fields are caught on the kiosk, so the server has seen no request.
        QCOMPARE(m_account->requests().size(), 0);
    }

    void loginSendsWhatWasTypedAndTheFieldsOpenTheKeyboard()
    {
        RecordingTouchKeyboard keyboard;
        // A code other than 0 is a refusal; its message is expected in the toast further down.
        m_account->enqueue("POST", "/api/v1/login/self-order/pre",
                           Reply::json(R"({"code": 2, "message": "Unknown account"})"));
        QVERIFY(m_ui->loadPage(page("pages/LoginPage.qml")));
        QVERIFY(m_ui->tap(QStringLiteral("userNameFieldInput")));
        QCOMPARE(keyboard.calls, QStringList{QStringLiteral("show")});
        typeText(m_ui->view(), QStringLiteral("staff@example.com"));
        QVERIFY(m_ui->tap(QStringLiteral("passwordFieldInput")));
        typeText(m_ui->view(), QStringLiteral("pw"));
        // One call for each tapped field: the typed keys added none.
        QCOMPARE(keyboard.calls.size(), 2);
        // The password is hidden while typed.
        QCOMPARE(m_ui->find(QStringLiteral("passwordFieldInput"))->property("echoMode").toInt(), 2);

        QVERIFY(m_ui->tap(QStringLiteral("logInButton")));
        QVERIFY(m_account->waitForRequests(1));
        // The body is compared as text, so the key names and their order are part of what is
        // checked.
        QCOMPARE(m_account->requests().first().bodyText(),
                 QStringLiteral(R"({"UserName":"staff@example.com","Passcode":"pw"})"));
        // The reply comes in through the event loop, so the toast is waited for and not read
        // straight after the request.
        QVERIFY(m_ui->waitFor([&] { return LoadingView::instance().toastText() == QStringLiteral("Unknown account"); }));
        // A refusal by the server is not shown as a field error; that is kept for empty input.
        QVERIFY(!m_ui->isShown(QStringLiteral("userNameError")));
        // The form keeps its texts.
        QCOMPARE(textOf(m_ui->find(QStringLiteral("userNameFieldInput"))), QStringLiteral("staff@example.com"));
    }

    // The keyboard the first field brought up stays for the second from its first tap: the empty
    // password field, tapped where it lies, is the field being typed in. A tap beside both fields
    // still puts it away.
    void theSecondFieldKeepsTheKeyboardFromItsFirstTap()
    {
        RecordingTouchKeyboard keyboard;
        QQuickItem noPanel; // taps are watched as the application's panel has them watched
        keyboard.setPanel(&noPanel);
        QVERIFY(m_ui->loadPage(page("pages/LoginPage.qml")));
        QVERIFY(m_ui->tap(QStringLiteral("userNameFieldInput")));
        typeText(m_ui->view(), QStringLiteral("staff"));
        QVERIFY(m_ui->tap(QStringLiteral("passwordFieldInput")));
        // Lets pending events run before the calls are compared, so that a hide brought on by the
        // change of focus would show up between the two shows.
        m_ui->settle();
        QCOMPARE(keyboard.calls, (QStringList{"show", "show"}));
        QVERIFY(keyboard.isVisible());
        QVERIFY(m_ui->find(QStringLiteral("passwordFieldInput"))->hasActiveFocus());
        // A point near the top edge, away from both fields.
        QVERIFY(m_ui->tapAt(QPoint(540, 20)));
        QVERIFY(!keyboard.isVisible());
    }

    void aNewKioskLogsInAndReachesTheAttractScreen()
    {
        // The two replies are used in turn: the first gives the company, the token and the
        // branches, the second accepts the chosen branch.
        m_account->enqueue("POST", "/api/v1/login/self-order/pre",
                           Reply::json(R"({"code": 0, "data": {"companyID": "c1", "token": "t", "availableBranches": [{"id": "b1", "name": "Harbour Street"}]}})"));
        m_account->enqueue("POST", "/api/v1/login/self-order/post", Reply::json(R"({"code": 0})"));
        // init removed the branch id, so the shell starts as a kiosk not yet set up and the login
        // page is what appears.
        m_shell->start();
        QVERIFY(m_ui->loadRoot());
        QVERIFY(m_ui->waitFor([&] { return m_ui->isShown(QStringLiteral("logInButton")); }));
        QVERIFY(m_ui->tap(QStringLiteral("userNameFieldInput")));
        typeText(m_ui->view(), QStringLiteral("demo"));
        QVERIFY(m_ui->tap(QStringLiteral("passwordFieldInput")));
        typeText(m_ui->view(), QStringLiteral("1234"));
        QVERIFY(m_ui->tap(QStringLiteral("logInButton")));
        // The list is shown even for a single branch, and the login goes on only once its row is
        // tapped.
        QVERIFY(m_ui->waitFor([&] { return m_ui->isShown(QStringLiteral("branchRow_0")); }));
        // The name is read from the row's first child item, not from the row.
        QCOMPARE(textOf(m_ui->find(QStringLiteral("branchRow_0"))->findChild<QQuickItem *>()), QStringLiteral("Harbour Street"));
        QVERIFY(m_ui->tap(QStringLiteral("branchRow_0")));
        QVERIFY(m_ui->waitFor([&] { return m_ui->isShown(QStringLiteral("tapToOrder")); }));
        // b1 is the id of the tapped row and c1 the companyID of the first reply. Both are read
        // once the attract screen shows, when the second reply has been handled.
        QCOMPARE(GlobalHelper::branchId(), QStringLiteral("b1"));
        QCOMPARE(GlobalHelper::companyId(), QStringLiteral("c1"));
    }

    // ---- branch choice ---------------------------------------------------------------------------

    void theBranchListShowsFiveRowsAtMost_data()
    {
        // The expected heights come from 100 a row and five rows at most: two rows give 200, and
        // six give 500, not 600.
        QTest::addColumn<int>("count");
        QTest::addColumn<double>("listHeight");
        QTest::newRow("none: the header alone") << 0 << 0.0;
        QTest::newRow("two") << 2 << 200.0;
        QTest::newRow("six: five rows and scrolling") << 6 << 500.0;
    }
    void theBranchListShowsFiveRowsAtMost()
    {
        QFETCH(int, count);
        QFETCH(double, listHeight);
        QVERIFY(m_ui->loadPage(page("dialogs/Branch.qml"), {{"branches", branches(count)},
                                                             {"companyId", "c1"},
                                                             {"token", "t"}}));
        QCOMPARE(textOf(m_ui->find(QStringLiteral("branchHeader"))), QStringLiteral("Please select a branch"));
        QQuickItem *list = m_ui->item()->findChild<QQuickItem *>(QStringLiteral("branchList"));
        QVERIFY(list);
        QCOMPARE(list->height(), listHeight);
        // The list counts all its branches, those out of view included.
        QCOMPARE(list->property("count").toInt(), count);
        if (count > 5) {
            QVERIFY(list->property("contentHeight").toDouble() > listHeight);
            // Row 5 is the sixth. It may be reported as shown only while the list still stands at
            // its start, unscrolled.
            QVERIFY(!m_ui->isShown(QStringLiteral("branchRow_5")) || list->property("contentY").toDouble() == 0);
        }
    }

    void aRowTapConfirmsThatBranch()
    {
        m_account->enqueue("POST", "/api/v1/login/self-order/post", Reply::json(R"({"code": 4, "message": "Closed"})"));
        QVERIFY(m_ui->loadPage(page("dialogs/Branch.qml"), {{"branches", branches(3)},
                                                             {"companyId", "c9"},
                                                             {"token", "tok"}}));
        QVERIFY(m_ui->tap(QStringLiteral("branchRow_2")));
        QVERIFY(m_account->waitForRequests(1));
        // The company and token handed to the page travel as headers, with the id of the tapped
        // row. A header that was not sent would be an empty optional and fail the comparison.
        QCOMPARE(m_account->requests().first().header("branch_id"), std::optional(QByteArray("b3")));
        QCOMPARE(m_account->requests().first().header("company_id"), std::optional(QByteArray("c9")));
        QCOMPARE(m_account->requests().first().header("Authorization"), std::optional(QByteArray("Bearer tok")));
        QVERIFY(m_ui->waitFor([&] { return LoadingView::instance().toastText() == QStringLiteral("Closed"); }));
    }

    // ---- settings dialog -------------------------------------------------------------------------

    void theMenuMovesBetweenTabsAndEachTabLivesWhileShown()
    {
        QVERIFY(m_ui->loadRoot());
        int closes = 0;
        SettingsState *dialog = openSettings(&closes);
        QVERIFY(dialog);
        m_ui->settle();
        // The payment tab first.
        QVERIFY(m_ui->isShown(QStringLiteral("acceptCardSwitch")));
        // Proves that the address is not there yet, so its appearance after the change of tab is
        // the payment tab's doing.
        QVERIFY(!SpUtil::contains(SettingsKeys::terminalIp));

        QVERIFY(m_ui->tap(QStringLiteral("settingsMenu_Terminal")));
        QCOMPARE(dialog->selectedIndex(), 2);
        QVERIFY(m_ui->isShown(QStringLiteral("setTerminalButton")));
        QVERIFY(!m_ui->isShown(QStringLiteral("acceptCardSwitch")));
        // The payment tab left the view and stored its address.
        QVERIFY(m_ui->waitFor([&] { return SpUtil::contains(SettingsKeys::terminalIp); }));

        QVERIFY(m_ui->tap(QStringLiteral("settingsMenu_About")));
        // Nothing follows "Version " because init removed the version number.
        QCOMPARE(textOf(m_ui->find(QStringLiteral("aboutVersion"))), QStringLiteral("Version "));
        QVERIFY(m_ui->tap(QStringLiteral("settingsMenu_Printers")));
        QVERIFY(m_ui->isShown(QStringLiteral("printerChoice")));

        QVERIFY(m_ui->tap(QStringLiteral("settingsClose")));
        // The callback has run once, for the close button; moving between tabs did not call it.
        QCOMPARE(closes, 1);
        QVERIFY(!m_ui->isShown(QStringLiteral("settingsPanel")));
        // The shell was never started here, so the dialog was the only route and closing it leaves
        // none.
        QCOMPARE(m_shell->navigator().depth(), 0);
    }

    void exitFromTheMenu()
    {
        QList<int> codes;
        // Replaces the real exit with one that notes the code, so the test process goes on.
        SettingsState::setExitAction([&codes](int code) { codes << code; });
        QVERIFY(m_ui->loadRoot());
        int closes = 0;
        QVERIFY(openSettings(&closes));
        m_ui->settle();
        QVERIFY(m_ui->tap(QStringLiteral("settingsMenu_Exit")));
        QCOMPARE(codes, QList<int>{0});
        // Leaving the application is not closing the dialog: the close callback stays uncalled.
        QCOMPARE(closes, 0);
    }

    void thePaymentTabsRowsFollowTheSwitchAndTheType()
    {
        QVERIFY(m_ui->loadRoot());
        int closes = 0;
        QVERIFY(openSettings(&closes));
        m_ui->settle();
        // init removed the stored switch, so card payment starts off and its rows are hidden.
        QVERIFY(!m_ui->isShown(QStringLiteral("terminalTypeChoice")));
        QVERIFY(m_ui->tap(QStringLiteral("acceptCardSwitch")));
        // The switch stores its value on the tap itself; there is no separate save.
        QCOMPARE(SpUtil::getBool(SettingsKeys::acceptCreditCardPayment), true);
        QVERIFY(m_ui->isShown(QStringLiteral("terminalTypeChoice")));
        QVERIFY(m_ui->isShown(QStringLiteral("terminalAddressChoice")));
        // The model row depends on the type, and none is chosen yet.
        QVERIFY(!m_ui->isShown(QStringLiteral("terminalModelChoice")));
        QCOMPARE(textOf(m_ui->find(QStringLiteral("terminalTypeChoice"))), QString());
        // With no type stored, the choice stays blank and does not fall back to its first entry.
        QCOMPARE(m_ui->find(QStringLiteral("terminalTypeChoice"))->property("displayText").toString(), QString());

        // The drop-down: open it and pick "Pax".
        QVERIFY(m_ui->tap(QStringLiteral("terminalTypeChoice")));
        QVERIFY(m_ui->waitFor([&] { return m_ui->isShown(QStringLiteral("choice_0")); }));
        QVERIFY(m_ui->tap(QStringLiteral("choice_0")));
        // The stored value is the lower-case "pax", while the screen shows "Pax".
        QCOMPARE(SpUtil::getString(SettingsKeys::ccTerminalType), QStringLiteral("pax"));
        QVERIFY(m_ui->waitFor([&] { return m_ui->isShown(QStringLiteral("terminalModelChoice")); }));
        QCOMPARE(m_ui->find(QStringLiteral("terminalTypeChoice"))->property("displayText").toString(), QStringLiteral("Pax"));
        // A model is shown although none was picked: choosing the type is enough to bring up S300.
        QCOMPARE(m_ui->find(QStringLiteral("terminalModelChoice"))->property("displayText").toString(), QStringLiteral("S300"));
    }

    // Every row label of every tab ("Credit Card Terminal IP Address" the longest) is drawn whole
    // inside its row, in the screens' fonts.
    void everySetupLabelFitsItsRow()
    {
        // Stored before the root loads, so the payment tab opens with its type, address and model
        // rows all present and their labels are measured too.
        SpUtil::putBool(SettingsKeys::acceptCreditCardPayment, true);
        SpUtil::putString(SettingsKeys::ccTerminalType, QStringLiteral("pax"));
        QVERIFY(m_ui->loadRoot());
        int closes = 0;
        SettingsState *dialog = openSettings(&closes);
        QVERIFY(dialog);
        QStringList checked;
        // Tabs are selected through the state, not the menu, so their indexes 0 to 3 are all that
        // is needed.
        for (int tab = 0; tab < 4; ++tab) {
            dialog->select(tab);
            m_ui->settle();
            // Walks the whole item tree with a list of items still to visit; the order does not
            // matter.
            QList<QQuickItem *> pending{m_ui->view().rootObject()};
            while (!pending.isEmpty()) {
                QQuickItem *item = pending.takeLast();
                pending << item->childItems();
                QQuickItem *row = item->parentItem();
                // A label is a visible item whose text equals the "label" property of its parent.
                // That property is looked up first because reading a missing one gives an invalid
                // value, and two invalid values compare equal: items with neither text nor label
                // would then pass as labels.
                if (!row || !item->isVisible() || row->metaObject()->indexOfProperty("label") < 0
                    || item->property("text") != row->property("label"))
                    continue;
                const QString label = item->property("text").toString();
                // Uses the size of the drawn text, which can exceed its item. The position is
                // relative to the row, the item's parent.
                const QRectF drawn(item->x(), item->y(), item->property("contentWidth").toReal(),
                                   item->property("contentHeight").toReal());
                // Width is held to the label's own item, with half a pixel for rounding, and
                // height to the row. In a row 80 high, a label at y 20 with text 64 high ends at
                // 84 and fails.
                QVERIFY2(drawn.width() <= item->width() + 0.5 && drawn.top() >= 0 && drawn.bottom() <= row->height(),
                         qPrintable(QStringLiteral("%1: %2x%3 at %4,%5 in a row of %6x%7")
                                        .arg(label).arg(drawn.width()).arg(drawn.height()).arg(drawn.x())
                                        .arg(drawn.y()).arg(row->width()).arg(row->height())));
                checked << label;
            }
        }
        // Guards against a walk that matched nothing: the longest label has to be among those
        // measured.
        QVERIFY2(checked.contains(QStringLiteral("Credit Card Terminal IP Address")), qPrintable(checked.join(", ")));
    }

    void aStoredTypeOutsideTheChoicesShowsNone()
    {
        SpUtil::putBool(SettingsKeys::acceptCreditCardPayment, true);
        SpUtil::putString(SettingsKeys::ccTerminalType, QStringLiteral("verifone"));
        QVERIFY(m_ui->loadRoot());
        int closes = 0;
        QVERIFY(openSettings(&closes));
        m_ui->settle();
        // An index of -1 means no selection, so an unknown stored type is not shown as one of the
        // choices.
        QCOMPARE(m_ui->find(QStringLiteral("terminalTypeChoice"))->property("currentIndex").toInt(), -1);
        QCOMPARE(m_ui->find(QStringLiteral("terminalTypeChoice"))->property("displayText").toString(), QString());
    }

    // ---- permission dialog -----------------------------------------------------------------------

    void okClosesOnlyThePermissionDialog()
    {
        QVERIFY(m_ui->loadRoot());
        // Shown first, so that the permission dialog opens above it and there are two routes.
        const int passcode = DialogHelper::showOn(m_shell->navigator(), page("dialogs/PasscodeDialog.qml"));
        SettingsState::openPermission();
        m_ui->settle();
        QCOMPARE(textOf(m_ui->find(QStringLiteral("permissionTitle"))), QStringLiteral("You don\u2019t have permission"));
        QVERIFY(m_ui->tap(QStringLiteral("permissionOk")));
        QCOMPARE(m_shell->navigator().depth(), 1);
        // A depth of 1 does not tell which dialog is left; the id does.
        QCOMPARE(m_shell->navigator().top()->id, passcode);
        QVERIFY(m_ui->isShown(QStringLiteral("passcodeBox")));
    }
};

// Creates the application object and runs the slots. The moc output follows because the class is
// declared in this .cpp file.
QTEST_MAIN(SetupScreensTest)
#include "tst_setupscreens.moc"
