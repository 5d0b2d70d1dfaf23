#include "loopbackhost.h"

#include <QDir>
#include <QFile>
#include <QtGlobal>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <map>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kLowest = 2;
constexpr int kHighest = 254;
// A host the process took this lately is not taken again: a request a test left behind may still
// come for it.
constexpr std::size_t kResting = 3;

QString claimFolderUnder(const QString &tempFolder)
{
    return tempFolder + QStringLiteral("/kiosk-loopback-hosts");
}

// Makes the claim folder where it is missing: shared by every user's tests on the machine, like
// /tmp itself. Whether it can be written shows at the first claim.
void prepareFolder(const QString &folder)
{
    if (QDir().mkpath(folder))
        QFile::setPermissions(folder, QFileDevice::Permissions(0x7777));
}

// The hosts this process holds: host → the open lock file whose lock claims it, kept open (and so
// claimed) until the process ends.
struct Claims
{
    std::map<int, int> held;
    std::deque<int> taken; // hosts this process bound, the latest last
};

Claims &claims()
{
    static Claims *c = new Claims; // outlives every test server of the process
    return *c;
}

QString hostClaimPath(const QString &folder, int n)
{
    return folder + QStringLiteral("/127.0.0.%1").arg(n);
}

enum class Claim { Taken, HeldElsewhere, Unwritable };

