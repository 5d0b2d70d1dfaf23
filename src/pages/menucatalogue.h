#pragma once

// What the menu screen keeps of the store's data: the menus, category links and item links the
// kiosk may sell now, in display order, the groups the option screens read, the name maps by
// language and the company logo. Built from one data record without touching any holder, so the
// whole rule (filters, schedules, sorts, names) is one function a test or a benchmark can call.
//
// Data that lacks a value the rule tests counts as "no": an absent `active`, `isForSelfOrder`,
// `isUsingSchedule`, `useScale` or `isSoldOut` is false, so an entry without `active` is not shown
// and an item without `isSoldOut` is. An absent `orderIndex` sorts after every present one; entries
// with the same index keep the reply's order. A link whose category or item is not in the data's
// lists is skipped. A menu whose schedule cannot be tested is not shown; the other menus are.

#include "records/engine/datetime.h"
#include "records/localApi.h"
#include "services/settings/globalhelper.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <optional>
#include <vector>

struct MenuCatalogue
{
    std::vector<localApi::Menu> menus;
    // The category links in display order; each carries its category record.
    std::vector<localApi::MapperMenuMenuCategory> categories;
    // The item links of all shown categories, sorted across categories; each carries its item.
    std::vector<localApi::MapperMenuMenuItem> items;
    std::vector<localApi::VariantGroup> variantGroups;
    std::vector<localApi::ModifierGroup> modifierGroups;

    // The company logo with forward slashes; absent when the data names none (the stored one
    // stays).
    std::optional<QString> logoUrl;

    GlobalHelper::NameMap modifierItemNames;
    GlobalHelper::NameMap modifierGroupNames;
    GlobalHelper::NameMap variantNames;
    GlobalHelper::NameMap menuItemNames;

    // Handed on to the holders unchanged.
    std::optional<localApi::TipsSetting> tipsSetting;
    std::vector<localApi::Image> images;
    std::vector<localApi::MenuItem> menuItems;

    // What the build skipped and why, for the POS server's log: one line per kind of skipped
    // link (with a count and the first), one per unreadable schedule and per logo problem.
    QStringList problems;

    // Builds the catalogue from the data record, testing schedules at `now` (local time).
    static MenuCatalogue build(localApi::InitData data, const rec::DateTime &now);

    // The item links of the category link at `index` (its menu and category), in their order; none
    // for an index outside the list.
    std::vector<const localApi::MapperMenuMenuItem *> itemsOfCategory(int index) const;
};

// The sorts of the catalogue: ascending `orderIndex`, absent last, ties in their present order.
template<class T>
void sortByOrderIndex(std::vector<T> &list)
{
    std::stable_sort(list.begin(), list.end(), [](const T &a, const T &b) {
        if (!a.orderIndex || !b.orderIndex)
            return a.orderIndex.has_value() && !b.orderIndex.has_value();
        return *a.orderIndex < *b.orderIndex;
    });
}
