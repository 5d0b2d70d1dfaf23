/*
 * Drives the attract screen and the passcode dialog opened from it. StartPageState copies the
 * store's settings in refresh() and, on a start tap, either begins the order or first loads the
 * settings in a coroutine. PasscodeDialogState collects digits and hands them to
 * StaffPasscode::check() on enter; its one-second timer reads the lockout afresh instead of
 * keeping a count of its own. The page's coroutines hold QPointers across their waits, because the
 * page or the shell may be gone when they resume.
 */
#include "startpagestate.h"

#include "core/clock.h"
#include "orderstart.h"
#include "route/routenames.h"
#include "services/messages/messagesink.h"
#include "services/settings/baseurl.h"
#include "services/store/settingsprovider.h"
#include "settingsstate.h"
#include "staffpasscode.h"
#include "ui/appshell.h"
#include "ui/dialoghelper.h"
#include "ui/loadingview.h"
#include "ui/translator.h"

#include <QPointer>

namespace {

const QString kToGo = QStringLiteral("to go");

} // namespace

StartPageState::StartPageState(QObject *parent) : QObject(parent)
{
    connect(&SettingsProvider::instance(), &SettingsProvider::changed, this, &StartPageState::refresh);
    refresh();
}

void StartPageState::refresh()
{
    const SettingsProvider &provider = SettingsProvider::instance();
    m_settingLoaded = provider.selfOrderSetting.has_value();
    // The list is rebuilt from empty, so pictures of an earlier setting do not linger when the new
    // one lacks them.
    m_adPictures.clear();
    if (m_settingLoaded) {
        for (const localApi::KioskADImage &image : provider.selfOrderSetting->kioskADImagesList) {
            if (image.type == 1 && image.url)
                m_adPictures << *image.url;
        }
    }
    m_logoUrl = provider.companyLogoUrl();
    emit settingsRead();
}

void StartPageState::shown()
{
    AppShell *shell = AppShell::current();
    LoadingView::toastAfresh(shell ? shell->window() : nullptr);
}

void StartPageState::chooseLanguage(int index)
{
    if (index != 0 && index != 1)
        return;
    m_languageIndex = index;
    emit languageIndexChanged();
    refresh();
    Translator::instance().setLocale(index == 0 ? QStringLiteral("en_us") : QStringLiteral("zh_us"));
}

void StartPageState::setLoading(bool loading)
{
    if (m_loading == loading)
        return;
    m_loading = loading;
    emit loadingChanged();
}

void StartPageState::startClick()
{
    if (m_loading)
        return;
    if (SettingsProvider::instance().hasStoreData())
        start();
    else
        loadAndStart();
}

// startClick() does not keep the returned task; the coroutine runs on by itself and can outlive
// this object.
QCoro::Task<> StartPageState::loadAndStart()
{
    QPointer<StartPageState> self(this);
    QPointer<AppShell> shell(AppShell::current());
    // When there is no shell or the server check fails, nothing is loaded and the code falls
    // through to the toast below.
    if (shell && BaseUrl::checkLocalServer()) {
        setLoading(true);
        co_await shell->reloadStoreSettings();
        // No member may be touched once self is null, and the busy flag has gone with the object.
        if (!self)
            co_return;
        setLoading(false);
    }
    // Success is judged by whether the data is there now, not by a result of the load, so data
    // that arrived by another way starts the order too.
    const SettingsProvider &provider = SettingsProvider::instance();
    if (provider.hasStoreData()) {
        start();
        co_return;
    }
    const bool dataFault = provider.loadFault() == SettingsProvider::LoadFault::StoreData;
    // In the guest's words and language, as the menu says a load that cannot be read.
    LoadingView::showToast(dataFault ? Messages::failureText(CallFailure::Unreadable)
                                     : Translator::instance().text(QString::fromLatin1(kNetworkMessageKey)),
                           LoadingView::Center);
}

void StartPageState::start()
{
    AppShell *shell = AppShell::current();
    const auto &setting = SettingsProvider::instance().selfOrderSetting;
    if (!shell || !setting)
        return;
    // An absent option counts as off: with neither option set, the order begins at once as kToGo
    // and without rewards.
    if (setting->showStayToGo.value_or(false))
        shell->navigator().pushNamed(RouteNames::home);
    else
        OrderStart::begin(shell->navigator(), kToGo, setting->enableRewards.value_or(false));
}

