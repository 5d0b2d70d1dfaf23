#pragma once

// The staff passcode of the attract screen, which opens the "System Settings" dialog.
//
// It is kept under the setting "staffPasscode" as a salted PBKDF2 hash, never as the code itself,
// and no code is ever logged or shown. While nothing is stored the code is kStandardCode, so a new
// kiosk can be set up; staff change it on the about tab of the settings dialog.
//
// Stored form: "pbkdf2-sha256$<iterations>$<salt, Base64>$<key, Base64>".
//
// The code has four digits only, so tries are limited: after kMaxFailures wrong codes in a row the
// passcode is refused for kLockout, whatever is typed, on the kiosk's clock, and each further
// kMaxFailures wrong codes double the lockout, up to kLongestLockout. The count and the end of the
// lockout are kept in the settings store, so neither closing the dialog nor restarting the kiosk
// starts them afresh; a right code does.

#include <QByteArray>
#include <QString>

#include <chrono>

class StaffPasscode
{
public:
    StaffPasscode() = delete;

    static constexpr auto kStandardCode = "4726";
    static constexpr int kLength = 4;
    static constexpr int kIterations = 100'000;
    static constexpr int kMaxFailures = 5;
    static constexpr std::chrono::seconds kLockout{60};
    static constexpr std::chrono::seconds kLongestLockout{3600};

    enum class Check { Accepted, Refused, LockedOut };
    // A code typed at the passcode dialog: matches() within the limit on tries. Each wrong code is
    // logged (never the code); the kMaxFailures-th in a row starts the lockout. While it runs no
    // code is checked at all.
    static Check check(const QString &code);
    // What is left of the lockout (zero when the passcode is not locked).
    static std::chrono::milliseconds lockoutLeft();
    // The lockout that this many wrong codes in a row start (zero between the multiples of
    // kMaxFailures).
    static std::chrono::seconds lockoutAfter(int wrongCodes);
    // Forgets the wrong codes and any lockout (tests).
    static void resetFailures();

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
