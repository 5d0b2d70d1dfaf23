#pragma once

// The "Terminal" tab of the settings dialog (`SettingTerminalPage`): the store's local POS server,
// chosen among the hosts that answer on port 5000 of the kiosk's subnet, the card terminal's
// testing mode, and "Set Terminal", which registers the kiosk with the chosen server and keeps the
// terminal name the server gives it.
//
// Every choice is stored at once. `TerminalSetting` and the testing value are process-wide, but
// every start reads them afresh; disposing the tab stores both server addresses once more (the
// print server address is only read and written back) and aborts the probe.

#include "choice.h"
#include "lanprobe.h"

#include <QObject>
#include <QString>
#include <QVariantList>

#include <QCoroTask>

#include <optional>
#include <QtQml/qqmlregistration.h>

struct TerminalSetting
{
    std::optional<QString> localServer;
    std::optional<QString> printServer;
};

class SettingTerminalPageState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString localServer READ localServer NOTIFY changed)
    Q_PROPERTY(bool testingMode READ testingMode WRITE setTestingMode NOTIFY changed)
    Q_PROPERTY(QVariantList serverChoices READ serverChoicesVariant NOTIFY changed)
public:
    static constexpr quint16 kServerPort = 5000;

    explicit SettingTerminalPageState(QObject *parent = nullptr);
    ~SettingTerminalPageState() override;

    static TerminalSetting &setting();
    static bool &testingValue();

    QString localServer() const { return setting().localServer.value_or(QString()); }
    bool testingMode() const { return testingValue(); }
    const QList<Choice> &serverChoices() const { return m_servers; }
    QVariantList serverChoicesVariant() const { return choicesToVariant(m_servers); }
    const LanProbe &probe() const { return m_probe; }

    Q_INVOKABLE void start();
    Q_INVOKABLE void dispose();

    Q_INVOKABLE void chooseServer(const QString &address);
    Q_INVOKABLE void setTestingMode(bool on);
    // "Set Terminal": registerTerminal(), its answer unused.
    Q_INVOKABLE void setTerminal();

    // Registers the kiosk with the stored local server as a terminal and keeps the name the server
    // gives it; answers whether that worked. Shows the loading overlay while it runs and the
    // outcome as a toast.
    static QCoro::Task<bool> registerTerminal();

    void setSetting();

signals:
    void changed();

private:
    void getIp();
    void onFound(const QString &address);

    QList<Choice> m_servers;
    LanProbe m_probe;
    bool m_started = false;
    bool m_disposed = false;
};
