#pragma once

// The tiles of the menu grid: one row per item link of the chosen category. A tile shows the item's
// picture (the company logo when the item has no image), its name in the current language, one to
// three price texts, and how many of the item the order's first seat holds. When the order changes
// only the counts that changed are reported, so the grid keeps its delegates and scroll position.

#include "records/localApi.h"
#include "records/orderApiV2.h"

#include <QAbstractListModel>
#include <QStringList>

#include <vector>

class MenuItemModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
public:
    enum Roles {
        ImageUrlRole = Qt::UserRole + 1,
        NameRole,
        PricesRole,
        ItemCountRole,
    };

    explicit MenuItemModel(QObject *parent = nullptr);

    // Shows these links (which must outlive the model's use of them) with the logo as the picture
    // of items without one.
    void setItems(std::vector<const localApi::MapperMenuMenuItem *> items, const QString &logoUrl);
    const localApi::MapperMenuMenuItem *link(int row) const;

    // The counts again from the order; rows whose count changed report it.
    void updateCounts(const orderApiV2::Order &order);

    // The quantities of the first seat's lines of this item; 0 without a seat.
    static qint64 itemCount(const orderApiV2::Order &order, const std::optional<qint64> &menuItemId);
    // "$" and two decimals per active price when there are one to three, else the default price.
    static QStringList priceTexts(const localApi::MapperMenuMenuItem &link);
    static QString priceText(double price);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    struct Tile
    {
        const localApi::MapperMenuMenuItem *link = nullptr;
        QString imageUrl;
        QString name;
        QStringList prices;
        qint64 count = 0;
    };
    std::vector<Tile> m_tiles;
};
