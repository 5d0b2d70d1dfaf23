/*
 * Fills the app's shared providers with one hand-written burger combo, so that its option screens
 * have a menu item, an order line and pictures to show. prepare() builds the names, option groups,
 * dishes and images, then selects the burger and an order line for it. Numeric IDs tie these
 * pieces together, so an ID changed in one place must change wherever it is referenced.
 * colaChoice() and selectColaLine() only read what prepare() left behind, so prepare() has to run
 * first.
 */
#include "optiontour.h"

#include "services/cart/cartprovider.h"
#include "services/order/takingorderprovider.h"
#include "services/settings/globalhelper.h"
#include "services/store/myorderprovider.h"

using namespace Qt::Literals::StringLiterals;

namespace OptionTour {

namespace {

// One label in two languages: en is stored under language ID 1 and zh under language ID 2.
struct Names
{
    QString en;
    QString zh;
};

// Builds the two-row name list for whichever row type the list holds. full selects fullName,
// otherwise localName is filled. If the row type lacks the chosen field, the rows carry only their
// language IDs.
template<class List>
List nameList(const Names &n, bool full)
{
    using Name = typename List::value_type;
    Name en{.languageID = 1};
    Name zh{.languageID = 2};
    // The compile-time test discards this branch for row types without fullName, which would
    // otherwise fail to compile.
    if constexpr (requires { en.fullName; }) {
        if (full) {
            en.fullName = n.en;
            zh.fullName = n.zh;
        }
    }
    if constexpr (requires { en.localName; }) {
        if (!full) {
            en.localName = n.en;
            zh.localName = n.zh;
        }
    }
    // English stays first because prepare() reads row 0 to look up a picture.
    return List{en, zh};
}

// Both key levels are decimal strings: ID 101 becomes map["101"] with "1" for Cheddar cheese and
// "2" for its Chinese name. A repeated ID replaces the earlier entry.
void name(GlobalHelper::NameMap &map, qint64 id, const Names &n)
{
    map[QString::number(id)] = {{u"1"_s, n.en}, {u"2"_s, n.zh}};
}

// Returns the group and, as a side effect, registers its name and its items' names in the global
// maps. The maps must therefore be cleared before this is called, not after.
localApi::ModifierGroup group(qint64 id, const char *type, qint64 min, qint64 max, bool allowSame, int orderIndex,
                              const Names &n, const std::vector<std::tuple<qint64, double, Names>> &items)
{
    localApi::ModifierGroup g{.id = id, .minSelections = min, .maxSelections = max, .allowSameOption = allowSame,
                              .orderIndex = orderIndex, .type = QString::fromLatin1(type)};
    g.nameList = nameList<rec::List<localApi::ModifierGroupName>>(n, false);
    name(GlobalHelper::modifierGroupNameList, id, n);
    std::vector<localApi::ModifierItem> list;
    int index = 0;
    for (const auto &[itemId, price, itemNames] : items) {
        // Display positions follow the order of the initializer and start at 1, so item 101 gets 1
        // and item 108 gets 8.
        list.push_back({.id = itemId, .modifierGroupID = id, .price = price, .orderIndex = ++index,
                        .nameList = nameList<rec::List<localApi::ModifierItemName>>(itemNames, false)});
        name(GlobalHelper::modifierItemNameList, itemId, itemNames);
    }
    g.modifierItems = list;
    return g;
}

// Modifier and variant groups are linked by ID only; their definitions have to be put in
// CartProvider separately. The dish name also goes into the global map.
localApi::MenuItem item(qint64 id, const Names &n, const QString &description, qint64 imageId,
                        std::vector<qint64> modifierGroups = {}, std::vector<qint64> variantGroups = {})
{
    localApi::MenuItem m{.id = id, .description = description, .imageID = imageId};
    m.nameList = nameList<rec::List<localApi::MenuItemName>>(n, false);
    m.modifierGroups = rec::List<localApi::MapperMenuItemModifierGroup>{};
    for (qint64 g : modifierGroups)
        m.modifierGroups.items().push_back({.menuItemID = id, .modifierGroupID = g});
    m.variantGroups = rec::List<localApi::MapperMenuItemVariantGroup>{};
    for (qint64 g : variantGroups)
        m.variantGroups.items().push_back({.menuItemID = id, .variantGroupID = g});
    name(GlobalHelper::menuItemNameList, id, n);
    return m;
}

// Refers to the dish by ID, with no embedded menu item and an empty size price list. prepare()
// adds both for the cola.
localApi::ComboItem choice(const char *section, qint64 menuItemId, double price, int orderIndex)
{
    return {.sectionId = QString::fromLatin1(section), .menuItemId = menuItemId, .price = price,
            .prices = rec::List<localApi::ComboItemPrice>{}, .orderIndex = orderIndex};
}

// Default-constructed until prepare() fills it.
localApi::ComboItem s_cola;

} // namespace

localApi::ComboItem colaChoice()
{
    return s_cola;
}

void prepare(const std::function<QString(const QString &)> &picture)
{
    // Emptied first because the calls below insert names while they build their objects.
    GlobalHelper::menuItemNameList.clear();
    GlobalHelper::variantsNameList.clear();
    GlobalHelper::modifierGroupNameList.clear();
    GlobalHelper::modifierItemNameList.clear();

    // Group 10 asks for one to four toppings, group 20 is optional and allows repeats, and group
    // 40 needs exactly one choice.
    CartProvider::instance().modificationGroups = std::vector<localApi::ModifierGroup>{
        group(10, "1", 1, 4, false, 1, {u"Toppings"_s, u"配料"_s},
              {{101, 0.8, {u"Cheddar cheese"_s, u"切达奶酪"_s}},
               {102, 1.5, {u"Bacon (smoked)"_s, u"烟熏培根"_s}},
               {103, 1.2, {u"Avocado"_s, u"牛油果"_s}},
               {104, 1.0, {u"Fried egg"_s, u"煎蛋"_s}},
               {105, 0.5, {u"Jalapeños"_s, u"墨西哥辣椒"_s}},
               {106, 0.5, {u"Grilled onions"_s, u"烤洋葱"_s}},
               {107, 0.7, {u"Mushrooms"_s, u"蘑菇"_s}},
               {108, 0.3, {u"Pickles"_s, u"酸黄瓜"_s}}}),
        group(20, "1", 0, 3, true, 2, {u"Sauces"_s, u"酱料"_s},
              {{201, 0, {u"Ketchup"_s, u"番茄酱"_s}},
               {202, 0.25, {u"BBQ sauce"_s, u"烧烤酱"_s}},
               {203, 0.25, {u"Garlic mayo"_s, u"蒜香蛋黄酱"_s}},
               {204, 0.25, {u"Sriracha"_s, u"是拉差辣酱"_s}}}),
        group(30, "0", 0, 0, false, 3, {u"Requests"_s, u"特殊要求"_s},
              {{301, 0, {u"No salt"_s, u"少盐"_s}},
               {302, 0, {u"Extra napkins"_s, u"多要纸巾"_s}},
               {303, 0.5, {u"Cut in half"_s, u"切成两半"_s}}}),
        group(40, "1", 1, 1, false, 4, {u"Ice"_s, u"冰量"_s},
              {{401, 0, {u"No ice"_s, u"去冰"_s}}, {402, 0, {u"Light ice"_s, u"少冰"_s}}, {403, 0, {u"Regular ice"_s, u"正常冰"_s}}}),
    };
    localApi::VariantGroup sizes{.id = 1, .orderIndex = 1};
    for (const auto &[id, n] : {std::pair{qint64(11), Names{u"Regular"_s, u"常规"_s}},
                                std::pair{qint64(12), Names{u"Large"_s, u"大份"_s}}}) {
        // Sizes store their text in fullName, hence true here, while modifiers and dishes use
        // localName.
        sizes.variantList.items().push_back(
            {.id = id, .variantGroupID = 1, .nameList = nameList<rec::List<localApi::VariantName>>(n, true)});
        name(GlobalHelper::variantsNameList, id, n);
    }
    sizes.nameList = nameList<rec::List<localApi::VariantGroupName>>({u"Size"_s, u"份量"_s}, true);
    CartProvider::instance().variantGroups = std::vector<localApi::VariantGroup>{sizes};

    // Positions matter: items[0] is the burger and items[1] the cola in the code below. The cola
    // links to ice group 40.
    std::vector<localApi::MenuItem> items = {
        item(1, {u"Classic Burger Meal"_s, u"经典汉堡套餐"_s},
             u"Flame-grilled beef, lettuce, tomato and our house sauce on a toasted brioche bun, with a drink and a side."_s,
             901, {10, 20, 30}, {1}),
        item(2, {u"Cola"_s, u"可乐"_s}, QString(), 902, {40}),
        item(3, {u"Iced tea"_s, u"冰红茶"_s}, QString(), 903),
        item(4, {u"Lemonade"_s, u"柠檬水"_s}, QString(), 904),
        item(5, {u"Fries"_s, u"薯条"_s}, QString(), 905),
        item(6, {u"Onion rings"_s, u"洋葱圈"_s}, QString(), 906),
        item(7, {u"Side salad"_s, u"配菜沙拉"_s}, QString(), 907),
    };
    // Must be complete before it is copied into the drinks section, or that copy would lack the
    // size prices and the embedded dish.
    s_cola = choice("S1", 2, 0, 1);
    s_cola.prices = {{.menuItemId = 2, .sectionId = u"S1"_s, .variantName = u"Small"_s, .variantId = 21, .price = 0, .enabled = true},
                     {.menuItemId = 2, .sectionId = u"S1"_s, .variantName = u"Medium"_s, .variantId = 22, .price = 0.5, .enabled = true},
                     {.menuItemId = 2, .sectionId = u"S1"_s, .variantName = u"Large"_s, .variantId = 23, .price = 0.75, .enabled = true}};
    s_cola.menuItem = items[1];
    localApi::ComboSection drinks{.id = u"S1"_s, .sectionName = u"Drinks"_s, .minSelections = 1, .maxSelections = 1,
                                  .orderIndex = 1};
    drinks.items = {s_cola, choice("S1", 3, 0, 2), choice("S1", 4, 0.5, 3)};
    localApi::ComboSection sides{.id = u"S2"_s, .sectionName = u"Sides"_s, .minSelections = 0, .maxSelections = 2,
                                 .orderIndex = 2};
    sides.items = {choice("S2", 5, 0, 1), choice("S2", 6, 1.0, 2), choice("S2", 7, 1.5, 3)};
    // Attached before the dishes are copied into the provider and the mapper; a later change to
    // items would reach neither copy.
    items[0].comboSections = rec::List<localApi::ComboSection>{drinks, sides};
    MyOrderProvider::instance().menuItems = items;

    std::vector<localApi::Image> images;
    // Dereferencing imageID is valid because item() sets it on each dish. The picture is looked up
    // by English name.
    for (const localApi::MenuItem &m : items)
        images.push_back({.id = *m.imageID, .imageUrl = picture(m.nameList[0].localName.value_or(QString()))});
    MyOrderProvider::instance().setImages(images);

    // The price rows use variant IDs 11 and 12 from the size group above, with Regular as the
    // default at 9.9.
    localApi::MapperMenuMenuItem mapper{.menuID = 1, .menuItemID = 1, .menuItem = items[0], .multiPrice = true};
    mapper.prices = {{.menuItemId = 1, .variantId = 11, .price = 9.9, .isDefault = true, .isActived = true},
                     {.menuItemId = 1, .variantId = 12, .price = 11.9, .isDefault = false, .isActived = true}};
    TakingOrderProvider::instance().setSelectedMenuItem(mapper);

    // total covers the full quantity, not one unit: two portions of bacon at 1.5 give 3.0.
    const auto modifier = [](qint64 item, qint64 group, qint64 quantity, double total) {
        return orderApiV2::ModifierDetail{.modifierItemID = item, .modifierGroupID = group, .qty = quantity,
                                          .totalAmount = total};
    };
    orderApiV2::OrderDetail line{.id = u"L1"_s, .menuItemID = 1, .variantID = 12, .quantity = 2, .subtotalAmount = 39.3};
    line.modifierList = {modifier(101, 10, 1, 0.8), modifier(102, 10, 2, 3.0), modifier(103, 10, 1, 1.2),
                         modifier(104, 10, 1, 1.0), modifier(106, 10, 1, 0.5), modifier(202, 20, 2, 0.5),
                         modifier(302, 30, 1, 0)};
    // Large (variant 23) adds 0.75 to a base price of 0, giving the 0.75 subtotal. Modifier 402 is
    // Light ice from group 40.
    orderApiV2::ComboOrderDetail cola{.id = u"C1"_s, .menuItemID = 2, .comboSectionID = u"S1"_s, .quantity = 1,
                                      .price = 0, .subtotalAmt = 0.75, .orderIndex = 1, .variantID = 23,
                                      .variantName = u"Large"_s};
    cola.modifierList = {modifier(402, 40, 1, 0)};
    orderApiV2::ComboOrderDetail fries{.id = u"C2"_s, .menuItemID = 5, .comboSectionID = u"S2"_s, .quantity = 2,
                                       .price = 0, .subtotalAmt = 0, .orderIndex = 2};
    orderApiV2::ComboOrderDetail rings{.id = u"C3"_s, .menuItemID = 6, .comboSectionID = u"S2"_s, .quantity = 1,
                                       .price = 1.0, .subtotalAmt = 1.0, .orderIndex = 3};
    // The cola must stay first, since selectColaLine() takes element 0.
    line.comboDetailsList = {cola, fries, rings};
    TakingOrderProvider::instance().setSelectedOrderDetails(line);
}

// Makes the cola the selected combo detail of the current order line. Without a selected line, or
// with no combo details on it, the previous selection is left alone.
void selectColaLine()
{
    const auto &line = TakingOrderProvider::instance().selectedOrderDetails();
    if (line && !line->comboDetailsList.empty())
        TakingOrderProvider::instance().setSelectedComboDetail(line->comboDetailsList[0]);
}

} // namespace OptionTour
