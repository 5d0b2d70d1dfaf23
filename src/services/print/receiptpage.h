#pragma once

// The receipt as the operating system's printer gets it: one page, as wide as the receipt roll and
// exactly as tall as the receipt image, holding the image and nothing else.
//
// The image keeps one pixel per point unless it is wider than the roll; then it is scaled down to
// the roll's width, its proportions kept. A narrower image is centred. The page is drawn at the
// receipt printer's resolution, so an image with more pixels than the printer has dots is
// resampled to the printer's dots before it goes into the document.

#include <QByteArray>
#include <QImage>
#include <QPageLayout>
#include <QRectF>

class QPainter;

class ReceiptPage
{
public:
    // Points (1/72 inch): the printable width of an 80 mm receipt roll.
    static constexpr double kPageWidth = 204.0;
    // Dots per inch of the receipt printers the kiosk drives.
    static constexpr int kResolution = 203;

    explicit ReceiptPage(QImage image);

    const QImage &image() const { return m_image; }
    // kPageWidth wide, as tall as the image as drawn (whole points, rounded up), no margins,
    // portrait.
    QPageLayout pageLayout() const;
    // Where the image lies on the page, in points.
    QRectF imageRect() const { return m_imageRect; }

    // Draws the page on a painter whose device already has pageLayout() and a known resolution.
    void paint(QPainter &painter) const;

    // The page as a one-page PDF document at kResolution.
    QByteArray toPdf() const;

private:
    QImage m_image;
    QRectF m_imageRect;
    double m_pageHeight = 0;
};
