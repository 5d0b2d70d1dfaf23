#pragma once

// The kiosk's device identity, worked out by the staff login screen each time it opens: the id is
// stored as "deviceId" (the "pos_id" header of every order-service call and the "computer_name" of
// the terminal registration), and both values go with the two login steps.
//
// On Android and iOS the id is the platform's machine id; on Windows and Linux (and any other
// desktop) the machine's host name. The platform names are "Android", "IOS", "Windows" and
// "Linux" (other desktops send their product type).

#include <QString>

#include <optional>

namespace DeviceIdentity {

struct Identity
{
    QString deviceId;
    QString deviceName;
};

// This machine's identity.
Identity ofThisMachine();

// The last identity worked out (loginDeviceId, loginDeviceName); absent until the login screen
// has started once, and kept for the life of the process.
std::optional<QString> &loginDeviceId();
std::optional<QString> &loginDeviceName();

// Works out the identity, keeps it, and stores the id under "deviceId".
void initPlatformState();

} // namespace DeviceIdentity
