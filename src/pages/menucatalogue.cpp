#include "menucatalogue.h"

#include "records/extensions/menuschedule.h"

#include <QHash>

using namespace Qt::Literals::StringLiterals;

namespace {

bool yes(const std::optional<bool> &flag)
{
    return flag.value_or(false);
}

QString idText(const std::optional<qint64> &id)
{
    return id ? QString::number(*id) : u"(none)"_s;
}

// Skipped links of one kind: how many, and the first for the staff to look up.
struct SkippedLinks
{
    QString kind;
    qsizetype count = 0;
    QString first;

    template<typename Describe>
    void add(Describe describe)
    {
        if (count++ == 0)
            first = describe();
    }
    void report(QStringList &problems) const
    {
        if (count > 0)
            problems << u"load menu -- %1 %2 that are not in the data skipped (the first: %3)"_s.arg(count).arg(
                kind, first);
    }
};

// A menu that uses schedules is offered while one of its schedules is active. A schedule the test
// cannot read takes its menu out; the load goes on with the other menus.
bool scheduleAllows(const localApi::Menu &menu, const rec::DateTime &now, QStringList &problems)
{
    if (!yes(menu.isUsingSchedule))
        return true;
    for (const localApi::MenuSchedule &schedule : menu.schedules) {
        try {
            if (localApi::isActive(schedule, now))
                return true;
        } catch (const localApi::MalformedScheduleError &e) {
            problems << u"load menu -- menu %1 not shown: its schedule cannot be read (%2)"_s.arg(
                idText(menu.id), QString::fromUtf8(e.what()));
            return false;
        }
    }
    return false;
}

template<class Name>
QHash<QString, QString> namesOf(const rec::List<Name> &nameList, std::optional<QString> Name::*text)
{
    QHash<QString, QString> names;
    for (const Name &name : nameList) {
        if (name.languageID)
            names.insert(QString::number(*name.languageID), (name.*text).value_or(QString()));
    }
    return names;
}

template<class Name, class Record>
void addNames(GlobalHelper::NameMap &map, const Record &record, const rec::List<Name> &nameList,
              std::optional<QString> Name::*text)
{
    if (record.id)
        map.insert(QString::number(*record.id), namesOf(nameList, text));
}

} // namespace

MenuCatalogue MenuCatalogue::build(localApi::InitData data, const rec::DateTime &now)
{
    MenuCatalogue c;

    // Menus.
    for (localApi::Menu &menu : data.menus) {
        if (!yes(menu.active) || !scheduleAllows(menu, now, c.problems) || !yes(menu.isForSelfOrder))
            continue;
        c.menus.push_back(std::move(menu));
    }
    sortByOrderIndex(c.menus);

    // Links to categories or items missing from the data are logged once per kind, with a count:
    // a store's data with thousands of them must not send thousands of log lines.
    SkippedLinks missingCategories{u"links to categories"_s};
    SkippedLinks missingItems{u"links to items"_s};

    // Category links, menu by menu; a category linked to two shown menus is listed twice.
    QHash<qint64, const localApi::MenuCategory *> categoryById;
    for (const localApi::MenuCategory &category : data.menuCategories) {
        if (category.id && !categoryById.contains(*category.id))
            categoryById.insert(*category.id, &category);
    }
    for (localApi::Menu &menu : c.menus) {
        std::vector<localApi::MapperMenuMenuCategory> &links = menu.menuCategories.items();
        sortByOrderIndex(links);
        for (localApi::MapperMenuMenuCategory &link : links) {
            const localApi::MenuCategory *category =
                link.menuCategoryID ? categoryById.value(*link.menuCategoryID) : nullptr;
            if (!category) {
                missingCategories.add([&] {
                    return u"category %1 of menu %2"_s.arg(idText(link.menuCategoryID), idText(link.menuID));
                });
                continue;
            }
            link.menuCategory = *category;
            if (yes(category->active) && yes(category->isForSelfOrder))
                c.categories.push_back(std::move(link));
        }
    }

    // Item links of the shown categories; the category links keep none of their own, their items
    // live in `items`.
    QHash<qint64, const localApi::MenuItem *> itemById;
    for (const localApi::MenuItem &item : data.menuItems) {
        if (item.id && !itemById.contains(*item.id))
            itemById.insert(*item.id, &item);
    }
    for (localApi::MapperMenuMenuCategory &link : c.categories) {
        for (localApi::MapperMenuMenuItem &itemLink : link.items) {
            const localApi::MenuItem *item = itemLink.menuItemID ? itemById.value(*itemLink.menuItemID) : nullptr;
            if (!item) {
                missingItems.add([&] {
                    return u"item %1 of category %2"_s.arg(idText(itemLink.menuItemID), idText(link.menuCategoryID));
                });
                continue;
            }
            if (!yes(item->active) || !yes(item->isForSelfOrder) || yes(item->useScale) || yes(item->isSoldOut))
                continue;
            itemLink.menuItem = *item;
            c.items.push_back(std::move(itemLink));
        }
        link.items.items().clear();
    }
    sortByOrderIndex(c.items);
    missingCategories.report(c.problems);
    missingItems.report(c.problems);

    c.variantGroups = std::move(data.variantGroups.items());
    c.modifierGroups = std::move(data.modificationGroups.items());

    // Logo.
    if (data.company && data.company->imageID) {
        const qint64 imageId = *data.company->imageID;
        const auto image = std::find_if(data.images.begin(), data.images.end(),
                                        [&](const localApi::Image &i) { return i.id == imageId; });
        if (image == data.images.end())
            c.problems << u"load menu -- the company logo %1 matches no image"_s.arg(imageId);
        else if (!image->imageUrl)
            c.problems << u"load menu -- the company logo %1 has no address"_s.arg(imageId);
        else
            c.logoUrl = QString(*image->imageUrl).replace(QLatin1Char('\\'), QLatin1Char('/'));
    }

    // Name maps.
    for (const localApi::ModifierGroup &group : c.modifierGroups) {
        for (const localApi::ModifierItem &item : group.modifierItems)
            addNames(c.modifierItemNames, item, item.nameList, &localApi::ModifierItemName::localName);
    }
    for (const localApi::ModifierGroup &group : c.modifierGroups)
        addNames(c.modifierGroupNames, group, group.nameList, &localApi::ModifierGroupName::localName);
    for (const localApi::VariantGroup &group : c.variantGroups) {
        for (const localApi::Variant &variant : group.variantList)
            addNames(c.variantNames, variant, variant.nameList, &localApi::VariantName::fullName);
    }
    for (const localApi::MenuItem &item : data.menuItems)
        addNames(c.menuItemNames, item, item.nameList, &localApi::MenuItemName::localName);

    if (data.tipsSetting)
        c.tipsSetting = std::move(*data.tipsSetting);
    c.images = std::move(data.images.items());
    c.menuItems = std::move(data.menuItems.items());
    return c;
}

std::vector<const localApi::MapperMenuMenuItem *> MenuCatalogue::itemsOfCategory(int index) const
{
    std::vector<const localApi::MapperMenuMenuItem *> chosen;
    if (index < 0 || std::size_t(index) >= categories.size())
        return chosen;
    const localApi::MapperMenuMenuCategory &link = categories[std::size_t(index)];
    for (const localApi::MapperMenuMenuItem &item : items) {
        if (item.menuCategoryId == link.menuCategoryID && item.menuID == link.menuID)
            chosen.push_back(&item);
    }
    return chosen;
}
