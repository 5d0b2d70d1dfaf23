#pragma once

// Helpers of the record tests: JSON from text and back, record types by their qualified name
// ("localApi.Branch", "orderApiV2.Order"), what a record's reader and writer make of a text, and
// the fixtures under tests/fixtures/records.

#include "records/allrecords.h"
#include "records/engine/record.h"

#include <QFile>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QtGlobal>

namespace recordtest {

using rec::Json;

inline Json j(const QString &text)
{
    return rec::parse(text.toStdString());
}

inline QString dumped(const Json &value)
{
    return QString::fromStdString(rec::dump(value));
}

// The record type of that qualified name, or null when there is none.
inline const rec::RecordType *findType(const QString &qualified)
{
    for (const rec::RecordType *type : rec::allRecordTypes()) {
        if (qualified == QLatin1String(type->name))
            return type;
    }
    return nullptr;
}

inline const rec::RecordType &typeNamed(const QString &qualified)
{
    const rec::RecordType *type = findType(qualified);
    if (!type)
        qFatal("no record type %s", qPrintable(qualified));
    return *type;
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

// A whole fixture file, by its path under tests/fixtures/records.
inline Json fixture(const QString &path)
{
    QFile file(QStringLiteral(KIOSK_FIXTURES_DIR "/records/") + path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(path));
    return rec::parse(file.readAll().toStdString());
}

// One sample of a fixture file: an object of named samples.
inline Json sample(const char *file, const QString &name)
{
    static QHash<QString, Json> cache;
    const QString path = QLatin1String(file);
    auto all = cache.find(path);
    if (all == cache.end())
        all = cache.insert(path, fixture(path));
    const auto it = all->find(name.toStdString());
    if (it == all->end())
        qFatal("no sample %s in %s", qPrintable(name), file);
    return *it;
}

// `again` is `record` written and read back: it must be the same record, hash alike and write
// the same text.
template<class Record>
void expectSameAfterARoundTrip(const Record &record, const Record &again)
{
    QVERIFY(again == record);
    QCOMPARE(again.hashCode(), record.hashCode());
    QCOMPARE(dumped(again.toJson()), dumped(record.toJson()));
}

// A record that survives being written and read again whole.
template<class T>
void expectWholeAfterARoundTrip(const T &record)
{
    expectSameAfterARoundTrip(record, T::fromJson(record.toJson()));
}

inline void expectWholeAfterARoundTrip(const rec::AnyRecord &record)
{
    expectSameAfterARoundTrip(record, rec::readAny(*record.type(), record.toJson()));
}

// The message of the read failure of record `T`, or "" when the read succeeds.
template<class T>
QString readError(const QString &json)
{
    try {
        T::fromJson(j(json));
    } catch (const rec::ReadError &e) {
        return QString::fromStdString(e.what());
    }
    return QString();
}

} // namespace recordtest
