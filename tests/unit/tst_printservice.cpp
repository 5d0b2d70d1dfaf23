// Receipts: the image request to the print service, its failures, and the printing of the image on
// the operating system's printer and on the USB receipt printer (recording fakes of both).

#include "services/messages/messagesink.h"
#include "core/clock.h"
#include "records/convert.h"
#include "services/print/printservice.h"
#include "services/settings/globalhelper.h"
#include "services/settings/settingskeys.h"
#include "services/settings/sputil.h"
#include "support/fakehttpserver.h"
#include "support/testsettings.h"
#include "ui/loadingview.h"

#include <QBuffer>
#include <QCoroTask>
#include <QImageWriter>
#include <QMutex>
#include <QRegularExpression>
#include <QTest>

#include <cstdlib>
#include <ctime>

using Reply = FakeHttpServer::Reply;
using namespace std::chrono_literals;

namespace {

// Saves through a QBuffer laid over bytes, so the returned array holds the whole image file and no
// temporary file is needed. The format is a Qt format name; with PNG the pixels survive unchanged,
// with JPEG they may not.
QByteArray encode(const QImage &image, const char *format = "PNG")
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A new QImage has undefined pixels, so the fill is what makes two calls of the same size equal.
// The USB tests rely on it: they compare bytes printed from a decoded PNG with bytes generated
// from a second filled().
QImage filled(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::black);
    return image;
}

// The form in which the fake print service sends a receipt by default: Base64 text of a PNG,
// without quotes around it.
QString pngBase64(int width, int height)
{
    return QString::fromLatin1(encode(filled(width, height)).toBase64());
}

// A JPEG whose EXIF block says "rotate 90 degrees clockwise to view" (orientation 6).
QByteArray jpegTurnedOnItsSide(int width, int height)
{
    const QByteArray jpeg = encode(filled(width, height), "JPEG");
    // 26 bytes in all: 8 of header, 2 for the entry count, 12 for the entry and 4 for the next
    // directory. The SHORT value fills only the first half of its four-byte field, hence 0006
    // followed by 0000.
    const QByteArray tiff = QByteArray::fromHex("4d4d002a00000008" // big-endian TIFF, first directory at 8
                                                "0001" // one entry
                                                "011200030000000100060000" // Orientation, SHORT, 1, value 6
                                                "00000000"); // no next directory
    // The two zero bytes belong to the Exif signature. They are added with an explicit count
    // because a plain C string would end at the first of them.
    QByteArray app1 = QByteArray("Exif", 4) + QByteArray(2, '\0') + tiff;
    // The segment length counts its own two bytes but not the marker: 6 of signature and 26 of
    // TIFF make 32, so 34 is written.
    const int length = int(app1.size()) + 2;
    // Prepending builds the header from back to front: low length byte, high length byte, then the
    // marker. For 34 the segment starts FF E1 00 22.
    app1.prepend(char(length & 0xFF)).prepend(char(length >> 8)).prepend("\xFF\xE1");
    // The first two bytes are the JPEG's start marker, which has to stay in front; the new segment
    // goes right after it and the rest of the file follows as encoded.
    return jpeg.left(2) + app1 + jpeg.mid(2);
}

// Answers from a fixed list of names and notes each job instead of printing it. PrintService and
// the test hold the same object, so the test can read the jobs once the receipt is done.
class RecordingSystemPrinters final : public SystemPrinters
{
public:
    // Plain values copied out of the ReceiptPage, so nothing here depends on the page after
    // print() returns.
    struct Job
    {
        QString printer;
        QSizeF page;
        QRectF imageRect;
        QSize image;
    };

    // accepts is the answer print() gives to each job; false plays a queue that exists but
    // refuses.
    explicit RecordingSystemPrinters(QStringList names, bool accepts = true) : m_names(std::move(names)), m_accepts(accepts)
    {
    }

