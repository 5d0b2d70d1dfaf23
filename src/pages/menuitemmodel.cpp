/*
 * Holds one prepared tile per item link and serves it to a view through named roles. setItems()
 * works out picture, name, prices and count once, so data() only looks values up. Nothing here
 * listens to the order: the caller passes it to updateCounts(), which refreshes the counts alone.
 * Each tile keeps the raw link pointer it was built from.
 */
#include "menuitemmodel.h"

#include "core/applocale.h"
#include "services/order/takingorderprovider.h"
#include "services/store/myorderprovider.h"
#include "services/util/namehelper.h"

MenuItemModel::MenuItemModel(QObject *parent) : QAbstractListModel(parent)
{
}

void MenuItemModel::setItems(std::vector<const localApi::MapperMenuMenuItem *> items, const QString &logoUrl)
{
    // Taken before the reset so that countChanged is emitted only when the number of rows differs;
    // replacing 5 tiles with 5 others just resets the model.
    const int before = rowCount();
    beginResetModel();
    m_tiles.clear();
    m_tiles.reserve(items.size());
    const QLocale locale = AppLocale::current();
    const orderApiV2::Order &order = TakingOrderProvider::instance().order();
    for (const localApi::MapperMenuMenuItem *link : items) {
        Tile tile;
        tile.link = link;
        // A link may come without its item; the tile then gets the logo and an empty name, while
        // prices still come from the link.
        const localApi::MenuItem *item = link->menuItem.get();
        tile.imageUrl = item && item->imageID ? MyOrderProvider::instance().getImageUrl(*item->imageID) : logoUrl;
        tile.name = item ? NameHelper::currentName(item->nameList, locale) : QString();
        tile.prices = priceTexts(*link);
        tile.count = itemCount(order, link->menuItemID);
        m_tiles.push_back(std::move(tile));
    }
    endResetModel();
    if (before != rowCount())
        emit countChanged();
}

const localApi::MapperMenuMenuItem *MenuItemModel::link(int row) const
{
    // A row outside the list, such as -1, gives nullptr, so callers must check the result.
    return row >= 0 && std::size_t(row) < m_tiles.size() ? m_tiles[std::size_t(row)].link : nullptr;
}

void MenuItemModel::updateCounts(const orderApiV2::Order &order)
{
    for (std::size_t row = 0; row < m_tiles.size(); ++row) {
        Tile &tile = m_tiles[row];
        const qint64 count = itemCount(order, tile.link->menuItemID);
        if (count == tile.count)
            continue;
        tile.count = count;
        const QModelIndex at = index(int(row));
        // Naming the single role tells the view that picture, name and prices are unchanged.
        emit dataChanged(at, at, {ItemCountRole});
    }
}

qint64 MenuItemModel::itemCount(const orderApiV2::Order &order, const std::optional<qint64> &menuItemId)
{
    // Two empty optionals compare equal, so without the id check an item lacking an id would match
    // lines that lack one too.
    if (order.seatList.empty() || !menuItemId)
        return 0;
    qint64 count = 0;
    for (const orderApiV2::OrderDetail &line : order.seatList.front().detailsList) {
        if (line.menuItemID == menuItemId)
            count += line.quantity.value_or(0);
    }
    return count;
}

QString MenuItemModel::priceText(double price)
{
    return QStringLiteral("$") + QString::number(price, 'f', 2);
}

QStringList MenuItemModel::priceTexts(const localApi::MapperMenuMenuItem &link)
{
    QStringList texts;
    for (const localApi::MapperMenuMenuItemPrice &price : link.prices) {
        if (price.isActived.value_or(false))
            texts << priceText(price.price.value_or(0.0));
    }
    // Active prices 5 and 7.5 give "$5.00" and "$7.50"; none or four active ones give the default
    // price alone, or "$0.00" if that is missing too.
    if (texts.isEmpty() || texts.size() > 3)
        return {priceText(link.defaultPrice.value_or(0.0))};
    return texts;
}

int MenuItemModel::rowCount(const QModelIndex &parent) const
{
    // A flat list has no children, so a valid parent must report 0 rows.
    return parent.isValid() ? 0 : int(m_tiles.size());
}

QVariant MenuItemModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const Tile &tile = m_tiles[std::size_t(index.row())];
    switch (role) {
    case ImageUrlRole:
        return tile.imageUrl;
    case NameRole:
        return tile.name;
    case PricesRole:
        return tile.prices;
    case ItemCountRole:
        return tile.count;
    default:
        return {};
    }
}

QHash<int, QByteArray> MenuItemModel::roleNames() const
{
    return {{ImageUrlRole, "imageUrl"}, {NameRole, "name"}, {PricesRole, "prices"}, {ItemCountRole, "itemCount"}};
}
