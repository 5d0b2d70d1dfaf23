#pragma once

// The store's data as the simulated POS server holds it: the data call's reply (a localApi.InitData)
// and the look-ups the order service needs to price, tax and check an order.
//
// The data repeats records by value and links groups by id with the nested record left null, so
// every look-up goes to the one top-level list first ("menuItems", "modificationGroups",
// "variantGroups", "taxes") and falls back to the copies nested elsewhere.

#include "records/localApi.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace possim {

class StoreCatalogue
{
public:
    StoreCatalogue() = default;
    // The look-ups point into the data: a copy would point into the original.
    StoreCatalogue(const StoreCatalogue &) = delete;
    StoreCatalogue &operator=(const StoreCatalogue &) = delete;

    // Reads a data-call reply from a file; answers the error (with the JSON path of a value that
    // does not read) or nothing.
    std::optional<QString> loadFile(const QString &path);
    std::optional<QString> loadJson(const rec::Json &json);

    // The reply of GET "/api/Data": the data as loaded, with every picture address that points at
    // a picture server on this machine ("/images/...", relative or on a loopback host) moved to
    // pictureBase ("http://127.0.0.3:8080").
    rec::Json servedJson(const QString &pictureBase) const;

    const localApi::InitData &data() const { return m_data; }

    const localApi::MenuItem *item(qint64 id) const;
    const localApi::MapperMenuMenuItem *menuLink(qint64 menuId, qint64 itemId) const;
    const localApi::Menu *menu(qint64 id) const;
    const localApi::MenuCategory *category(qint64 id) const;
    const localApi::ModifierGroup *modifierGroup(qint64 id) const;
    // The modifier item and the group it belongs to.
    std::pair<const localApi::ModifierItem *, const localApi::ModifierGroup *> modifierItem(qint64 id) const;
    const localApi::Variant *variant(qint64 id) const;

    QList<const localApi::ModifierGroup *> modifierGroupsOf(const localApi::MenuItem &item) const;
    QList<const localApi::VariantGroup *> variantGroupsOf(const localApi::MenuItem &item) const;
    // The variant, when it is one of the item's sizes; otherwise none.
    const localApi::Variant *sizeOf(const localApi::MenuItem *item, std::optional<qint64> variantId) const;
    // The item's combo section whose id (or "_id") is sectionId.
    const localApi::ComboSection *comboSection(const localApi::MenuItem &item, const QString &sectionId) const;
    // The taxes the item is charged, enabled ones only; an item that names none pays every
    // enabled tax of the store.
    QList<const localApi::Tax *> taxesOf(const localApi::MenuItem &item) const;
    // The order type of that name (case-insensitive), as the store lists it.
    std::optional<localApi::OrderType> orderType(const QString &name) const;

    // The price of an item on a menu for a variant (none: the default price).
    double priceOf(const localApi::MenuItem &item, const localApi::MapperMenuMenuItem *link,
                   std::optional<qint64> variantId) const;
    // The variant an item starts with: the one its default price is for, if any.
    std::optional<qint64> defaultVariantOf(const localApi::MenuItem &item, const localApi::MapperMenuMenuItem *link) const;

    // An active staff member of that nick name.
    const localApi::Staff *staffByNickName(const QString &nickName) const;
    const localApi::Branch *branch(const QString &id) const;
    QList<const localApi::Branch *> branches() const;
    QString companyId() const;
    QString companyName() const;

    // English names (language 1), else the first name there is.
    static QString nameOf(const localApi::MenuItem &item);
    static QString nameOf(const localApi::ModifierItem &item);
    static QString nameOf(const localApi::Variant &variant);
    static QString nameOf(const localApi::Menu &menu);
    static QString nameOf(const localApi::MenuCategory &category);
    static QString nameOf(const localApi::ModifierGroup &group);

    // What a picture of the picture server shows: the name of what uses it and a size that suits
    // its use. Answers nothing for a path no record of the data names.
    struct Picture
    {
        QString title;
        int width = 480;
        int height = 360;
    };
    std::optional<Picture> pictureFor(const QString &path) const;

private:
    void index();

    localApi::InitData m_data;
    rec::Json m_json;
    QHash<qint64, const localApi::MenuItem *> m_items;
    QHash<QString, const localApi::MapperMenuMenuItem *> m_links; // "menu:item"
    QHash<qint64, const localApi::Menu *> m_menus;
    QHash<qint64, const localApi::MenuCategory *> m_categories;
    QHash<qint64, const localApi::ModifierGroup *> m_modifierGroups;
    QHash<qint64, std::pair<const localApi::ModifierItem *, const localApi::ModifierGroup *>> m_modifierItems;
    QHash<qint64, const localApi::VariantGroup *> m_variantGroups;
    QHash<qint64, const localApi::Variant *> m_variants;
    QHash<qint64, const localApi::Tax *> m_taxes;
    QHash<QString, Picture> m_pictures; // by normalised path
};

// The path part of a picture address, normalised ("http://h:1/images\\a.png" → "/images/a.png");
// empty when the address does not point under "/images/".
QString picturePath(const QString &address);

} // namespace possim