    QStringList printerNames() override { return m_names; }
    bool print(const QString &printerName, const ReceiptPage &page) override
    {
        QMutexLocker lock(&m_mutex);
        // The job is recorded before the answer is given, so a refused job counts too. The page
        // size is the full sheet, margins included, in points.
        m_jobs.append({printerName, page.pageLayout().fullRect(QPageLayout::Point).size(), page.imageRect(),
                       page.image().size()});
        return m_accepts;
    }
    QList<Job> jobs()
    {
        // print() may run on another thread than the test, so the list is read under the lock that
        // guards appending, and handed out as a copy.
        QMutexLocker lock(&m_mutex);
        return m_jobs;
    }

private:
    QStringList m_names;
    bool m_accepts;
    QMutex m_mutex;
    QList<Job> m_jobs;
};

// A USB printer that a test sets up through the public fields before it starts a receipt, and
// questions through connections and writes afterwards.
class RecordingUsbBridge final : public UsbPrinterBridge
{
public:
    bool connects = true;
    // Counted from 0 over the life of the bridge; -1 matches no write, so all succeed.
    int failingWrite = -1; // index of the write that fails
    // At zero a write finishes without suspending. Above zero it waits on KioskTimer, so a test
    // with a ManualClock decides when it ends.
    std::chrono::milliseconds writeTime{0}; // on the kiosk's clock
    // Vendor id and product id of each attempt to connect, refused ones included.
    QList<std::pair<int, int>> connections;
    QList<QByteArray> writes; // every write attempted, in order

    QCoro::Task<QList<rec::Json>> getUsbDeviceList() override { co_return QList<rec::Json>{}; }
    QCoro::Task<bool> connect(int vendorId, int productId) override
    {
        connections.append({vendorId, productId});
        co_return connects;
    }
    // An empty optional means success, a text is the error. The bytes are taken by value because
    // the coroutine may suspend, and a reference could then outlive the caller's array.
    QCoro::Task<std::optional<QString>> write(QByteArray bytes) override
    {
        // Taken before the append and before the wait: afterwards the size would be one too high,
        // or higher still if another write came in meanwhile.
        const qsizetype index = writes.size();
        // Recorded ahead of the wait and the failure check, so the list shows the order of the
        // calls and includes the write that fails.
        writes.append(bytes);
        if (writeTime.count() > 0)
            co_await KioskTimer::sleep(writeTime);
        if (index == failingWrite)
            co_return QStringLiteral("USB pipe broken");
        co_return std::nullopt;
    }
};

// Both ids are decimal numbers kept as strings, which is how the stored record wants them. The log
// tests expect this text back character for character, deviceName included.
const QString kUsbPrinter = QStringLiteral(
    R"({"deviceName":"/dev/bus/usb/001/004","vendorId":"1208","productId":"514","manufacturer":"Acme","productName":"R80"})");

// With nullptr the order has no creation time, the case printOrder() refuses. Otherwise the text
// may carry a Z, an offset or no zone at all.
orderApiV2::Order orderCreatedAt(const char *created)
{
    orderApiV2::Order order{.id = QStringLiteral("o1"), .orderType = QStringLiteral("to go")};
    if (created)
        order.created = rec::DateTime::parseIso(created);
    return order;
}

} // namespace

