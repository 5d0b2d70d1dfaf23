/*
 * Builds plain values in memory and keeps one JSON order that request handling changes in place.
 * Building the catalogue has a side effect: the helpers for groups, sizes and items also write
 * each name into GlobalHelper's global maps, so catalogue() clears those maps first. load() then
 * hands the lists to the cart and order singletons, which makes the state shared by every test in
 * the process. OrderService is independent of that state and agrees with the catalogue only
 * through the ids, above all the numbering of modifiers.
 */
#pragma once

// What the option screens' tests share: a small catalogue (a burger with sizes and three modifier
// groups, a drink with sizes only, a combo meal with a drinks and a sides section) put into the
// holders the menu load fills, and an order service played by a FakeHttpServer that keeps one
// order and changes it as the POS server would for the calls these screens make. Every request is
// recorded exactly as sent; `flow()` lists them as "METHOD target".

#include "records/localApi.h"
#include "records/orderApiV2.h"
#include "services/cart/cartprovider.h"
#include "services/order/takingorderprovider.h"
#include "services/settings/globalhelper.h"
#include "services/store/myorderprovider.h"
#include "support/fakehttpserver.h"
#include "tst_takingorder_support.h"
#include "ui/translator.h"

#include <QUrlQuery>

namespace optionfixture {

using namespace Qt::Literals::StringLiterals;

using Reply = FakeHttpServer::Reply;

// ---- the catalogue ------------------------------------------------------------------------------

inline localApi::ModifierItem modifierItem(qint64 id, qint64 group, double price, int orderIndex)
{
    // The name list starts empty because group() fills it in, once it knows the item's name.
    return {.id = id, .modifierGroupID = group, .price = price, .orderIndex = orderIndex,
            .nameList = rec::List<localApi::ModifierItemName>{}};
}

// Serves every name record type: the requires checks compile in only the fields a type has. The
// flag chooses between fullName and localName; if the type lacks the chosen field, both entries
// keep their language id but get no text.
template<class Names, class Name>
Names names(const QString &english, const QString &chinese, bool full)
{
    // Language 1 carries the English text and 2 the Chinese, matching the keys "1" and "2" in the
    // GlobalHelper maps.
    Name en{.languageID = 1};
    Name zh{.languageID = 2};
    if constexpr (requires { en.fullName; }) {
        if (full) {
            en.fullName = english;
            zh.fullName = chinese;
        }
    }
    if constexpr (requires { en.localName; }) {
        if (!full) {
            en.localName = english;
            zh.localName = chinese;
        }
    }
    return Names{en, zh};
}

// The vectors are what load() passes on. The burger, drink and combo entries wrap items from
// menuItems together with their prices; load() leaves them alone, so a test takes them from here
// itself.
struct Catalogue
{
    std::vector<localApi::ModifierGroup> modifierGroups;
    std::vector<localApi::VariantGroup> variantGroups;
    std::vector<localApi::MenuItem> menuItems;
    localApi::MapperMenuMenuItem burger;
    localApi::MapperMenuMenuItem drink;
    localApi::MapperMenuMenuItem combo;
};

// Builds a modifier group and registers its name and those of its items. itemNames runs parallel
// to items by position, not by orderIndex, and must be at least as long, since it is indexed
// without a check.
inline localApi::ModifierGroup group(qint64 id, const char *type, qint64 min, qint64 max, bool allowSame,
                                     int orderIndex, const QString &name, std::vector<localApi::ModifierItem> items,
                                     const std::vector<QString> &itemNames)
{
    localApi::ModifierGroup g{.id = id, .minSelections = min, .maxSelections = max, .allowSameOption = allowSame,
                              .orderIndex = orderIndex, .type = QString::fromLatin1(type)};
    g.nameList = names<rec::List<localApi::ModifierGroupName>, localApi::ModifierGroupName>(name, name + u"组"_s, false);
    for (std::size_t i = 0; i < items.size(); ++i) {
        items[i].nameList =
            names<rec::List<localApi::ModifierItemName>, localApi::ModifierItemName>(itemNames[i], itemNames[i], false);
        // The map is keyed by the id as text, so item 201 is found under "201". Every item needs
        // an id here, because the optional is dereferenced.
        GlobalHelper::modifierItemNameList[QString::number(*items[i].id)] = {{"1", itemNames[i]}, {"2", itemNames[i]}};
    }
    // Moved only after the loop, which still reads and changes the items.
    g.modifierItems = std::move(items);
    GlobalHelper::modifierGroupNameList[QString::number(id)] = {{"1", name}, {"2", name + u"组"_s}};
    return g;
}

// Registers the size's name as it builds the record, so a size id that never passes through here,
// such as 13 in the combo prices, has no entry in variantsNameList.
inline localApi::Variant variant(qint64 id, qint64 group, const QString &name)
{
    GlobalHelper::variantsNameList[QString::number(id)] = {{"1", name}, {"2", name}};
    return {.id = id, .variantGroupID = group,
            .nameList = names<rec::List<localApi::VariantName>, localApi::VariantName>(name, name, true)};
}

// Group arguments are ids only: the item gets link records, and the groups themselves stay in the
// catalogue's own lists. The image id is ten times the item id, so item 2 has image 20, which
// load() relies on only through the imageID field.
inline localApi::MenuItem menuItem(qint64 id, const QString &name, std::vector<qint64> modifierGroups,
                                   std::vector<qint64> variantGroups)
{
    localApi::MenuItem item{.id = id, .description = name + u" made fresh"_s, .imageID = id * 10};
    item.nameList = names<rec::List<localApi::MenuItemName>, localApi::MenuItemName>(name, name, false);
    item.modifierGroups = rec::List<localApi::MapperMenuItemModifierGroup>{};
    for (qint64 g : modifierGroups)
        item.modifierGroups.items().push_back({.menuItemID = id, .modifierGroupID = g});
    item.variantGroups = rec::List<localApi::MapperMenuItemVariantGroup>{};
    for (qint64 g : variantGroups)
        item.variantGroups.items().push_back({.menuItemID = id, .variantGroupID = g});
    GlobalHelper::menuItemNameList[QString::number(id)] = {{"1", name}, {"2", name}};
    return item;
}

// The variant id is not checked against the size groups, which lets the catalogue hold a price for
// a size that does not exist.
inline localApi::MapperMenuMenuItemPrice price(qint64 item, qint64 variantId, double amount, bool isDefault,
                                               bool active = true)
{
    return {.menuItemId = item, .variantId = variantId, .price = amount, .isDefault = isDefault, .isActived = active};
}

// The amount is the item's own price in the section; the list of prices per size stays empty for
// items without sizes.
inline localApi::ComboItem comboItem(const char *section, qint64 menuItemId, double amount, int orderIndex,
                                     std::vector<localApi::ComboItemPrice> prices = {})
{
    return {.sectionId = QString::fromLatin1(section), .menuItemId = menuItemId, .price = amount,
            .prices = rec::List<localApi::ComboItemPrice>(std::move(prices)), .orderIndex = orderIndex};
}

// Ids: modifier groups 10 toppings (options, 1-3), 20 sauces (options, up to 2, the same again),
// 30 requests (type "0"), 40 of an unknown type; size groups 1 (11 small, 12 large) and 2 (21
// regular); items 1 burger, 2 drink, 3 combo meal, 5 water, 6 fries, 99 nowhere in the menu.
inline Catalogue catalogue()
{
    // Has to come before any builder runs: the helpers below fill these maps, and clearing later
    // would lose the names. It also drops what an earlier test left behind.
    GlobalHelper::menuItemNameList.clear();
    GlobalHelper::variantsNameList.clear();
    GlobalHelper::modifierGroupNameList.clear();
    GlobalHelper::modifierItemNameList.clear();

    Catalogue c;
    // Position and orderIndex differ on purpose of the data: Sauces stands first with index 2,
    // Toppings second with index 1, and within Toppings item 102 sorts before 101. Code that shows
    // them in vector order gives a different result from code that sorts. No menu item links to
    // group 40.
    c.modifierGroups = {
        group(20, "1", 0, 2, true, 2, u"Sauces"_s, {modifierItem(201, 20, 0.25, 1)}, {u"Ketchup"_s}),
        group(10, "1", 1, 3, false, 1, u"Toppings"_s, {modifierItem(101, 10, 0.5, 2), modifierItem(102, 10, 1.0, 1)},
              {u"Cheese"_s, u"Bacon (crispy)"_s}),
        group(30, "0", 0, 0, false, 3, u"Requests"_s, {modifierItem(301, 30, 0, 1), modifierItem(302, 30, 0.1, 2)},
              {u"No onion"_s, u"Napkins"_s}),
        group(40, "2", 1, 1, false, 4, u"Odd"_s, {modifierItem(401, 40, 0, 1)}, {u"Odd one"_s}),
    };
    localApi::VariantGroup sizes{.id = 1, .orderIndex = 1};
    sizes.variantList = {variant(11, 1, u"Small"_s), variant(12, 1, u"Large"_s)};
    sizes.nameList = names<rec::List<localApi::VariantGroupName>, localApi::VariantGroupName>(u"Size"_s, u"大小"_s, true);
    // No menu item links to this size group; burger and drink both use group 1.
    localApi::VariantGroup other{.id = 2, .orderIndex = 2};
    other.variantList = {variant(21, 2, u"Regular"_s)};
    other.nameList = names<rec::List<localApi::VariantGroupName>, localApi::VariantGroupName>(u"Cut"_s, u"切"_s, true);
    c.variantGroups = {sizes, other};

    // The order matters, as the entries are picked by index below: 0 is the burger, 1 the drink
    // and 2 the combo.
    c.menuItems = {menuItem(1, u"Burger"_s, {10, 20, 30}, {1}), menuItem(2, u"Cola"_s, {}, {1}),
                   menuItem(3, u"Lunch Combo"_s, {}, {}), menuItem(5, u"Water"_s, {}, {}),
                   menuItem(6, u"Fries"_s, {20}, {})};

    // Drinks has orderIndex 1 and Sides 0, so sorting puts Sides first although it is stored
    // second. Inside Drinks, Cola (1) likewise sorts before Water (2).
    localApi::ComboSection drinks{.id = u"S1"_s, .sectionName = u"Drinks"_s, .minSelections = 1,
                                  .maxSelections = 1, .orderIndex = 1};
    // Cola costs 0.5 in the section and has its own price per size: 0 for Small, 0.75 for Large.
    // Huge is disabled, and its id 13 is in no size group.
    drinks.items = {comboItem("S1", 5, 0, 2),
                    comboItem("S1", 2, 0.5, 1,
                              {{.menuItemId = 2, .sectionId = u"S1"_s, .variantName = u"Small"_s, .variantId = 11,
                                .price = 0, .enabled = true},
                               {.menuItemId = 2, .sectionId = u"S1"_s, .variantName = u"Large"_s, .variantId = 12,
                                .price = 0.75, .enabled = true},
                               {.menuItemId = 2, .sectionId = u"S1"_s, .variantName = u"Huge"_s, .variantId = 13,
                                .price = 2, .enabled = false}})};
    localApi::ComboSection sides{.id = u"S2"_s, .sectionName = u"Sides"_s, .minSelections = 0,
                                 .maxSelections = 2, .orderIndex = 0};
    // Item 99 has neither a menu item nor a registered name, so it covers a section entry that
    // cannot be resolved.
    sides.items = {comboItem("S2", 6, 1.0, 1), comboItem("S2", 99, 0, 2)};
    // Set before c.combo takes this menu item further down; otherwise the combo would be built
    // without its sections.
    c.menuItems[2].comboSections = rec::List<localApi::ComboSection>{drinks, sides};

    c.burger = {.menuID = 1, .menuItemID = 1, .menuItem = c.menuItems[0], .multiPrice = true};
    // The default is Large at 6.5, neither the first nor the cheapest entry, so picking by
    // position or by lowest price gives a different size.
    c.burger.prices = {price(1, 11, 5.0, false), price(1, 12, 6.5, true)};
    c.drink = {.menuID = 1, .menuItemID = 2, .menuItem = c.menuItems[1], .multiPrice = true};
    // The third price names variant 99, which none of the size groups contains.
    c.drink.prices = {price(2, 11, 1.5, true), price(2, 12, 2.0, false), price(2, 99, 3.0, false)};
    c.combo = {.menuID = 1, .menuItemID = 3, .menuItem = c.menuItems[2], .multiPrice = false};
    c.combo.prices = rec::List<localApi::MapperMenuMenuItemPrice>{};
    return c;
}

// Puts the catalogue where the menu load leaves it; a picture address with "%1" names each item's.
inline void load(const Catalogue &c, const QString &pictures = u"http://127.0.0.1:1/images/%1.png"_s)
{
    CartProvider::instance().modificationGroups = c.modifierGroups;
    CartProvider::instance().variantGroups = c.variantGroups;
    MyOrderProvider::instance().menuItems = c.menuItems;
    std::vector<localApi::Image> images;
    // The address is filled with the item id while the record carries the image id: the burger's
    // image 10 points to 1.png. Without "%1" all items share the one address, and arg() is skipped
    // because Qt warns when there is no place marker.
    for (const localApi::MenuItem &item : c.menuItems)
        images.push_back({.id = *item.imageID, .imageUrl = pictures.contains(u"%1"_s) ? pictures.arg(*item.id) : pictures});
    MyOrderProvider::instance().setImages(images);
}

// ---- the order service ----------------------------------------------------------------------------

// One order with one line "L1", changed by the calls of the option screens as the POS server would.
class OrderService
{
public:
    // Public, so a test can prepare or inspect the order directly; a successful change is answered
    // with the whole of it.
    rec::Json order;
    // Every reply waits this long on the kiosk's clock.
    std::chrono::milliseconds delay{0};
    // The validity check's answer: 204, or 400 with this reason.
    QString invalidReason;
    // Only ever counts up, so the id of a deleted combo line is not given out again.
    int nextComboId = 1;

