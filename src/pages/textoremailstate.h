#pragma once

// The text or e-mail receipt entry ("/textOrEmail"): the guest's phone number on the screen's
// number pad (the mask "000-000-0000") or e-mail address on the on-screen keyboard, both filled
// first from the current order. "confirm" checks the entry, starts the receipt's sending without
// waiting for it and opens the completion screen; "back" opens a new receipt choice in its place.
// One receipt per screen: a second confirm sends nothing more.

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <QString>

#include <functional>

class TextOrEmailState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString receiptType READ receiptType WRITE setReceiptType NOTIFY changed)
    Q_PROPERTY(bool isText READ isText NOTIFY changed)
    Q_PROPERTY(QString phoneText READ phoneText NOTIFY changed)
    Q_PROPERTY(QString emailText READ emailText NOTIFY changed)
    Q_PROPERTY(bool shiftEnabled READ shiftEnabled NOTIFY changed)
    Q_PROPERTY(QString errorKey READ errorKey NOTIFY changed)
public:
    // Sends the receipt (to, type "text" or "email", order number); started, not awaited.
    using Sender = std::function<void(const QString &to, const QString &type, const QString &orderNumber)>;
    // Replaces the sending (tests); an empty one restores CartProvider::sendReceipt.
    static void setSender(Sender sender);

    explicit TextOrEmailState(QObject *parent = nullptr);

    QString receiptType() const { return m_receiptType; }
    void setReceiptType(const QString &type);
    bool isText() const { return m_receiptType == QLatin1String("text"); }
    QString phoneText() const { return m_phone; }
    QString emailText() const { return m_email; }
    bool shiftEnabled() const { return m_shift; }
    // The validator's message (a translation key), empty while the entry is not checked or valid.
    QString errorKey() const { return m_error; }

    // The validators: the message key, or empty when the entry is valid.
    static QString phoneError(const QString &phone);
    static QString emailError(const QString &email);

    // The number pad's digits and the backspace key beside it.
    Q_INVOKABLE void numberClick(const QString &digit);
    Q_INVOKABLE void backSpaceClick();
    // A key of the on-screen keyboard (action: 0 Backspace, 1 Return, 2 Shift, 3 Space).
    Q_INVOKABLE void keyPress(const QString &text, const QString &capsText, bool isAction, int action);
    Q_INVOKABLE void confirmClick();
    Q_INVOKABLE void backClick();

signals:
    void changed();

private:
    QString m_receiptType;
    QString m_phone;
    QString m_email;
    QString m_error;
    bool m_shift = false;
    bool m_sent = false;
};
