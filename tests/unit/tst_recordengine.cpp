// The rules every record follows: kinds, absent and null, lists, equality and hash, all-or-nothing
// reading, and the departures a schema can declare. The records used here exist only for these
// tests (enginetest.rec).

#include "records/enginetest.h"
#include "records/twinGen.h"
#include "records/twinModel.h"

#include <QTest>

using rec::Json;

namespace {

Json j(const char *text)
{
    return rec::parse(text);
}

// Writes without any whitespace. The tests compare this text whole, so key order and number
// notation are checked along with the values.
std::string dumped(const Json &value)
{
    return rec::dump(value);
}

// The message of the read failure, or "" when the read succeeds.
template<class T>
QString readError(const char *text)
{
    // T needs a static fromJson that returns a record. Converted reads into an existing object
    // instead, so its failures are checked with QVERIFY_THROWS_EXCEPTION rather than through this
    // helper.
    try {
        T::fromJson(j(text));
    } catch (const rec::ReadError &e) {
        return QString::fromStdString(e.what());
    }
    // A null QString compares equal to "", which is how data rows with an empty error column match
    // a successful read.
    return QString();
}

} // namespace

// Qt Test runs each private slot as a test. A slot ending in _data supplies the rows for the slot
// of the same name. The class has no data members, so no test depends on what another one left
// behind.
class TestRecordEngine : public QObject
{
    Q_OBJECT

private slots:
    void emptyObjectReadsAllAbsentAndWritesEveryKey()
    {
        const auto s = enginetest::Sample::fromJson(Json::object());
        // The untyped field is a plain Json value, so its absence shows as JSON null; it has no
        // separate absent state.
        QVERIFY(!s.name && !s.count && !s.price && !s.active && !s.created && s.extra.is_null() && !s.child);
        // Presence and emptiness are separate questions for a list. Reading an object without the
        // key gives a list that is present and empty, written as [].
        QVERIFY(s.children.isPresent() && s.children.empty());
        QCOMPARE(dumped(s.toJson()),
                 R"({"name":null,"count":null,"price":null,"active":null,"created":null,"extra":null,)"
                 R"("child":null,"children":[],"tags":[],"numbers":[]})");
    }

    void recordBuiltInCodeWritesAbsentListsAsNull()
    {
        // Nothing has read or touched the lists here, so they stay absent and are written as null,
        // unlike the [] that follows a read.
        enginetest::Sample s;
        s.name = QStringLiteral("x");
        QCOMPARE(dumped(s.toJson()),
                 R"({"name":"x","count":null,"price":null,"active":null,"created":null,"extra":null,)"
                 R"("child":null,"children":null,"tags":null,"numbers":null})");
    }

    void valuesRoundTrip()
    {
        const char *text = R"({"name":"Ä b","count":-7,"price":8.0,"active":false,"created":"2024-03-01T10:15:00.000Z",)"
                           R"("extra":{"b":[1,2.5,null],"a":"x"},"child":{"name":"c","quantity":2,"note":"n"},)"
                           R"("children":[{"name":"d","quantity":1,"note":null}],"tags":["t","u"],"numbers":[1,2]})";
        // The nested records are read from the key "quantity" but written as "qty", so the
        // expected output differs from the input in that key. The untyped object keeps its own key
        // order, "b" before "a".
        const auto s = enginetest::Sample::fromJson(j(text));
        QCOMPARE(*s.name, QStringLiteral("Ä b"));
        QCOMPARE(*s.count, -7);
        QCOMPARE(*s.child->qty, 2);
        QCOMPARE(dumped(s.toJson()),
                 R"({"name":"Ä b","count":-7,"price":8.0,"active":false,"created":"2024-03-01T10:15:00.000Z",)"
                 R"("extra":{"b":[1,2.5,null],"a":"x"},"child":{"name":"c","qty":2,"note":"n"},)"
                 R"("children":[{"name":"d","qty":1,"note":null}],"tags":["t","u"],"numbers":[1,2]})");
    }

