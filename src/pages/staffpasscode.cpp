/*
 * Checks, limits and changes the numeric staff code. A typed code goes through check(), which
 * first asks lockoutLeft(), then matches(), and then writes the failure count and the lockout's
 * end back through storeFailures(). Nothing is held in memory: each call reads the settings store
 * again, so separate callers share one count. matches() splits the string that hash() builds and
 * derives the key anew with the salt and iteration count found in it. A direct call of matches()
 * neither counts a failure nor heeds a lockout.
 */
#include "staffpasscode.h"

#include "core/clock.h"
#include "services/logging/logservice.h"
#include "services/settings/settingskeys.h"
#include "services/settings/sputil.h"

#include <QDateTime>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

#include <algorithm>

namespace {

constexpr auto kScheme = "pbkdf2-sha256";
constexpr int kSaltBytes = 16;
constexpr int kKeyBytes = 32;

// Both hash() and matches() derive through here, so a typed code is treated exactly like the
// stored one. Another digest or key length would make the hashes already stored match no code.
QByteArray derive(const QString &code, const QByteArray &salt, int iterations)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, code.toUtf8(), salt, iterations, kKeyBytes);
}

// Takes as long for a wrong code as for a nearly right one.
bool sameBytes(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

struct Failures
{
    int inARow = 0;
    QDateTime lockedUntil; // invalid while not locked
};

// Kept in the settings store: a restart must not hand a guesser a fresh count.
Failures storedFailures()
{
    Failures f;
    bool ok = false;
    // A missing or unreadable count reads as 0 and a negative one is raised to 0.
    f.inARow = std::max(0, SpUtil::getString(SettingsKeys::staffPasscodeFailures).toInt(&ok));
    if (!ok)
        f.inARow = 0;
    f.lockedUntil = QDateTime::fromString(SpUtil::getString(SettingsKeys::staffPasscodeLockedUntil), Qt::ISODateWithMs);
    return f;
}

void storeFailures(const Failures &f)
{
    // A zero count and an invalid time remove their keys, so storeFailures({}) wipes both.
    if (f.inARow == 0)
        SpUtil::remove(SettingsKeys::staffPasscodeFailures);
    else
        SpUtil::putString(SettingsKeys::staffPasscodeFailures, QString::number(f.inARow));
    // Written in UTC, so a change of the kiosk's time zone does not move the end of the lockout.
    if (f.lockedUntil.isValid())
        SpUtil::putString(SettingsKeys::staffPasscodeLockedUntil, f.lockedUntil.toUTC().toString(Qt::ISODateWithMs));
    else
        SpUtil::remove(SettingsKeys::staffPasscodeLockedUntil);
}

} // namespace

StaffPasscode::Check StaffPasscode::check(const QString &code)
{
    // A try during the lockout returns before anything is counted, so it neither lengthens the
    // lockout nor raises the count.
    if (lockoutLeft() > std::chrono::milliseconds::zero())
        return Check::LockedOut;
    Failures f = storedFailures();
    f.lockedUntil = QDateTime();
    if (matches(code)) {
        storeFailures({});
        return Check::Accepted;
    }
    // The count runs on past a lockout that has ended; only a right code or a reset clears it. So
    // the 5th wrong code locks for 60 s and the 10th for 120 s.
    ++f.inARow;
    const std::chrono::seconds lockout = lockoutAfter(f.inARow);
    if (lockout == std::chrono::seconds::zero()) {
        LogService::error(QStringLiteral("staff passcode: wrong code (%1 in a row)").arg(f.inARow));
    } else {
        LogService::error(QStringLiteral("staff passcode: wrong code (%1 in a row), locked for %2 s")
                              .arg(f.inARow)
                              .arg(lockout.count()));
        f.lockedUntil = Clock::now().addSecs(lockout.count());
    }
    storeFailures(f);
    return Check::Refused;
}

std::chrono::seconds StaffPasscode::lockoutAfter(int wrongCodes)
{
    if (wrongCodes <= 0 || wrongCodes % kMaxFailures != 0)
        return std::chrono::seconds::zero();
    // One doubling for each multiple after the first: 15 wrong codes give 15 / 5 = 3, so two
    // doublings, 240 s. At 35 the value reaches 3840 s and is cut to 3600. The loop ends once the
    // cap is reached, so a huge count cannot overflow.
    std::chrono::seconds lockout = kLockout;
    for (int doubled = 1; doubled < wrongCodes / kMaxFailures && lockout < kLongestLockout; ++doubled)
        lockout *= 2;
    return std::min(lockout, std::chrono::seconds(kLongestLockout));
}

std::chrono::milliseconds StaffPasscode::lockoutLeft()
{
    const Failures f = storedFailures();
    if (!f.lockedUntil.isValid())
        return std::chrono::milliseconds::zero();
    // Never longer than the lockout itself, should the clock be set back.
    const std::chrono::milliseconds longest = lockoutAfter(f.inARow) > std::chrono::seconds::zero()
                                                  ? std::chrono::milliseconds(lockoutAfter(f.inARow))
                                                  : std::chrono::milliseconds(kLongestLockout);
    // An end already past gives a negative span, raised to zero here. A count of 5 bounds the rest
    // at 60 s; a count that starts no lockout, such as 7, falls back to the longest one.
    return std::clamp(std::chrono::milliseconds(Clock::now().msecsTo(f.lockedUntil)), std::chrono::milliseconds::zero(),
                      longest);
}

void StaffPasscode::resetFailures()
{
    storeFailures({});
}

QString StaffPasscode::hash(const QString &code, const QByteArray &salt, int iterations)
{
    // Base64 has no '$', so matches() gets exactly four parts back when it splits on it.
    return QStringLiteral("%1$%2$%3$%4")
        .arg(QLatin1String(kScheme))
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(derive(code, salt, iterations).toBase64()));
}

bool StaffPasscode::isValid(const QString &code)
{
    if (code.size() != kLength)
        return false;
    // Compared by range, since QChar::isDigit() would also take the digits of other scripts.
    for (const QChar c : code) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

bool StaffPasscode::matches(const QString &code)
{
    if (code.isEmpty())
        return false;
    const QString stored = SpUtil::getString(SettingsKeys::staffPasscode);
    if (stored.isEmpty())
        return code == QLatin1String(kStandardCode);

    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != QLatin1String(kScheme))
        return false;
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    // derive() runs on the calling thread, so the upper bound keeps a damaged iteration count from
    // blocking it for very long.
    if (!ok || iterations <= 0 || iterations > 10'000'000)
        return false;
    const QByteArray salt = QByteArray::fromBase64(parts[2].toLatin1());
    const QByteArray key = QByteArray::fromBase64(parts[3].toLatin1());
    if (salt.isEmpty() || key.size() != kKeyBytes)
        return false;
    return sameBytes(derive(code, salt, iterations), key);
}

bool StaffPasscode::change(const QString &code)
{
    if (!isValid(code))
        return false;
    // Left uninitialised because the next line fills all of it: 16 / 4 = four 32-bit values.
    // kSaltBytes has to stay a multiple of 4.
    QByteArray salt(kSaltBytes, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(salt.data()), kSaltBytes / 4);
    return SpUtil::putString(SettingsKeys::staffPasscode, hash(code, salt));
}
