#pragma once

// Helpers of the local order and invoice record tests: records are named by their qualified type
// ("localApi.Order", "localApiGen.Order") so that one table can hold rows of both copies.

#include "records/allrecords.h"
#include "records/engine/record.h"

#include <QFile>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <ctime>

namespace localordertest {

using rec::Json;

inline Json j(const QString &text)
{
    return rec::parse(text.toStdString());
}

inline QString dumped(const Json &value)
{
    return QString::fromStdString(rec::dump(value));
}

inline const rec::RecordType &typeNamed(const QString &qualified)
{
    for (const rec::RecordType *type : rec::allRecordTypes()) {
        if (qualified == QLatin1String(type->name))
            return *type;
    }
    qFatal("no record type %s", qPrintable(qualified));
}

inline rec::AnyRecord readAs(const QString &type, const QString &json)
{
    return rec::readAny(typeNamed(type), j(json));
}

// What the writer makes of the record read from `json`.
inline QString written(const QString &type, const QString &json)
{
    return dumped(readAs(type, json).toJson());
}

// The keys of `keys` (comma-separated) that the writer writes, in the writer's order, with their
// values; a key the writer leaves out is missing from the result.
inline QString picked(const QString &type, const QString &json, const QString &keys)
{
    const QStringList wanted = keys.split(QLatin1Char(','));
    const Json all = readAs(type, json).toJson();
    Json out = Json::object();
    for (auto it = all.begin(); it != all.end(); ++it) {
        if (wanted.contains(QString::fromStdString(it.key())))
            out[it.key()] = it.value();
    }
    return dumped(out);
}

// The message of the read failure, or "" when the read succeeds.
inline QString readError(const QString &type, const QString &json)
{
    try {
        readAs(type, json);
    } catch (const rec::ReadError &e) {
        return QString::fromStdString(e.what());
    }
    return QString();
}

inline Json fixture(const char *name)
{
    QFile file(QStringLiteral(KIOSK_FIXTURES_DIR "/records/localorder/") + QString::fromLatin1(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", name);
    return rec::parse(file.readAll().toStdString());
}

// The model order and invoice turn times into local time; the tests run in a zone of UTC+9
// without daylight saving so that the expected texts are fixed.
inline void useFixedTimeZone()
{
    qputenv("TZ", "JST-9");
    tzset();
}

} // namespace localordertest
