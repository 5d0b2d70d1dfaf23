#include "cardholderdata.h"

#include "services/logging/logservice.h"

namespace CardholderData {

namespace {

bool isKey(const std::string &key, const char *name)
{
    return QString::fromStdString(key).compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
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

rec::Json redacted(const rec::Json &value)
{
    if (value.is_array()) {
        rec::Json out = rec::Json::array();
        for (const rec::Json &element : value)
            out.push_back(redacted(element));
        return out;
    }
    if (!value.is_object())
        return value;
    rec::Json out = rec::Json::object();
    for (auto it = value.begin(); it != value.end(); ++it) {
        const std::string &key = it.key();
        if (isKey(key, "nameOnCard") || isKey(key, "expDate") || isKey(key, "signature"))
            continue;
        if (isKey(key, "cardNum")) {
            out[key] = it.value().is_null() ? rec::Json() : rec::Json(lastFour(scalarText(it.value())).toStdString());
            continue;
        }
        out[key] = redacted(it.value());
    }
    return out;
}

QString maskedText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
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

void logInfo(const QString &line)
{
    LogService::info(maskedText(line));
}

void logError(const QString &line)
{
    LogService::error(maskedText(line));
}

QString redactedText(const QString &text)
{
    rec::Json parsed;
    if (!rec::tryParse(text.toStdString(), parsed) || !(parsed.is_object() || parsed.is_array()))
        return text;
    return QString::fromStdString(rec::dump(redacted(parsed)));
}

} // namespace CardholderData
