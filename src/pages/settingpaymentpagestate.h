#pragma once

// The "Payment" tab of the settings dialog (`SettingPaymentPage`): whether the kiosk takes cards,
// and which card terminal it drives (type, model, address). The address is chosen among the hosts
// that a LAN probe finds on the terminal type's port (10009 for "pax", 8443 otherwise).
//
// Every choice is stored at once. The model (`PaymentSettingModel`) and the switch value are
// process-wide, but every start of the tab reads them afresh from the settings store; disposing
// the tab stores the model's address under "TerminalIp" once more and aborts the probe.

#include "choice.h"
#include "lanprobe.h"

#include <QObject>
#include <QString>
#include <QVariantList>

#include <optional>
#include <QtQml/qqmlregistration.h>

// The card terminal as the payment tab shows it.
struct PaymentSettingModel
{
    std::optional<QString> terminalType;
    std::optional<QString> terminalAddress;
    std::optional<QString> terminalModel;
};

class SettingPaymentPageState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool acceptCard READ acceptCard WRITE setSwitch NOTIFY changed)
    Q_PROPERTY(QString terminalType READ terminalType NOTIFY changed)
    Q_PROPERTY(QString terminalModel READ terminalModel NOTIFY changed)
    Q_PROPERTY(QString terminalAddress READ terminalAddress NOTIFY changed)
    Q_PROPERTY(bool showModel READ showModel NOTIFY changed)
    Q_PROPERTY(QVariantList typeChoices READ typeChoicesVariant NOTIFY changed)
    Q_PROPERTY(QVariantList modelChoices READ modelChoicesVariant NOTIFY changed)
    Q_PROPERTY(QVariantList addressChoices READ addressChoicesVariant NOTIFY changed)
public:
    static constexpr quint16 kPaxPort = 10009;
    static constexpr quint16 kOtherPort = 8443;
    static constexpr auto kDefaultModel = "s300";

    explicit SettingPaymentPageState(QObject *parent = nullptr);
    ~SettingPaymentPageState() override;

    static PaymentSettingModel &model();
    static bool &acceptCardValue();

    bool acceptCard() const { return acceptCardValue(); }
    QString terminalType() const { return model().terminalType.value_or(QString()); }
    QString terminalModel() const { return model().terminalModel.value_or(QString()); }
    QString terminalAddress() const { return model().terminalAddress.value_or(QString()); }
    bool showModel() const { return terminalType() == QLatin1String("pax"); }

    const QList<Choice> &typeChoices() const { return m_types; }
    const QList<Choice> &modelChoices() const { return m_models; }
    const QList<Choice> &addressChoices() const { return m_addresses; }
    QVariantList typeChoicesVariant() const { return choicesToVariant(m_types); }
    QVariantList modelChoicesVariant() const { return choicesToVariant(m_models); }
    QVariantList addressChoicesVariant() const { return choicesToVariant(m_addresses); }

    // The port the terminal probe uses for the current type.
    quint16 probePort() const { return showModel() ? kPaxPort : kOtherPort; }
    const LanProbe &probe() const { return m_probe; }

    // The tab came into view (initState).
    Q_INVOKABLE void start();
    // The tab left the view or the dialog closed (dispose); runs once.
    Q_INVOKABLE void dispose();

    // The controls.
    Q_INVOKABLE void setSwitch(bool value);
    Q_INVOKABLE void chooseType(const QString &value);
    Q_INVOKABLE void chooseModel(const QString &value);
    Q_INVOKABLE void chooseAddress(const QString &value);

    // Stores the model's address under "TerminalIp".
    void setSetting();

signals:
    void changed();

private:
    void getSwitch();
    void discoverCCTerminal();
    void onFound(const QString &address);

    QList<Choice> m_types;
    QList<Choice> m_models;
    QList<Choice> m_addresses;
    LanProbe m_probe;
    bool m_started = false;
    bool m_disposed = false;
};
