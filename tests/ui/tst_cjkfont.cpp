// Chinese text in the screens' font: the CJK fallback has real bold and heavy faces, so a bold or
// black Chinese heading draws heavier than a regular one, as bold Roboto does beside it.

#include "ui/cjkfont.h"
#include "ui/kioskui.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTest>

namespace {

// The share of a text's box that its glyphs cover, drawn in the application's font.
double ink(const QString &text, QFont::Weight weight)
{
    QFont font = QGuiApplication::font();
    font.setPixelSize(64);
    font.setWeight(weight);
    QImage image(640, 100, QImage::Format_Grayscale8);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(image.rect(), Qt::AlignCenter, text);
    painter.end();
    qint64 dark = 0;
    for (int y = 0; y < image.height(); ++y) {
        const uchar *line = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x)
            dark += 255 - line[x];
    }
    return double(dark) / (255.0 * image.width() * image.height());
}

} // namespace

class TestCjkFont : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { KioskUi::prepareApplication(); }

    void theFallbackHasItsOwnWeights()
    {
        QVERIFY(QGuiApplication::font().families().contains(QString::fromLatin1(CjkFont::kFamily)));
        const QStringList styles = QFontDatabase::styles(QString::fromLatin1(CjkFont::kFamily));
        for (const char *style : {"Regular", "Medium", "Bold", "Black"})
            QVERIFY2(styles.contains(QLatin1String(style)), qPrintable(styles.join(", ")));
    }

    void boldChineseDrawsBold_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("a Chinese heading") << QStringLiteral("点击开始点餐");
        QTest::newRow("English beside it") << QStringLiteral("Tap to Order");
    }
    void boldChineseDrawsBold()
    {
        QFETCH(QString, text);
        const double regular = ink(text, QFont::Normal);
        const double bold = ink(text, QFont::Bold);
        const double black = ink(text, QFont::Black);
        QVERIFY2(bold > regular * 1.2, qPrintable(QStringLiteral("regular %1, bold %2").arg(regular).arg(bold)));
        QVERIFY2(black > bold * 1.05, qPrintable(QStringLiteral("bold %1, black %2").arg(bold).arg(black)));
    }
};

QTEST_MAIN(TestCjkFont)
#include "tst_cjkfont.moc"
