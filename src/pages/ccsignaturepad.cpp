#include "ccsignaturepad.h"

#include <QBuffer>
#include <QPainter>
#include <QPainterPath>

namespace {

QPen pen()
{
    return QPen(CcSignaturePad::kPenColor, CcSignaturePad::kPenWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void drawStrokes(QPainter &painter, const QList<QPolygonF> &strokes)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(pen());
    for (const QPolygonF &stroke : strokes) {
        if (stroke.size() == 1)
            painter.drawPoint(stroke.first());
        else
            painter.drawPolyline(stroke);
    }
}

} // namespace

CcSignaturePad::CcSignaturePad(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAcceptedMouseButtons(Qt::LeftButton);
    setAcceptTouchEvents(true);
}

void CcSignaturePad::clear()
{
    if (m_strokes.isEmpty())
        return;
    m_strokes.clear();
    m_drawing = false;
    update();
    emit strokesChanged();
}

void CcSignaturePad::addStroke(const QPolygonF &stroke)
{
    if (stroke.isEmpty())
        return;
    m_strokes.append(stroke);
    update();
    emit strokesChanged();
}

QImage CcSignaturePad::render(const QList<QPolygonF> &strokes)
{
    QRectF bounds;
    bool first = true;
    for (const QPolygonF &stroke : strokes) {
        for (const QPointF &p : stroke) {
            if (first) {
                bounds = QRectF(p, QSizeF(0, 0));
                first = false;
            } else {
                bounds.setLeft(std::min(bounds.left(), p.x()));
                bounds.setRight(std::max(bounds.right(), p.x()));
                bounds.setTop(std::min(bounds.top(), p.y()));
                bounds.setBottom(std::max(bounds.bottom(), p.y()));
            }
        }
    }
    if (first)
        return {};
    const int margin = int(kPenWidth);
    const QSize size(int(std::ceil(bounds.width())) + 2 * margin, int(std::ceil(bounds.height())) + 2 * margin);
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.translate(margin - bounds.left(), margin - bounds.top());
    drawStrokes(painter, strokes);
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

void CcSignaturePad::paint(QPainter *painter)
{
    drawStrokes(*painter, m_strokes);
}

void CcSignaturePad::begin(QPointF point)
{
    m_drawing = true;
    m_strokes.append(QPolygonF{point});
    update();
    emit strokesChanged();
}

void CcSignaturePad::extend(QPointF point)
{
    if (!m_drawing || m_strokes.isEmpty())
        return;
    // Strokes stay on the pad: a finger that slides off draws along the edge.
    point.setX(std::clamp(point.x(), 0.0, width()));
    point.setY(std::clamp(point.y(), 0.0, height()));
    if (m_strokes.last().last() == point)
        return;
    m_strokes.last().append(point);
    update();
}

void CcSignaturePad::mousePressEvent(QMouseEvent *event)
{
    begin(event->position());
    event->accept();
}

void CcSignaturePad::mouseMoveEvent(QMouseEvent *event)
{
    extend(event->position());
    event->accept();
}

void CcSignaturePad::mouseReleaseEvent(QMouseEvent *event)
{
    extend(event->position());
    m_drawing = false;
    event->accept();
}

void CcSignaturePad::touchEvent(QTouchEvent *event)
{
    // One finger draws; further fingers are ignored.
    const auto &points = event->points();
    if (points.isEmpty())
        return;
    const QEventPoint &p = points.first();
    switch (p.state()) {
    case QEventPoint::Pressed:
        begin(p.position());
        break;
    case QEventPoint::Updated:
        extend(p.position());
        break;
    case QEventPoint::Released:
        extend(p.position());
        m_drawing = false;
        break;
    default:
        break;
    }
    event->accept();
}
