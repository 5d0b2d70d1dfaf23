#include "cardholderdata.h"

#include "services/logging/logservice.h"

#include <QHostAddress>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <iterator>

using namespace Qt::Literals::StringLiterals;

namespace CardholderData {

namespace {

bool isKey(const std::string &key, const char *name)
{
    return QString::fromStdString(key).compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// What a reconcilable field holds, and so the only values it is logged with.
enum class Holds {
    Amount, // a number, or its text ("12.50")
    Count, // a whole number, or its digits
    Reference, // letters and digits, at least one digit (a code, an approval, a reference)
    Time, // digits, with the separators of a date and time
    Address, // an IP address
    StatusWord, // one of the statuses the terminal sends
    CardBrand, // one of the card brands the terminal names
    TransactionKind, // one of the kinds of transaction the terminal names
    CardNumber, // logged as its last four digits
};

struct Field
{
    const char *key;
    Holds holds;
};

// The fields of a payment reply a store reconciles a payment with: the card payment service's and
// the wallet relay's (whose "error_message" and "method" are free text of the relay's).
constexpr Field kReconcilable[] = {
    {"status", Holds::StatusWord},       {"statusID", Holds::Count},
    {"code", Holds::Reference},          {"resultCode", Holds::Reference},
    {"transactionType", Holds::TransactionKind}, {"transactionTime", Holds::Time},
    {"authCode", Holds::Reference},      {"ecrRefNum", Holds::Reference},
    {"eCRRefNum", Holds::Reference},     {"transactionNum", Holds::Reference},
    {"refNum", Holds::Reference},        {"totalAmount", Holds::Amount},
    {"tipAmount", Holds::Amount},        {"taxAmount", Holds::Amount},
    {"saleAmount", Holds::Amount},       {"amount", Holds::Amount},
    {"tip", Holds::Amount},              {"cardType", Holds::CardBrand},
    {"cardNum", Holds::CardNumber},      {"terminalIP", Holds::Address},
    {"terminalPort", Holds::Count},
    {"result", Holds::StatusWord},       {"transaction_id", Holds::Reference},
    {"reference", Holds::Reference},     {"merchant_id", Holds::Reference},
    {"terminal_id", Holds::Reference},   {"pos_local_time", Holds::Time},
    {"subTotal", Holds::Amount},         {"total", Holds::Amount},
};

// The words a terminal is known to send, compared without case, blanks, "_" or "-".
const QStringList kStatusWords = {u"approved"_s, u"partialapproved"_s, u"partiallyapproved"_s, u"declined"_s,
                                  u"error"_s, u"failed"_s, u"failure"_s, u"cancelled"_s, u"canceled"_s,
                                  u"aborted"_s, u"timeout"_s, u"timedout"_s, u"duplicate"_s, u"success"_s,
                                  u"pending"_s, u"voided"_s, u"ok"_s, u"fail"_s};
const QStringList kCardBrands = {u"visa"_s, u"mastercard"_s, u"mc"_s, u"amex"_s, u"americanexpress"_s,
                                 u"discover"_s, u"diners"_s, u"dinersclub"_s, u"jcb"_s, u"unionpay"_s,
                                 u"cup"_s, u"maestro"_s, u"interac"_s, u"debit"_s, u"credit"_s, u"ebt"_s,
                                 u"gift"_s, u"other"_s};
const QStringList kTransactionKinds = {u"sale"_s, u"return"_s, u"refund"_s, u"void"_s, u"auth"_s,
                                       u"postauth"_s, u"force"_s, u"adjust"_s, u"reversal"_s};

// What stands for a value that a log line may not show.
constexpr const char *kMask = "****";

// No field of a terminal's reply is longer: a longer text is no code, amount or word of its.
constexpr qsizetype kLongest = 40;

// Whole texts only (anchoredPattern: "$" would let a trailing line break through).
const QRegularExpression kAmountText(QRegularExpression::anchoredPattern(uR"(-?\d{1,12}(\.\d{1,6})?)"_s));
const QRegularExpression kDigits(QRegularExpression::anchoredPattern(uR"(\d+)"_s));
const QRegularExpression kReferenceText(QRegularExpression::anchoredPattern(uR"([A-Za-z0-9]+([._-][A-Za-z0-9]+)*)"_s));
const QRegularExpression kTimeText(QRegularExpression::anchoredPattern(uR"(\d[\d:./ T-]*(Z|[+-]\d{2}:?\d{2})?)"_s));

bool isWord(const QString &text, const QStringList &words)
{
    QString folded;
    for (const QChar c : text) {
        if (c != u' ' && c != u'_' && c != u'-')
            folded += c.toLower();
    }
    return words.contains(folded);
}

// Whether the value is one the field holds. Null says the field is empty and is logged so.
bool holdsItsKind(const rec::Json &value, Holds holds)
{
    if (value.is_null())
        return true;
    if (value.is_number())
        return holds == Holds::Amount
               || (value.is_number_integer() && holds != Holds::Address && holds != Holds::CardBrand);
    if (!value.is_string())
        return false;
    const QString text = QString::fromStdString(value.get<std::string>());
    if (text.isEmpty() || text.size() > kLongest)
        return false;
    switch (holds) {
    case Holds::Amount:
        return kAmountText.match(text).hasMatch();
    case Holds::Count:
        return kDigits.match(text).hasMatch();
    case Holds::Reference:
        // A word of letters alone may be a name ("JOHNQPUBLIC"): a reference has a digit.
        return kReferenceText.match(text).hasMatch()
               && std::any_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
    case Holds::Time:
        return kTimeText.match(text).hasMatch();
    case Holds::Address:
        return !QHostAddress(text).isNull();
    case Holds::StatusWord:
        return isWord(text, kStatusWords);
    case Holds::CardBrand:
        return isWord(text, kCardBrands);
    case Holds::TransactionKind:
        return isWord(text, kTransactionKinds);
    case Holds::CardNumber:
        break;
    }
    return false;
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
        const auto known = std::find_if(std::begin(kReconcilable), std::end(kReconcilable),
                                        [&](const Field &f) { return isKey(key, f.key); });
        if (known == std::end(kReconcilable))
            continue;
        if (known->holds != Holds::CardNumber) {
            if (holdsItsKind(field, known->holds))
                out[key] = field;
            continue;
        }
        const QString four = field.is_null() ? QString() : lastFour(scalarText(field));
        if (field.is_null())
            out[key] = rec::Json();
        else if (!four.isEmpty())
            out[key] = four.toStdString();
    }
    return out;
}

rec::Json masked(const rec::Json &value)
{
    if (!value.is_object())
        return rec::Json(kMask);
    const rec::Json kept = reconcilable(value);
    rec::Json out = rec::Json::object();
    for (auto it = value.begin(); it != value.end(); ++it)
        out[it.key()] = kept.contains(it.key()) ? kept[it.key()] : rec::Json(kMask);
    return out;
}

QString shown(const char *field, const std::optional<QString> &value)
{
    rec::Json one = rec::Json::object();
    one[field] = value ? rec::Json(value->toStdString()) : rec::Json();
    const rec::Json kept = reconcilable(one);
    if (kept.empty())
        return QString::fromLatin1(kMask);
    return kept[field].is_null() ? QString() : scalarText(kept[field]);
}

std::optional<QString> kept(const char *field, const std::optional<QString> &value)
{
    if (!value)
        return std::nullopt;
    rec::Json one = rec::Json::object();
    one[field] = value->toStdString();
    const rec::Json reconciled = reconcilable(one);
    if (reconciled.empty())
        return std::nullopt;
    return scalarText(reconciled[field]);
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