// Takes the lock on the claim file; `*fd` is the open file that holds it. `error` says why the
// file could not be opened.
Claim lockClaimFile(const QString &claimPath, int *fd, int *error)
{
    *fd = ::open(QFile::encodeName(claimPath).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (*fd < 0) {
        *error = errno;
        return Claim::Unwritable;
    }
    ::fchmod(*fd, 0666);
    if (::flock(*fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(*fd);
        return Claim::HeldElsewhere;
    }
    return Claim::Taken;
}

// Claims the host with a lock on its file.
Claim claim(const QString &folder, int n, int *error)
{
    Claims &c = claims();
    if (c.held.contains(n))
        return Claim::Taken;
    int fd = -1;
    const Claim claimed = lockClaimFile(hostClaimPath(folder, n), &fd, error);
    if (claimed == Claim::Taken)
        c.held.emplace(n, fd);
    return claimed;
}

// The subnets 127.0.M.0/24 a kiosk's LAN probe may be given: above 127.0.134 and 127.0.135, the
// fixed ones of the in-process screens and of the tests' environment.
constexpr int kFirstProbeSubnet = 136;
constexpr int kLastProbeSubnet = 254;

QString subnetClaimPath(const QString &folder, int m)
{
    return folder + QStringLiteral("/127.0.%1.0-24").arg(m);
}

void release(int n)
{
    Claims &c = claims();
    const auto it = c.held.find(n);
    if (it == c.held.end())
        return;
    ::close(it->second);
    c.held.erase(it);
}

bool resting(int n)
{
    const std::deque<int> &taken = claims().taken;
    const auto from = taken.size() > kResting ? taken.end() - kResting : taken.begin();
    return std::find(from, taken.end(), n) != taken.end();
}

} // namespace

QString loopbackClaimPath(int n)
{
    return hostClaimPath(claimFolderUnder(QDir::tempPath()), n);
}

bool loopbackHostHeld(int n)
{
    return claims().held.contains(n);
}

QString loopbackProbeSubnetClaimPath(int m)
{
    return subnetClaimPath(claimFolderUnder(QDir::tempPath()), m);
}

QHostAddress claimLoopbackProbeSubnet(QString *why)
{
    static int claimed = 0; // the process's own once claimed; its lock file is never closed
    const auto address = [](int m) { return QHostAddress(QStringLiteral("127.0.%1.1").arg(m)); };
    if (claimed)
        return address(claimed);
    const QString folder = claimFolderUnder(QDir::tempPath());
    prepareFolder(folder);
    int error = 0;
    bool unwritable = false;
    for (int m = kFirstProbeSubnet; m <= kLastProbeSubnet && !unwritable; ++m) {
        int fd = -1;
        const Claim got = lockClaimFile(subnetClaimPath(folder, m), &fd, &error);
        if (got == Claim::Taken) {
            claimed = m;
            return address(m);
        }
        unwritable = got == Claim::Unwritable;
    }
    const QString reason =
        unwritable ? QStringLiteral("the claim folder %1 cannot be written (%2); make it a folder this user can write, or "
                               "point TMPDIR at another folder")
                    .arg(folder, QString::fromLocal8Bit(std::strerror(error)))
                   : QStringLiteral("every probe subnet 127.0.%1-%2.0/24 is held by a test process (lock files in %3); "
                               "wait for the others to end, or end those that are stuck (fuser -v %3/* lists them)")
                    .arg(kFirstProbeSubnet)
                    .arg(kLastProbeSubnet)
                    .arg(folder);
    qWarning("claimLoopbackProbeSubnet: %s", qPrintable(reason));
    if (why)
        *why = reason;
    return QHostAddress();
}

QHostAddress bindLoopbackHost(int first, const std::function<bool(const QHostAddress &)> &bind, QString *why)
{
    return bindLoopbackHostUnder(QDir::tempPath(), first, bind, why);
}

QHostAddress bindLoopbackHostUnder(const QString &tempFolder, int first,
                                   const std::function<bool(const QHostAddress &)> &bind, QString *why)
{
    Claims &c = claims();
    const auto took = [&c](int n) {
        std::erase(c.taken, n);
        c.taken.push_back(n);
        return QHostAddress(QStringLiteral("127.0.0.%1").arg(n));
    };

    // The process's own hosts, the one it took longest ago first.
    std::vector<int> own;
    for (const int n : c.taken) {
        if (c.held.contains(n) && !resting(n))
            own.push_back(n);
    }
    for (const int n : own) {
        if (bind(QHostAddress(QStringLiteral("127.0.0.%1").arg(n))))
            return took(n);
    }

    // Then a host no other process holds.
    const QString folder = claimFolderUnder(tempFolder);
    prepareFolder(folder);
    first = std::clamp(first, kLowest, kHighest);
    const int count = kHighest - kLowest + 1;
    int heldElsewhere = 0;
    int unwritable = 0;
    int error = 0;
    for (int i = 0; i < count; ++i) {
        const int n = kLowest + (first - kLowest + i) % count;
        if (c.held.contains(n))
            continue;
        switch (claim(folder, n, &error)) {
        case Claim::HeldElsewhere:
            ++heldElsewhere;
            continue;
        case Claim::Unwritable:
            ++unwritable;
            continue;
        case Claim::Taken:
            break;
        }
        if (bind(QHostAddress(QStringLiteral("127.0.0.%1").arg(n))))
            return took(n);
        // Something that takes no claims has the host's ports: leave it.
        release(n);
    }

    const QString hosts = QStringLiteral("127.0.0.%1-%2").arg(kLowest).arg(kHighest);
    QString reason;
    if (unwritable > 0) {
        reason = QStringLiteral("the claim folder %1 cannot be written (%2), so no loopback host can be claimed; "
                                "make it a folder this user can write (remove whatever is in its place), or point "
                                "TMPDIR at another folder: test processes claim hosts from the folder under "
                                "their own TMPDIR")
                     .arg(folder, QString::fromLocal8Bit(std::strerror(error)));
    } else if (heldElsewhere + int(c.held.size()) == count) {
        reason = QStringLiteral("every loopback host %1 is held by a test process (%2 by others, %3 by this one; "
                                "lock files in %4); wait for the other test processes to end, end those that are "
                                "stuck (fuser -v %4/* lists them), or run fewer at once")
                     .arg(hosts).arg(heldElsewhere).arg(c.held.size()).arg(folder);
    } else {
        reason = QStringLiteral("no loopback host %1 could be bound (%2 held by other test processes, %3 by this one): "
                                "something that takes no claim has their ports (ss -ltnp lists it); stop it")
                     .arg(hosts).arg(heldElsewhere).arg(c.held.size());
    }
    qWarning("bindLoopbackHost: %s", qPrintable(reason));
    if (why)
        *why = reason;
    return QHostAddress();
}
