/*
 * Finds hosts by opening one socket per candidate address and waiting for Qt's signals, so start()
 * returns before any result is in. The address passes from interfaceAddress() through subnetOf()
 * into start(), whose sockets lead to onConnected() and from there to found(). The run number in
 * m_run ties these steps together: start() sets it, abort() zeroes it, and onConnected() drops any
 * connection that carries another number.
 */
#include "lanprobe.h"

#include <QHostAddress>
#include <QNetworkInterface>
#include <QNetworkProxy>
#include <QTcpSocket>

namespace {

LanProbe::AddressSource &addressSource()
{
    // One source shared by all probes, created on first use; while it is empty, interfaceAddress()
    // falls through to the environment variable and then the interfaces.
    static LanProbe::AddressSource source;
    return source;
}

} // namespace

void LanProbe::setInterfaceAddressSource(AddressSource source)
{
    addressSource() = std::move(source);
}

std::optional<QString> LanProbe::interfaceAddress()
{
    if (addressSource())
        return addressSource()();
    const QByteArray configured = qgetenv(kAddressVariable);
    if (!configured.isEmpty())
        return QString::fromLatin1(configured).trimmed();
    return firstInterfaceAddress();
}

std::optional<QString> LanProbe::firstInterfaceAddress()
{
    for (const QNetworkInterface &interface : QNetworkInterface::allInterfaces()) {
        for (const QNetworkAddressEntry &entry : interface.addressEntries()) {
            const QHostAddress ip = entry.ip();
            if (ip.isLoopback() || ip.isLinkLocal())
                continue;
            return ip.toString();
        }
    }
    return std::nullopt;
}

std::optional<QString> LanProbe::subnetOf(const QString &address)
{
    const qsizetype dot = address.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return std::nullopt;
    return address.left(dot);
}

LanProbe::LanProbe(QObject *parent) : QObject(parent)
{
}

LanProbe::~LanProbe()
{
    // The sockets are children that QObject's destructor deletes after this class's own members
    // are gone, so their signals are cut here first.
    abort();
}

int LanProbe::start(quint16 port)
{
    // Comes before the address lookup, so even a start that answers 0 has ended the previous run.
    abort();
    const std::optional<QString> address = interfaceAddress();
    const std::optional<QString> subnet = address ? subnetOf(*address) : std::nullopt;
    if (!subnet)
        return 0;

    const int run = m_nextRun++;
    m_run = run;
    for (int host = 1; host <= 255; ++host) {
        const QString target = *subnet + QLatin1Char('.') + QString::number(host);
        auto *socket = new QTcpSocket(this);
        // Straight to the host: a proxy would answer for hosts that are not there.
        socket->setProxy(QNetworkProxy::NoProxy);
        connect(socket, &QTcpSocket::connected, this,
                [this, run, socket, target] { onConnected(run, socket, target); });
        connect(socket, &QTcpSocket::errorOccurred, socket, &QObject::deleteLater);
        m_sockets.append(socket);
        socket->connectToHost(target, port);
    }
    return run;
}

void LanProbe::onConnected(int run, QTcpSocket *socket, const QString &address)
{
    socket->abort();
    socket->deleteLater();
    if (run != m_run || m_reported.contains(address))
        return;
    m_reported.insert(address);
    emit found(address);
}

void LanProbe::abort()
{
    // A run that was replaced or abandoned reports nothing more.
    m_run = 0;
    m_reported.clear();
    // The list is emptied before the loop; entries whose socket was already deleted after an error
    // are null.
    const QList<QPointer<QTcpSocket>> sockets = std::exchange(m_sockets, {});
    for (const QPointer<QTcpSocket> &socket : sockets) {
        if (!socket)
            continue;
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
}

int LanProbe::pending() const
{
    int open = 0;
    for (const QPointer<QTcpSocket> &socket : m_sockets) {
        // A socket that failed or was aborted is unconnected at once, so it stops counting before
        // deleteLater() removes it.
        if (socket && socket->state() != QAbstractSocket::UnconnectedState)
            ++open;
    }
    return open;
}
