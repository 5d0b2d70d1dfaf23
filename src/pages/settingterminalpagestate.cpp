/*
 * Offers the hosts found by a LAN probe as the local server, switches the testing mode and
 * registers the kiosk. start() loads the stored values into process-wide ones and begins the tab's
 * single probe run, whose hits reach onFound(); dispose() ends the run and writes the addresses
 * back. Registration stands apart from the tab's life: it reads the device id from the settings
 * store and reports through LoadingView.
 */
#include "settingterminalpagestate.h"

#include "services/rest/orderapi.h"
#include "services/settings/globalhelper.h"
#include "services/settings/settingskeys.h"
#include "services/settings/sputil.h"
#include "ui/loadingview.h"

SettingTerminalPageState::SettingTerminalPageState(QObject *parent) : QObject(parent)
{
    connect(&m_probe, &LanProbe::found, this, &SettingTerminalPageState::onFound);
}

SettingTerminalPageState::~SettingTerminalPageState()
{
    dispose();
}

TerminalSetting &SettingTerminalPageState::setting()
{
    static TerminalSetting instance;
    return instance;
}

bool &SettingTerminalPageState::testingValue()
{
    static bool testing = false;
    return testing;
}

void SettingTerminalPageState::start()
{
    // A second run would list the same hosts again, since m_servers is not cleared between runs.
    if (m_started)
        return;
    m_started = true;
    getIp();
    emit changed();
    m_probe.start(kServerPort);
}

void SettingTerminalPageState::getIp()
{
    setting().localServer = SpUtil::getString(SettingsKeys::localServerIP);
    setting().printServer = SpUtil::getString(SettingsKeys::printServerIp);
    testingValue() = SpUtil::getBool(SettingsKeys::creditCardTestingMode);
}

void SettingTerminalPageState::onFound(const QString &address)
{
    // The tab's one run reports an address once.
    m_servers.append({address, address});
    emit changed();
}

void SettingTerminalPageState::chooseServer(const QString &address)
{
    // From now on every call to the local POS server goes there.
    SpUtil::putString(SettingsKeys::localServerIP, address);
    setting().localServer = address;
    emit changed();
}

void SettingTerminalPageState::setTestingMode(bool on)
{
    testingValue() = on;
    SpUtil::putBool(SettingsKeys::creditCardTestingMode, on);
    emit changed();
}

void SettingTerminalPageState::setTerminal()
{
    // The returned task is dropped, yet the coroutine runs on. It is static and touches no member,
    // so the tab may be destroyed meanwhile.
    registerTerminal();
}

QCoro::Task<bool> SettingTerminalPageState::registerTerminal()
{
    LoadingView::show();
    const QString deviceId = SpUtil::getString(SettingsKeys::deviceId);
    const ApiResponse reply = co_await OrderApi::create().apiDataTerminalGet(deviceId);
    bool registered = false;
    // A failed request has no usable status, so it is tested first. Any status other than 200
    // shows the reply's body and leaves the terminal name as it was.
    if (reply.failed()) {
        LoadingView::showToast(*reply.failure, LoadingView::Center);
    } else if (reply.status == 200) {
        // The body as it came: a quoted JSON text keeps its quotes.
        GlobalHelper::setTerminalName(reply.bodyText);
        LoadingView::showToast(QStringLiteral("Set terminal successful"), LoadingView::Center);
        registered = true;
    } else {
        LoadingView::showToast(reply.bodyText, LoadingView::Center);
    }
    // All three outcomes meet here, so the overlay shown at the start is dismissed in each of
    // them.
    LoadingView::dismiss();
    co_return registered;
}

void SettingTerminalPageState::setSetting()
{
    SpUtil::putString(SettingsKeys::localServerIP, setting().localServer.value_or(QString()));
    SpUtil::putString(SettingsKeys::printServerIp, setting().printServer.value_or(QString()));
}

void SettingTerminalPageState::dispose()
{
    // Before a start the process-wide addresses may be absent, and setSetting() would store empty
    // strings over the saved ones. The destructor calls this again, which the second flag turns
    // into a no-op.
    if (!m_started || m_disposed)
        return;
    m_disposed = true;
    m_probe.abort();
    setSetting();
}
