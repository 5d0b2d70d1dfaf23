// The decoder registry of the REST clients: tables keyed by record type, and decode().

#include "records/enginetest.h"
#include "records/twinGen.h"
#include "records/twinModel.h"
#include "services/rest/jsondecoder.h"

#include <QTest>

namespace {

// Has the signature that JsonDecoderMappings::put() takes, and yields the record already wrapped
// as an AnyRecord.
rec::AnyRecord readChild(const rec::Json &json)
{
    return enginetest::Child::fromJsonFactory(json);
}

// A second reader for the same type, to see which one a table keeps.
rec::AnyRecord readChildShouting(const rec::Json &json)
{
    // Reads the typed record first so that the name can be changed before wrapping. A missing name
    // becomes an empty text here, so value_or() keeps toUpper() off an empty optional.
    auto child = enginetest::Child::fromJson(json);
    child.name = child.name.value_or(QString()).toUpper();
    return rec::AnyRecord::of(child);
}

// Reads only the twinModel type; the test that uses it registers nothing for the twinGen type of
// the same name.
rec::AnyRecord readTwinModel(const rec::Json &json)
{
    return rec::AnyRecord::of(twinModel::TwinItem::fromJson(json));
}

} // namespace

// Most tests fill a table of their own and give its address to a decoder. The table is declared
// first, so it outlives the decoder. The last test works on the table shared by the whole process
// instead, and what it adds stays there.
class TestJsonDecoder : public QObject
{
    Q_OBJECT

private slots:
    void listDropsNullsAndKeepsOrder()
    {
        JsonDecoderMappings m;
        m.put(&enginetest::Child::recordType(), readChild);
        const CustomJsonDecoder decoder(&m);
        // Three elements go in and two come out: the null is skipped before the reader would see
        // it, and "a" stays ahead of "b".
        const auto r = decoder.decode(rec::parse(R"([{"name":"a"},null,{"name":"b"}])"), &enginetest::Child::recordType());
        QVERIFY(!r.failure);
        QCOMPARE(r.value.kind(), DecodedValue::Kind::List);
        QCOMPARE(r.value.list().size(), 2u);
        QCOMPARE(*r.value.list()[0].as<enginetest::Child>()->name, QStringLiteral("a"));
        QCOMPARE(*r.value.list()[1].as<enginetest::Child>()->name, QStringLiteral("b"));

        // Elements that are not objects cannot become the declared type.
        const auto bad = decoder.decode(rec::parse(R"([{"name":"a"},3])"), &enginetest::Child::recordType());
        // One wrong element fails the whole call, and the message names the declared type and the
        // kind found. A lone scalar is treated otherwise, see anyValuePassesThrough().
        QCOMPARE(*bad.failure, QStringLiteral("type error: expected enginetest.Child, got number"));
    }

    void putNeverReplaces()
    {
        JsonDecoderMappings m;
        m.put(&enginetest::Child::recordType(), readChild);
        // The second put() for the same type is ignored without an error. Had it replaced the
        // first reader, the name below would be "A".
        m.put(&enginetest::Child::recordType(), readChildShouting);
        QCOMPARE(m.size(), 1u);
        const CustomJsonDecoder decoder(&m);
        const auto r = decoder.decode(rec::parse(R"({"name":"a"})"), &enginetest::Child::recordType());
        QCOMPARE(*r.value.as<enginetest::Child>()->name, QStringLiteral("a"));
    }

    void anyValuePassesThrough()
    {
        JsonDecoderMappings m;
        const CustomJsonDecoder decoder(&m);
        // The key b stands before a, and a holds a null, so comparing the dumps shows that neither
        // the key order nor nulls inside the value are touched. A null record type means that no
        // type is asked for, so the empty table does not matter.
        const rec::Json object = rec::parse(R"({"b":1,"a":[null]})");
        const auto r = decoder.decode(object, nullptr);
        QVERIFY(!r.failure);
        QCOMPARE(r.value.kind(), DecodedValue::Kind::Json);
        QCOMPARE(rec::dump(r.value.json()), rec::dump(object));
        // Scalars pass through for a record type too; the caller's type check refuses them.
        const auto s = decoder.decode(rec::Json("x"), &enginetest::Child::recordType());
        QVERIFY(!s.failure);
        QCOMPARE(s.value.kind(), DecodedValue::Kind::Json);
    }

    void missingReaderNamesTheType()
    {
        JsonDecoderMappings m;
        const CustomJsonDecoder decoder(&m);
        const auto r = decoder.decode(rec::Json::object(), &enginetest::Child::recordType());
        // The whole message is compared, with the type's name in each of its places, so a change
        // of wording in the decoder has to be made here too.
        QCOMPARE(*r.failure,
                 QStringLiteral("Could not find factory for type enginetest.Child. Is 'enginetest.Child: "
                                "enginetest.Child.fromJsonFactory' included in the CustomJsonDecoder instance "
                                "creation in bootstrapper?"));
    }

    void typesOfTheSameNameAreSeparateEntries()
    {
        JsonDecoderMappings m;
        m.put(&twinModel::TwinItem::recordType(), readTwinModel);
        // Entries are found by the address of the record type, not by its name. Registering one
        // TwinItem therefore must not make the other one readable, neither through find() nor
        // through decode().
        QVERIFY(m.find(&twinModel::TwinItem::recordType()));
        QVERIFY(!m.find(&twinGen::TwinItem::recordType()));
        const CustomJsonDecoder decoder(&m);
        QVERIFY(decoder.decode(rec::Json::object(), &twinGen::TwinItem::recordType()).failure);
    }

    void readerFailureIsTheCallsFailure()
    {
        JsonDecoderMappings m;
        m.put(&enginetest::Child::recordType(), readChild);
        const CustomJsonDecoder decoder(&m);
        // quantity wants an integer and gets the text "2". The reader's message, which starts with
        // the field's name, comes back unchanged in failure.
        const auto r = decoder.decode(rec::parse(R"({"quantity":"2"})"), &enginetest::Child::recordType());
        QCOMPARE(*r.failure, QStringLiteral("quantity: expected integer, got text"));
    }

    void generatedMappingStartsFromBothTablesAndGrows()
    {
        const std::size_t fixed = localApiJsonDecoderMappings().size() + orderApiJsonDecoderMappings().size();
        JsonDecoderMappings &shared = generatedMapping();
        // A lower bound only, since the shared table may already hold more than the two fixed
        // tables.
        QVERIFY(shared.size() >= fixed);
        const std::size_t before = shared.size();
        // This writes to the shared table through a reference. The size grows by one only if Child
        // was not there before, because put() ignores a type it already has. Another test in this
        // program that registered Child in the shared table earlier would break the next check.
        shared.put(&enginetest::Child::recordType(), readChild);
        QCOMPARE(shared.size(), before + 1);
        // Both client libraries' decoders see the entry.
        QVERIFY(!generatedJsonDecoder().decode(rec::Json::object(), &enginetest::Child::recordType()).failure);
        QVERIFY(orderApiJsonDecoder().decode(rec::Json::object(), &enginetest::Child::recordType()).failure);
    }
};

QTEST_GUILESS_MAIN(TestJsonDecoder)
#include "tst_jsondecoder.moc"