void StartPageState::passCode()
{
    refresh();
    openPasscodeDialog();
}

QCoro::Task<> StartPageState::openPasscodeDialog()
{
    AppShell *shell = AppShell::current();
    if (!shell)
        co_return;
    // The wait gives up control, so afterwards the shell is reached through the guard and not
    // through the plain pointer.
    QPointer<AppShell> guard(shell);
    co_await shell->afterFrame();
    if (guard)
        DialogHelper::showOn(guard->navigator(), kPasscodeDialog, {}, SettingsState::translucentGrey());
}

// ---- passcode dialog ----------------------------------------------------------------------------

PasscodeDialogState::PasscodeDialogState(QObject *parent) : QObject(parent), m_countdown(new KioskTimer(this))
{
    m_countdown->setInterval(std::chrono::seconds(1));
    connect(m_countdown, &KioskTimer::timeout, this, &PasscodeDialogState::followLockout);
    // Called once here so that a dialog opened in the middle of a lockout counts down from the
    // start.
    followLockout();
}

int PasscodeDialogState::lockoutSeconds() const
{
    // Adding 999 before the division rounds up: 1 ms left gives 1, 1001 ms give 2, and 0 stays 0.
    // The keypad therefore stays shut until the last millisecond is over.
    return int((StaffPasscode::lockoutLeft().count() + 999) / 1000);
}

void PasscodeDialogState::followLockout()
{
    // Runs on each tick and after a refused or locked try. A timer already running is left alone,
    // since starting it again could put off its next tick. The signal goes out in both cases, so
    // the final change to 0 is shown as well.
    if (lockoutSeconds() > 0) {
        if (!m_countdown->isActive())
            m_countdown->start();
    } else {
        m_countdown->stop();
    }
    emit lockoutChanged();
}

void PasscodeDialogState::setRouteId(int id)
{
    if (id == m_routeId)
        return;
    m_routeId = id;
    emit routeIdChanged();
}

void PasscodeDialogState::digit(const QString &digit)
{
    if (lockoutSeconds() > 0 || m_code.size() >= kMaxLength || digit.size() != 1 || !digit.at(0).isDigit())
        return;
    m_code += digit;
    emit codeChanged();
}

void PasscodeDialogState::backspace()
{
    if (m_code.isEmpty())
        return;
    m_code.chop(1);
    emit codeChanged();
}

void PasscodeDialogState::close()
{
    AppShell *shell = AppShell::current();
    // A route id of 0 means that none has been set, so there is nothing to remove.
    if (shell && m_routeId != 0)
        shell->navigator().remove(m_routeId);
}

// An empty entry counts as refused without reaching check(), so it does not add to the wrong
// codes. During a lockout it does go to check(), which answers LockedOut.
void PasscodeDialogState::enter()
{
    // No code typed tries nothing.
    const StaffPasscode::Check check =
        m_code.isEmpty() && lockoutSeconds() == 0 ? StaffPasscode::Check::Refused : StaffPasscode::check(m_code);
    switch (check) {
    case StaffPasscode::Check::LockedOut:
        m_code.clear();
        emit codeChanged();
        followLockout();
        return;
    case StaffPasscode::Check::Refused:
        // check() has stored its result by now, so a lockout begun by this very try is seen here.
        // The Permission dialog opens with or without one, whereas a try made during a lockout
        // opens none.
        followLockout();
        if (lockoutSeconds() > 0) {
            // The lockout starts here: the dialog says so, the code goes.
            m_code.clear();
            emit codeChanged();
        }
        SettingsState::openPermission();
        return;
    case StaffPasscode::Check::Accepted:
        break;
    }
    // The passcode dialog goes first, so the settings dialog is not stacked on top of it. The
    // callback looks the shell up when it runs, as the current one may have changed by then.
    close();
    SettingsState::open([]() -> QCoro::Task<> {
        if (AppShell *shell = AppShell::current())
            co_await shell->reloadStoreSettings();
    });
}
