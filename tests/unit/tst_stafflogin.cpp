// The staff login: the device identity, login step 1 and its failures, and the branch choice
// (login step 2), against an account service of the test's own on loopback.

#include "core/clock.h"
#include "pages/branchstate.h"
#include "pages/deviceidentity.h"
#include "pages/loginpagestate.h"
#include "route/navigator.h"
#include "services/settings/globalhelper.h"
#include "services/settings/settingskeys.h"
#include "services/settings/sputil.h"
#include "support/fakehttpserver.h"
#include "support/shellfixture.h"
#include "ui/appshell.h"
#include "ui/dialoghelper.h"
#include "ui/loadingview.h"

#include <QCoroTask>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTest>

using Reply = FakeHttpServer::Reply;
Q_DECLARE_METATYPE(FakeHttpServer::Reply)

using namespace Qt::Literals::StringLiterals;

namespace {

const QUrl kStartPage(QStringLiteral("qrc:/qt/qml/Kiosk/pages/StartPage.qml"));

void clearSettings()
{
    for (const auto key : {SettingsKeys::branchId, SettingsKeys::companyId, SettingsKeys::deviceId,
                           SettingsKeys::versionNumber, SettingsKeys::cloudApiServer, SettingsKeys::localServerIP})
        SpUtil::remove(key);
}

QVariantMap branch(const QVariant &id, const QVariant &name)
{
    return {{QStringLiteral("id"), id}, {QStringLiteral("name"), name}};
}

} // namespace

class StaffLoginTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<SystemClockShellFixture> m_frame;
    AppShell *m_shell = nullptr;
    FakeHttpServer *m_account = nullptr;

    // The route of the branch choice, when it is open.
    std::optional<Navigator::Route> branchDialog() const
    {
        for (const Navigator::Route &r : m_shell->navigator().routes()) {
            if (r.source == LoginPageState::kBranchDialog)
                return r;
        }
        return std::nullopt;
    }

    QCoro::Task<> typeAndLogIn(LoginPageState &login, const QString &user, const QString &passcode)
    {
        login.setUserNameText(user);
        login.setPasscodeText(passcode);
        co_await login.loginStep1();
    }

    BranchState *branchChoice(const QVariantList &branches)
    {
        auto *state = new BranchState(this);
        state->setBranches(branches);
        state->setCompanyId(QStringLiteral("company-7"));
        state->setToken(QStringLiteral("token-abc"));
        return state;
    }

