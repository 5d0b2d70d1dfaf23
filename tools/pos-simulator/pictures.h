#pragma once

// Pictures the simulated peers draw: the picture server's tiles and the print service's receipts.
// Both are drawn with QPainter on a QImage, so they need a QGuiApplication (the offscreen platform
// serves).

#include "records/orderApiV2.h"

#include <QByteArray>
#include <QImage>
#include <QString>

namespace possim {

class StoreCatalogue;

// A tile in a colour of its own (the same title always gives the same colour) with the title
// written across it, encoded in the format of the file name's extension ("png", "jpg").
QByteArray pictureTile(const QString &title, int width, int height, const QByteArray &format);

// The receipt of an order: 572 dots wide, as tall as its lines; header from the store's data,
// then the lines with their sizes, modifiers, combo picks and notes, then the totals.
QImage receiptImage(const orderApiV2::Order &order, const StoreCatalogue &store);

} // namespace possim
