#pragma once

// The promotion code entry of the order review: whether the store offers promotion codes, the code
// field, the apply/remove button and the message under it.
//
// Whether codes are offered is asked once per opening of the review, from the vendor's
// online-ordering service (GET "online-order/promotion/codeAvailable/<company>/<branch>", a JSON
// true or false). Until a true answer arrives the entry stays hidden: a failure, a time-out or an
// answer that is not a truth value leaves it hidden, silently, for this opening. An answer after
// the review has closed is dropped with the state.
//
// The button applies the typed code (TakingOrderProvider::setPromoCode) or removes the applied one
// (removePromoCode); a tap while its request is under way does nothing. A refusal's line stays
// until the code is changed. The POS server decides; the order in its reply carries the code, and
// whenever the order carries one the entry shows it as applied, whatever was typed.

#include "records/orderApiV2.h"

#include <QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <QString>

#include <chrono>

class PromotionCodeState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the order review's")
    Q_PROPERTY(bool available READ available NOTIFY availableChanged)
    Q_PROPERTY(QString code READ code WRITE setCode NOTIFY changed)
    // _promoResult: "result" and "message" of the last action, or of the order's applied code.
    Q_PROPERTY(bool applied READ applied NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
public:
    static constexpr auto kAvailabilityPath = "online-order/promotion/codeAvailable/";
    // The online-ordering service may never answer; the entry then stays hidden.
    static constexpr std::chrono::milliseconds kAvailabilityTimeout{10'000};
    // The guest's text while the order carries a code.
    static constexpr auto kAppliedKey = "viewOrder.promoApplied";

    explicit PromotionCodeState(QObject *parent = nullptr);

    // The address of the availability request for the stored company and branch.
    static QString availabilityAddress();
    // The availability request: true only for a reply of status 200 to 299 whose body is the JSON
    // value true.
    static QCoro::Task<bool> fetchAvailability();

    bool available() const { return m_available; }
    QString code() const { return m_code; }
    void setCode(const QString &code);
    bool applied() const { return m_applied; }
    QString message() const { return m_message; }
    bool busy() const { return m_busy; }

    // Starts the availability check (not awaited).
    void checkAvailability();
    // The review rebuilds for this order: an order that carries a code shows it as applied.
    void restoreFrom(const orderApiV2::Order &order);

    // The button: removes the applied code, or applies the field's text.
    Q_INVOKABLE void action();
    QCoro::Task<> runAction();
    // A tap on the code field: the touch keyboard.
    Q_INVOKABLE void fieldTapped();

signals:
    void availableChanged();
    void changed();

private:
    QCoro::Task<> check();

    bool m_available = false;
    QString m_code;
    bool m_applied = false;
    QString m_message;
    bool m_busy = false;
};