    void kinds_data()
    {
        QTest::addColumn<QString>("json");
        // A failing row gives the complete message: the path to the value, a colon, then what was
        // expected and what was found.
        QTest::addColumn<QString>("error"); // "" when the read succeeds

        QTest::newRow("decimal accepts an integer") << R"({"price":5})" << "";
        QTest::newRow("decimal accepts an exponent") << R"({"price":5e2})" << "";
        // The notation decides, not the value: 5.0 is a whole number and is still refused.
        QTest::newRow("integer refuses a fraction") << R"({"count":5.0})"
                                                     << "count: expected integer, got a number with a fraction or exponent";
        QTest::newRow("integer refuses an exponent") << R"({"count":1e2})"
                                                      << "count: expected integer, got a number with a fraction or exponent";
        // 9223372036854775807 is 2^63 - 1, the largest signed 64-bit value; the next row is
        // exactly one higher.
        QTest::newRow("integer takes the 64-bit maximum") << R"({"count":9223372036854775807})" << "";
        QTest::newRow("integer refuses more than 64 bits") << R"({"count":9223372036854775808})"
                                                            << "count: expected integer, got a number outside 64 bits";
        // The previous row's 2^63 would still fit an unsigned 64-bit integer, while this number
        // fits no 64-bit type. Both must end in the same message.
        QTest::newRow("integer refuses far more than 64 bits") << R"({"count":123456789012345678901234567890})"
                                                                << "count: expected integer, got a number outside 64 bits";
        QTest::newRow("text refuses a number") << R"({"name":5})" << "name: expected text, got number";
        QTest::newRow("truth value refuses 1") << R"({"active":1})" << "active: expected truth value, got number";
        QTest::newRow("truth value refuses text") << R"({"active":"true"})" << "active: expected truth value, got text";
        QTest::newRow("decimal refuses text") << R"({"price":"5"})" << "price: expected decimal, got text";
        QTest::newRow("date-time refuses a number") << R"({"created":5})" << "created: expected date-time text, got number";
        // Text is the right kind here, so the failure concerns its content and the message has no
        // "got" part.
        QTest::newRow("date-time refuses other text") << R"({"created":"yesterday"})"
                                                       << "created: expected an ISO 8601 date-time";
        QTest::newRow("nested record refuses an array") << R"({"child":[]})" << "child: expected object, got array";
        QTest::newRow("list refuses an object") << R"({"children":{}})" << "children: expected array, got object";
        // Null means absent for a field, but a list element has no absent state, so null is
        // refused there.
        QTest::newRow("list of records refuses a null element") << R"({"children":[null]})"
                                                                 << "children[0]: expected object, got null";
        QTest::newRow("list of texts refuses a number") << R"({"tags":["a",1]})" << "tags[1]: expected text, got number";
        // Indexes in the path count from 0. The empty object at index 0 reads without error, so
        // the failure is reported at index 1.
        QTest::newRow("the path reaches deep") << R"({"children":[{},{"name":3}]})"
                                                << "children[1].name: expected text, got number";
        // Neither key matches a field, so both are ignored and their values, which would be the
        // wrong kind for name and count, are never checked.
        QTest::newRow("keys are case-sensitive") << R"({"Name":5,"COUNT":"x"})" << "";
        QTest::newRow("null is absent") << R"({"name":null,"children":null,"child":null})" << "";
        QTest::newRow("untyped takes anything") << R"({"extra":[{"a":[true]}]})" << "";
    }

    void kinds()
    {
        QFETCH(QString, json);
        QFETCH(QString, error);
        // The temporary from toUtf8() lives until the end of the full expression, so the pointer
        // stays valid while readError parses it.
        QCOMPARE(readError<enginetest::Sample>(json.toUtf8().constData()), error);
    }

    void decimalIsWrittenWithAFraction()
    {
        // The same input, 5, goes to both fields. The field's kind decides the notation on output,
        // not the way the number was written in the input.
        const auto s = enginetest::Sample::fromJson(j(R"({"price":5,"count":5})"));
        QCOMPARE(dumped(s.toJson()["price"]), "5.0");
        QCOMPARE(dumped(s.toJson()["count"]), "5");
    }