private slots:
    void init()
    {
        m_frame = std::make_unique<SystemClockShellFixture>();
        m_shell = &m_frame->shell;
        clearSettings();
        LoadingView::instance().reset();
        m_account = new FakeHttpServer(this);
        const QHostAddress address = listenOnLoopback({{m_account, 8080}}, 60);
        QVERIFY(!address.isNull());
        SpUtil::putString(SettingsKeys::cloudApiServer, QStringLiteral("http://%1:8080/").arg(address.toString()));
        DeviceIdentity::initPlatformState();
    }
    void cleanup()
    {
        delete m_account;
        m_shell = nullptr;
        m_frame.reset();
    }

    // ---- device identity -------------------------------------------------------------------------

    void theDeviceIdIsTheHostNameOnLinux()
    {
        SpUtil::remove(SettingsKeys::deviceId);
        LoginPageState login;
        login.start();
        QCOMPARE(SpUtil::getString(SettingsKeys::deviceId), QSysInfo::machineHostName());
        QCOMPARE(GlobalHelper::posId(), QSysInfo::machineHostName());
        QCOMPARE(DeviceIdentity::loginDeviceId(), std::optional(QSysInfo::machineHostName()));
        QCOMPARE(DeviceIdentity::loginDeviceName(), std::optional(QStringLiteral("Linux")));
    }

    void theVersionLine_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("line");
        QTest::newRow("none stored") << "" << "v";
        QTest::newRow("stored") << "1.4.2" << "v1.4.2";
    }
    void theVersionLine()
    {
        QFETCH(QString, stored);
        QFETCH(QString, line);
        if (!stored.isEmpty())
            GlobalHelper::setVersionNumber(stored);
        LoginPageState login;
        QCOMPARE(login.versionLine(), line);
    }

    // ---- login step 1 ----------------------------------------------------------------------------

    void validationOnlyOnLogIn_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("passcode");
        QTest::addColumn<QString>("userError");
        QTest::addColumn<QString>("passcodeError");
        QTest::newRow("both empty") << "" << "" << "UserName can not be null!" << "Password can not be null!";
        QTest::newRow("no user name") << "" << "secret" << "UserName can not be null!" << "";
        QTest::newRow("no password") << "staff@example.com" << "" << "" << "Password can not be null!";
    }
    void validationOnlyOnLogIn()
    {
        QFETCH(QString, user);
        QFETCH(QString, passcode);
        QFETCH(QString, userError);
        QFETCH(QString, passcodeError);
        LoginPageState login;
        login.setUserNameText(user);
        login.setPasscodeText(passcode);
        // Typing alone validates nothing.
        QVERIFY(login.userNameError().isEmpty());
        QCoro::waitFor(login.loginStep1());
        QCOMPARE(login.userNameError(), userError);
        QCOMPARE(login.passcodeError(), passcodeError);
        QVERIFY(!login.userLogin().userName);
        QVERIFY(!LoadingView::instance().loadingVisible());
        QCOMPARE(m_account->requests().size(), 0);
    }

    void stepOneSendsTheCredentialsWithTheDeviceIdentity()
    {
        m_account->enqueue("POST", "/api/v1/login/self-order/pre", Reply::json(R"({"code": 1, "message": "no"})"));
        LoginPageState login;
        QCoro::waitFor(typeAndLogIn(login, QStringLiteral("staff@example.com"), QStringLiteral("s3cret!")));
        QCOMPARE(m_account->requests().size(), 1);
        const FakeHttpServer::Request &r = m_account->requests().first();
        QCOMPARE(r.method, QByteArray("POST"));
        QCOMPARE(r.target, QByteArray("/api/v1/login/self-order/pre"));
        QCOMPARE(r.header("device_type"), std::optional(QByteArray("quillomat")));
        QCOMPARE(r.header("device_id"), std::optional(QSysInfo::machineHostName().toUtf8()));
        QCOMPARE(r.header("device_name"), std::optional(QByteArray("Linux")));
        QCOMPARE(r.header("Content-Type"), std::optional(QByteArray("application/json")));
        QCOMPARE(r.bodyText(), QStringLiteral(R"({"UserName":"staff@example.com","Passcode":"s3cret!"})"));
        QCOMPARE(login.userLogin().userName, std::optional(QStringLiteral("staff@example.com")));
        QCOMPARE(login.userLogin().passcode, std::optional(QStringLiteral("s3cret!")));
    }

    void stepOneFailures_data()
    {
        QTest::addColumn<Reply>("reply");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<bool>("mask");
        const QString network = QStringLiteral("Please check your network.");
        QTest::newRow("code 1 with a message")
            << Reply::json(R"({"code": 1, "message": "Wrong password"})") << "Wrong password" << true;
        QTest::newRow("no code, a message") << Reply::json(R"({"message": "Account locked"})") << "Account locked" << true;
        QTest::newRow("code 0, a message, null data")
            << Reply::json(R"({"code": 0, "message": "No branch for this account", "data": null})")
            << "No branch for this account" << false;
        QTest::newRow("code 1 without a message") << Reply::json(R"({"code": 1})") << network << false;
        QTest::newRow("code 0, no data, no message") << Reply::json(R"({"code": 0})") << network << false;
        QTest::newRow("status 500") << Reply::json(R"({"code": 1, "message": "x"})", 500) << network << false;
        QTest::newRow("status 401") << Reply::text("denied", 401) << network << false;
        QTest::newRow("a list, not an object") << Reply::json("[1, 2]") << network << false;
        QTest::newRow("plain text") << Reply::text("ok") << network << false;
        QTest::newRow("code as text") << Reply::json(R"({"code": "0", "message": "m"})") << network << false;
        QTest::newRow("branch flag of the wrong kind")
            << Reply::json(R"({"code": 0, "data": {"companyID": "c", "token": "t", "availableBranches": [{"id": "b", "isParent": 1}]}})")
            << network << false;
        QTest::newRow("data without a token")
            << Reply::json(R"({"code": 0, "data": {"companyID": "c", "availableBranches": []}})") << network << false;
        QTest::newRow("data without branches")
            << Reply::json(R"({"code": 0, "data": {"companyID": "c", "token": "t"}})") << network << false;
        QTest::newRow("data without a company")
            << Reply::json(R"({"code": 0, "data": {"token": "t", "availableBranches": []}})") << network << false;
    }
    void stepOneFailures()
    {
        QFETCH(Reply, reply);
        QFETCH(QString, toast);
        QFETCH(bool, mask);
        m_account->enqueue("POST", "/api/v1/login/self-order/pre", reply);
        LoginPageState login;
        QCoro::waitFor(typeAndLogIn(login, QStringLiteral("staff"), QStringLiteral("pw")));

        const LoadingView &overlay = LoadingView::instance();
        QVERIFY(!overlay.loadingVisible());
        QVERIFY(overlay.toastVisible());
        QCOMPARE(overlay.toastText(), toast);
        QCOMPARE(overlay.toastPosition(), LoadingView::Top);
        QCOMPARE(overlay.maskVisible(), mask);
        // The screen stays as it was, texts included, and nothing is stored.
        QVERIFY(!branchDialog());
        QCOMPARE(login.userNameText(), QStringLiteral("staff"));
        QCOMPARE(login.passcodeText(), QStringLiteral("pw"));
        QVERIFY(GlobalHelper::branchId().isEmpty());
        QVERIFY(GlobalHelper::companyId().isEmpty());
    }

    void stepOneWithoutAnAccountService()
    {
        // Nothing listens there.
        SpUtil::putString(SettingsKeys::cloudApiServer, QStringLiteral("http://127.0.0.1:1/"));
        LoginPageState login;
        QCoro::waitFor(typeAndLogIn(login, QStringLiteral("staff"), QStringLiteral("pw")));
        QCOMPARE(LoadingView::instance().toastText(), QStringLiteral("Please check your network."));
        QVERIFY(!branchDialog());
    }

    void theLoadingOverlayShowsWhileStepOneWaits()
    {
        m_account->enqueue("POST", "/api/v1/login/self-order/pre", Reply::json(R"({"code": 1, "message": "no"})"));
        LoginPageState login;
        bool sawLoading = false;
        QObject watching; // goes before what it writes to
        connect(&LoadingView::instance(), &LoadingView::changed, &watching, [&] {
            if (LoadingView::instance().loadingVisible())
                sawLoading = LoadingView::instance().loadingText() == QLatin1String("loading...");
        });
        QCoro::waitFor(typeAndLogIn(login, QStringLiteral("staff"), QStringLiteral("pw")));
        QVERIFY(sawLoading);
    }

    void stepOneOpensTheBranchChoice_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QVariantList>("branches");
        QTest::newRow("two branches, an id given as a number")
            << QByteArray(R"({"code": 0, "message": "ok", "data": {"companyID": "c1", "token": "tk", "availableBranches": [{"id": 17, "name": "North"}, {"id": "b2", "name": "South", "city": "Ely"}]}})")
            << QVariantList{branch(QStringLiteral("17"), QStringLiteral("North")),
                            branch(QStringLiteral("b2"), QStringLiteral("South"))};
        QTest::newRow("no branch offered")
            << QByteArray(R"({"code": 0, "data": {"companyID": "c1", "token": "tk", "availableBranches": []}})")
            << QVariantList{};
        QTest::newRow("a code of 0.0, a branch without a name")
            << QByteArray(R"({"code": 0.0, "data": {"companyID": "c1", "token": "tk", "availableBranches": [{"id": "b9"}]}})")
            << QVariantList{branch(QStringLiteral("b9"), QVariant())};
    }
    void stepOneOpensTheBranchChoice()
    {
        QFETCH(QByteArray, body);
        QFETCH(QVariantList, branches);
        m_account->enqueue("POST", "/api/v1/login/self-order/pre", Reply::json(body));
        LoginPageState login;
        QSignalSpy opened(&login, &LoginPageState::branchChoiceOpened);
        QCoro::waitFor(typeAndLogIn(login, QStringLiteral("staff"), QStringLiteral("pw")));

        const auto dialog = branchDialog();
        QVERIFY(dialog);
        QCOMPARE(opened.count(), 1);
        QCOMPARE(opened.first().first().toInt(), dialog->id);
        QCOMPARE(dialog->kind, Navigator::Dialog);
        QCOMPARE(dialog->transition, Navigator::DropIn);
        QCOMPARE(dialog->barrier, QColor(Qt::black));
        QCOMPARE(dialog->properties.value(QStringLiteral("branches")).toList(), branches);
        QCOMPARE(dialog->properties.value(QStringLiteral("companyId")).toString(), QStringLiteral("c1"));
        QCOMPARE(dialog->properties.value(QStringLiteral("token")).toString(), QStringLiteral("tk"));
        QVERIFY(!LoadingView::instance().loadingVisible());
        QVERIFY(!LoadingView::instance().toastVisible());
        // Nothing is stored before a branch is confirmed.
        QVERIFY(GlobalHelper::companyId().isEmpty());
    }

    // ---- login step 2 ----------------------------------------------------------------------------

    void rowLabels_data()
    {
        QTest::addColumn<QVariant>("branch");
        QTest::addColumn<QString>("label");
        QTest::newRow("name") << QVariant(branch(QStringLiteral("b1"), QStringLiteral("North"))) << "North";
        QTest::newRow("no name: the id") << QVariant(branch(QStringLiteral("b1"), QVariant())) << "b1";
        QTest::newRow("neither") << QVariant(branch(QVariant(), QVariant())) << "";
    }
    void rowLabels()
    {
        QFETCH(QVariant, branch);
        QFETCH(QString, label);
        QCOMPARE(BranchState::label(branch), label);
    }

    void stepTwoConfirmsTheBranchAndGoesToTheAttractScreen()
    {
        m_account->enqueue("POST", "/api/v1/login/self-order/post", Reply::json(R"({"code": 0, "message": "ok", "data": {"x": 1}})"));
        Navigator &nav = m_shell->navigator();
        nav.pushNamed(QStringLiteral("/login"));
        const int loginDialog = DialogHelper::showOn(nav, LoginPageState::kBranchDialog);

        BranchState *choice = branchChoice({branch(QStringLiteral("b1"), QStringLiteral("North")),
                                            branch(QStringLiteral("b2"), QStringLiteral("South"))});
        // The navigation finds the ids already stored (the login check at "/" relies on them).
        QStringList storedAtNavigation;
        QObject watching; // goes before what it writes to
        connect(&nav, &Navigator::depthChanged, &watching, [&] {
            storedAtNavigation << GlobalHelper::branchId() + QLatin1Char('/') + GlobalHelper::companyId();
        });
        QCoro::waitFor(choice->confirm(1));

        QCOMPARE(m_account->requests().size(), 1);
        const FakeHttpServer::Request &r = m_account->requests().first();
        QCOMPARE(r.method, QByteArray("POST"));
        QCOMPARE(r.target, QByteArray("/api/v1/login/self-order/post"));
        QVERIFY(r.body.isEmpty());
        QCOMPARE(r.header("company_id"), std::optional(QByteArray("company-7")));
        QCOMPARE(r.header("branch_id"), std::optional(QByteArray("b2")));
        QCOMPARE(r.header("device_id"), std::optional(QSysInfo::machineHostName().toUtf8()));
        QCOMPARE(r.header("device_name"), std::optional(QByteArray("Linux")));
        QCOMPARE(r.header("Authorization"), std::optional(QByteArray("Bearer token-abc")));
        // The headers go in this order.
        QStringList names;
        for (const auto &[name, value] : r.headers) {
            if (QByteArrayList{"company_id", "branch_id", "device_id", "device_name", "Authorization"}.contains(name))
                names << QString::fromLatin1(name);
        }
        QCOMPARE(names, (QStringList{"company_id", "branch_id", "device_id", "device_name", "Authorization"}));

        QCOMPARE(GlobalHelper::branchId(), QStringLiteral("b2"));
        QCOMPARE(GlobalHelper::companyId(), QStringLiteral("company-7"));
        QCOMPARE(storedAtNavigation, QStringList{QStringLiteral("b2/company-7")});
        // "/" of the second route table, over the dialog and the login screen.
        QCOMPARE(nav.depth(), 3);
        QVERIFY(nav.contains(loginDialog));
        QCOMPARE(nav.top()->name, QStringLiteral("/"));
        QCOMPARE(nav.top()->source, kStartPage);
        QCOMPARE(nav.top()->transition, Navigator::SlideFromRight);
        QCOMPARE(m_shell->currentRoute(), QStringLiteral("/login"));
        QVERIFY(!LoadingView::instance().toastVisible());
    }

    // The store's data of the chosen branch is loaded once the attract screen is pushed, when the
    // kiosk knows its POS server; without one there is nothing to load from yet.
    void theChosenBranchsStoreDataIsLoaded_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QStringList>("loads");
        QTest::newRow("server stored") << "127.0.0.2" << QStringList{QStringLiteral("b1 over the attract screen")};
        QTest::newRow("no server yet") << "" << QStringList();
    }
    void theChosenBranchsStoreDataIsLoaded()
    {
        QFETCH(QString, server);
        QFETCH(QStringList, loads);
        SpUtil::putString(SettingsKeys::localServerIP, server);
        m_account->enqueue("POST", "/api/v1/login/self-order/post", Reply::json(R"({"code": 0, "message": "ok"})"));
        Navigator &nav = m_shell->navigator();
        nav.pushNamed(QStringLiteral("/login"));
        QStringList seen;
        m_shell->setStoreSettingsLoader([&]() -> QCoro::Task<> {
            seen << GlobalHelper::branchId() + (nav.top()->source == kStartPage ? u" over the attract screen"_s : u" elsewhere"_s);
            co_return;
        });
        BranchState *choice = branchChoice({branch(QStringLiteral("b1"), QStringLiteral("North"))});
        QCoro::waitFor(choice->confirm(0));
        QCOMPARE(seen, loads);
    }

    void aRefusedBranchShowsTheMessageAndCanBeTappedAgain()
    {
        m_account->enqueue("POST", "/api/v1/login/self-order/post",
                           Reply::json(R"({"code": 3, "message": "Branch closed", "data": null})"));
        m_account->enqueue("POST", "/api/v1/login/self-order/post", Reply::json(R"({"code": 0})"));
        BranchState *choice = branchChoice({branch(QStringLiteral("b1"), QStringLiteral("North"))});
        QCoro::waitFor(choice->confirm(0));
        QCOMPARE(LoadingView::instance().toastText(), QStringLiteral("Branch closed"));
        QCOMPARE(LoadingView::instance().toastPosition(), LoadingView::Top);
        QVERIFY(GlobalHelper::branchId().isEmpty());
        QVERIFY(GlobalHelper::companyId().isEmpty());
        QCOMPARE(m_shell->navigator().depth(), 0);

        QCoro::waitFor(choice->confirm(0));
        QCOMPARE(m_account->requests().size(), 2);
        QCOMPARE(GlobalHelper::branchId(), QStringLiteral("b1"));
        QCOMPARE(m_shell->navigator().top()->name, QStringLiteral("/"));
    }

    void failedConfirmationsLeaveNoTrace_data()
    {
        QTest::addColumn<Reply>("reply");
        QTest::newRow("status 500") << Reply::json(R"({"code": 0})", 500);
        QTest::newRow("not an object") << Reply::json(R"("ok")");
        QTest::newRow("code with a fraction") << Reply::json(R"({"code": 0.5, "message": "m"})");
        QTest::newRow("message of the wrong kind") << Reply::json(R"({"code": 1, "message": 7})");
        QTest::newRow("refused without a message") << Reply::json(R"({"code": 1})");
        QTest::newRow("no code") << Reply::json(R"({"data": 1})");
    }
    void failedConfirmationsLeaveNoTrace()
    {
        QFETCH(Reply, reply);
        m_account->enqueue("POST", "/api/v1/login/self-order/post", reply);
        BranchState *choice = branchChoice({branch(QStringLiteral("b1"), QStringLiteral("North"))});
        QCoro::waitFor(choice->confirm(0));
        QCOMPARE(m_account->requests().size(), 1);
        QVERIFY(!LoadingView::instance().toastVisible());
        QVERIFY(GlobalHelper::branchId().isEmpty());
        QCOMPARE(m_shell->navigator().depth(), 0);
        QVERIFY(!choice->busy());
    }

    void noAccountServiceLeavesNoTrace()
    {
        SpUtil::putString(SettingsKeys::cloudApiServer, QStringLiteral("http://127.0.0.1:1/"));
        BranchState *choice = branchChoice({branch(QStringLiteral("b1"), QStringLiteral("North"))});
        QCoro::waitFor(choice->confirm(0));
        QVERIFY(!LoadingView::instance().toastVisible());
        QVERIFY(GlobalHelper::branchId().isEmpty());
        QCOMPARE(m_shell->navigator().depth(), 0);
    }

    void aBranchWithoutAnIdIsNotSent()
    {
        BranchState *choice = branchChoice({branch(QVariant(), QStringLiteral("Nameless"))});
        QCoro::waitFor(choice->confirm(0));
        QCoro::waitFor(choice->confirm(5));
        QCOMPARE(m_account->requests().size(), 0);
        QVERIFY(GlobalHelper::branchId().isEmpty());
    }

    void tapsWhileConfirmingAreIgnoredAndRootIsPushedOnce()
    {
        // The service answers only after a while: taps in between send nothing.
        ManualClock clock;
        FakeHttpServer::Reply slow = Reply::json(R"({"code": 0})");
        slow.delay = std::chrono::seconds(5);
        m_account->enqueue("POST", "/api/v1/login/self-order/post", slow);
        BranchState *choice = branchChoice({branch(QStringLiteral("b1"), QStringLiteral("North")),
                                            branch(QStringLiteral("b2"), QStringLiteral("South"))});
        choice->choose(0);
        QVERIFY(m_account->waitForRequests(1));
        QVERIFY(choice->busy());
        // Refused before anything is sent: the confirmation ends at once.
        QVERIFY(choice->confirm(0).isReady());
        QVERIFY(choice->confirm(1).isReady());
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
        QCOMPARE(m_account->requests().size(), 1);

        QSignalSpy done(choice, &BranchState::busyChanged);
        clock.advance(std::chrono::seconds(5));
        QVERIFY(done.wait(kPatienceMs));
        QCOMPARE(GlobalHelper::branchId(), QStringLiteral("b1"));
        QCOMPARE(m_account->requests().size(), 1);
    }

    void afterASuccessNothingMoreIsSent()
    {
        m_account->on("POST", "/api/v1/login/self-order/post", Reply::json(R"({"code": 0})"));
        BranchState *choice = branchChoice({branch(QStringLiteral("b1"), QStringLiteral("North")),
                                            branch(QStringLiteral("b2"), QStringLiteral("South"))});
        QCoro::waitFor(choice->confirm(0));
        QVERIFY(choice->confirmed());
        QCoro::waitFor(choice->confirm(1));
        QCoro::waitFor(choice->confirm(0));
        QCOMPARE(m_account->requests().size(), 1);
        QCOMPARE(GlobalHelper::branchId(), QStringLiteral("b1"));
        QCOMPARE(m_shell->navigator().depth(), 1);
    }
};

QTEST_GUILESS_MAIN(StaffLoginTest)
#include "tst_stafflogin.moc"
#include "support/testwait.h"
