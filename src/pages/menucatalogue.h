#pragma once

// What the menu screen keeps of the store's data: the menus, category links and item links the
// kiosk may sell now, in display order, the groups the option screens read, the name maps by
// language and the company logo. Built from one data record without touching any holder, so the
// whole rule (filters, schedules, sorts, names) is one function a test or a benchmark can call, and
// the menu runs it on a worker thread.
//
// The catalogue refers to the store record it was built from and keeps it alive: its menus are
// that record's, and its links hold that record's categories and items (shared boxes), not copies
// of them. The record is never changed. What it takes from the record alone (the name maps, the
// images' addresses, the logo) is built once per record and shared by every catalogue built from
// that record (implicitly shared maps): the data load answers with the same record while the
// store's data does not change.
//
// Data that lacks a value the rule tests counts as "no": an absent `active`, `isForSelfOrder`,
// `isUsingSchedule`, `useScale` or `isSoldOut` is false, so an entry without `active` is not shown
// and an item without `isSoldOut` is. An absent `orderIndex` sorts after every present one; entries
// with the same index keep the reply's order. A link whose category or item is not in the data's
// lists is skipped. A menu whose schedule cannot be tested is not shown; the other menus are.

#include "records/engine/datetime.h"
#include "records/localApi.h"
#include "services/settings/globalhelper.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

struct MenuCatalogue
{
    // The store record the catalogue was built from.
    std::shared_ptr<const localApi::InitData> data;

    // The kept menus, sorted (the record's own).
    std::vector<const localApi::Menu *> menus;
    // The category links in display order; each holds its category record (shared) and no items.
    std::vector<localApi::MapperMenuMenuCategory> categories;
    // The item links of all shown categories, sorted across categories; each holds its item (shared).
    std::vector<localApi::MapperMenuMenuItem> items;

    // The company logo with forward slashes; absent when the data names none (the stored one
    // stays).
    std::optional<QString> logoUrl;
    // The addresses of the record's images by id (the first image of an id).
    QHash<qint64, QString> imageUrls;

    GlobalHelper::NameMap modifierItemNames;
    GlobalHelper::NameMap modifierGroupNames;
    GlobalHelper::NameMap variantNames;
    GlobalHelper::NameMap menuItemNames;

    // What the build skipped and why, for the POS server's log: one line per kind of skipped
    // link (with a count and the first), one for the menus whose schedule cannot be read (with a
    // count, the first few ids and the first's reason) and one per logo problem.
    QStringList problems;

    // Builds the catalogue from the data record, testing schedules at `now` (local time).
    static MenuCatalogue build(std::shared_ptr<const localApi::InitData> data, const rec::DateTime &now);
    static MenuCatalogue build(localApi::InitData data, const rec::DateTime &now);

    // The item links of the category link at `index` (its menu and category), in their order; none
    // for an index outside the list.
    std::vector<const localApi::MapperMenuMenuItem *> itemsOfCategory(int index) const;

    // The record's lists the holders take (empty without a record).
    const std::vector<localApi::MenuItem> &menuItems() const;
    const std::vector<localApi::VariantGroup> &variantGroups() const;
    const std::vector<localApi::ModifierGroup> &modifierGroups() const;
    const std::vector<localApi::Image> &images() const;
};

// The sorts of the catalogue: ascending `orderIndex`, absent last, ties in their present order.
template<class T>
void sortByOrderIndex(std::vector<const T *> &list)
{
    std::stable_sort(list.begin(), list.end(), [](const T *a, const T *b) {
        if (!a->orderIndex || !b->orderIndex)
            return a->orderIndex.has_value() && !b->orderIndex.has_value();
        return *a->orderIndex < *b->orderIndex;
    });
}
