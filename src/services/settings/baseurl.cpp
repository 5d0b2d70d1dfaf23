/*
 * Works out each service address from the settings store at every call and keeps no copy, so a
 * changed setting shows in the next call.
 */
#include "baseurl.h"

#include "settingskeys.h"
#include "sputil.h"

const QString BaseUrl::defaultCloudApiServer = QStringLiteral("https://account.kiosk-vendor.example/");
const QString BaseUrl::defaultQrPaymentServer = QStringLiteral("https://cloud.kiosk-vendor.example/payment/citcon");
const QString BaseUrl::defaultMessageServer = QStringLiteral("https://message.kiosk-vendor.example/");
const QString BaseUrl::defaultOnlineOrderServer = QStringLiteral("https://online.kiosk-vendor.example/");

QString BaseUrl::getIP()
{
    return SpUtil::getString(SettingsKeys::localServerIP);
}

QString BaseUrl::localServer()
{
    return QStringLiteral("http://") + getIP() + QStringLiteral(":5000");
}

QString BaseUrl::paymentServer()
{
    return QStringLiteral("http://") + getIP() + QStringLiteral(":5001/");
}

bool BaseUrl::checkLocalServer()
{
    return !getIP().isEmpty();
}

QString BaseUrl::getCloudUrl()
{
    // The default stands in only while the key is absent or the store is not open; a stored empty
    // text is returned as it is.
    return SpUtil::getString(SettingsKeys::cloudApiServer, defaultCloudApiServer);
}

QString BaseUrl::qrPaymentServer()
{
    return SpUtil::getString(SettingsKeys::qrPaymentServer, defaultQrPaymentServer);
}

QString BaseUrl::messageServer()
{
    return SpUtil::getString(SettingsKeys::messageServer, defaultMessageServer);
}

QString BaseUrl::onlineOrderServer()
{
    return SpUtil::getString(SettingsKeys::onlineOrderServer, defaultOnlineOrderServer);
}
