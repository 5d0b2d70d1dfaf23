/*
 * Follows the store's rewards setting and passes it along with the tapped order type to
 * OrderStart, which begins the order on the shell's navigator.
 */
#include "homepagestate.h"

#include "orderstart.h"
#include "route/routenames.h"
#include "services/store/settingsprovider.h"
#include "ui/appshell.h"

HomePageState::HomePageState(QObject *parent) : QObject(parent)
{
    // Read once by hand, since the signal tells only of later changes.
    takeSetting();
    connect(&SettingsProvider::instance(), &SettingsProvider::changed, this, &HomePageState::takeSetting);
}

void HomePageState::takeSetting()
{
    const auto &setting = SettingsProvider::instance().selfOrderSetting;
    m_enableRewards = setting && setting->enableRewards.value_or(false);
    emit settingChanged();
}

void HomePageState::orderTypeClick(const QString &orderType)
{
    // Without a current shell there is no navigator, and the tap does nothing.
    if (AppShell *shell = AppShell::current())
        OrderStart::begin(shell->navigator(), orderType, enableRewards());
}

void HomePageState::backClick()
{
    if (AppShell *shell = AppShell::current())
        shell->navigator().pushNamedAndRemoveAll(RouteNames::root);
}
