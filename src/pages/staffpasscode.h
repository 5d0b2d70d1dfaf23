#pragma once

// The staff passcode of the attract screen, which opens the "System Settings" dialog.
//
// It is kept under the setting "staffPasscode" as a salted PBKDF2 hash, never as the code itself,
// and no code is ever logged or shown. While nothing is stored the code is kStandardCode, so a new
// kiosk can be set up; staff change it on the about tab of the settings dialog.
//
// Stored form: "pbkdf2-sha256$<iterations>$<salt, Base64>$<key, Base64>".

#include <QByteArray>
#include <QString>

class StaffPasscode
{
public:
    StaffPasscode() = delete;

    static constexpr auto kStandardCode = "4726";
    static constexpr int kLength = 4;
    static constexpr int kIterations = 100'000;

    // Whether the typed code is the staff passcode. An empty code never is. A stored value that
    // cannot be read matches no code (the setting has to be removed to get the standard code back).
    static bool matches(const QString &code);

    // A valid passcode is exactly four digits.
    static bool isValid(const QString &code);

    // Stores the hash of a new, valid passcode; false (nothing stored) for an invalid one.
    static bool change(const QString &code);

    // The stored form of a code with this salt.
    static QString hash(const QString &code, const QByteArray &salt, int iterations = kIterations);
};
