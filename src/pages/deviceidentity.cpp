/*
 * Picks the machine's id and platform name by compile-time branches. initPlatformState() is the
 * step that records them, in two process-wide optionals, the settings and GlobalHelper;
 * ofThisMachine() alone stores nothing.
 */
#include "deviceidentity.h"

#include "services/settings/globalhelper.h"
#include "services/settings/settingskeys.h"
#include "services/settings/sputil.h"

#include <QSysInfo>

namespace DeviceIdentity {

Identity ofThisMachine()
{
#if defined(Q_OS_ANDROID)
    // Android must be tested before Linux: Qt defines Q_OS_LINUX there too, and the host name
    // would be taken instead.
    return {QString::fromLatin1(QSysInfo::machineUniqueId()), QStringLiteral("Android")};
#elif defined(Q_OS_IOS)
    return {QString::fromLatin1(QSysInfo::machineUniqueId()), QStringLiteral("IOS")};
#elif defined(Q_OS_WIN)
    return {QSysInfo::machineHostName(), QStringLiteral("Windows")};
#elif defined(Q_OS_LINUX)
    return {QSysInfo::machineHostName(), QStringLiteral("Linux")};
#else
    return {QSysInfo::machineHostName(), QSysInfo::productType()};
#endif
}

std::optional<QString> &loginDeviceId()
{
    static std::optional<QString> id;
    return id;
}

std::optional<QString> &loginDeviceName()
{
    static std::optional<QString> name;
    return name;
}

void initPlatformState()
{
    const Identity identity = ofThisMachine();
    loginDeviceId() = identity.deviceId;
    loginDeviceName() = identity.deviceName;
    SpUtil::putString(SettingsKeys::deviceId, identity.deviceId);
    GlobalHelper::setPosId(identity.deviceId);
}

} // namespace DeviceIdentity
