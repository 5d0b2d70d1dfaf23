/*
 * Keeps the card terminal settings in step between the settings store, a process-wide model and
 * the view. start() loads the stored values and launches a LAN probe whose hits arrive through
 * onFound(); each choice goes to the store and the model before changed() is emitted. dispose()
 * acts only after a start().
 */
#include "settingpaymentpagestate.h"

#include "services/settings/settingskeys.h"
#include "services/settings/sputil.h"

SettingPaymentPageState::SettingPaymentPageState(QObject *parent) : QObject(parent)
{
    connect(&m_probe, &LanProbe::found, this, &SettingPaymentPageState::onFound);
}

SettingPaymentPageState::~SettingPaymentPageState()
{
    dispose();
}

PaymentSettingModel &SettingPaymentPageState::model()
{
    static PaymentSettingModel instance;
    return instance;
}

bool &SettingPaymentPageState::acceptCardValue()
{
    static bool accept = false;
    return accept;
}

void SettingPaymentPageState::start()
{
    if (m_started)
        return;
    m_started = true;
    m_types = {{QStringLiteral("Pax"), QStringLiteral("pax")}, {QStringLiteral("Dejavoo"), QStringLiteral("dejavoo")}};
    m_models = {{QStringLiteral("SP30"), QStringLiteral("sp30")}, {QStringLiteral("S300"), QStringLiteral("s300")}};
    getSwitch();
}

void SettingPaymentPageState::getSwitch()
{
    acceptCardValue() = SpUtil::getBool(SettingsKeys::acceptCreditCardPayment);
    // Written back, so that an absent value becomes a stored false.
    SpUtil::putBool(SettingsKeys::acceptCreditCardPayment, acceptCardValue());
    model().terminalType = SpUtil::getString(SettingsKeys::ccTerminalType);
    model().terminalAddress = SpUtil::getString(SettingsKeys::terminalIp);
    // The fallback goes into the model only; the store gets a terminal model when one is chosen.
    model().terminalModel = SpUtil::getString(SettingsKeys::terminalModel, QString::fromLatin1(kDefaultModel));
    emit changed();
    discoverCCTerminal();
}

void SettingPaymentPageState::discoverCCTerminal()
{
    // Emptied before the new run, so that hosts found on the previous type's port are no longer
    // offered.
    m_addresses.clear();
    emit changed();
    m_probe.start(probePort());
}

void SettingPaymentPageState::onFound(const QString &address)
{
    // A run reports an address once, and every run starts on an empty list.
    m_addresses.append({address, address});
    emit changed();
}

void SettingPaymentPageState::setSwitch(bool value)
{
    acceptCardValue() = value;
    SpUtil::putBool(SettingsKeys::acceptCreditCardPayment, value);
    emit changed();
}

void SettingPaymentPageState::chooseType(const QString &value)
{
    SpUtil::putString(SettingsKeys::ccTerminalType, value);
    model().terminalType = value;
    emit changed();
    // The port follows the model's type, so the new type must be set before this: "pax" probes
    // 10009, "dejavoo" 8443.
    discoverCCTerminal();
}

void SettingPaymentPageState::chooseModel(const QString &value)
{
    SpUtil::putString(SettingsKeys::terminalModel, value);
    model().terminalModel = value;
    emit changed();
}

void SettingPaymentPageState::chooseAddress(const QString &value)
{
    SpUtil::putString(SettingsKeys::terminalIp, value);
    model().terminalAddress = value;
    emit changed();
}

void SettingPaymentPageState::setSetting()
{
    SpUtil::putString(SettingsKeys::terminalIp, model().terminalAddress.value_or(QString()));
}

void SettingPaymentPageState::dispose()
{
    // Without a start the model may hold no address, and setSetting() would overwrite the stored
    // one with an empty string. The second flag makes the destructor's call harmless after an
    // explicit dispose.
    if (!m_started || m_disposed)
        return;
    m_disposed = true;
    m_probe.abort();
    setSetting();
}
