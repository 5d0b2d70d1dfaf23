#include "ccsignaturepad.h"

#include <QBuffer>
#include <QPainter>

#include <algorithm>
#include <cmath>

CcSignaturePad::CcSignaturePad(QObject *parent) : QObject(parent)
{
}

QVariantList CcSignaturePad::paths() const
{
    QVariantList out;
    for (const QPolygonF &stroke : m_strokes) {
        QVariantList flat;
        for (const QPointF &p : stroke)
            flat << p.x() << p.y();
        out.append(QVariant(flat));
    }
    return out;
}

void CcSignaturePad::setSize(QSizeF size)
{
    if (m_size == size)
        return;
    m_size = size;
    emit sizeChanged();
}

QPointF CcSignaturePad::clamped(qreal x, qreal y) const
{
    // A finger that slides off the pad draws along its edge.
    if (m_size.isValid()) {
        x = std::clamp(x, 0.0, m_size.width());
        y = std::clamp(y, 0.0, m_size.height());
    }
    return {x, y};
}

void CcSignaturePad::press(qreal x, qreal y)
{
    m_drawing = true;
    m_strokes.append(QPolygonF{clamped(x, y)});
    emit strokesChanged();
}

void CcSignaturePad::move(qreal x, qreal y)
{
    if (!m_drawing || m_strokes.isEmpty())
        return;
    const QPointF point = clamped(x, y);
    if (m_strokes.last().last() == point)
        return;
    m_strokes.last().append(point);
    emit strokesChanged();
}

void CcSignaturePad::release(qreal x, qreal y)
{
    move(x, y);
    m_drawing = false;
}

void CcSignaturePad::clear()
{
    m_drawing = false;
    if (m_strokes.isEmpty())
        return;
    m_strokes.clear();
    emit strokesChanged();
}

void CcSignaturePad::addStroke(const QPolygonF &stroke)
{
    if (stroke.isEmpty())
        return;
    m_strokes.append(stroke);
    emit strokesChanged();
}

QImage CcSignaturePad::render(const QList<QPolygonF> &strokes)
{
    std::optional<QRectF> bounds;
    for (const QPolygonF &stroke : strokes) {
        for (const QPointF &p : stroke) {
            if (!bounds) {
                bounds = QRectF(p, QSizeF(0, 0));
                continue;
            }
            bounds->setLeft(std::min(bounds->left(), p.x()));
            bounds->setRight(std::max(bounds->right(), p.x()));
            bounds->setTop(std::min(bounds->top(), p.y()));
            bounds->setBottom(std::max(bounds->bottom(), p.y()));
        }
    }
    if (!bounds)
        return {};
    const int margin = int(kPenWidth);
    const QSize size(int(std::ceil(bounds->width())) + 2 * margin, int(std::ceil(bounds->height())) + 2 * margin);
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(margin - bounds->left(), margin - bounds->top());
    painter.setPen(QPen(kPenColor, kPenWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    for (const QPolygonF &stroke : strokes) {
        if (stroke.size() == 1)
            painter.drawPoint(stroke.first());
        else
            painter.drawPolyline(stroke);
    }
    return image;
}

QString CcSignaturePad::toPngBase64() const
{
    const QImage image = render(m_strokes);
    if (image.isNull())
        return {};
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QString::fromLatin1(png.toBase64());
}
