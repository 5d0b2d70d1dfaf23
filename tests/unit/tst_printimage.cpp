// What a receipt image becomes on paper: ESC/POS raster bands for the USB receipt printer, the
// chunks they are written in, and the one-page document for the operating system's printer.

#include "services/print/printservice.h"
#include "services/print/receiptpage.h"
#include "tst_printpdf.h"

#include <QTest>

namespace {

// The expected bytes are spelled out here and not taken from the print service, so that a change
// in its output shows as a failure.
const QByteArray kHeader = QByteArray::fromHex("1b6131" "1c2e" "1b3310");
const QByteArray kBandStart = QByteArray::fromHex("1b2a213c02");
const QByteArray kTrailer = QByteArray::fromHex("1b32" "1b6401" "0a0a0a0a0a" "1d5630");
// 1722 bytes: the five of kBandStart, three for each of the 572 dot columns, and the closing
// newline.
constexpr int kBandSize = 5 + 572 * 3 + 1;

QImage filled(int width, int height, QRgb colour)
{
    // This format keeps the alpha value, which the transparent rows of dots_data() need.
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// The three bytes of one dot column in one band.
QByteArray column(const QByteArray &bytes, int band, int x)
{
    // The header is 8 bytes long, so column 2 of band 1 starts at 8 + 1722 + 5 + 6 = 1741. Past
    // the end, mid() returns fewer bytes or none, and the caller's comparison fails without
    // reading out of range.
    return bytes.mid(kHeader.size() + band * kBandSize + 5 + x * 3, 3);
}

} // namespace

class TestPrintImage : public QObject
{
    Q_OBJECT

private slots:
    // Images are scaled to 572 dots wide, and the number of bands is rows / 24 + 1 in whole
    // numbers: 286 rows give 11 + 1, 240 give 10 + 1 and 23 give 0 + 1. A height that is a
    // multiple of 24 therefore ends in a blank band.
    void bands_data()
    {
        QTest::addColumn<QSize>("image");
        QTest::addColumn<int>("bands");
        QTest::newRow("1000x500 becomes 572x286: 12 bands, the last padded") << QSize(1000, 500) << 12;
        QTest::newRow("572x240: 10 bands and one wholly blank") << QSize(572, 240) << 11;
        QTest::newRow("572x24: one band and one blank") << QSize(572, 24) << 2;
        QTest::newRow("572x23: one padded band") << QSize(572, 23) << 1;
        QTest::newRow("narrow 286x12 is enlarged to 572x24") << QSize(286, 12) << 2;
        QTest::newRow("2000x1 scales to no row: one blank band") << QSize(2000, 1) << 1;
    }

    void bands()
    {
        QFETCH(QSize, image);
        QFETCH(int, bands);
        const QByteArray bytes = PrintService::_generatePrintImage(filled(image.width(), image.height(), qRgb(0, 0, 0)));
        // The size comes first: QCOMPARE leaves the test when it fails, so the at() calls below
        // stay within the array.
        QCOMPARE(bytes.size(), kHeader.size() + bands * kBandSize + kTrailer.size());
        QCOMPARE(bytes.left(kHeader.size()), kHeader);
        QCOMPARE(bytes.right(kTrailer.size()), kTrailer);
        for (int band = 0; band < bands; ++band) {
            const qsizetype at = kHeader.size() + qsizetype(band) * kBandSize;
            QCOMPARE(bytes.mid(at, 5), kBandStart);
            QCOMPARE(bytes.at(at + kBandSize - 1), '\n');
        }
    }

    void paddingRowsAreBlank()
    {
        // 286 black rows: the twelfth band holds rows 264 to 285, and two blank rows.
        const QByteArray bytes = PrintService::_generatePrintImage(filled(1000, 500, qRgb(0, 0, 0)));
        for (int x : {0, 300, 571}) {
            QCOMPARE(column(bytes, 10, x), QByteArray::fromHex("ffffff"));
            // 22 black rows and two blank ones are 22 set bits followed by two clear bits, hence
            // the final fc.
            QCOMPARE(column(bytes, 11, x), QByteArray::fromHex("fffffc"));
        }
        const QByteArray whole = PrintService::_generatePrintImage(filled(572, 240, qRgb(0, 0, 0)));
        QCOMPARE(column(whole, 9, 571), QByteArray::fromHex("ffffff"));
        QCOMPARE(whole.mid(kHeader.size() + 10 * kBandSize + 5, 572 * 3), QByteArray(572 * 3, '\0'));
    }

