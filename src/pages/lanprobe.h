#pragma once

// The LAN probe of the settings dialog's payment and terminal tabs: a TCP connection to hosts 1 to
// 255 of the kiosk's subnet on one port, all at once. A host that accepts is reported as found and
// the connection is closed at once; refused and failed connections are not reported. The probe
// sets no time-out of its own.
//
// Each start begins a new numbered run and aborts the sockets of the run before it, so a run that a
// newer one replaced reports nothing more; a run reports each address once. abort() (a tab that
// closes) ends every connection still open.
//
// The subnet comes from the interface address: the first address of the machine's network
// interfaces (loopback and link-local addresses left out), or, when the environment variable
// KIOSK_LAN_PROBE_ADDRESS is set, that address instead. Tests, the demo and every script of the
// project set it to a loopback address (127.0.N.x), so that nothing is probed outside this machine;
// tests may also install a source of their own (setInterfaceAddressSource).

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

class QTcpSocket;

class LanProbe : public QObject
{
    Q_OBJECT
public:
    static constexpr auto kAddressVariable = "KIOSK_LAN_PROBE_ADDRESS";

    using AddressSource = std::function<std::optional<QString>()>;
    // Replaces where the interface address comes from; an empty function restores the default.
    static void setInterfaceAddressSource(AddressSource source);
    // The interface address to probe around, or none.
    static std::optional<QString> interfaceAddress();
    // The first address of the machine's interfaces, loopback and link-local ones left out.
    static std::optional<QString> firstInterfaceAddress();
    // The address's text up to its last ".": "192.168.1.23" gives "192.168.1"; none without ".".
    static std::optional<QString> subnetOf(const QString &address);

    explicit LanProbe(QObject *parent = nullptr);
    ~LanProbe() override;

    // Starts a new run on the port and answers its number; 0 when no probe runs (no interface
    // address, or one without ".").
    int start(quint16 port);
    // Aborts every open connection; nothing more is reported.
    void abort();

    int currentRun() const { return m_run; }
    // Connections of the current run that are still open.
    int pending() const;

signals:
    void found(const QString &address);

private:
    void onConnected(int run, QTcpSocket *socket, const QString &address);

    int m_run = 0;
    int m_nextRun = 1;
    QList<QPointer<QTcpSocket>> m_sockets;
    QSet<QString> m_reported;
};
