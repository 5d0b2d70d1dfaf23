#include "loopbackhost.h"

#include <QDir>
#include <QFile>
#include <QtGlobal>

#include <algorithm>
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

QString claimFolder()
{
    static const QString folder = [] {
        const QString path = QDir::tempPath() + QStringLiteral("/kiosk-loopback-hosts");
        QDir().mkpath(path);
        // Shared by every user's tests on the machine, like /tmp itself.
        QFile::setPermissions(path, QFileDevice::Permissions(0x7777));
        return path;
    }();
    return folder;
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

bool claim(int n)
{
    Claims &c = claims();
    if (c.held.contains(n))
        return true;
    const QByteArray path = QFile::encodeName(loopbackClaimPath(n));
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    ::fchmod(fd, 0666);
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    c.held.emplace(n, fd);
    return true;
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
    return claimFolder() + QStringLiteral("/127.0.0.%1").arg(n);
}

bool loopbackHostHeld(int n)
{
    return claims().held.contains(n);
}

QHostAddress bindLoopbackHost(int first, const std::function<bool(const QHostAddress &)> &bind, QString *why)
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
    first = std::clamp(first, kLowest, kHighest);
    const int count = kHighest - kLowest + 1;
    int claimedElsewhere = 0;
    for (int i = 0; i < count; ++i) {
        const int n = kLowest + (first - kLowest + i) % count;
        if (c.held.contains(n))
            continue;
        if (!claim(n)) {
            ++claimedElsewhere;
            continue;
        }
        if (bind(QHostAddress(QStringLiteral("127.0.0.%1").arg(n))))
            return took(n);
        // Something that takes no claims has the host's ports: leave it.
        release(n);
    }
    const QString reason = claimedElsewhere == count - int(c.held.size())
                               ? QStringLiteral("every loopback host 127.0.0.%1-%2 is claimed by other test processes "
                                                "(lock files in %3)")
                                     .arg(kLowest).arg(kHighest).arg(claimFolder())
                               : QStringLiteral("no loopback host 127.0.0.%1-%2 could be bound (%3 claimed by other "
                                                "test processes, %4 by this one)")
                                     .arg(kLowest).arg(kHighest).arg(claimedElsewhere).arg(c.held.size());
    qWarning("bindLoopbackHost: %s", qPrintable(reason));
    if (why)
        *why = reason;
    return QHostAddress();
}
