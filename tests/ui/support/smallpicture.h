#pragma once

// A picture for a test's server to send: 8 × 8 pixels of one colour, as the bytes of a PNG file.

#include <QBuffer>
#include <QByteArray>
#include <QImage>

inline QByteArray smallPngBytes()
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}
