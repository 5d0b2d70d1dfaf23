#pragma once

// The signature pad's controller on the signature screen: the strokes drawn with a finger or the
// mouse (the page's touch area reports each point), in the pen colour #056584 and width 6, on a
// transparent background.
//
// Its export is a PNG cropped to the strokes with a margin of the pen width on every side, in the
// pad's own units: the strokes' horizontal extent plus 12 wide and their vertical extent plus 12
// high, so a single dot gives 12 x 12.

#include <QColor>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPolygonF>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class CcSignaturePad : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool empty READ isEmpty NOTIFY strokesChanged)
    // The strokes for drawing: a list of strokes, each a flat list x0, y0, x1, y1, ...
    Q_PROPERTY(QVariantList paths READ paths NOTIFY strokesChanged)
    // The size of the pad; a point outside it is drawn on its edge.
    Q_PROPERTY(qreal padWidth READ padWidth WRITE setPadWidth NOTIFY sizeChanged)
    Q_PROPERTY(qreal padHeight READ padHeight WRITE setPadHeight NOTIFY sizeChanged)
public:
    static inline const QColor kPenColor{0x05, 0x65, 0x84};
    static constexpr qreal kPenWidth = 6;

    explicit CcSignaturePad(QObject *parent = nullptr);

    bool isEmpty() const { return m_strokes.isEmpty(); }
    const QList<QPolygonF> &strokes() const { return m_strokes; }
    QVariantList paths() const;
    QSizeF size() const { return m_size; }
    void setSize(QSizeF size);
    qreal padWidth() const { return m_size.width(); }
    void setPadWidth(qreal width) { setSize({width, m_size.height()}); }
    qreal padHeight() const { return m_size.height(); }
    void setPadHeight(qreal height) { setSize({m_size.width(), height}); }

    // A finger or the mouse goes down, moves, and lifts.
    Q_INVOKABLE void press(qreal x, qreal y);
    Q_INVOKABLE void move(qreal x, qreal y);
    Q_INVOKABLE void release(qreal x, qreal y);
    Q_INVOKABLE void clear();
    // A whole stroke at once (the screenshot tour).
    void addStroke(const QPolygonF &stroke);

    // The cropped picture of the strokes (a null image when there are none), and its PNG bytes in
    // Base64.
    static QImage render(const QList<QPolygonF> &strokes);
    Q_INVOKABLE QString toPngBase64() const;

signals:
    void strokesChanged();
    void sizeChanged();

private:
    QPointF clamped(qreal x, qreal y) const;

    QList<QPolygonF> m_strokes;
    QSizeF m_size;
    bool m_drawing = false;
};
