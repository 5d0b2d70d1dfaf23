#pragma once

// Helpers of the store and settings record tests. Records are named by their qualified type
// ("localApi.Branch", "localApiGen.Branch") so that one table holds rows of both copies.

#include "support/recordtesting.h"

#include <QTest>

namespace storetest {

using namespace recordtest;

// Adds one row per copy of a record whose two copies read and write alike.
inline void bothCopies(const char *record, const QString &json, const QString &expected)
{
    QTest::addRow("model %s", record) << QStringLiteral("localApi.") + QLatin1String(record) << json << expected;
    QTest::addRow("generated %s", record)
        << QStringLiteral("localApiGen.") + QLatin1String(record) << json << expected;
}

// The model and the generated copy of `record` read from the same JSON write the same text, yet
// never compare equal nor hash alike.
inline void expectCopiesWriteAlikeButDiffer(const QString &record, const QString &json)
{
    const rec::AnyRecord model = readAs(QStringLiteral("localApi.") + record, json);
    const rec::AnyRecord generated = readAs(QStringLiteral("localApiGen.") + record, json);
    QCOMPARE(dumped(model.toJson()), dumped(generated.toJson()));
    QVERIFY(!(model == generated));
    QVERIFY(model.hashCode() != generated.hashCode());
}

} // namespace storetest
