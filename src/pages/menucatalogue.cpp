#include "menucatalogue.h"

#include "records/extensions/menuschedule.h"

#include <mutex>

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

// Menus left out because a schedule of theirs cannot be read: how many, the first few ids and why
// the first failed. A store's data with thousands of them gives one log line, not thousands.
struct UnreadableSchedules
{
    static constexpr qsizetype kIdsNamed = 5;
    qsizetype count = 0;
    QStringList ids;
    QString firstReason;

    void add(const localApi::Menu &menu, const char *reason)
    {
        if (count++ == 0)
            firstReason = QString::fromUtf8(reason);
        if (ids.size() < kIdsNamed)
            ids << idText(menu.id);
    }
    void report(QStringList &problems) const
    {
        if (count == 0)
            return;
        const QString more = count > ids.size() ? u", ..."_s : QString();
        problems << u"load menu -- %1 menus not shown: a schedule of theirs cannot be read (menus %2%3; the first: %4)"_s
                        .arg(count)
                        .arg(ids.join(u", "_s), more, firstReason);
    }
};

// A menu that uses schedules is offered while one of its schedules is active. A schedule the test
// cannot read takes its menu out; the load goes on with the other menus.
bool scheduleAllows(const localApi::Menu &menu, const rec::DateTime &now, UnreadableSchedules &unreadable)
{
    if (!yes(menu.isUsingSchedule))
        return true;
    for (const localApi::MenuSchedule &schedule : menu.schedules) {
        try {
            if (localApi::isActive(schedule, now))
                return true;
        } catch (const localApi::MalformedScheduleError &e) {
            unreadable.add(menu, e.what());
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

// The first record of each id.
template<class T>
QHash<qint64, const T *> byId(const rec::List<T> &records)
{
    QHash<qint64, const T *> found;
    found.reserve(qsizetype(records.size()));
    for (const T &record : records) {
        if (record.id && !found.contains(*record.id))
            found.insert(*record.id, &record);
    }
    return found;
}

// A box holding a record of the shared store record, which keeps the store record alive.
template<class T>
rec::Box<T> sharedPart(const std::shared_ptr<const localApi::InitData> &data, const T *part)
{
    return rec::Box<T>::shared(std::shared_ptr<const T>(data, part));
}

const localApi::InitData &emptyData()
{
    static const localApi::InitData empty;
    return empty;
}

// What a catalogue takes from the store record alone, whatever the time: the name maps, the
// images' addresses, the logo and the look-ups by id (which point into the record).
struct RecordParts
{
    QHash<qint64, const localApi::MenuCategory *> categoryById;
    QHash<qint64, const localApi::MenuItem *> itemById;
    QHash<qint64, QString> imageUrls;
    std::optional<QString> logoUrl;
    std::optional<QString> logoProblem;
    GlobalHelper::NameMap modifierItemNames;
    GlobalHelper::NameMap modifierGroupNames;
    GlobalHelper::NameMap variantNames;
    GlobalHelper::NameMap menuItemNames;
};

RecordParts partsOf(const localApi::InitData &data)
{
    RecordParts parts;
    parts.categoryById = byId(data.menuCategories);
    parts.itemById = byId(data.menuItems);

    // Logo and pictures.
    parts.imageUrls.reserve(qsizetype(data.images.size()));
    for (const localApi::Image &image : data.images) {
        if (image.id && !parts.imageUrls.contains(*image.id))
            parts.imageUrls.insert(*image.id, image.imageUrl.value_or(QString()));
    }
    if (data.company && data.company->imageID) {
        const qint64 imageId = *data.company->imageID;
        const auto image = std::find_if(data.images.begin(), data.images.end(),
                                        [&](const localApi::Image &i) { return i.id == imageId; });
        if (image == data.images.end())
            parts.logoProblem = u"load menu -- the company logo %1 matches no image"_s.arg(imageId);
        else if (!image->imageUrl)
            parts.logoProblem = u"load menu -- the company logo %1 has no address"_s.arg(imageId);
        else
            parts.logoUrl = QString(*image->imageUrl).replace(QLatin1Char('\\'), QLatin1Char('/'));
    }

    // Name maps.
    for (const localApi::ModifierGroup &group : data.modificationGroups) {
        for (const localApi::ModifierItem &item : group.modifierItems)
            addNames(parts.modifierItemNames, item, item.nameList, &localApi::ModifierItemName::localName);
    }
    for (const localApi::ModifierGroup &group : data.modificationGroups)
        addNames(parts.modifierGroupNames, group, group.nameList, &localApi::ModifierGroupName::localName);
    for (const localApi::VariantGroup &group : data.variantGroups) {
        for (const localApi::Variant &variant : group.variantList)
            addNames(parts.variantNames, variant, variant.nameList, &localApi::VariantName::fullName);
    }
    for (const localApi::MenuItem &item : data.menuItems)
        addNames(parts.menuItemNames, item, item.nameList, &localApi::MenuItemName::localName);
    return parts;
}

// The parts of the last record a catalogue was built from. While the store's data does not
// change, the data load answers with the same record (its reader's memo), and every menu's load
// takes these again, shared, instead of building them anew: the name maps were more than half of
// the work on the reply worker. The record is not kept alive by this; a record of the same address
// made after the last one is gone is not taken for it.
class PartsMemo
{
public:
    std::shared_ptr<const RecordParts> partsOf(const std::shared_ptr<const localApi::InitData> &data)
    {
        {
            std::lock_guard lock(m_mutex);
            if (m_parts && m_record.lock() == data)
                return m_parts;
        }
        auto parts = std::make_shared<const RecordParts>(::partsOf(*data));
        std::shared_ptr<const RecordParts> old;
        {
            std::lock_guard lock(m_mutex);
            m_record = data;
            old = std::exchange(m_parts, parts);
        }
        return parts;
    }

private:
    std::mutex m_mutex;
    std::weak_ptr<const localApi::InitData> m_record;
    std::shared_ptr<const RecordParts> m_parts;
};

PartsMemo &partsMemo()
{
    static PartsMemo memo;
    return memo;
}

} // namespace

MenuCatalogue MenuCatalogue::build(localApi::InitData data, const rec::DateTime &now)
{
    return build(std::make_shared<const localApi::InitData>(std::move(data)), now);
}

MenuCatalogue MenuCatalogue::build(std::shared_ptr<const localApi::InitData> shared, const rec::DateTime &now)
{
    MenuCatalogue c;
    c.data = std::move(shared);
    if (!c.data)
        return c;
    const localApi::InitData &data = *c.data;

    // Menus.
    UnreadableSchedules unreadable;
    for (const localApi::Menu &menu : data.menus) {
        if (!yes(menu.active) || !scheduleAllows(menu, now, unreadable) || !yes(menu.isForSelfOrder))
            continue;
        c.menus.push_back(&menu);
    }
    unreadable.report(c.problems);
    sortByOrderIndex(c.menus);

    // Links to categories or items missing from the data are logged once per kind, with a count:
    // a store's data with thousands of them must not send thousands of log lines.
    SkippedLinks missingCategories{u"links to categories"_s};
    SkippedLinks missingItems{u"links to items"_s};

    // Category links, menu by menu; a category linked to two shown menus is listed twice. A link
    // is taken without its items: those are in `items`.
    const std::shared_ptr<const RecordParts> parts = partsMemo().partsOf(c.data);
    const QHash<qint64, const localApi::MenuCategory *> &categoryById = parts->categoryById;
    std::vector<const localApi::MapperMenuMenuCategory *> shownLinks;
    for (const localApi::Menu *menu : c.menus) {
        std::vector<const localApi::MapperMenuMenuCategory *> links;
        links.reserve(menu->menuCategories.size());
        for (const localApi::MapperMenuMenuCategory &link : menu->menuCategories)
            links.push_back(&link);
        sortByOrderIndex(links);
        for (const localApi::MapperMenuMenuCategory *link : links) {
            const localApi::MenuCategory *category =
                link->menuCategoryID ? categoryById.value(*link->menuCategoryID) : nullptr;
            if (!category) {
                missingCategories.add([&] {
                    return u"category %1 of menu %2"_s.arg(idText(link->menuCategoryID), idText(link->menuID));
                });
                continue;
            }
            if (!yes(category->active) || !yes(category->isForSelfOrder))
                continue;
            shownLinks.push_back(link);
            c.categories.push_back(localApi::MapperMenuMenuCategory{
                .menuID = link->menuID,
                .menuCategoryID = link->menuCategoryID,
                .orderIndex = link->orderIndex,
                .parentMenuId = link->parentMenuId,
                .parentMenuCategoryId = link->parentMenuCategoryId,
                .menuCategory = sharedPart(c.data, category),
            });
        }
    }

    // Item links of the shown categories, sorted across categories.
    const QHash<qint64, const localApi::MenuItem *> &itemById = parts->itemById;
    std::vector<std::pair<const localApi::MapperMenuMenuItem *, const localApi::MenuItem *>> shownItems;
    for (const localApi::MapperMenuMenuCategory *link : shownLinks) {
        for (const localApi::MapperMenuMenuItem &itemLink : link->items) {
            const localApi::MenuItem *item = itemLink.menuItemID ? itemById.value(*itemLink.menuItemID) : nullptr;
            if (!item) {
                missingItems.add([&] {
                    return u"item %1 of category %2"_s.arg(idText(itemLink.menuItemID), idText(link->menuCategoryID));
                });
                continue;
            }
            if (!yes(item->active) || !yes(item->isForSelfOrder) || yes(item->useScale) || yes(item->isSoldOut))
                continue;
            shownItems.emplace_back(&itemLink, item);
        }
    }
    missingCategories.report(c.problems);
    missingItems.report(c.problems);
    std::stable_sort(shownItems.begin(), shownItems.end(), [](const auto &a, const auto &b) {
        if (!a.first->orderIndex || !b.first->orderIndex)
            return a.first->orderIndex.has_value() && !b.first->orderIndex.has_value();
        return *a.first->orderIndex < *b.first->orderIndex;
    });
    c.items.reserve(shownItems.size());
    for (const auto &[itemLink, item] : shownItems) {
        // Every field of the link but its item, which is the record's (shared).
        c.items.push_back(localApi::MapperMenuMenuItem{
            .menuID = itemLink->menuID,
            .menuItemID = itemLink->menuItemID,
            .orderIndex = itemLink->orderIndex,
            .parentMenuId = itemLink->parentMenuId,
            .menuCategoryId = itemLink->menuCategoryId,
            .menuItem = sharedPart(c.data, item),
            .multiPrice = itemLink->multiPrice,
            .defaultPrice = itemLink->defaultPrice,
            .prices = itemLink->prices,
        });
    }

    // The record's own parts, shared with the memo's (implicitly shared maps).
    c.imageUrls = parts->imageUrls;
    c.logoUrl = parts->logoUrl;
    if (parts->logoProblem)
        c.problems << *parts->logoProblem;
    c.modifierItemNames = parts->modifierItemNames;
    c.modifierGroupNames = parts->modifierGroupNames;
    c.variantNames = parts->variantNames;
    c.menuItemNames = parts->menuItemNames;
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

const std::vector<localApi::MenuItem> &MenuCatalogue::menuItems() const
{
    return (data ? *data : emptyData()).menuItems.items();
}

const std::vector<localApi::VariantGroup> &MenuCatalogue::variantGroups() const
{
    return (data ? *data : emptyData()).variantGroups.items();
}

const std::vector<localApi::ModifierGroup> &MenuCatalogue::modifierGroups() const
{
    return (data ? *data : emptyData()).modificationGroups.items();
}

const std::vector<localApi::Image> &MenuCatalogue::images() const
{
    return (data ? *data : emptyData()).images.items();
}
