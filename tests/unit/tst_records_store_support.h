#pragma once

// Helpers of the store and settings record tests. Records are named by their qualified type
// ("localApi.Branch", "localApiGen.Branch") so that one table holds rows of both copies.

#include "records/allrecords.h"
#include "records/engine/record.h"

#include <QFile>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QtGlobal>

namespace storetest {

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

inline rec::AnyRecord readAs(const QString &type, const Json &json)
{
    return rec::readAny(typeNamed(type), json);
}

inline rec::AnyRecord readAs(const QString &type, const QString &json)
{
    return readAs(type, j(json));
}

// What the writer makes of the record read from `json`, or "error: " and the read's message.
inline QString written(const QString &type, const QString &json)
{
    try {
        return dumped(readAs(type, json).toJson());
    } catch (const rec::ReadError &e) {
        return QStringLiteral("error: ") + QString::fromStdString(e.what());
    }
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

// The keys of `keys` (comma-separated) as the writer writes them, in the writer's order; a key
// the writer leaves out is missing from the result.
inline QString picked(const QString &type, const QString &json, const QString &keys)
{
    const QStringList wanted = keys.split(QLatin1Char(','));
    Json all;
    try {
        all = readAs(type, json).toJson();
    } catch (const rec::ReadError &e) {
        return QStringLiteral("error: ") + QString::fromStdString(e.what());
    }
    Json out = Json::object();
    for (auto it = all.begin(); it != all.end(); ++it) {
        if (wanted.contains(QString::fromStdString(it.key())))
            out[it.key()] = it.value();
    }
    return dumped(out);
}

// One sample of a fixture file: an object of named samples.
inline Json sample(const char *file, const QString &name)
{
    static QHash<QString, Json> cache;
    const QString path = QStringLiteral(KIOSK_FIXTURES_DIR "/records/") + QLatin1String(file);
    if (!cache.contains(path)) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            qFatal("missing fixture %s", file);
        cache.insert(path, rec::parse(f.readAll().toStdString()));
    }
    const Json &all = cache[path];
    const auto it = all.find(name.toStdString());
    if (it == all.end())
        qFatal("no sample %s in %s", qPrintable(name), file);
    return *it;
}

// Adds one row per copy of a record whose two copies read and write alike.
inline void bothCopies(const char *record, const QString &json, const QString &expected)
{
    QTest::addRow("model %s", record) << QStringLiteral("localApi.") + QLatin1String(record) << json << expected;
    QTest::addRow("generated %s", record)
        << QStringLiteral("localApiGen.") + QLatin1String(record) << json << expected;
}

} // namespace storetest
