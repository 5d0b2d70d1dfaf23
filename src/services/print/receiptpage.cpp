#include "receiptpage.h"

#include <QBuffer>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <cmath>

ReceiptPage::ReceiptPage(QImage image) : m_image(std::move(image))
{
    const double width = m_image.width();
    const double height = m_image.height();
    if (width <= 0 || height <= 0)
        return;
    // Multiplied before dividing, so that whole results stay whole (300 x 450 gives 204 x 306).
    const double drawnWidth = width > kPageWidth ? kPageWidth : width;
    const double drawnHeight = width > kPageWidth ? height * kPageWidth / width : height;
    // A page size is kept in whole points; rounding down would cut the image's last row.
    m_pageHeight = std::ceil(drawnHeight);
    m_imageRect = QRectF((kPageWidth - drawnWidth) / 2, (m_pageHeight - drawnHeight) / 2, drawnWidth, drawnHeight);
}

QPageLayout ReceiptPage::pageLayout() const
{
    // ExactMatch: a size close to a standard paper size must not be snapped to it.
    const QPageSize size(QSizeF(kPageWidth, m_pageHeight), QPageSize::Point, QStringLiteral("Receipt"),
                         QPageSize::ExactMatch);
    return QPageLayout(size, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Point);
}

void ReceiptPage::paint(QPainter &painter) const
{
    if (m_image.isNull())
        return;
    const double dotsPerPoint = painter.device()->logicalDpiX() / 72.0;
    const QRectF target(m_imageRect.topLeft() * dotsPerPoint, m_imageRect.size() * dotsPerPoint);
    QImage image = m_image;
    const QSize printerDots = (m_imageRect.size() * kResolution / 72.0).toSize();
    if (image.width() > printerDots.width() && printerDots.width() > 0)
        image = image.scaled(printerDots, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // The PDF writer would store a photo-like image as JPEG; the receipt's small print must stay sharp.
    painter.setRenderHint(QPainter::LosslessImageRendering);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, image);
}

QByteArray ReceiptPage::toPdf() const
{
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(kResolution);
        writer.setPageLayout(pageLayout());
        writer.setCreator(QStringLiteral("Self-order kiosk"));
        QPainter painter(&writer);
        paint(painter);
    }
    return pdf;
}
