#pragma once

// The tip screen ("/tipInput", built by its pusher for "creditCard" or "qrcode"): the store's preset
// tips, an amount typed on the screen's own keypad (cents first, in the money mask "$ 1,234.50"), or
// no tip. Confirm stores the tip under "tip" and goes on to the card sale or the wallet payment.
//
// The amount field changes only through the keypad, backspace and the resets of the preset and
// no-tip taps. Every keypad or backspace change is followed, 30 ms later on the kiosk's clock, by
// the typed amount becoming the selection and the adjustment being worked out again; the resets
// keep the tapped choice.
//
// Confirm and back act once; once the guest is back on this screen (a plain back from the card
// screen above it), it takes taps again.
//
// The banner shows what the guest is about to be charged: for a card the total, the tip and the
// card surcharge; for a wallet the total and the tip, since the wallet payment charges no surcharge.

#include "leaveguard.h"
#include "services/store/tipselection.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <chrono>
#include <list>
#include <memory>

class KioskTimer;

class TipInputPageState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString paymentType READ paymentType WRITE setPaymentType NOTIFY rebuilt)
    Q_PROPERTY(QString amountText READ amountText NOTIFY amountTextChanged)
    Q_PROPERTY(int selectionIndex READ selectionIndex NOTIFY rebuilt)
    Q_PROPERTY(double selectionTip READ selectionTip NOTIFY rebuilt)
    Q_PROPERTY(double bannerTotal READ bannerTotal NOTIFY rebuilt)
    // One map per preset: "percent" ("15%", or "" for a fixed amount) and "amount" ("$3.00").
    Q_PROPERTY(QVariantList presets READ presets NOTIFY rebuilt)
    // The route the screen is drawn on, set by the page.
    Q_PROPERTY(int routeId READ routeId WRITE setRouteId NOTIFY routeIdChanged)
public:
    static inline const QString kCreditCard = QStringLiteral("creditCard");
    static inline const QString kQrcode = QStringLiteral("qrcode");
    static constexpr std::chrono::milliseconds kListenerDelay{30};
    static constexpr int kNoTip = -1;
    static constexpr int kCustom = -2;

    // The route argument of "/tipInput" for the payment type.
    static QVariantMap route(const QString &paymentType);

    explicit TipInputPageState(QObject *parent = nullptr);
    ~TipInputPageState() override;

    QString paymentType() const { return m_paymentType; }
    void setPaymentType(const QString &type);
    int routeId() const { return m_leave.routeId(); }
    void setRouteId(int id);

    QString amountText() const { return m_amountText; }
    int selectionIndex() const { return m_selection.index; }
    double selectionTip() const { return m_selection.tip.value_or(0); }
    const TipSelection &selection() const { return m_selection; }
    double bannerTotal() const;
    QVariantList presets() const;
    const std::vector<TipSelection> &presetList() const { return m_presets; }

    // Reads the presets again and works the adjustment out.
    Q_INVOKABLE void rebuild();

    Q_INVOKABLE void numberClick(const QString &digit);
    Q_INVOKABLE void backSpaceClick();
    Q_INVOKABLE void tipClick(int index);
    Q_INVOKABLE void noTipClick();
    Q_INVOKABLE void confirmClick();
    Q_INVOKABLE void backClick();

signals:
    void rebuilt();
    void amountTextChanged();
    void routeIdChanged();

private:
    void setAmountText(const QString &text, bool fromKeypad);
    void amountSettled();

    QString m_paymentType;
    QString m_amountText;
    TipSelection m_selection{std::nullopt, 0.0, kCustom};
    std::vector<TipSelection> m_presets;
    std::list<std::unique_ptr<KioskTimer>> m_listeners;
    LeaveGuard m_leave;
};
