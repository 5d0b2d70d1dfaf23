#pragma once

// The texts the guest screens build from values: the short list of choices, the amounts of each
// place, the money and phone masks, and the e-mail check. One QML singleton (Formats) offers them
// to the pages.

#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

class Formats : public QObject
{
    Q_OBJECT
public:
    static Formats &instance();

    // A list of choices as one text of its entries separated by ", ", a long list cut to its first
    // entries, "..." and its last ones. An entry weighs its length in UTF-16 units plus 2; the cut
    // keeps the weight near 80.
    static QString shortList(const QStringList &entries);

    // "$12.50": "$" directly followed by the amount with exactly two decimals.
    static QString dollars(double amount);
    // "$1,234.50", "-$3.00": the currency form (CurrencyFormat).
    static QString currency(double amount);

    // The money mask of the tip field: all digits of a text read as cents, shown as "$ 1,234.50".
    // A text without digits stays as it is; an amount whose whole part would have 13 or more
    // digits is refused (nothing).
    static std::optional<QString> moneyMask(const QString &text);
    // The amount a money-masked text holds (0 without digits).
    static double moneyAmount(const QString &text);
    // "$ 1,234.50" for an amount in cents.
    static QString moneyText(qint64 cents);

    // The phone mask "000-000-0000", applied from the start of the text: at most ten digits, a
    // dash written before the fourth and seventh, any other character dropped.
    static QString phoneMask(const QString &text);

    // The receipt and loyalty screens' e-mail check (letters A-Z, digits and "_" as word
    // characters, a point after the at sign).
    static bool isEmail(const QString &text);

    Q_INVOKABLE QString shortListOf(const QStringList &entries) const { return shortList(entries); }
    Q_INVOKABLE QString dollarsOf(double amount) const { return dollars(amount); }
    Q_INVOKABLE QString currencyOf(double amount) const { return currency(amount); }
    // The masked text, or the previous one when the new text is refused.
    Q_INVOKABLE QString maskMoney(const QString &text, const QString &previous) const
    {
        return moneyMask(text).value_or(previous);
    }
    Q_INVOKABLE double amountOf(const QString &moneyText) const { return moneyAmount(moneyText); }
    Q_INVOKABLE QString maskPhone(const QString &text) const { return phoneMask(text); }
    Q_INVOKABLE bool checkEmail(const QString &text) const { return isEmail(text); }

private:
    Formats() = default;
};