    // Without a variant id the key "variantID" is absent from the line, not null.
    explicit OrderService(qint64 menuItemId, std::optional<qint64> variantId = std::nullopt)
    {
        order = rec::parse(std::string(R"({"id": "0123456789ABCDEF-7", "orderType": "to go", "seatList": [{"seat": 0, )")
                           + R"("detailsList": [{"id": "L1", "menuItemID": 0, "quantity": 1, "subtotalAmount": 5.0, )"
                           + R"("addedTime": "2024-03-01T12:00:00", "modifierList": [], "comboDetailsList": []}]}]})");
        // Replaces the 0 that stands in the JSON text.
        line()["menuItemID"] = menuItemId;
        if (variantId)
            line()["variantID"] = *variantId;
    }

    // Returns a reference into the order, so writing through it changes what the next reply
    // contains. It counts on the line being there, which no longer holds after DELETE
    // /api/Details.
    rec::Json &line() { return order["seatList"][0]["detailsList"][0]; }

    // Returns the first match as a pointer into the list, or null. Entries without the key are
    // skipped. The pointer must not be used after the list has grown or lost an entry.
    static rec::Json *find(rec::Json &list, const char *key, const rec::Json &value)
    {
        for (rec::Json &entry : list) {
            if (entry.contains(key) && entry[key] == value)
                return &entry;
        }
        return nullptr;
    }
    // Removes the first match at most and does nothing if there is none.
    static void erase(rec::Json &list, const char *key, const rec::Json &value)
    {
        for (auto it = list.begin(); it != list.end(); ++it) {
            if (it->contains(key) && (*it)[key] == value) {
                // Returns at once, because erasing invalidates the iterator the loop would
                // advance.
                list.erase(it);
                return;
            }
        }
    }