    void dotsGoTopDownMostSignificantBitFirst()
    {
        // At 572 wide nothing is scaled, so pixel positions are dot positions. The points sit at
        // the edges of bytes and bands, and 48 rows make two full bands and a blank third.
        QImage image = filled(572, 48, qRgb(255, 255, 255));
        for (const QPoint &p : {QPoint(0, 0), QPoint(1, 7), QPoint(2, 8), QPoint(3, 23), QPoint(571, 16), QPoint(4, 24),
                                QPoint(5, 47)})
            image.setPixel(p, qRgb(0, 0, 0));

        QByteArray expected = kHeader;
        for (int band = 0; band < 3; ++band)
            expected += kBandStart + QByteArray(572 * 3, '\0') + '\n';
        expected += kTrailer;
        // Row y belongs to band y / 24, byte (y % 24) / 8 and bit 0x80 >> (y % 8): row 47 lands in
        // band 1, byte 2, bit 0x01. Assigning the whole byte is enough, because no two points
        // share a column.
        const auto set = [&expected](int band, int x, int k, char byte) {
            expected[kHeader.size() + band * kBandSize + 5 + x * 3 + k] = byte;
        };
        set(0, 0, 0, char(0x80));
        set(0, 1, 0, char(0x01));
        set(0, 2, 1, char(0x80));
        set(0, 3, 2, char(0x01));
        set(0, 571, 2, char(0x80));
        set(1, 4, 0, char(0x80));
        set(1, 5, 2, char(0x01));
        // Comparing the whole stream also catches a stray dot anywhere else.
        QCOMPARE(PrintService::_generatePrintImage(image), expected);
    }

    void nearestNeighbour_data()
    {
        QTest::addColumn<QImage>("image");
        QTest::addColumn<QByteArray>("firstColumns"); // band 0, columns 0 to 2

        // Halving takes the even columns and rows: odd ones are never sampled, nothing is averaged.
        QImage oddColumns = filled(1144, 48, qRgb(255, 255, 255));
        // The copy shares its pixels until the first setPixel() detaches it, so the two images can
        // then be drawn on separately.
        QImage evenColumns = oddColumns;
        QImage oddRows = filled(1144, 96, qRgb(255, 255, 255));
        for (int y = 0; y < 48; ++y) {
            // One pass blackens complementary columns: 1, 3, 5 and so on in oddColumns, 0, 2, 4
            // and so on in evenColumns.
            for (int x = 0; x < 1144; ++x)
                (x % 2 ? oddColumns : evenColumns).setPixel(x, y, qRgb(0, 0, 0));
        }
        for (int y = 1; y < 96; y += 2) {
            for (int x = 0; x < 1144; ++x)
                oddRows.setPixel(x, y, qRgb(0, 0, 0));
        }
        // Doubling repeats each pixel: source column 0 gives columns 0 and 1.
        QImage firstColumn = filled(286, 12, qRgb(255, 255, 255));
        for (int y = 0; y < 12; ++y)
            firstColumn.setPixel(0, y, qRgb(0, 0, 0));

        // Going from 1144 to 572 wide, the first three dots sample source columns 0, 2 and 4; at
        // three bytes a dot that makes nine bytes.
        QTest::newRow("odd columns dropped") << oddColumns << QByteArray(9, '\0');
        QTest::newRow("even columns kept") << evenColumns << QByteArray::fromHex("ffffffffffffffffff");
        QTest::newRow("odd rows dropped") << oddRows << QByteArray(9, '\0');
        // Dots 0 and 1 repeat the black source column 0, and dot 2 is the white source column 1.
        QTest::newRow("pixels doubled") << firstColumn << QByteArray::fromHex("ffffffffffff000000");
    }

