/*
 * Builds the values one menu tile shows from a menu link, describes the grid's model over them,
 * and counts an item in an order. A tile keeps a pointer to its link, not a copy, so the link must
 * stay alive for as long as the tile is read.
 */
#include "menutile.h"

#include "services/util/namehelper.h"

MenuTile MenuTile::of(const localApi::MapperMenuMenuItem &link, const QString &logoUrl,
                      const QHash<qint64, QString> &imageUrls, const QLocale &locale)
{
    MenuTile tile;
    tile.link = &link;
    const localApi::MenuItem *item = link.menuItem.get();
    // An image id missing from the loaded images gives an empty URL, not the logo; the logo stands
    // in when there is no item or no image id.
    tile.imageUrl = item && item->imageID ? imageUrls.value(*item->imageID) : logoUrl;
    tile.name = item ? NameHelper::currentName(item->nameList, locale) : QString();
    tile.prices = priceTexts(link);
    return tile;
}

RecordListModel *MenuTile::newModel(QObject *parent)
{
    return RecordListModel::of<MenuTile>(
        {{"menuItemId", [](const MenuTile &t) { return QVariant(t.link->menuItemID.value_or(0)); }},
         {"imageUrl", [](const MenuTile &t) { return QVariant(t.imageUrl); }},
         {"name", [](const MenuTile &t) { return QVariant(t.name); }},
         {"prices", [](const MenuTile &t) { return QVariant(t.prices); }},
         {"itemCount", [](const MenuTile &t) { return QVariant(t.itemCount); }}},
        "menuItemId", parent);
}

qint64 MenuTile::countIn(const orderApiV2::Order &order, const std::optional<qint64> &menuItemId)
{
    if (order.seatList.empty() || !menuItemId)
        return 0;
    qint64 count = 0;
    for (const orderApiV2::OrderDetail &line : order.seatList.front().detailsList) {
        // The id is known to be set here, so a line without an id cannot match by both being
        // empty.
        if (line.menuItemID == menuItemId)
            count += line.quantity.value_or(0);
    }
    return count;
}

QString MenuTile::priceText(double price)
{
    return QStringLiteral("$") + QString::number(price, 'f', 2);
}

QStringList MenuTile::priceTexts(const localApi::MapperMenuMenuItem &link)
{
    QStringList texts;
    for (const localApi::MapperMenuMenuItemPrice &price : link.prices) {
        if (price.isActived.value_or(false))
            texts << priceText(price.price.value_or(0.0));
    }
    // Four active prices, like none at all, collapse into the single default price.
    if (texts.isEmpty() || texts.size() > 3)
        return {priceText(link.defaultPrice.value_or(0.0))};
    return texts;
}
