#pragma once

// The menu screen (`MenuPage`, "/menu"): the category list, the item grid and the footer.
//
// Every build of the screen loads the store's data afresh (GET "/api/Data"): each push of "/menu"
// builds a new state, and a change of the app's language while the screen is on the stack loads
// again (the names come from the current language). Coming back from the option or review screens
// keeps the state and the chosen category. While a load runs the screen shows the busy ring in the
// middle and the footer (so the guest can cancel); when it ends, with or without failure, the screen
// shows what the state holds. A tile's tap whose line takes longer than BusySign::kDelay to come
// shows the busy ring over the grid until it has come.
//
// The load fills the holders the later screens read: the item links (GlobalHelper), the variant
// and modifier groups (CartProvider), the tips setting (SettingsProvider), the images and items
// (MyOrderProvider), the four name maps (GlobalHelper) and the stored "logoUrl". When the screen is
// gone before the reply, only the logo and the name maps are stored.

#include "kit/busysign.h"
#include "menucatalogue.h"
#include "menutile.h"

#include <memory>

#include <QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>

class MenuPageState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    // A tile's tap waits for the order service.
    Q_PROPERTY(bool adding READ adding NOTIFY addingChanged)
    Q_PROPERTY(bool showTopAd READ showTopAd CONSTANT)
    Q_PROPERTY(QVariantList categories READ categories NOTIFY categoriesChanged)
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY selectedIndexChanged)
    Q_PROPERTY(QString categoryName READ categoryName NOTIFY selectedIndexChanged)
    Q_PROPERTY(RecordListModel *items READ items CONSTANT)
    Q_PROPERTY(QString logoUrl READ logoUrl NOTIFY categoriesChanged)
    Q_PROPERTY(int routeId READ routeId WRITE setRouteId NOTIFY routeIdChanged)
public:
    explicit MenuPageState(QObject *parent = nullptr);
    ~MenuPageState() override;

    bool loading() const { return m_loading; }
    bool adding() const { return m_adding.shown(); }
    // The top advertisement band shows when the store has top pictures as the screen is built.
    bool showTopAd() const { return m_showTopAd; }
    // One entry per category link: {"name", "glyph"}.
    QVariantList categories() const { return m_categoryCells; }
    int selectedIndex() const { return m_selectedIndex; }
    QString categoryName() const { return m_categoryName; }
    // The chosen category's tiles (MenuTile::newModel).
    RecordListModel *items() const { return m_items; }
    const std::vector<MenuTile> &tiles() const { return m_tiles; }
    QString logoUrl() const { return m_logoUrl; }
    const MenuCatalogue &catalogue() const { return m_catalogue; }

    // The screen's route on the main navigator (set by the route's item).
    int routeId() const { return m_routeId; }
    void setRouteId(int id);

    // Starts a load (`_loadMenu`); the screen's build calls it.
    Q_INVOKABLE void load();
    QCoro::Task<> loadMenu();

    // The work after a data reply while the screen shows: the catalogue built from the data and
    // handed to the screen and the holders, and the first category chosen. loadMenu() builds on the
    // reply worker (prepare) and only swaps the result in here (apply); takeData does both at once.
    void takeData(localApi::InitData data);

    // Everything the screen and the holders take from one data record, made without touching
    // either: the catalogue, the category cells and the first category's tiles (their counts
    // aside), and the holders' new values.
    struct Prepared
    {
        MenuCatalogue catalogue;
        QString logoUrl;
        QVariantList categoryCells;
        QString categoryName;
        std::vector<MenuTile> tiles;

        // The holders' new values; after apply(), the values they replaced.
        std::vector<localApi::MapperMenuMenuItem> links;
        std::optional<std::vector<localApi::VariantGroup>> variantGroups;
        std::optional<std::vector<localApi::ModifierGroup>> modifierGroups;
        std::optional<localApi::TipsSetting> tipsSetting;
        std::vector<localApi::Image> images;
        std::optional<std::vector<localApi::MenuItem>> menuItems;
    };

    static std::unique_ptr<Prepared> prepare(std::shared_ptr<const localApi::InitData> data, const rec::DateTime &now,
                                             const QLocale &locale, const QString &logoUrl);
    void apply(std::unique_ptr<Prepared> prepared);

    // `_categoryOnChanged`: chooses the category link at the index and shows its items.
    Q_INVOKABLE void categoryOnChanged(int index);

    // A tile's tap (`_addToOrderClick`): adds the item of the grid's row and, when the item has
    // sizes, modifiers or combo sections, opens the option screen once the line is in the order.
    Q_INVOKABLE void addToOrderClick(int row);
    QCoro::Task<> addToOrder(int row);

    // Whether a tile's item opens the option screen after it is added.
    static bool opensOptions(const localApi::MapperMenuMenuItem &link);
    // A category's icon: its `unicode` read as a hexadecimal code point of the icon font; "" when
    // absent or not hexadecimal.
    static QString categoryGlyph(const std::optional<QString> &unicode);

signals:
    void loadingChanged();
    void addingChanged();
    void categoriesChanged();
    void selectedIndexChanged();
    void routeIdChanged();

private:
    void reloadForLanguage();

    MenuCatalogue m_catalogue;
    QVariantList m_categoryCells;
    // The tiles point into the catalogue.
    void showTiles(std::vector<const localApi::MapperMenuMenuItem *> links);
    void showTiles(std::vector<MenuTile> tiles);
    void updateCounts();

    RecordListModel *m_items = nullptr;
    std::vector<MenuTile> m_tiles;
    int m_selectedIndex = 0;
    QString m_categoryName;
    QString m_logoUrl;
    bool m_showTopAd = false;
    bool m_loading = true;
    BusySign m_adding;
    int m_loadsStarted = 0;
    int m_routeId = 0;
};
