// The record tool: reading, comparing and its exit codes.

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// What one call of the tool left behind, with both output streams decoded as UTF-8.
struct Run
{
    int exitCode;
    QString out;
    QString err;
};

Run kioskRecord(const QStringList &arguments, const QByteArray &input = {})
{
    QProcess p;
    // KIOSK_TOOLS_DIR is a string literal set at build time and is joined to the path by the
    // compiler, so the tool's place in the build tree is fixed here.
    p.start(QStringLiteral(KIOSK_TOOLS_DIR "/kiosk-record/kiosk-record"), arguments);
    p.write(input);
    // Signals the end of the input. Without it, a tool that reads standard input to its end would
    // keep waiting until the 30 seconds below run out.
    p.closeWriteChannel();
    p.waitForFinished(30000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

} // namespace

// Runs the built tool as a separate process. Its exit codes, as tested here, are 0 for success, 1
// for input that cannot be read as the record, and 2 for an unknown type or a wrong command line.
class TestKioskRecord : public QObject
{
    Q_OBJECT

private slots:
    void readPrintsTheWriterOutputOnOneLine()
    {
        const Run r = kioskRecord({"read", "DemoReponseEntity"}, R"({"code":1, "message":"ok"})");
        QCOMPARE(r.exitCode, 0);
        // The blank after the comma in the input is gone, and the line break at the end belongs to
        // the output.
        QCOMPARE(r.out, QStringLiteral("{\"code\":1,\"message\":\"ok\"}\n"));
    }

    void readFailureGoesToStandardError()
    {
        const Run r = kioskRecord({"read", "PaymentResponseData"}, R"({"statusID":"x"})");
        QCOMPARE(r.exitCode, 1);
        QVERIFY(r.out.isEmpty());
        QCOMPARE(r.err.trimmed(), QStringLiteral("statusID: expected integer, got text"));
        // Text that is not JSON at all ends with the same code as a field of the wrong kind.
        QCOMPARE(kioskRecord({"read", "PaymentResponseData"}, "{nope").exitCode, 1);
    }

    void unknownTypeAndMisuse()
    {
        QCOMPARE(kioskRecord({"read", "NoSuchRecord"}, "{}").exitCode, 2);
        QCOMPARE(kioskRecord({"frobnicate"}).exitCode, 2);
        QCOMPARE(kioskRecord({}).exitCode, 2);
    }

    void equalComparesAndPrintsHashes()
    {
        QTemporaryDir dir;
        // The file is closed when the lambda returns, so its content is on disk before the tool
        // opens it.
        const auto write = [&](const QString &name, const QByteArray &text) {
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(text);
        };
        write("a.json", R"({"statusID":5,"totalAmount":12})");
        // Same record as a.json with the keys swapped and 12 written as 12.0, so neither may
        // affect equality or the hash.
        write("b.json", R"({"totalAmount":12.0,"statusID":5})");
        write("c.json", R"({"statusID":6})");
        Run r = kioskRecord({"equal", "PaymentResponseData", dir.filePath("a.json"), dir.filePath("b.json")});
        QCOMPARE(r.exitCode, 0);
        QStringList lines = r.out.trimmed().split('\n');
        QCOMPARE(lines[0], QStringLiteral("equal"));
        // The second line holds the two hashes, separated by one blank. Equal records must have
        // equal hashes.
        const QStringList hashes = lines[1].split(' ');
        QCOMPARE(hashes.size(), 2);
        QCOMPARE(hashes[0], hashes[1]);

        r = kioskRecord({"equal", "PaymentResponseData", dir.filePath("a.json"), dir.filePath("c.json")});
        QCOMPARE(r.out.split('\n').first(), QStringLiteral("different"));
    }

    void listNamesEveryType()
    {
        const Run r = kioskRecord({"list"});
        QCOMPARE(r.exitCode, 0);
        // Splitting into lines makes contains() match a whole name, not a part of a longer one.
        QVERIFY(r.out.split('\n').contains(QStringLiteral("PaymentResponseData")));
    }
};

QTEST_GUILESS_MAIN(TestKioskRecord)
#include "tst_kioskrecord.moc"
