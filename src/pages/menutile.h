#pragma once

// A tile of the menu grid: the item's picture (the company logo when the item has no image), its
// name in the current language, one to three price texts, and how many of the item the order's
// first seat holds. The grid's model (a RecordListModel keyed by the item's id) is set from the
// tiles again whenever they change, so a change of the order reports only the counts that changed
// and the grid keeps its delegates and scroll position.

#include "kit/recordlistmodel.h"
#include "records/localApi.h"
#include "records/orderApiV2.h"

#include <QHash>
#include <QLocale>
#include <QStringList>

struct MenuTile
{
    const localApi::MapperMenuMenuItem *link = nullptr; // in the menu's catalogue
    QString imageUrl;
    QString name;
    QStringList prices;
    qint64 itemCount = 0;

    // The tile of a link, its count aside (0): the picture from the loaded images by id.
    static MenuTile of(const localApi::MapperMenuMenuItem &link, const QString &logoUrl,
                       const QHash<qint64, QString> &imageUrls, const QLocale &locale);

    // The model of the grid: roles "menuItemId" (the key), "imageUrl", "name", "prices", "itemCount".
    static RecordListModel *newModel(QObject *parent);

    // The quantities of the first seat's lines of this item; 0 without a seat.
    static qint64 countIn(const orderApiV2::Order &order, const std::optional<qint64> &menuItemId);
    // "$" and two decimals per active price when there are one to three, else the default price.
    static QStringList priceTexts(const localApi::MapperMenuMenuItem &link);
    static QString priceText(double price);
};
