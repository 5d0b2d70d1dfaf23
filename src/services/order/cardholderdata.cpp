#include "cardholderdata.h"

#include "services/logging/logservice.h"

#include <QRegularExpression>

#include <algorithm>
#include <functional>
#include <initializer_list>

using namespace Qt::Literals::StringLiterals;

namespace CardholderData {

namespace {

bool isKey(const std::string &key, const char *name)
{
    return QString::fromStdString(key).compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

bool isAnyKey(const std::string &key, std::initializer_list<const char *> names)
{
    return std::any_of(names.begin(), names.end(), [&](const char *name) { return isKey(key, name); });
}

// The fields of a payment reply a store reconciles a sale with.
bool isReconcilableKey(const std::string &key)
{
    return isAnyKey(key, {"status", "statusID", "code", "resultCode", "transactionType", "transactionTime", "authCode",
                          "ecrRefNum", "eCRRefNum", "transactionNum", "refNum", "totalAmount", "tipAmount", "taxAmount",
                          "saleAmount", "amount", "tip", "cardType", "cardNum", "terminalIP", "terminalPort"});
}

// A number, or one word of at most 40 characters: a code, a reference, an amount or a time, never
// a sentence (a terminal may fill any field it sends with text of its own).
bool isOneWord(const rec::Json &value)
{
    if (!value.is_string())
        return value.is_number() || value.is_boolean() || value.is_null();
    const QString text = QString::fromStdString(value.get<std::string>());
    return text.size() <= 40 && std::none_of(text.begin(), text.end(), [](QChar c) { return c.isSpace() || !c.isPrint(); });
}

// Replaces every match of the pattern through `replace`, which gets the match.
QString replaceAll(const QString &text, const QRegularExpression &pattern,
                   const std::function<QString(const QRegularExpressionMatch &)> &replace)
{
    QString out;
    qsizetype at = 0;
    for (auto it = pattern.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += text.mid(at, m.capturedStart() - at);
        out += replace(m);
        at = m.capturedEnd();
    }
    return out + text.mid(at);
}

// Track 2 (";" card number "=" expiry, service code and more) and track 1 ("%B" card number "^"
// name "^" expiry and more), whole or as the fragments a terminal echoes.
const QRegularExpression kTrack2(QStringLiteral(R"(;?(\d{12,19})=\d{4,}\??)"));
const QRegularExpression kTrack1(QStringLiteral(R"(%?B(\d{12,19})\^[^^]{0,26}\^\d{4,}[^\s?"',]*\??)"));
const QRegularExpression kCvv(QStringLiteral(R"(\b(cvv2?|cvc2?|cvn|cid|csc|security\s*code)(\W{0,3})\d{3,4}\b)"),
                              QRegularExpression::CaseInsensitiveOption);
const QRegularExpression kExpiryAfterWord(
    QStringLiteral(R"(\b(exp(?:iry|iration|ires)?(?:\s*date)?|expdate|exp_date|valid\s*thru)(\W{0,3})\d{2}\s*[/-]?\s*\d{2,4}\b)"),
    QRegularExpression::CaseInsensitiveOption);
const QRegularExpression kMonthYear(QStringLiteral(R"((?<![\d/.:-])(0[1-9]|1[0-2])/(\d{2}|20\d{2})(?![\d/.:-]))"));
const QRegularExpression kNameAfterWord(
    QStringLiteral(R"(\b(card\s*holder(?:\s*name)?|holder(?:\s*name)?|name\s*on\s*card|nameoncard|customer\s*name)(\W{0,3})[A-Za-z][A-Za-z.'/-]*(?:[ ]+[A-Za-z][A-Za-z.'/-]*)*)"),
    QRegularExpression::CaseInsensitiveOption);

QString maskedSecrets(const QString &text)
{
    QString out = text;
    const auto lastFourOf = [](const QRegularExpressionMatch &m) { return u"****"_s + m.captured(1).right(4); };
    out = replaceAll(out, kTrack1, lastFourOf);
    out = replaceAll(out, kTrack2, lastFourOf);
    const auto keepWord = [](const QString &mask) {
        return [mask](const QRegularExpressionMatch &m) { return m.captured(1) + m.captured(2) + mask; };
    };
    out = replaceAll(out, kCvv, keepWord(u"***"_s));
    out = replaceAll(out, kExpiryAfterWord, keepWord(u"**/**"_s));
    out = replaceAll(out, kMonthYear, [](const QRegularExpressionMatch &) { return u"**/**"_s; });
    out = replaceAll(out, kNameAfterWord, keepWord(u"****"_s));
    return out;
}

QString scalarText(const rec::Json &value)
{
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    if (value.is_null())
        return QString();
    return QString::fromStdString(rec::dump(value));
}

} // namespace

QString lastFour(const QString &cardNumber)
{
    QString digits;
    for (const QChar c : cardNumber) {
        if (c.isDigit())
            digits += c;
    }
    return digits.right(4);
}

rec::Json reconcilable(const rec::Json &value)
{
    rec::Json out = rec::Json::object();
    if (!value.is_object())
        return out;
    for (auto it = value.begin(); it != value.end(); ++it) {
        const std::string &key = it.key();
        const rec::Json &field = it.value();
        if (!isReconcilableKey(key))
            continue;
        if (isKey(key, "cardNum"))
            out[key] = field.is_null() ? rec::Json() : rec::Json(lastFour(scalarText(field)).toStdString());
        else if (isOneWord(field))
            out[key] = field;
    }
    return out;
}

namespace {

bool isHexDigit(QChar c)
{
    return c.isDigit() || (c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f'));
}

// The length of the id ("e8da1234-5678-4798-a867-c811f00e487a") that starts at `at`, standing on
// its own; 0 when none does.
qsizetype idLengthAt(const QString &text, qsizetype at)
{
    constexpr qsizetype kLength = 36;
    if (at + kLength > text.size() || (at > 0 && text[at - 1].isLetterOrNumber())
        || (at + kLength < text.size() && text[at + kLength].isLetterOrNumber()))
        return 0;
    for (qsizetype k = 0; k < kLength; ++k) {
        const QChar c = text[at + k];
        const bool dash = k == 8 || k == 13 || k == 18 || k == 23;
        if (dash ? c != QLatin1Char('-') : !isHexDigit(c))
            return 0;
    }
    return kLength;
}

QString maskedCardNumbers(const QString &text)
{
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        // An order's or a transaction's id stays whole, however many of its digits run together.
        if (const qsizetype id = idLengthAt(text, i)) {
            out += text.mid(i, id);
            i += id;
            continue;
        }
        if (!text[i].isDigit()) {
            out += text[i++];
            continue;
        }
        // The digit run from i, and how far it reaches as groups of four joined by one separator.
        qsizetype end = i;
        while (end < n && text[end].isDigit())
            ++end;
        QString digits = text.mid(i, end - i);
        if (digits.size() == 4) {
            qsizetype groupedEnd = end;
            QString grouped = digits;
            while (groupedEnd + 1 < n && (text[groupedEnd] == QLatin1Char(' ') || text[groupedEnd] == QLatin1Char('-'))
                   && text[groupedEnd + 1].isDigit()) {
                qsizetype next = groupedEnd + 1;
                while (next < n && text[next].isDigit())
                    ++next;
                const qsizetype length = next - groupedEnd - 1;
                // Groups of four, the last one of one to four digits.
                if (length > 4 || grouped.size() + length > 19)
                    break;
                grouped += text.mid(groupedEnd + 1, length);
                groupedEnd = next;
                if (length < 4)
                    break;
            }
            if (grouped.size() >= 12 && (groupedEnd >= n || !text[groupedEnd].isDigit())) {
                digits = grouped;
                end = groupedEnd;
            }
        }
        if (digits.size() >= 12 && digits.size() <= 19)
            out += QStringLiteral("****") + digits.right(4);
        else
            out += text.mid(i, end - i);
        i = end;
    }
    return out;
}

} // namespace

QString maskedText(const QString &text)
{
    return maskedCardNumbers(maskedSecrets(text));
}

void logInfo(const QString &line)
{
    LogService::info(maskedText(line));
}

void logError(const QString &line)
{
    LogService::error(maskedText(line));
}

} // namespace CardholderData