    void nearestNeighbour()
    {
        QFETCH(QImage, image);
        QFETCH(QByteArray, firstColumns);
        QCOMPARE(PrintService::_generatePrintImage(image).mid(kHeader.size() + 5, 9), firstColumns);
    }

    // A dot is printed when the inverted luminance, rounded, is at least 128. The figures in the
    // row names fit the weights 0.299, 0.587 and 0.114: (234, 98, 0) has 69.966 + 57.526 =
    // 127.492, inverted 127.508, rounded 128, so it prints.
    void dots_data()
    {
        QTest::addColumn<QRgb>("pixel");
        QTest::addColumn<bool>("dot");
        QTest::newRow("black") << qRgb(0, 0, 0) << true;
        QTest::newRow("white") << qRgb(255, 255, 255) << false;
        QTest::newRow("grey 127: inverted 128") << qRgb(127, 127, 127) << true;
        QTest::newRow("grey 128: inverted 127") << qRgb(128, 128, 128) << false;
        QTest::newRow("red is dark") << qRgb(255, 0, 0) << true;
        QTest::newRow("blue is dark") << qRgb(0, 0, 255) << true;
        QTest::newRow("yellow is light") << qRgb(255, 255, 0) << false;
        QTest::newRow("inverted luminance 127.5 rounds up") << qRgb(233, 49, 255) << true;
        QTest::newRow("inverted luminance 127.508") << qRgb(234, 98, 0) << true;
        QTest::newRow("inverted luminance 127.442") << qRgb(246, 92, 0) << false;
        // Alpha plays no part in the choice: this row and the next come out as their colour alone
        // decides.
        QTest::newRow("transparent black still prints") << qRgba(0, 0, 0, 0) << true;
        QTest::newRow("half-transparent white stays blank") << qRgba(255, 255, 255, 128) << false;
    }

    void dots()
    {
        QFETCH(QRgb, pixel);
        QFETCH(bool, dot);
        // One unscaled band of a single colour has the same bytes in every column, so column 100
        // can stand for the rest.
        const QByteArray bytes = PrintService::_generatePrintImage(filled(572, 24, pixel));
        QCOMPARE(column(bytes, 0, 100), dot ? QByteArray::fromHex("ffffff") : QByteArray(3, '\0'));
    }

    // 40,000 bytes are two chunks of 16384 and a remainder of 7232. Empty input gives an empty
    // list, not one empty chunk.
    void chunks_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<QList<int>>("chunks");
        QTest::newRow("40,000 bytes") << 40000 << QList<int>{16384, 16384, 7232};
        QTest::newRow("exactly one chunk") << 16384 << QList<int>{16384};
        QTest::newRow("one byte over") << 16385 << QList<int>{16384, 1};
        QTest::newRow("nothing") << 0 << QList<int>{};
    }

    void chunks()
    {
        QFETCH(int, size);
        QFETCH(QList<int>, chunks);
        QByteArray bytes(size, '\0');
        // Neighbouring bytes differ, so the comparison of the joined pieces notices bytes that
        // change places within a chunk.
        for (int i = 0; i < size; ++i)
            bytes[i] = char(i * 7);
        const QList<QByteArray> pieces = PrintService::_chunkData(bytes);
        QList<int> sizes;
        QByteArray joined;
        for (const QByteArray &piece : pieces) {
            sizes << int(piece.size());
            joined += piece;
        }
        QCOMPARE(sizes, chunks);
        QCOMPARE(joined, bytes);
    }