    void readingIsAllOrNothing()
    {
        // A failure deep in a list fails the whole read; nothing partly read is returned.
        QVERIFY_THROWS_EXCEPTION(rec::ReadError,
                                 enginetest::Sample::fromJson(j(R"({"name":"a","children":[{"quantity":1.5}]})")));
        // The top-level value must itself be an object; an array is refused even when it is empty.
        QVERIFY_THROWS_EXCEPTION(rec::ReadError, enginetest::Sample::fromJson(j("[]")));
    }

    void equalityAndHash()
    {
        const char *text = R"({"name":"a","children":[{"name":"c","quantity":1}],"extra":{"x":1,"y":[2]}})";
        const auto a = enginetest::Sample::fromJson(j(text));
        const auto b = enginetest::Sample::fromJson(j(text));
        QVERIFY(a == b);
        // Equal records must have equal hashes, or lookups in hashed containers would miss them.
        // Each equality check here is therefore paired with a hash check.
        QCOMPARE(a.hashCode(), b.hashCode());

        // Untyped maps compare by content, whatever their key order; 2 equals 2.0.
        const auto c = enginetest::Sample::fromJson(j(R"({"name":"a","children":[{"name":"c","quantity":1}],"extra":{"y":[2.0],"x":1}})"));
        QVERIFY(a == c);
        // Hashing has to follow the same rules as equality: it may depend neither on the key order
        // of an untyped map nor on whether a number was written 2 or 2.0.
        QCOMPARE(a.hashCode(), c.hashCode());

        const auto d = enginetest::Sample::fromJson(j(R"({"name":"a","children":[{"name":"c","quantity":2}]})"));
        QVERIFY(!(a == d));

        // An absent list is not an empty one.
        enginetest::Sample built;
        auto read = enginetest::Sample::fromJson(Json::object());
        // Every other field is absent in both records, so the three lists alone make them differ.
        QVERIFY(!(built == read));
        // Called for its side effect: items() on a list that can be changed turns an absent list
        // into a present, empty one. All three lists need it before the records become equal.
        built.children.items();
        built.tags.items();
        built.numbers.items();
        QVERIFY(built == read);
        QCOMPARE(built.hashCode(), read.hashCode());
    }

    void fieldsLeftOutOfEquality()
    {
        const auto a = enginetest::Child::fromJson(j(R"({"name":"c","note":"one"})"));
        const auto b = enginetest::Child::fromJson(j(R"({"name":"c","note":"two"})"));
        QVERIFY(a == b);
        // A field left out of equality must be left out of the hash too, otherwise these two equal
        // records would hash differently.
        QCOMPARE(a.hashCode(), b.hashCode());
    }

    void fieldsJoinByExclusiveOr()
    {
        // Exchanging two fields' values keeps the hash; equal values cancel out, down to the
        // class's own hash.
        const auto none = enginetest::Child::fromJson(j(R"({})"));
        // The class hash is the starting value. Two absent fields contribute the same amount, and
        // x ^ x is 0, so only the starting value is left.
        QCOMPARE(none.hashCode(), enginetest::Child::recordType().classHash); // name and qty both absent
        const auto swapped1 = enginetest::Departures::fromJson(j(R"({"id":"1","secret":"2","price":1})"));
        const auto swapped2 = enginetest::Departures::fromJson(j(R"({"id":"2","secret":"1","price":1})"));
        // Equal hashes do not imply equal records: h("1") ^ h("2") is the same in either order,
        // yet the ids differ. Code that looks records up by hash still has to compare them.
        QVERIFY(!(swapped1 == swapped2));
        QCOMPARE(swapped1.hashCode(), swapped2.hashCode());
        const auto same = enginetest::Departures::fromJson(j(R"({"id":"1","secret":"1","price":1})"));
        const auto neither = enginetest::Departures::fromJson(j(R"({"price":1})"));
        // h("1") ^ h("1") is 0, and two absent fields cancel in the same way, so both records keep
        // only what the remaining fields contribute.
        QCOMPARE(same.hashCode(), neither.hashCode());
    }