// QtTest runs init() and cleanup() around each test and each data row, so servers, fakes and
// stored settings start afresh. The helpers above the slots section are not slots, so they are not
// run as tests.
class TestPrintService : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSettings> m_settings;
    FakeHttpServer *m_orders = nullptr; // port 5000: the log lines
    FakeHttpServer *m_print = nullptr; // port 5001: the receipt image
    // Shared with PrintService, so the recordings stay readable here even after the service has
    // been given another object.
    std::shared_ptr<RecordingSystemPrinters> m_printers;
    std::shared_ptr<RecordingUsbBridge> m_usb;

    // The log lines the POS server received, "info: ..." or "error: ...", without the terminal
    // prefix, sorted (they travel on connections of their own).
    QStringList logLines(int expected)
    {
        // QVERIFY leaves its function with a bare return, which would not compile in one that
        // returns a list; the lambda gives it a void function to leave. After a timeout the test
        // is marked failed and the lines that did arrive are still returned.
        [&] { QVERIFY(m_orders->waitForRequests(expected)); }();
        QStringList lines;
        for (const auto &r : m_orders->requests()) {
            // Each body is a JSON string, so it is parsed to get rid of the quotes and escapes.
            const QString text = QString::fromStdString(rec::parse(r.body.toStdString()).get<std::string>());
            // The prefix is cut off by its length, 10 characters, without being compared. A path
            // that does not end in "info" counts as an error line.
            lines << (r.path().endsWith("info") ? "info: " : "error: ") + text.mid(QStringLiteral("T(), V(): ").size());
        }
        // Expected lists in the tests must therefore be in sorted order too: "error: " before
        // "info: ", and "info: android" before "info: found".
        lines.sort();
        return lines;
    }

    // A failed check leaves this helper only; the test that called it is marked failed but runs on
    // to its next line.
    void expectToast(const QString &text, LoadingView::Position position, bool mask)
    {
        const LoadingView &view = LoadingView::instance();
        QVERIFY(view.toastVisible());
        QCOMPARE(view.toastText(), text);
        QCOMPARE(view.toastPosition(), position);
        QCOMPARE(view.maskVisible(), mask);
    }

