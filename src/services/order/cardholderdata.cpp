#include "cardholderdata.h"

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

QString redactedText(const QString &text)
{
    rec::Json parsed;
    if (!rec::tryParse(text.toStdString(), parsed) || !(parsed.is_object() || parsed.is_array()))
        return text;
    return QString::fromStdString(rec::dump(redacted(parsed)));
}

} // namespace CardholderData