    void departures()
    {
        const auto d = enginetest::Departures::fromJson(
            j(R"({"id":"1","secret":"s","label":"l","price":4,"subtotalAmount":2.5,"total":9.0,"category":{"name":"Food","id":7}})"));
        QCOMPARE(*d.secret, QStringLiteral("s")); // read, never written
        QVERIFY(!d.label); // written, never read
        // The input's own "total" of 9.0 is ignored on reading, although "total" is the key used
        // for writing.
        QCOMPARE(*d.total, 2.5); // read from "subtotalAmount"
        // Taken from the "id" inside the nested "category" object, and not written back in the
        // output below.
        QCOMPARE(*d.categoryId, 7);
        QCOMPARE(dumped(d.toJson()), R"({"id":"1","price":4.0,"label":null,"lines":[],"total":2.5})");

        // A required field treats a missing key and an explicit null alike, with the same message.
        QCOMPARE(readError<enginetest::Departures>(R"({"id":"1"})"), "price: required, but absent or null");
        QCOMPARE(readError<enginetest::Departures>(R"({"price":null})"), "price: required, but absent or null");
        // The path follows the keys of the JSON, category.id, not the name of the member that
        // receives the value.
        QCOMPARE(readError<enginetest::Departures>(R"({"price":1,"category":{"id":"x"}})"),
                 "category.id: expected integer, got text");

        enginetest::Departures built;
        // This list starts present without a read or a call to items(), unlike the lists of a
        // Sample built in code.
        QVERIFY(built.lines.isPresent()); // present from the start
    }

    void inPlaceReading()
    {
        enginetest::Converted c;
        c.message = QStringLiteral("kept");
        // Reads into the existing object. There is no "message" key, so that field keeps its
        // value. Conversion is looser than in Sample: 12.9 is cut to 12, and the number 42 becomes
        // the text "42".
        c.fromJson(j(R"({"status":12.9,"amount":3,"data":{"message":42}})"));
        QCOMPARE(*c.message, QStringLiteral("kept"));
        QCOMPARE(*c.status, 12);
        QCOMPARE(*c.amount, 3.0);
        QCOMPARE(*c.data->message, QStringLiteral("42"));
        // The inner record has no "data" key at all: an absent data is left out, while the other
        // absent fields are written as null.
        QCOMPARE(dumped(c.toJson()), R"({"message":"kept","status":12,"amount":3.0,"data":{"message":"42","status":null,"amount":null}})");

        enginetest::Converted d;
        d.fromJson(j(R"({"message":true})"));
        QCOMPARE(*d.message, QStringLiteral("true"));
        QCOMPARE(dumped(d.toJson()), R"({"message":"true","status":null,"amount":null})");
        // The looser conversion does not turn text into a number, so "1" is refused for status.
        QVERIFY_THROWS_EXCEPTION(rec::ReadError, enginetest::Converted().fromJson(j(R"({"status":"1"})")));
        // 1e300 is far beyond any 64-bit integer, and converting such a double to an integer type
        // is undefined in C++, so it has to be refused, not cut.
        QVERIFY_THROWS_EXCEPTION(rec::ReadError, enginetest::Converted().fromJson(j(R"({"status":1e300})")));
    }

    void recordsWithoutFieldsEqualOnlyThemselves()
    {
        const auto a = enginetest::Empty::fromJson(j(R"({"x":1})"));
        const auto b = enginetest::Empty::fromJson(j(R"({"x":1})"));
        QVERIFY(a == a);
        // With no fields to compare, equality falls back to identity: two reads of the same text
        // give two different records. The unknown key "x" is dropped.
        QVERIFY(!(a == b));
        // Unequal records may share a hash; what matters is that a record's hash agrees with its
        // own equality.
        QCOMPARE(a.hashCode(), b.hashCode());
        QCOMPARE(dumped(a.toJson()), "{}");
        // Also when compared as records of a type known only at run time.
        const rec::AnyRecord x = enginetest::Empty::fromJsonFactory(j("{}"));
        const rec::AnyRecord y = enginetest::Empty::fromJsonFactory(j("{}"));
        QVERIFY(x == x);
        QVERIFY(!(x == y));
    }

