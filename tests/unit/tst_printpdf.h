#pragma once

// Reading back the few things the receipt tests check in a PDF the kiosk made: page sizes, the
// image object, and where the image is drawn.

#include <QByteArray>
#include <QList>
#include <QRectF>
#include <QRegularExpression>
#include <QSizeF>
#include <QString>
#include <QtEndian>

// The page size of every page of a PDF, in points.
inline QList<QSizeF> pageSizes(const QByteArray &pdf)
{
    QList<QSizeF> sizes;
    const QRegularExpression box(QStringLiteral(R"(/MediaBox \[0 0 ([0-9.]+) ([0-9.]+)\])"));
    for (const QRegularExpressionMatch &m : box.globalMatch(QString::fromLatin1(pdf)))
        sizes << QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble());
    return sizes;
}

// Width, height and compression of the image the PDF holds.
inline QString imageObject(const QByteArray &pdf)
{
    const QRegularExpression image(QStringLiteral(R"(/Subtype /Image\s+/Width (\d+)\s+/Height (\d+)[^>]*/Filter /(\w+))"));
    const QRegularExpressionMatch m = image.match(QString::fromLatin1(pdf));
    return m.hasMatch() ? m.captured(1) + 'x' + m.captured(2) + ' ' + m.captured(3) : QString();
}

// Where the page's one image is drawn, in points from the page's top left: the content stream's
// transformations (q, Q, cm) followed up to the image's Do.
inline QRectF placedImage(const QByteArray &pdf, double pageHeight)
{
    struct Matrix
    {
        double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
        // This matrix applied first, then m (PDF's "cm" puts the new matrix in front).
        Matrix then(const Matrix &m) const
        {
            return {a * m.a + b * m.c, a * m.b + b * m.d, c * m.a + d * m.c, c * m.b + d * m.d, e * m.a + f * m.c + m.e,
                    e * m.b + f * m.d + m.f};
        }
    };
    for (qsizetype at = pdf.indexOf(">>\nstream\n"); at >= 0; at = pdf.indexOf(">>\nstream\n", at + 1)) {
        const qsizetype begin = at + 10;
        const qsizetype object = pdf.lastIndexOf(" obj", at);
        if (!pdf.mid(object, at - object).contains("/FlateDecode"))
            continue;
        QByteArray zlib(4, '\0');
        qToBigEndian<quint32>(1u << 24, zlib.data()); // qUncompress wants a size first
        const QByteArray text = qUncompress(zlib + pdf.mid(begin, pdf.indexOf("endstream", begin) - begin));
        if (!text.contains(" Do"))
            continue;
        QList<Matrix> stack{Matrix()};
        QList<double> operands;
        for (const QByteArray &token : text.simplified().split(' ')) {
            bool number = false;
            const double value = token.toDouble(&number);
            if (number) {
                operands << value;
                continue;
            }
            if (token == "q") {
                stack.append(stack.last());
            } else if (token == "Q") {
                stack.removeLast();
            } else if (token == "cm" && operands.size() >= 6) {
                const qsizetype n = operands.size();
                const Matrix m{operands[n - 6], operands[n - 5], operands[n - 4], operands[n - 3], operands[n - 2], operands[n - 1]};
                stack.last() = m.then(stack.last());
            } else if (token == "Do") {
                const Matrix &m = stack.last();
                const QPointF p0(m.e, m.f);
                const QPointF p1(m.a + m.c + m.e, m.b + m.d + m.f);
                const QRectF box = QRectF(p0, p1).normalized();
                return QRectF(box.x(), pageHeight - box.bottom(), box.width(), box.height());
            }
            operands.clear();
        }
    }
    return QRectF();
}
