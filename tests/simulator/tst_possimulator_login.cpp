// The kiosk's own staff login against the POS simulator, as a newcomer goes through it in the demo:
// the login screen's state with the demo account, the branch choice it opens, and the login check
// of the next start, which loads the store's data from the simulated POS server.

#include "simulatorfixture.h"

#include "vendorservice.h"

#include "pages/branchstate.h"
#include "pages/deviceidentity.h"
#include "pages/homestate.h"
#include "pages/loginpagestate.h"
#include "route/navigator.h"
#include "services/store/settingsprovider.h"
#include "ui/appshell.h"
#include "ui/loadingview.h"

#include <QCoroTask>
#include <QTest>

using namespace simtest;

namespace {

// Drives the login, branch choice and start-up check state objects directly and judges them by
// what they leave in shared places: the navigator's routes, the toast, the stored branch and the
// loaded settings. A successful login opens a dialog whose route carries the branches, the company
// id and the token, and the test hands these to the branch choice itself. The singletons outlive a
// test, so set-up resets them before it builds a fresh shell on a freshly started simulator.
const QUrl kStartPage(QStringLiteral("qrc:/qt/qml/Kiosk/pages/StartPage.qml"));

} // namespace

class TestPosSimulatorLogin : public QObject
{
    Q_OBJECT

private:
    SimulatorFixture m_pos;
    possim::PosSimulator &sim() const { return m_pos.sim(); }
    std::unique_ptr<AppShell> m_shell;

    // Searches the whole route stack rather than its top and returns a copy, so the result stays
    // usable after the stack changes. An empty result means the login opened no branch choice.
    std::optional<Navigator::Route> branchDialog() const
    {
        for (const Navigator::Route &r : m_shell->navigator().routes()) {
            if (r.source == LoginPageState::kBranchDialog)
                return r;
        }
        return std::nullopt;
    }

    // Waits for the whole login task; the page state dies on return, so callers read the outcome
    // from the navigator and the toast.
    void logIn(const QString &user, const QString &passcode)
    {
        LoginPageState login;
        login.setUserNameText(user);
        login.setPasscodeText(passcode);
        QCoro::waitFor(login.loginStep1());
    }

private slots:
    void init()
    {
        QVERIFY2(m_pos.start(200, QStringLiteral("KIOSK-SIM-3")), qPrintable(m_pos.error()));
        DeviceIdentity::initPlatformState();
        SettingsProvider::instance().reset();
        LoadingView::instance().reset();
        m_shell = std::make_unique<AppShell>();
    }

    // Drops the shell before the simulator stops, the reverse of the set-up order.
    void cleanup()
    {
        m_shell.reset();
        SettingsProvider::instance().reset();
        m_pos.stop();
    }

    void theDemoAccountReachesTheAttractScreenWithTheStoresData()
    {
        Navigator &nav = m_shell->navigator();
        nav.pushNamed(QStringLiteral("/login"));
        logIn(possim::VendorService::demoUser, possim::VendorService::demoPasscode);

        const auto dialog = branchDialog();
        QVERIFY2(dialog, qPrintable(LoadingView::instance().toastText()));
        const QVariantList branches = dialog->properties.value(QStringLiteral("branches")).toList();
        const auto storeBranches = sim().store().branches();
        QCOMPARE(branches.size(), 2);
        QCOMPARE(BranchState::label(branches[1]), *storeBranches[1]->name);

        BranchState choice;
        choice.setBranches(branches);
        choice.setCompanyId(dialog->properties.value(QStringLiteral("companyId")).toString());
        choice.setToken(dialog->properties.value(QStringLiteral("token")).toString());
        // Index 1 is the second branch. The first would not show whether the index is respected,
        // as a fallback to branch 0 would pass too.
        QCoro::waitFor(choice.confirm(1));
        QVERIFY2(!LoadingView::instance().toastVisible(), qPrintable(LoadingView::instance().toastText()));
        QCOMPARE(GlobalHelper::branchId(), *storeBranches[1]->id);
        QCOMPARE(GlobalHelper::companyId(), sim().store().companyId());
        QCOMPARE(nav.top()->source, kStartPage);

        // The branch choice has loaded the chosen branch's data.
        QVERIFY(SettingsProvider::instance().selfOrderSetting);

        // The next start: the login check loads the store's data, then shows the attract screen alone.
        SettingsProvider::instance().reset();
        // Proves the reset took effect, so that a setting present after the check can have come
        // only from that check.
        QVERIFY(!SettingsProvider::instance().selfOrderSetting);
        HomeState check;
        QCoro::waitFor(check.runCheck());
        QVERIFY(SettingsProvider::instance().selfOrderSetting);
        QVERIFY(!LoadingView::instance().toastVisible());
        // One route left means the login page pushed at the start and the branch dialog are gone,
        // not just covered.
        QCOMPARE(nav.depth(), 1);
        QCOMPARE(nav.top()->source, kStartPage);
        QVERIFY(calls(sim()).contains(QStringLiteral("GET /api/Data")));
    }

    void aWrongPasscodeShowsTheServicesMessage()
    {
        logIn(possim::VendorService::demoUser, QStringLiteral("0000"));
        QVERIFY(!branchDialog());
        QVERIFY(LoadingView::instance().toastVisible());
        QCOMPARE(LoadingView::instance().toastText(), QStringLiteral("The user name or the password is wrong."));
        QVERIFY(GlobalHelper::branchId().isEmpty());
    }
};

QTEST_MAIN(TestPosSimulatorLogin)
#include "tst_possimulator_login.moc"