    void enumeration_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("written");
        QTest::newRow("known") << R"({"kind":"2"})" << R"({"kind":"2"})";
        // Text that names no known value is not an error; the field becomes absent, so the
        // original text is lost on writing.
        QTest::newRow("unknown text") << R"({"kind":"9"})" << R"({"kind":null})";
        // No trimming takes place: " 1" with its leading blank counts as unknown text.
        QTest::newRow("blank before") << R"({"kind":" 1"})" << R"({"kind":null})";
        QTest::newRow("null") << R"({"kind":null})" << R"({"kind":null})";
        QTest::newRow("absent") << R"({})" << R"({"kind":null})";
    }

    void enumeration()
    {
        QFETCH(QString, json);
        QFETCH(QString, written);
        const auto r = enginetest::WithEnum::fromJson(j(json.toUtf8().constData()));
        QCOMPARE(QString::fromStdString(dumped(r.toJson())), written);
        // Only unknown text is tolerated. A value of another kind still fails the read.
        QCOMPARE(readError<enginetest::WithEnum>(R"({"kind":3})"), "kind: expected text, got number");
        QCOMPARE(enginetest::toString(enginetest::Kind::first), "Kind.first");
    }

    void afterReadHookRuns()
    {
        const auto s = enginetest::Stamped::fromJson(j(R"({"when":"2024-03-01T10:15:00Z"})"));
        // The input has no such key, so a set value can only come from the hook. value_or(false)
        // makes the check fail if the hook did not run, instead of dereferencing an empty field.
        QVERIFY(s.marked.value_or(false));
        // The hook changes how the time is represented, not the moment it denotes: converting it
        // back to UTC gives the original time, now written with milliseconds.
        QVERIFY(!s.when->isUtc());
        QCOMPARE(s.when->toUtc().toIso(), "2024-03-01T10:15:00.000Z");
    }

    void twoCopiesOfOneRecord()
    {
        // This copy reads the id from "Id" but writes it as "id". Each copy ignores and never
        // writes the other's flag, so "gen" is missing from the output here and "model" from the
        // one below.
        const auto m = twinModel::Twin::fromJson(j(R"({"Id":1,"code":"a","model":true,"gen":true})"));
        QCOMPARE(*m.id, 1);
        QCOMPARE(dumped(m.toJson()), R"({"id":1,"code":"a","model":true,"items":[]})");
        const auto g = twinGen::Twin::fromJson(j(R"({"id":1,"code":2,"model":true,"gen":true})"));
        QCOMPARE(dumped(g.toJson()), R"({"id":1,"code":2,"gen":true,"items":[]})");
        QCOMPARE(readError<twinGen::Twin>(R"({"code":"a"})"), "code: expected integer, got text");
        QVERIFY(twinModel::Twin().items.isPresent());
        QCOMPARE(QByteArray(twinModel::Twin::recordType().name), "twinModel.Twin");
        QCOMPARE(QByteArray(twinGen::Twin::recordType().name), "twinGen.Twin");
        // Record hashes start from the class hash, so the two copies need different ones even
        // though both types are called Twin.
        QVERIFY(twinModel::Twin::recordType().classHash != twinGen::Twin::recordType().classHash);
    }

    void listOfPlainObjects()
    {
        const auto a = enginetest::Options::fromJson(j(R"({"options":[{"receiptOption":1,"x":[true]},{}]})"));
        // Elements have no schema of their own, so arbitrary keys and nested values survive the
        // round trip, as does an empty object.
        QCOMPARE(dumped(a.toJson()), R"({"options":[{"receiptOption":1,"x":[true]},{}]})");
        // Objects compare by content, whatever their key order.
        const auto b = enginetest::Options::fromJson(j(R"({"options":[{"x":[true],"receiptOption":1.0},{}]})"));
        QVERIFY(a == b);
        QCOMPARE(a.hashCode(), b.hashCode());
        // Any keys are allowed inside an element, but the element itself must be an object.
        QCOMPARE(readError<enginetest::Options>(R"({"options":[1]})"), "options[0]: expected object, got number");
        QCOMPARE(readError<enginetest::Options>(R"({"options":[null]})"), "options[0]: expected object, got null");
        QVERIFY(enginetest::Options::fromJson(j("{}")).options.isPresent());
    }

    void anyRecord()
    {
        // readAny picks the type at run time from its descriptor, while AnyRecord::of wraps a
        // record that was read with its type known. Both routes must give records that are equal
        // and hash alike.
        const rec::AnyRecord a = rec::readAny(enginetest::Child::recordType(), j(R"({"name":"x"})"));
        const rec::AnyRecord b = rec::AnyRecord::of(enginetest::Child::fromJson(j(R"({"name":"x"})")));
        QVERIFY(a == b);
        QCOMPARE(a.hashCode(), b.hashCode());
        QVERIFY(a.as<enginetest::Child>());
        // Asking for a type other than the one held gives a result that tests false.
        QVERIFY(!a.as<enginetest::Sample>());
        const rec::AnyRecord c = rec::readAny(twinModel::TwinItem::recordType(), j(R"({"name":"x"})"));
        const rec::AnyRecord d = rec::readAny(twinGen::TwinItem::recordType(), j(R"({"name":"x"})"));
        QVERIFY(!(c == d)); // the two copies never equal each other
    }

    // A shared box refers to a record held elsewhere: copies of it refer to the same record, and a
    // change through any of them changes a copy of its own, never the shared record or the others.
    void sharedNestedRecord()
    {
        const auto child = std::make_shared<const enginetest::Child>(enginetest::Child::fromJson(j(R"({"name":"x","quantity":2})")));
        enginetest::Sample a{.name = QStringLiteral("a")};
        a.child = rec::Box<enginetest::Child>::shared(child);
        const enginetest::Sample b = a;
        // as_const matters here: reaching the record through a box that can be changed may give
        // the box its own copy, and the address would no longer match. b is const already and
        // needs no such cast.
        QCOMPARE(std::as_const(a).child.get(), child.get());
        QCOMPARE(b.child.get(), child.get());
        QVERIFY(a == b);
        QCOMPARE(a.hashCode(), b.hashCode());
        // Whether a box shares or owns its record must not show in the output; the second Sample
        // holds its own copy of the same child.
        QCOMPARE(dumped(b.toJson()), dumped(enginetest::Sample{.name = QStringLiteral("a"), .child = *child}.toJson()));

        enginetest::Sample c = b;
        // c still shares the child at this point. Access for writing first gives c a copy of its
        // own, so the 3 lands there while child and b keep 2.
        c.child->qty = 3;
        QVERIFY(std::as_const(c).child.get() != child.get());
        QCOMPARE(*child->qty, 2);
        QCOMPARE(*b.child->qty, 2);
        QVERIFY(!(c == b));
        // A box that owns its record is copied deeply, as always.
        const enginetest::Sample d = c;
        // The write above left c owning its record, so copying c creates a second record at
        // another address, equal in content.
        QVERIFY(d.child.get() != std::as_const(c).child.get());
        QVERIFY(d == c);
    }

    void parseRefusesDeepNesting()
    {
        // The nesting limit lies somewhere between the 200 levels accepted below and the 300
        // refused here.
        const std::string deep = std::string(300, '[') + std::string(300, ']');
        QVERIFY_THROWS_EXCEPTION(rec::JsonParseError, rec::parse(deep));
        const std::string fine = std::string(200, '[') + std::string(200, ']');
        QVERIFY(rec::parse(fine).is_array());
        // Brackets inside texts do not count.
        QVERIFY(rec::parse("\"" + std::string(1000, '[') + "\"").is_string());
        // tryParse reports failure through its return value instead of throwing, both for text
        // nested too deeply and for malformed text.
        Json out;
        QVERIFY(!rec::tryParse(deep, out));
        QVERIFY(!rec::tryParse("{nope", out));
    }
};

// Runs the tests under a QCoreApplication, without a GUI. The class with Q_OBJECT is defined in a
// .cpp file, so the moc output has to be included at the end for its meta-object code to be built.
QTEST_GUILESS_MAIN(TestRecordEngine)
#include "tst_recordengine.moc"