    // The page is 204 points wide. Wider images shrink to that; narrower ones keep one point per
    // pixel and are centred, (204 - 150) / 2 = 27 from the left. The height rounds up to a whole
    // point: 1000 * 204 / 572 = 356.64 gives 357, which puts the image 0.18 from the top.
    void pageGeometry_data()
    {
        QTest::addColumn<QSize>("image");
        QTest::addColumn<QSizeF>("page"); // points
        QTest::addColumn<QRectF>("imageRect");
        QTest::newRow("300 wide is scaled to the 204-point page")
            << QSize(300, 450) << QSizeF(204, 306) << QRectF(0, 0, 204, 306);
        QTest::newRow("150 wide keeps its size, centred") << QSize(150, 100) << QSizeF(204, 100) << QRectF(27, 0, 150, 100);
        QTest::newRow("204 wide fills the width") << QSize(204, 10) << QSizeF(204, 10) << QRectF(0, 0, 204, 10);
        // This page is wider than tall, yet its orientation must remain Portrait, so that width
        // and height are not exchanged.
        QTest::newRow("wider than tall stays portrait as given")
            << QSize(408, 100) << QSizeF(204, 50) << QRectF(0, 0, 204, 50);
        QTest::newRow("a fraction of a point: the page rounds up, the image centred")
            << QSize(572, 1000) << QSizeF(204, 357) << QRectF(0, (357 - 204000.0 / 572) / 2, 204, 204000.0 / 572);
    }

    void pageGeometry()
    {
        QFETCH(QSize, image);
        QFETCH(QSizeF, page);
        QFETCH(QRectF, imageRect);
        const ReceiptPage receipt(filled(image.width(), image.height(), qRgb(0, 0, 0)));
        const QPageLayout layout = receipt.pageLayout();
        // fullRect() is the paper with its margins included, so the margins need the check of
        // their own that follows.
        QCOMPARE(layout.fullRect(QPageLayout::Point).size(), page);
        QCOMPARE(layout.margins(QPageLayout::Point), QMarginsF(0, 0, 0, 0));
        QCOMPARE(layout.orientation(), QPageLayout::Portrait);
        QCOMPARE(receipt.imageRect(), imageRect);
    }

    // The drawn size and the stored pixels are separate: the 300 by 450 image is drawn 204 points
    // wide but stored unreduced. The 2000 by 100 one is stored 575 wide and 100 * 575 / 2000 =
    // 28.75, rounded to 29, high. It is drawn 10.2 points high on an 11-point page, so 0.4 from
    // the top.
    void pdf_data()
    {
        QTest::addColumn<QSize>("image");
        QTest::addColumn<QSizeF>("page");
        QTest::addColumn<QRectF>("placed"); // points from the top left
        QTest::addColumn<QString>("stored"); // the image object: pixels and compression
        QTest::newRow("300 wide scaled to the page")
            << QSize(300, 450) << QSizeF(204, 306) << QRectF(0, 0, 204, 306) << "300x450 FlateDecode";
        QTest::newRow("150 wide printed 150 points wide, centred")
            << QSize(150, 80) << QSizeF(204, 80) << QRectF(27, 0, 150, 80) << "150x80 FlateDecode";
        // 2000 pixels on 204 points: 204 / 72 inch at 203 dots per inch is 575 dots.
        QTest::newRow("no more pixels than the printer has dots")
            << QSize(2000, 100) << QSizeF(204, 11) << QRectF(0, 0.4, 204, 10.2) << "575x29 FlateDecode";
    }

    void pdf()
    {
        QFETCH(QSize, image);
        QFETCH(QSizeF, page);
        QFETCH(QRectF, placed);
        QFETCH(QString, stored);
        const QByteArray pdf = ReceiptPage(filled(image.width(), image.height(), qRgb(0, 0, 0))).toPdf();
        QVERIFY(pdf.startsWith("%PDF-"));
        QCOMPARE(pageSizes(pdf), QList<QSizeF>{page});
        const QRectF drawn = placedImage(pdf, page.height());
        // PDF coordinates are written as decimal text, so the positions are compared within a
        // hundredth of a point.
        QVERIFY2(qAbs(drawn.x() - placed.x()) < 0.01 && qAbs(drawn.y() - placed.y()) < 0.01
                     && qAbs(drawn.width() - placed.width()) < 0.01 && qAbs(drawn.height() - placed.height()) < 0.01,
                 qPrintable(QStringLiteral("drawn at %1,%2 size %3x%4")
                                .arg(drawn.x())
                                .arg(drawn.y())
                                .arg(drawn.width())
                                .arg(drawn.height())));
        // Without the blur of JPEG compression.
        QCOMPARE(imageObject(pdf), stored);
    }
};

QTEST_MAIN(TestPrintImage)
#include "tst_printimage.moc"
