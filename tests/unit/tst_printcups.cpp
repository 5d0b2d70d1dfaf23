// A receipt printed through a real CUPS queue: the server that scripts/test-cups starts (the test
// command does), whose one queue writes each job to a file. Without that server the test skips.

#include "services/messages/messagesink.h"
#include "services/print/printservice.h"
#include "services/settings/settingskeys.h"
#include "services/settings/sputil.h"
#include "support/fakehttpserver.h"
#include "support/testsettings.h"
#include "tst_printpdf.h"
#include "ui/loadingview.h"

#include <QBuffer>
#include <QCoroTask>
#include <QFile>
#include <QFileInfo>
#include <QTest>

namespace {

// A white image with a black line on every fourth row from the top (rows 0, 4 and 8 at height 10),
// returned as the Base64 text of its PNG bytes, the form in which the print service takes a
// receipt image.
QString pngBase64(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    // A new QImage holds uninitialised pixels.
    image.fill(Qt::white);
    for (int y = 0; y < height; y += 4) {
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(0, 0, 0));
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QString::fromLatin1(bytes.toBase64());
}

} // namespace

class TestPrintCups : public QObject
{
    Q_OBJECT

private:
    // Read once from the environment and kept for the whole run, while the settings and the fake
    // server are new for each test.
    QString m_queue;
    QString m_output;
    std::unique_ptr<TestSettings> m_settings;
    FakeHttpServer *m_print = nullptr;

    // A file that cannot be opened gives no bytes, so the caller's "%PDF-" check fails.
    QByteArray readOutput()
    {
        QFile file(m_output);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private slots:
    void initTestCase()
    {
        const QString server = qEnvironmentVariable("KIOSK_TEST_CUPS_SERVER");
        m_queue = qEnvironmentVariable("KIOSK_TEST_CUPS_QUEUE");
        m_output = qEnvironmentVariable("KIOSK_TEST_CUPS_OUTPUT");
        // A skip here skips the whole class. An unset variable and a path that does not exist both
        // count as no server.
        if (server.isEmpty() || !QFileInfo::exists(server))
            QSKIP("No CUPS server for the tests: scripts/run-tests starts one with scripts/test-cups "
                  "(needs cupsd, Debian package cups-daemon)");
        // Before the first call into CUPS: the client library reads the server address once per thread.
        qputenv("CUPS_SERVER", server.toUtf8());
    }

    void init()
    {
        m_settings = std::make_unique<TestSettings>();
        m_print = new FakeHttpServer(this);
        const QHostAddress address = listenOnLoopback({{m_print, 5001}}, 130);
        QVERIFY(!address.isNull());
        // printReceipt() fetches the receipt image from the fake server at this address.
        SpUtil::putString(SettingsKeys::localServerIP, address.toString());
        PrintService::setSystemPrinters(SystemPrinters::operatingSystem());
        // With the last job's file gone, a file at this path counts as the running test's own
        // output, and its absence as nothing printed.
        QFile::remove(m_output);
    }

    void cleanup()
    {
        PrintService::setSystemPrinters(nullptr);
        delete m_print;
        m_settings.reset();
    }

    void theQueueIsListed()
    {
        QVERIFY2(SystemPrinters::operatingSystem()->printerNames().contains(m_queue),
                 qPrintable(SystemPrinters::operatingSystem()->printerNames().join(", ")));
    }

    // The service asks the fake server for the order's image, then hands the queue a document. An
    // image of 300 by 450 pixels scaled to 204 points wide is 450 * 204 / 300 = 306 points high.
    void receiptPrintsAsOnePdfPage()
    {
        SpUtil::putString(SettingsKeys::printerName, m_queue);
        m_print->on("POST", "/api/printv2/order/image", FakeHttpServer::Reply::text(pngBase64(300, 450).toLatin1()));
        orderApiV2::Order order{.id = QStringLiteral("o1")};
        order.created = rec::DateTime::parseIso("2024-03-01T10:15:00Z");
        QCoro::waitFor(PrintService::printReceipt(order));

        // The queue's backend writes the job once it is whole.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(m_output), kPatienceMs);
        const QByteArray pdf = readOutput();
        QVERIFY(pdf.startsWith("%PDF-"));
        // Comparing with a list of one entry checks the number of pages as well as the size.
        QCOMPARE(pageSizes(pdf), QList<QSizeF>{QSizeF(204, 306)});
        // PDF measures y from the bottom of the page; the page height is needed to express the
        // position from the top.
        const QRectF drawn = placedImage(pdf, 306);
        QVERIFY2(qAbs(drawn.width() - 204) < 0.01 && qAbs(drawn.height() - 306) < 0.01 && qAbs(drawn.x()) < 0.01,
                 qPrintable(QStringLiteral("drawn at %1,%2 size %3x%4")
                                .arg(drawn.x())
                                .arg(drawn.y())
                                .arg(drawn.width())
                                .arg(drawn.height())));
    }

    // initTestCase() has run by now, so m_queue is set. The upper-case row needs a queue name with
    // a lower-case letter, or it would be the listed name itself. The other two rows begin with
    // the listed name, so a match on the prefix alone fails too.
    void onlyAListedPrinterIsUsed_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("another case") << m_queue.toUpper();
        QTest::newRow("shell text is only a name") << m_queue + QStringLiteral("; echo printed");
        QTest::newRow("an instance of the queue") << m_queue + QStringLiteral("/copy");
    }

    void onlyAListedPrinterIsUsed()
    {
        QFETCH(QString, name);
        SpUtil::putString(SettingsKeys::printerName, name);
        // The view is one shared instance: a toast left by an earlier row would satisfy the check
        // below.
        LoadingView::instance().reset();
        QCoro::waitFor(PrintService::_printToWindowPrinter(pngBase64(10, 10)));
        // Not printed, and not in silence: the print service's failure message.
        QVERIFY(LoadingView::instance().toastVisible());
        QCOMPARE(LoadingView::instance().toastText(), Messages::text("callFailure.notPrinted"));
        QVERIFY(!QFileInfo::exists(m_output));
    }
};

QTEST_MAIN(TestPrintCups)
#include "tst_printcups.moc"
#include "support/testwait.h"