    // The modifier list the detail id names: the line's, or one of its combo lines'.
    rec::Json *owner(const QString &detailId)
    {
        if (detailId == u"L1"_s)
            return &line();
        // Null for an id that is neither "L1" nor a combo line; handle() turns that into a 400.
        return find(line()["comboDetailsList"], "id", detailId.toStdString());
    }

    // Works only because modifiers are numbered as ten times their group plus a position: 102 / 10
    // is 10 and 301 / 10 is 30. A modifier added to the catalogue has to follow this.
    static qint64 groupOf(qint64 modifierId) { return modifierId / 10; }

    // Matches method and path, changes the order, and falls through to one common reply at the
    // end. Branches that return early are those with an answer other than the order.
    Reply handle(const FakeHttpServer::Request &r)
    {
        // Log calls are answered immediately, without the configured delay and without touching
        // the order.
        if (r.path().startsWith("/api/Log/"))
            return Reply::empty(200);
        const QUrlQuery q(QString::fromUtf8(r.query()));
        // A missing or non-numeric parameter becomes 0 rather than an error.
        const auto num = [&](const char *k) { return q.queryItemValue(QString::fromLatin1(k)).toLongLong(); };
        const auto str = [&](const char *k) { return q.queryItemValue(QString::fromLatin1(k)).toStdString(); };
        const QByteArray route = r.method + ' ' + r.path();
        if (route == "GET /api/Order/is-valid") {
            if (invalidReason.isEmpty())
                return delayed(Reply::empty(204));
            // The reason is placed between the quotes as it stands, so it must contain no quotes
            // or backslashes for the body to stay valid JSON.
            return delayed(Reply::json(QByteArray(R"({"reason": ")") + invalidReason.toUtf8() + "\"}", 400));
        }
        if (route == "POST /api/Details/variant") {
            line()["variantID"] = num("variant_id");
        } else if (route == "POST /api/Details/quantity") {
            line()["quantity"] = num("quantity");
            // A flat 5.0 per piece, whatever the size or modifiers: quantity 3 gives 15.0.
            line()["subtotalAmount"] = 5.0 * num("quantity");
        } else if (route == "DELETE /api/Details") {
            // The seat stays in the order with an empty list.
            order["seatList"][0]["detailsList"] = rec::Json::array();
        } else if (route == "POST /api/Modifier/toggle") {
            // Works on the main line only. A modifier that is present goes, one that is absent
            // comes with quantity 1, so two equal calls cancel out.
            rec::Json &list = line()["modifierList"];
            if (find(list, "modifierItemID", num("modifier_id")))
                erase(list, "modifierItemID", num("modifier_id"));
            else
                list.push_back({{"modifierItemID", num("modifier_id")}, {"modifierGroupID", groupOf(num("modifier_id"))},
                                {"quantity", 1}});
        } else if (route == "POST /api/Modifier/quantity" || route == "DELETE /api/Modifier") {
            // Both routes may address the main line or a combo line, hence the shared lookup.
            rec::Json *o = owner(QString::fromStdString(str("detail_id")));
            if (!o)
                return delayed(Reply::text("no such line", 400));
            rec::Json *m = find((*o)["modifierList"], "modifierItemID", num("modifier_id"));
            // The quantity is set, not added to, and 0 leaves the entry in the list; only DELETE
            // removes it. Setting 2 for modifier 201 on a line without it adds an entry with group
            // 20 and quantity 2.
            if (route.startsWith("DELETE"))
                erase((*o)["modifierList"], "modifierItemID", num("modifier_id"));
            else if (m)
                (*m)["quantity"] = num("quantity");
            else
                (*o)["modifierList"].push_back({{"modifierItemID", num("modifier_id")},
                                                {"modifierGroupID", groupOf(num("modifier_id"))},
                                                {"quantity", num("quantity")}});
        } else if (route == "POST /api/ComboDetail") {
            // Gives "C1", "C2" and so on. Section limits are not enforced here, and the new line
            // has no "variantID" until the variant call sets one.
            const std::string id = "C" + std::to_string(nextComboId++);
            line()["comboDetailsList"].push_back({{"id", id},
                                                  {"comboSectionID", str("combo_section_id")},
                                                  {"menuItemID", num("item_id")},
                                                  {"quantity", 1},
                                                  {"price", 0.0},
                                                  {"modifierList", rec::Json::array()}});
        } else if (route == "DELETE /api/ComboDetail") {
            erase(line()["comboDetailsList"], "id", str("combo_detail_id"));
        } else if (route == "POST /api/ComboDetail/variant") {
            // An unknown combo id changes nothing and still gets the order back, unlike the
            // modifier quantity call with its 400.
            if (rec::Json *c = find(line()["comboDetailsList"], "id", str("combo_detail_id")))
                (*c)["variantID"] = num("variant_id");
        } else if (route == "POST /api/ComboDetail/modifier") {
            // Appends without looking for an existing entry, so the same modifier sent twice
            // appears twice, and one removal takes away only one of them.
            if (rec::Json *c = find(line()["comboDetailsList"], "id", str("combo_detail_id")))
                (*c)["modifierList"].push_back({{"detailsID", str("combo_detail_id")},
                                                {"modifierItemID", num("modifier_id")},
                                                {"modifierGroupID", groupOf(num("modifier_id"))},
                                                {"quantity", 1}});
        } else if (route == "DELETE /v2/Order/delete/items") {
            // The body is an array whose entries each name a combo line and a modifier. Only combo
            // lines are searched, so an entry whose parent is "L1" has no effect.
            const rec::Json body = rec::parse(r.body.toStdString());
            for (const rec::Json &item : body) {
                if (rec::Json *c = find(line()["comboDetailsList"], "id", item["detailParentID"]))
                    erase((*c)["modifierList"], "modifierItemID", std::stoll(item["itemID"].get<std::string>()));
            }
        } else {
            // Sent without the delay, and with the order unchanged.
            return Reply::text("unknown", 404);
        }
        return delayed(Reply::json(QByteArray::fromStdString(rec::dump(order))));
    }

private:
    // Reads the field for each request, so a test can change the delay between two calls.
    Reply delayed(Reply reply) const
    {
        reply.delay = delay;
        return reply;
    }
};

} // namespace optionfixture
