// The reader of the parser's events against the tree's reader: every fixture and every fuzz seed,
// read as every record the kiosk knows, gives the same record both ways (or the event reader
// leaves it to the tree); the edges of reading (repeated keys, null, wrong kinds, hooks, in-place
// records, the nesting limit) read alike; and a reply the events cannot read is reported in the
// tree reader's own words.

#include "support/readerdiff.h"
#include "support/recordtesting.h"

#include "records/enginetest.h"
#include "records/localApi.h"
#include "services/rest/replyreader.h"

#include <QDirIterator>
#include <QTest>

namespace {

// Gives the same bytes to the event reader and the tree reader and requires the same outcome.
// Files and hand-written rows go through readerdiff::difference(), which returns an empty text
// when the two agree. A reading left to the tree counts as agreement, so edges() also asks
// rec::readAnyFromText() whether the events gave a record. The reply test works one level up: it
// calls readReply() and compares the error text, or else the record with the tree's.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    // qFatal() ends the process. Returning empty bytes instead would leave a row that seems to
    // test the file but compares nothing of it.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return file.readAll();
}

// `depth` arrays nested in an object's key `key`, with `inner` innermost.
QByteArray nested(const char *key, int depth, const char *inner = "1")
{
    // For example, nested("zz", 2) gives {"zz":[[1]]}, which is three levels deep: the object
    // counts as one, so the total is depth + 1.
    return QByteArray("{\"") + key + "\":" + QByteArray(depth, '[') + inner + QByteArray(depth, ']') + "}";
}

// The record type of most edge rows and of every reply row.
const rec::RecordType *sample = &enginetest::Sample::recordType();

} // namespace