private slots:
    void initTestCase()
    {
        // Two hours east of UTC, no daylight saving: the local time of a UTC creation time is fixed.
        qputenv("TZ", "KST-2");
        // Changing the environment is not enough: tzset() makes the C library read TZ again. POSIX
        // counts the offset westward, so -2 lies east of UTC.
        tzset();
    }

    void init()
    {
        // Comes before the first SpUtil::putString below, and is released last in cleanup().
        m_settings = std::make_unique<TestSettings>();
        m_orders = new FakeHttpServer(this);
        m_print = new FakeHttpServer(this);
        // Both servers share one address because the settings hold a single server address; the
        // ports tell them apart. A null address means they could not listen, and nothing after it
        // would make sense.
        const QHostAddress address = listenOnLoopback({{m_orders, 5000}, {m_print, 5001}}, 110);
        QVERIFY(!address.isNull());
        SpUtil::putString(SettingsKeys::localServerIP, address.toString());
        GlobalHelper::setPosId(QStringLiteral("KIOSK-7"));
        // Defaults for tests that care about neither reply: log lines are accepted, and the
        // receipt is a 300 x 450 image. A test replaces a handler before it starts printing.
        m_orders->setHandler([](const FakeHttpServer::Request &) { return Reply::empty(200); });
        m_print->setHandler([](const FakeHttpServer::Request &) { return Reply::text(pngBase64(300, 450).toLatin1()); });
        // The stored printer is second in the list, so a service that simply took the first one
        // would be caught.
        m_printers = std::make_shared<RecordingSystemPrinters>(QStringList{"Kitchen", "Front Receipt"});
        PrintService::setSystemPrinters(m_printers);
        m_usb = std::make_shared<RecordingUsbBridge>();
        PrintService::setUsbPrinterBridge(m_usb);
        SpUtil::putString(SettingsKeys::printerName, QStringLiteral("Front Receipt"));
        SpUtil::putString(SettingsKeys::androidPrinter, kUsbPrinter);
        // The view is one instance for the whole program; without this a toast from the test
        // before could satisfy or break a check.
        LoadingView::instance().reset();
    }

    // PrintService keeps its printers between tests, so they are taken away explicitly. The
    // servers are deleted here, rather than left to their parent, to free the fixed ports for the
    // next init().
    void cleanup()
    {
        PrintService::setSystemPrinters(nullptr);
        PrintService::setUsbPrinterBridge(nullptr);
        delete m_orders;
        delete m_print;
        m_settings.reset();
    }

    void imageRequest_data()
    {
        QTest::addColumn<QString>("printerId"); // stored; "" for nothing stored
        QTest::addColumn<QByteArray>("created");
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<QString>("sentCreated");
        // 10:15 UTC is 12:15 at two hours east. The time is sent with milliseconds and without a
        // zone.
        QTest::newRow("no printer id: no query parameter, UTC turned local")
            << "" << QByteArray("2024-03-01T10:15:00.000Z") << QByteArray("/api/printv2/order/image") << "2024-03-01T12:15:00.000";
        // 23:30 plus two hours is 01:30 on the next day, so the date has to move as well.
        QTest::newRow("printer id, across midnight")
            << "P1" << QByteArray("2024-03-01T23:30:00.250Z") << QByteArray("/api/printv2/order/image?printer=P1")
            << "2024-03-02T01:30:00.250";
        // Without a zone the text already is local time and must not be shifted.
        QTest::newRow("printer id with a blank, local time unchanged")
            << "Front desk" << QByteArray("2024-03-01T10:15:00.000") << QByteArray("/api/printv2/order/image?printer=Front%20desk")
            << "2024-03-01T10:15:00.000";
        // 10:15 at five hours west is 15:15 UTC, and so 17:15 local.
        QTest::newRow("offset zone") << "P1" << QByteArray("2024-03-01T10:15:00-05:00") << QByteArray("/api/printv2/order/image?printer=P1")
                                     << "2024-03-01T17:15:00.000";
    }

    void imageRequest()
    {
        QFETCH(QString, printerId);
        QFETCH(QByteArray, created);
        QFETCH(QByteArray, target);
        QFETCH(QString, sentCreated);
        // An empty row leaves the key unset, to test a missing setting and not one stored as an
        // empty text.
        if (!printerId.isEmpty())
            SpUtil::putString(SettingsKeys::printerId, printerId);

        QVERIFY(PrintService::printOrder(orderCreatedAt(created.constData())));
        QVERIFY(m_print->requests().isEmpty()); // started, not waited for
        QVERIFY(m_print->waitForRequests(1));
        const FakeHttpServer::Request &request = m_print->requests().first();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.target, target);
        // The POS id set in init() must not travel with this request as a header.
        QVERIFY(!request.header("pos_id"));
        const rec::Json body = rec::parse(request.body.toStdString());
        QCOMPARE(QString::fromStdString(body["created"].get<std::string>()), sentCreated);
        QCOMPARE(QString::fromStdString(body["id"].get<std::string>()), QStringLiteral("o1"));
        // printOrder() does not wait for the receipt, so the test does; otherwise cleanup() would
        // delete the servers while the reply is still being handled.
        QTRY_COMPARE_WITH_TIMEOUT(m_printers->jobs().size(), 1, kPatienceMs);
    }

    void orderWithoutCreationTimeIsNotSent()
    {
        QVERIFY(!PrintService::printOrder(orderCreatedAt(nullptr)));
        QCOMPARE(logLines(1), QStringList{"error: print order receipt -- the order has no creation time: o1"});
        // Checked after the log line has come in: the event loop has run by then, so a request
        // sent by mistake would have had its chance to show.
        QVERIFY(m_print->requests().isEmpty());
        QVERIFY(!LoadingView::instance().toastVisible());
    }

    // Only status 200 with a text counts as a receipt. Other statuses pass their raw body on as
    // the message, even when it is JSON or empty; a 200 whose body is no text gets a fixed
    // sentence.
    void failedReply_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message"); // logged after the prefix and shown
        QTest::newRow("201 is a failure, its empty body logged and shown") << 201 << QByteArray() << "";
        QTest::newRow("201 with a body") << 201 << QByteArray("aGk=") << "aGk=";
        QTest::newRow("500") << 500 << QByteArray("printer offline") << "printer offline";
        QTest::newRow("404 with JSON kept raw") << 404 << QByteArray(R"({"error": "no printer"})") << R"({"error": "no printer"})";
        QTest::newRow("200 with an object") << 200 << QByteArray(R"({"image":"aGk="})") << "the receipt image is not a text";
        QTest::newRow("200 with a number") << 200 << QByteArray("42") << "the receipt image is not a text";
        QTest::newRow("200 without a body") << 200 << QByteArray() << "the receipt image is not a text";
    }

    void failedReply()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        // Capturing by reference is enough, as waitFor() below returns only when the receipt is
        // finished and the row's values live until then.
        m_print->setHandler([&](const FakeHttpServer::Request &) { return Reply::json(body, status); });
        QCoro::waitFor(PrintService::printReceipt(orderCreatedAt("2024-03-01T10:15:00Z")));
        QCOMPARE(logLines(1), QStringList{"error: print order receipt API -- " + message});
        expectToast(message, LoadingView::Top, false);
        QVERIFY(m_printers->jobs().isEmpty());
    }

    void unreachablePrintService()
    {
        // Only the print service goes away; the server for the log lines keeps listening, or the
        // failure could not be read back.
        m_print->close();
        QCoro::waitFor(PrintService::printReceipt(orderCreatedAt("2024-03-01T10:15:00Z")));
        const QStringList lines = logLines(1);
        QCOMPARE(lines.size(), 1);
        // The end of the line is the transport's wording, which can differ between systems, so
        // only the prefix is fixed and the rest must merely not be empty.
        QVERIFY2(lines.first().startsWith("error: print order receipt API -- "), qPrintable(lines.first()));
        const QString message = lines.first().mid(QStringLiteral("error: print order receipt API -- ").size());
        QVERIFY(!message.isEmpty());
        // The guest reads the failure's kind, not the transport's text.
        expectToast(Messages::failureText(CallFailure::Unreachable), LoadingView::Top, false);
    }

    // The page is 204 points wide. A 300 x 450 image shrinks to 204 and 450 * 204 / 300 = 306. A
    // narrower one keeps its size and is centred: (204 - 150) / 2 = 27. The JPEG becomes 50 x 100
    // once turned, so it starts at (204 - 50) / 2 = 77.
    void printsOnTheNamedPrinter_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QSizeF>("page");
        QTest::addColumn<QRectF>("imageRect");
        const QByteArray wide = pngBase64(300, 450).toLatin1();
        QTest::newRow("plain text, 300 wide scaled to the page") << wide << QSizeF(204, 306) << QRectF(0, 0, 204, 306);
        // The same image in quotes must print the same way as the bare text.
        QTest::newRow("a JSON string") << '"' + wide + '"' << QSizeF(204, 306) << QRectF(0, 0, 204, 306);
        QTest::newRow("150 wide centred") << pngBase64(150, 80).toLatin1() << QSizeF(204, 80) << QRectF(27, 0, 150, 80);
        QTest::newRow("JPEG turned upright first") << jpegTurnedOnItsSide(100, 50).toBase64() << QSizeF(204, 100)
                                                   << QRectF(77, 0, 50, 100);
    }

    void printsOnTheNamedPrinter()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QSizeF, page);
        QFETCH(QRectF, imageRect);
        m_print->setHandler([&](const FakeHttpServer::Request &) { return Reply::text(reply); });
        QCoro::waitFor(PrintService::printReceipt(orderCreatedAt("2024-03-01T10:15:00Z")));
        const QList<RecordingSystemPrinters::Job> jobs = m_printers->jobs();
        QCOMPARE(jobs.size(), 1);
        QCOMPARE(jobs.first().printer, QStringLiteral("Front Receipt"));
        QCOMPARE(jobs.first().page, page);
        QCOMPARE(jobs.first().imageRect, imageRect);
        QVERIFY(!LoadingView::instance().toastVisible());
        QVERIFY(m_usb->connections.isEmpty());
    }

    // Both replies are texts with status 200, so they get past the checks of failedReply() and
    // fail only in decoding. That gives a warning, and neither a toast nor a job.
    void nothingPrinted_data()
    {
        QTest::addColumn<QString>("printerName");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("warning");
        const QByteArray image = pngBase64(10, 10).toLatin1();
        QTest::newRow("not Base64") << "Front Receipt" << QByteArray("not an image!")
                                    << "PrintService: the receipt image is not Base64 text; nothing printed";
        QTest::newRow("Base64 of something else") << "Front Receipt" << QByteArray("aGVsbG8=")
                                                  << "PrintService: the receipt image cannot be decoded; nothing printed";
    }

    void nothingPrinted()
    {
        QFETCH(QString, printerName);
        QFETCH(QByteArray, reply);
        QFETCH(QString, warning);
        SpUtil::putString(SettingsKeys::printerName, printerName);
        m_print->setHandler([&](const FakeHttpServer::Request &) { return Reply::text(reply); });
        // Has to be set before the call. It also makes the test fail if the warning does not
        // appear.
        QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
        QCoro::waitFor(PrintService::printReceipt(orderCreatedAt("2024-03-01T10:15:00Z")));
        QVERIFY(m_printers->jobs().isEmpty());
        QVERIFY(!LoadingView::instance().toastVisible());
    }

    // A receipt that cannot reach the printer is not dropped in silence: the print service's
    // failure log line and message.
    void printerFailureIsReported_data()
    {
        // In the first three rows no name matches, so accepts plays no part; only the last row
        // gets as far as handing over a job.
        QTest::addColumn<QString>("printerName");
        QTest::addColumn<bool>("accepts");
        QTest::addColumn<QString>("message");
        QTest::newRow("no queue of that name") << "Back Office" << true << R"(no printer named "Back Office")";
        QTest::newRow("names match exactly") << "front receipt" << true << R"(no printer named "front receipt")";
        QTest::newRow("no printer stored") << "" << true << R"(no printer named "")";
        QTest::newRow("the queue refuses the job") << "Front Receipt" << false
                                                   << R"(the printer "Front Receipt" refused the receipt)";
    }

    void printerFailureIsReported()
    {
        QFETCH(QString, printerName);
        QFETCH(bool, accepts);
        QFETCH(QString, message);
        // The answer is fixed when the fake is built, so this test needs one of its own in place
        // of the one from init().
        auto printers = std::make_shared<RecordingSystemPrinters>(QStringList{"Kitchen", "Front Receipt"}, accepts);
        PrintService::setSystemPrinters(printers);
        SpUtil::putString(SettingsKeys::printerName, printerName);
        QCoro::waitFor(PrintService::printReceipt(orderCreatedAt("2024-03-01T10:15:00Z")));
        // An unknown name means print() is not called. A refusal leaves one job, because the fake
        // records before it answers.
        QCOMPARE(printers->jobs().size(), accepts ? 0 : 1);
        // The guest reads that the receipt did not print; the log says why.
        expectToast(Messages::text("callFailure.notPrinted"), LoadingView::Top, false);
        QCOMPARE(logLines(1), QStringList{"error: print order receipt API -- " + message});
    }

    void storedUsbPrinter_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("written"); // "" when the reader refuses it
        QTest::newRow("a listed device: its other keys dropped")
            << kUsbPrinter << R"({"vendorId":"1208","productId":"514","manufacturer":"Acme","productName":"R80"})";
        // Keys that are absent come out as null, so the written record has the same four keys in
        // the same order whatever was stored.
        QTest::newRow("keys in another order, written in the record's")
            << R"({"productName":"R80","productId":"514","vendorId":"1208"})"
            << R"({"vendorId":"1208","productId":"514","manufacturer":null,"productName":"R80"})";
        QTest::newRow("nothing known") << "{}" << R"({"vendorId":null,"productId":null,"manufacturer":null,"productName":null})";
        QTest::newRow("an id as a number is refused") << R"({"vendorId":1208,"productId":"514"})" << "";
    }

    void storedUsbPrinter()
    {
        QFETCH(QString, stored);
        QFETCH(QString, written);
        // Both outcomes are checked: a row with an empty expectation fails if the reader accepts
        // the text, since the dump is not empty, and a row with a text fails in the handler if the
        // reader throws.
        try {
            const AndroidPrinter printer = AndroidPrinter::fromJson(rec::parse(stored.toStdString()));
            QCOMPARE(QString::fromStdString(rec::dump(printer.toJson())), written);
        } catch (const rec::ReadError &e) {
            QVERIFY2(written.isEmpty(), e.what());
        }
    }

    void usbPrinterGetsTheChunksInOrder()
    {
        // 1000 x 2000 becomes 572 x 1144: 48 bands of 1,722 bytes and 21 bytes around them.
        const QString image = pngBase64(1000, 2000);
        QCoro::waitFor(PrintService::_printToAndroidPrinter(image));
        // The ids are stored as strings and reach the bridge as numbers.
        QCOMPARE(m_usb->connections, (QList<std::pair<int, int>>{{1208, 514}}));
        QList<qsizetype> sizes;
        for (const QByteArray &w : m_usb->writes)
            sizes << w.size();
        // 48 * 1,722 + 21 = 82,677 bytes. Five full chunks of 16,384 take 81,920, which leaves 757
        // for the last.
        QCOMPARE(sizes, (QList<qsizetype>{16384, 16384, 16384, 16384, 16384, 757}));
        // Joined, the chunks must give exactly the generated bytes, so none is lost, repeated or
        // out of place.
        QCOMPARE(m_usb->writes.join(), PrintService::_generatePrintImage(filled(1000, 2000)));
        QCOMPARE(logLines(2), (QStringList{"info: android printer connected", "info: found android printer: " + kUsbPrinter}));
        QVERIFY(!LoadingView::instance().toastVisible());
    }

    void usbPrinterTurnsAJpegUpright()
    {
        // Stored 100 x 50, seen 50 x 100: 572 x 1144 (48 bands), not 572 x 286 (12 bands).
        QCoro::waitFor(PrintService::_printToAndroidPrinter(QString::fromLatin1(jpegTurnedOnItsSide(100, 50).toBase64())));
        // The 21 bytes around the bands are 8 before and 13 after. At 24 rows a band, 1144 rows
        // need 48 bands and 286 rows only 12, so the length alone tells whether the image was
        // turned.
        QCOMPARE(m_usb->writes.join().size(), 8 + 48 * 1722 + 13);
        // Also waits until both log lines have arrived, before cleanup() deletes their server.
        QCOMPARE(logLines(2).size(), 2);
    }

    void usbPrinterNotFound_data()
    {
        QTest::addColumn<bool>("bridge");
        QTest::newRow("the printer does not connect") << true;
        QTest::newRow("no USB bridge on this system") << false;
    }

    void usbPrinterNotFound()
    {
        QFETCH(bool, bridge);
        // Made before the receipt starts, so that the toast's time is counted on this clock and
        // moves only with advance().
        ManualClock clock;
        m_usb->connects = false;
        if (!bridge)
            PrintService::setUsbPrinterBridge(nullptr);
        QCoro::waitFor(PrintService::_printToAndroidPrinter(pngBase64(10, 10)));
        QVERIFY(m_usb->writes.isEmpty());
        expectToast(QStringLiteral("Printer not found!!!"), LoadingView::Center, true);
        // The toast lasts exactly three seconds: still there after 2,999 ms, gone one millisecond
        // later.
        clock.advance(2999ms);
        QVERIFY(LoadingView::instance().toastVisible());
        clock.advance(1ms);
        QVERIFY(!LoadingView::instance().toastVisible());
        // The stored printer is logged before the attempt to connect, so this line appears in both
        // rows; "android printer connected" must not.
        QCOMPARE(logLines(1), QStringList{"info: found android printer: " + kUsbPrinter});
    }

    void usbWriteFailureStopsTheReceipt()
    {
        // This image needs six chunks. The first goes through, the second fails, and the other
        // four must not be tried.
        m_usb->failingWrite = 1;
        QCoro::waitFor(PrintService::_printToAndroidPrinter(pngBase64(1000, 2000)));
        QCOMPARE(m_usb->writes.size(), 2);
        expectToast(QStringLiteral("Printer not found!!!"), LoadingView::Center, true);
        QCOMPARE(logLines(3), (QStringList{"error: Android printer exception: USB pipe broken", "info: android printer connected",
                                           "info: found android printer: " + kUsbPrinter}));
    }

    // The id rows must be turned down before a connection is attempted. The image rows fail after
    // connecting, so there one connection is expected but no write. The connects column is that
    // expectation, not a setting of the fake.
    void usbNothingPrinted_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("image");
        QTest::addColumn<bool>("connects");
        QTest::addColumn<QString>("warning");
        const QString image = pngBase64(10, 10);
        const QString noIds = QStringLiteral("PrintService: the stored USB printer has no vendor and product id; nothing printed");
        const QString undecodable = QStringLiteral("PrintService: the receipt image cannot be decoded; nothing printed");
        QTest::newRow("nothing stored") << "" << image << false << noIds;
        QTest::newRow("not JSON") << "USB printer" << image << false << noIds;
        QTest::newRow("a list") << R"([{"vendorId":"1208","productId":"514"}])" << image << false << noIds;
        QTest::newRow("ids as numbers") << R"({"vendorId":1208,"productId":514})" << image << false << noIds;
        // Ids are read as decimal integers, so a letter in one makes the printer unusable.
        QTest::newRow("id not an integer") << R"({"vendorId":"04b8","productId":"514"})" << image << false << noIds;
        QTest::newRow("no product id") << R"({"vendorId":"1208"})" << image << false << noIds;
        // Unlike the system printer's path, this one gives the same warning for bad Base64 and for
        // bytes that are no image.
        QTest::newRow("not Base64") << kUsbPrinter << "not an image!" << true << undecodable;
        QTest::newRow("Base64 of something else") << kUsbPrinter << "aGVsbG8=" << true << undecodable;
    }

    void usbNothingPrinted()
    {
        QFETCH(QString, stored);
        QFETCH(QString, image);
        QFETCH(bool, connects);
        QFETCH(QString, warning);
        SpUtil::putString(SettingsKeys::androidPrinter, stored);
        QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
        QCoro::waitFor(PrintService::_printToAndroidPrinter(image));
        QCOMPARE(m_usb->connections.size(), connects ? 1 : 0);
        QVERIFY(m_usb->writes.isEmpty());
        QVERIFY(!LoadingView::instance().toastVisible());
        // The stored text is logged as it is, even when it is empty or not JSON.
        QStringList lines{"info: found android printer: " + stored};
        // Goes in front because logLines() sorts, and "android" comes before "found".
        if (connects)
            lines.prepend(QStringLiteral("info: android printer connected"));
        QCOMPARE(logLines(int(lines.size())), lines);
    }

    void usbReceiptsTakeTurns()
    {
        ManualClock clock;
        // Makes each write suspend. Without a pause the first receipt could finish before the
        // second begins, and the test would prove nothing.
        m_usb->writeTime = 10ms;
        // Three chunks, then one.
        auto first = PrintService::_printToAndroidPrinter(pngBase64(500, 500));
        // Started while the first is unfinished. The first is 572 x 572 after scaling: 24 bands,
        // 41,349 bytes, three chunks. This one is a single band of 1,743 bytes and fits in one.
        auto second = PrintService::_printToAndroidPrinter(pngBase64(572, 24));
        // Four writes of 10 ms need few rounds; the limit of 100 keeps a receipt that hangs from
        // blocking the test for good. Events are processed in each round so that work waiting in
        // the event loop can go on.
        for (int i = 0; i < 100 && !(first.isReady() && second.isReady()); ++i) {
            clock.advance(10ms);
            QCoreApplication::processEvents();
        }
        QVERIFY(first.isReady() && second.isReady());
        QCOMPARE(m_usb->connections.size(), 2);
        QByteArray expected = PrintService::_generatePrintImage(filled(500, 500));
        const qsizetype firstSize = expected.size();
        expected += PrintService::_generatePrintImage(filled(572, 24));
        QCOMPARE(m_usb->writes.size(), 4);
        // The bytes of the first receipt must be complete before those of the second start; chunks
        // mixed between the two would spoil both printouts.
        QCOMPARE(m_usb->writes.join(), expected);
        QCOMPARE(m_usb->writes[0].size() + m_usb->writes[1].size() + m_usb->writes[2].size(), firstSize);
        // Two lines for each receipt, waited for before the log server goes away.
        QCOMPARE(logLines(4).size(), 4);
    }
};

// Creates the application object, whose event loop the fake servers and QCoro::waitFor() need, and
// then runs the test slots.
QTEST_MAIN(TestPrintService)
#include "tst_printservice.moc"
#include "support/testwait.h"
