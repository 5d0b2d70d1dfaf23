#pragma once

// The signature pad of the signature screen: strokes drawn with a finger or the mouse, in the pen
// colour #056584 and width 6, on a transparent background.
//
// Its export is a PNG cropped to the strokes with a margin of the pen width on every side, in the
// pad's own units: the strokes' horizontal extent plus 12 wide and their vertical extent plus 12
// high, so a single dot gives 12 x 12.

#include <QColor>
#include <QImage>
#include <QList>
#include <QPolygonF>
#include <QQuickPaintedItem>

class CcSignaturePad : public QQuickPaintedItem
{
    Q_OBJECT
    Q_PROPERTY(bool empty READ isEmpty NOTIFY strokesChanged)
public:
    static inline const QColor kPenColor{0x05, 0x65, 0x84};
    static constexpr qreal kPenWidth = 6;

    explicit CcSignaturePad(QQuickItem *parent = nullptr);

    bool isEmpty() const { return m_strokes.isEmpty(); }
    const QList<QPolygonF> &strokes() const { return m_strokes; }

    Q_INVOKABLE void clear();
    // Strokes added by the program (tests, the screenshot tour), in the pad's units.
    void addStroke(const QPolygonF &stroke);

    // The cropped picture of the strokes (a null image when there are none), and its PNG bytes in
    // Base64.
    static QImage render(const QList<QPolygonF> &strokes);
    Q_INVOKABLE QString toPngBase64() const;

    void paint(QPainter *painter) override;

signals:
    void strokesChanged();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void touchEvent(QTouchEvent *event) override;

private:
    void begin(QPointF point);
    void extend(QPointF point);

    QList<QPolygonF> m_strokes;
    bool m_drawing = false;
};