// Each test takes its rows from the _data slot of the same name. QFETCH must use the name and type
// with which a column was added.
class TestEventReader : public QObject
{
    Q_OBJECT

private slots:
    // Small inputs are read as every record type; the generated store as the store's data.
    void readsAsTheTree_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("onlyAs");
        QDirIterator fixtures(QStringLiteral(KIOSK_FIXTURES_DIR), {QStringLiteral("*.json")}, QDir::Files,
                              QDirIterator::Subdirectories);
        while (fixtures.hasNext()) {
            const QString path = fixtures.next();
            // The row is named by its path below the fixtures folder, so equal file names in
            // different subfolders stay apart. The + 1 drops the slash after the folder.
            QTest::newRow(qPrintable(path.mid(QStringLiteral(KIOSK_FIXTURES_DIR).size() + 1)))
                << fileBytes(path) << QString();
        }
        // A seed's first four bytes pick the fuzz target's record types; the JSON follows.
        QDirIterator seeds(QStringLiteral(KIOSK_FUZZ_CORPUS_DIR), QDir::Files);
        while (seeds.hasNext()) {
            const QString path = seeds.next();
            // For a seed of four bytes or fewer, mid(4) gives empty bytes, which are still
            // compared like other input.
            QTest::newRow(qPrintable(QStringLiteral("seed ") + QFileInfo(path).fileName()))
                << fileBytes(path).mid(4) << QString();
        }
        // The second column limits this row to one record type. The rows above leave it empty and
        // are read as each readable type.
        QTest::newRow("generated store") << fileBytes(QStringLiteral(KIOSK_GENERATED_FIXTURES_DIR "/store-data.json"))
                                         << QStringLiteral("localApi.InitData");
    }

    void readsAsTheTree()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, onlyAs);
        // The view points into text without copying it, so text must stay alive and unchanged
        // below. Its length is passed along, so a zero byte in a seed does not cut the input
        // short.
        const std::string_view view(text.constData(), static_cast<std::size_t>(text.size()));
        for (const rec::RecordType *type : rec::allRecordTypes()) {
            // The name in onlyAs has to equal type->name exactly, including the part before the
            // dot.
            if (!type->readable || (!onlyAs.isEmpty() && onlyAs != QLatin1String(type->name)))
                continue;
            const std::string difference = readerdiff::difference(*type, view);
            // Stops at the first type that differs and names it, because the row's own name tells
            // only which input was read.
            if (!difference.empty())
                QFAIL(qPrintable(QStringLiteral("%1: %2").arg(type->name, QString::fromStdString(difference))));
        }
    }

    void edges_data()
    {
        QTest::addColumn<const rec::RecordType *>("type");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("byEvents"); // whether the event reader reads it, rather than the tree

        const rec::RecordType *departures = &enginetest::Departures::recordType();
        const rec::RecordType *converted = &enginetest::Converted::recordType();
        const rec::RecordType *stamped = &enginetest::Stamped::recordType();
        const rec::RecordType *options = &enginetest::Options::recordType();

        QTest::newRow("every kind") << sample
                                    << QByteArray(R"({"name":"é","count":-3,"price":2,"active":true,)"
                                                  R"("created":"2024-03-01T10:15:00Z","extra":[1,{"a":null}],)"
                                                  R"("child":{"name":"c","quantity":2,"note":"n"},)"
                                                  R"("children":[{"name":"a"},{}],"tags":["x",""],"numbers":[1,-2]})")
                                    << true;
        QTest::newRow("nulls and empty lists")
            << sample << QByteArray(R"({"name":null,"child":null,"children":null,"extra":null,"tags":[]})") << true;
        QTest::newRow("unknown keys skipped")
            << sample << QByteArray(R"({"zz":{"a":[1,{"name":2}]},"name":"x","yy":[[]],"child":{"zz":{}}})") << true;
        QTest::newRow("untyped scalar") << sample << QByteArray(R"({"extra":"text"})") << true;
        // A repeated key sends the text to the tree only where it would fill a record's field
        // twice. Here the key is unknown and skipped both times, and in the next row the repeat
        // lies inside an untyped value.
        QTest::newRow("unknown key twice") << sample << QByteArray(R"({"zz":1,"zz":{},"name":"a"})") << true;
        QTest::newRow("untyped value with a key twice") << sample << QByteArray(R"({"extra":{"a":1,"b":2,"a":3}})") << true;
        // A key twice in a record: the tree keeps the last value in the first place.
        QTest::newRow("key twice, last null") << sample << QByteArray(R"({"name":"a","name":null})") << false;
        // Reading in order, the events meet "x" where a number belongs, while the tree has only
        // the good value 2 left. That is why the text must go to the tree rather than fail.
        QTest::newRow("key twice, first wrong") << sample << QByteArray(R"({"count":"x","count":2})") << false;
        // The last child replaces the first one whole, so the result has quantity 1 and no name.
        // Filling the same child twice would leave the name "a" in it.
        QTest::newRow("record key twice") << sample << QByteArray(R"({"child":{"name":"a"},"child":{"quantity":1}})")
                                          << false;
        QTest::newRow("key twice in a list's record") << sample << QByteArray(R"({"children":[{"name":"a","name":"b"}]})")
                                                      << false;
        // The rows from here to the invalid UTF-8 hold a value of the wrong kind or text that is
        // not complete JSON. The events give no record for them, and edges() still requires that
        // both readers agree.
        QTest::newRow("text as number") << sample << QByteArray(R"({"name":1})") << false;
        QTest::newRow("record as list") << sample << QByteArray(R"({"child":[]})") << false;
        QTest::newRow("list as object") << sample << QByteArray(R"({"children":{}})") << false;
        QTest::newRow("record element a number") << sample << QByteArray(R"({"children":[1]})") << false;
        QTest::newRow("record element a list") << sample << QByteArray(R"({"children":[[]]})") << false;
        QTest::newRow("null text element") << sample << QByteArray(R"({"tags":[null]})") << false;
        QTest::newRow("integer element with a fraction") << sample << QByteArray(R"({"numbers":[1.5]})") << false;
        // This is 2^64 - 1, which fits an unsigned 64-bit integer but lies beyond the signed limit
        // of 9223372036854775807.
        QTest::newRow("integer beyond 64 bits") << sample << QByteArray(R"({"count":18446744073709551615})") << false;
        QTest::newRow("not a date-time") << sample << QByteArray(R"({"created":"soon"})") << false;
        QTest::newRow("wrong kind deep in a list")
            << sample << QByteArray(R"({"children":[{"name":"a"},{"quantity":"2"}]})") << false;
        QTest::newRow("array") << sample << QByteArray("[]") << false;
        QTest::newRow("number") << sample << QByteArray("1") << false;
        QTest::newRow("null") << sample << QByteArray("null") << false;
        QTest::newRow("cut short") << sample << QByteArray(R"({"name":)") << false;
        QTest::newRow("empty") << sample << QByteArray() << false;
        QTest::newRow("trailing text") << sample << QByteArray(R"({"name":"a"} x)") << false;
        // An ordinary literal, not a raw one, so that \xff becomes a single byte. That byte cannot
        // occur in UTF-8.
        QTest::newRow("invalid UTF-8") << sample << QByteArray("{\"name\":\"\xff\"}") << false;
        // kMaxJsonDepth - 1 arrays and the object around them make exactly kMaxJsonDepth levels.
        // One array more is refused even under a key that is skipped, so skipping a value has to
        // count levels too.
        QTest::newRow("deepest accepted, skipped") << sample << nested("zz", rec::kMaxJsonDepth - 1) << true;
        QTest::newRow("deepest accepted, untyped") << sample << nested("extra", rec::kMaxJsonDepth - 1) << true;
        QTest::newRow("one too deep, skipped") << sample << nested("zz", rec::kMaxJsonDepth) << false;
        QTest::newRow("one too deep, untyped") << sample << nested("extra", rec::kMaxJsonDepth) << false;
        QTest::newRow("hooked record") << departures
                                       << QByteArray(R"({"id":"1","price":4,"subtotalAmount":2.5,"category":{"id":7}})")
                                       << true;
        QTest::newRow("hooked record, required absent") << departures << QByteArray(R"({"id":"1"})") << false;
        QTest::newRow("hooked record, hook fails") << departures << QByteArray(R"({"price":1,"category":{"id":"x"}})")
                                                   << false;
        // The loose reading has limits: message takes an object or a number and status takes a
        // fraction, but two rows down the events refuse text for status.
        QTest::newRow("in place, loose kinds")
            << converted << QByteArray(R"({"message":{"a":[1]},"status":12.9,"data":{"message":42,"status":-1.5}})")
            << true;
        QTest::newRow("in place, loose text of a list") << converted << QByteArray(R"({"message":[true,null]})") << true;
        QTest::newRow("in place, wrong kind") << converted << QByteArray(R"({"status":"1"})") << false;
        QTest::newRow("after read") << stamped << QByteArray(R"({"when":"2024-03-01T10:15:00Z"})") << true;
        QTest::newRow("list of objects") << options << QByteArray(R"({"options":[{"a":1},{"b":[2]},{}]})") << true;
        // One wrong element makes the events give up the whole record, even though the element
        // before it was good.
        QTest::newRow("list of objects, a number") << options << QByteArray(R"({"options":[{},1]})") << false;
    }

    void edges()
    {
        QFETCH(const rec::RecordType *, type);
        QFETCH(QByteArray, text);
        QFETCH(bool, byEvents);
        const std::string_view view(text.constData(), static_cast<std::size_t>(text.size()));
        const std::string difference = readerdiff::difference(*type, view);
        QVERIFY2(difference.empty(), difference.c_str());
        // A null record means that the events gave up. Without this check, an event reader that
        // gave up on every text would still pass the one above.
        QCOMPARE(!rec::readAnyFromText(*type, view).isNull(), byEvents);
    }

    // What the kiosk reports of a reply it reads into a record: the events read it when they can,
    // and where they cannot, the tree's reader gives the record or its failure in its own words.
    void replyReadsAsTheTree_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("failure"); // ReplyRead::failure, or else its readError
        QTest::newRow("read") << QByteArray(R"({"name":"a","children":[{"quantity":2}]})") << QString();
        // The events leave the repeated key to the tree, which can read it, so no failure is
        // expected: name ends as null and count as 1.
        QTest::newRow("key twice") << QByteArray(R"({"name":"a","name":null,"count":1})") << QString();
        // The path counts list elements from 0, so the second child is children[1].
        QTest::newRow("wrong kind in a list")
            << QByteArray(R"({"children":[{"name":"a"},{"quantity":"2"}]})")
            << QStringLiteral("children[1].quantity: expected integer, got text");
        QTest::newRow("not an object") << QByteArray("[1]") << QStringLiteral("expected object, got array");
        // A body that cannot be parsed is reported as text where an object was expected, not as a
        // syntax error.
        QTest::newRow("not JSON") << QByteArray(R"({"name":)") << QStringLiteral("expected object, got text");
        // The object around kMaxJsonDepth arrays makes one level too many. The expected message is
        // built from the constant, so it follows a change of the limit.
        QTest::newRow("too deep") << nested("extra", rec::kMaxJsonDepth)
                                  << QStringLiteral("reply nested deeper than %1 levels").arg(rec::kMaxJsonDepth);
    }

    void replyReadsAsTheTree()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, failure);
        const ReplyRead read = readReply(text, ReplyFormat{QByteArray(), true}, nullptr, nullptr, sample);
        // failure takes precedence over readError. With neither set the result is an empty text,
        // which is what the rows of readable replies expect.
        QCOMPARE(read.failure.value_or(read.readError.value_or(QString())), failure);
        // Only a reply that was read has a record to compare; the expected one comes from the tree
        // reader, given the same bytes.
        if (failure.isEmpty()) {
            const readerdiff::TreeRead tree =
                readerdiff::treeRead(*sample, std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
            QVERIFY(read.body && read.body->record() == tree.record);
        }
    }
};

QTEST_GUILESS_MAIN(TestEventReader)
#include "tst_eventreader.moc"
