/*
 * Works out what the option screens show and check, from a menu item, the loaded catalogue and the
 * order line passed in; nothing is kept between calls. Group lookups share one path that picks
 * catalogue entries by linked id and sorts them stably. Counts, minimum checks and summary texts
 * all read quantities through quantityOf, so an entry without one weighs the same everywhere. The
 * checks and findVariant return pointers into the caller's data, which must therefore outlive the
 * result.
 */
#include "optionrules.h"

#include "kit/formats.h"
#include "services/util/namehelper.h"

#include <algorithm>
#include <map>

using namespace Qt::Literals::StringLiterals;

namespace OptionRules {

namespace {

// Shared by modifier and variant groups, which differ only in the link field that idOf reads.
// Links without an id are dropped, and a link to an id that the catalogue lacks yields nothing.
template<class Group, class Link, class IdOf>
std::vector<Group> linkedGroups(const rec::List<Link> &links, const std::vector<Group> &all, IdOf idOf)
{
    std::vector<qint64> ids;
    for (const Link &link : links) {
        if (const std::optional<qint64> id = idOf(link))
            ids.push_back(*id);
    }
    std::vector<Group> out;
    // Walking the catalogue rather than the links returns a group once even when the item links to
    // it twice, and gives the stable sort below the catalogue's order to preserve. A group without
    // an id can't be matched.
    for (const Group &group : all) {
        if (group.id && std::find(ids.begin(), ids.end(), *group.id) != ids.end())
            out.push_back(group);
    }
    // A missing orderIndex sorts as 0: indexes 2, none, 1 come out as none, 1, 2.
    std::stable_sort(out.begin(), out.end(), [](const Group &a, const Group &b) {
        return a.orderIndex.value_or(0) < b.orderIndex.value_or(0);
    });
    return out;
}

template<class T>
void sortByOrderIndex(std::vector<T> &items)
{
    std::stable_sort(items.begin(), items.end(), [](const T &a, const T &b) {
        return a.orderIndex.value_or(0) < b.orderIndex.value_or(0);
    });
}

} // namespace

std::vector<localApi::ModifierGroup> modifierGroupsOf(const localApi::MenuItem &item,
                                                      const std::vector<localApi::ModifierGroup> &all)
{
    return linkedGroups(item.modifierGroups, all,
                        [](const localApi::MapperMenuItemModifierGroup &l) { return l.modifierGroupID; });
}

std::vector<localApi::VariantGroup> variantGroupsOf(const localApi::MenuItem &item,
                                                    const std::vector<localApi::VariantGroup> &all)
{
    return linkedGroups(item.variantGroups, all,
                        [](const localApi::MapperMenuItemVariantGroup &l) { return l.variantGroupID; });
}

std::vector<localApi::ComboSection> comboSectionsOf(const localApi::MenuItem &item,
                                                    const std::vector<localApi::MenuItem> &menuItems,
                                                    std::vector<qint64> *unmatched)
{
    // Works on copied sections, since the item is const while both the order and each menuItem
    // change below.
    std::vector<localApi::ComboSection> sections(item.comboSections.begin(), item.comboSections.end());
    sortByOrderIndex(sections);
    for (localApi::ComboSection &section : sections) {
        sortByOrderIndex(section.items.items());
        for (localApi::ComboItem &comboItem : section.items) {
            const localApi::MenuItem *found = nullptr;
            int count = 0;
            // The search doesn't stop at the first hit, because a second entry with the same id
            // makes the match ambiguous. With menu items 5, 7, 7, a combo item for 5 is filled and
            // one for 7 is left empty.
            for (const localApi::MenuItem &menuItem : menuItems) {
                // The first test matters: two empty optionals compare equal, so without it a combo
                // item lacking an id would match a menu item lacking one.
                if (comboItem.menuItemId && menuItem.id == comboItem.menuItemId) {
                    found = &menuItem;
                    ++count;
                }
            }
            if (count == 1) {
                comboItem.menuItem = *found;
            } else {
                // Clears any menuItem the combo item already carried, so a filled one means
                // exactly one match was found here.
                comboItem.menuItem.reset();
                // A combo item without a menu item id is reported as 0. The search before the push
                // keeps an id used in several sections from being listed twice.
                const qint64 id = comboItem.menuItemId.value_or(0);
                if (unmatched && std::find(unmatched->begin(), unmatched->end(), id) == unmatched->end())
                    unmatched->push_back(id);
            }
        }
    }
    return sections;
}

// An empty result with no problem text means there is nothing to set; a problem text means a
// default price exists but can't be used. With sizes 11 and 12, a default price for 12 gives 12,
// while one for 99 gives no size and a text naming 99.
DefaultVariant defaultVariant(const std::vector<localApi::VariantGroup> &variantGroups,
                              const localApi::MapperMenuMenuItem *mapper,
                              const std::optional<orderApiV2::OrderDetail> &line)
{
    if (variantGroups.empty() || !mapper || mapper->prices.empty())
        return {};
    // A size already on the line wins, so reopening it doesn't put the default back.
    if (line && line->variantID)
        return {};
    // Only the first price marked default is tried; a later one isn't a fallback when the first
    // names an unknown size.
    const auto price = std::find_if(mapper->prices.begin(), mapper->prices.end(),
                                    [](const localApi::MapperMenuMenuItemPrice &p) { return p.isDefault.value_or(false); });
    if (price == mapper->prices.end())
        return {};
    for (const localApi::VariantGroup &group : variantGroups) {
        for (const localApi::Variant &variant : group.variantList) {
            if (variant.id && variant.id == price->variantId)
                return {variant.id, QString()};
        }
    }
    return {std::nullopt, u"the default price's size %1 is none of the item's sizes"_s
                              .arg(price->variantId ? QString::number(*price->variantId) : u"(none)"_s)};
}

std::vector<localApi::MapperMenuMenuItemPrice> sizePrices(const localApi::VariantGroup &group,
                                                          const localApi::MapperMenuMenuItem &mapper)
{
    std::vector<localApi::MapperMenuMenuItemPrice> out;
    for (const localApi::MapperMenuMenuItemPrice &price : mapper.prices) {
        // A price whose active flag is missing counts as inactive.
        if (price.isActived.value_or(false) && price.variantId && findVariant(group, *price.variantId))
            out.push_back(price);
    }
    return out;
}

// The result points into the group's own list, so it is usable only while that group stays alive
// and unchanged.
const localApi::Variant *findVariant(const localApi::VariantGroup &group, qint64 variantId)
{
    for (const localApi::Variant &variant : group.variantList) {
        if (variant.id == variantId)
            return &variant;
    }
    return nullptr;
}

QString modifierRange(const localApi::ModifierGroup &group, const QString &upTo)
{
    if (group.type == u"0"_s)
        return QString();
    const qint64 min = group.minSelections.value_or(0);
    const qint64 max = group.maxSelections.value_or(0);
    // Minimum 1 and maximum 3 give "1-3 "; minimum 0 and maximum 2 give upTo followed by "2 ".
    // Equal bounds are still written out, as in "2-2 ". The trailing space separates the range
    // from the group name that follows.
    QString out = min < 1 ? upTo : QString::number(min) + u"-"_s;
    if (max >= 1)
        out += QString::number(max) + u" "_s;
    return out;
}

QString comboSectionTitle(const localApi::ComboSection &section, const QString &select, const QString &upTo)
{
    const qint64 min = section.minSelections.value_or(0);
    const qint64 max = section.maxSelections.value_or(0);
    QString range;
    // Equal bounds leave the range empty so that the number appears once: 2 and 2 give "2", 1 and
    // 3 give "1 - 3", and 0 and 3 give upTo followed by "3". No space is added around select or
    // upTo, so the passed texts must bring their own.
    if (min <= 0)
        range = upTo;
    else if (min != max)
        range = QString::number(min) + u" - "_s;
    const QString maximum = max < 1 ? QString() : QString::number(max);
    return section.sectionName.value_or(QString()) + u" ("_s + select + range + maximum + u")"_s;
}

bool isRequired(std::optional<qint64> minSelections)
{
    return minSelections.value_or(0) >= 1;
}

qint64 quantityOf(const orderApiV2::ModifierDetail &modifier)
{
    // Only a missing quantity becomes 1; a stored 0 stays 0.
    return modifier.qty.value_or(1);
}

qint64 quantityOf(const orderApiV2::ComboOrderDetail &comboLine)
{
    return comboLine.quantity.value_or(1);
}

qint64 modifierQuantity(const rec::List<orderApiV2::ModifierDetail> &modifiers, qint64 modifierItemId)
{
    for (const orderApiV2::ModifierDetail &m : modifiers) {
        if (m.modifierItemID == modifierItemId)
            return quantityOf(m);
    }
    return 0;
}

bool hasModifier(const rec::List<orderApiV2::ModifierDetail> &modifiers, qint64 modifierItemId)
{
    // Tests presence, not amount: an entry with quantity 0 counts here although modifierQuantity
    // returns 0 for it.
    return std::any_of(modifiers.begin(), modifiers.end(),
                       [&](const orderApiV2::ModifierDetail &m) { return m.modifierItemID == modifierItemId; });
}

qint64 groupQuantity(const rec::List<orderApiV2::ModifierDetail> &modifiers, qint64 groupId)
{
    // Entries of 2 and of no quantity add up to 3. An entry without a group id belongs to no
    // group's sum.
    qint64 sum = 0;
    for (const orderApiV2::ModifierDetail &m : modifiers) {
        if (m.modifierGroupID == groupId)
            sum += quantityOf(m);
    }
    return sum;
}

std::vector<const localApi::ModifierGroup *> unmetGroups(const std::vector<localApi::ModifierGroup> &groups,
                                                         const rec::List<orderApiV2::ModifierDetail> &modifiers)
{
    std::vector<const localApi::ModifierGroup *> out;
    for (const localApi::ModifierGroup &group : groups) {
        // A missing minimum is 0, so such a group passes even with nothing chosen. The pointers
        // stored here lead into the groups argument and dangle once that vector is changed or
        // destroyed.
        if (groupQuantity(modifiers, group.id.value_or(0)) < group.minSelections.value_or(0))
            out.push_back(&group);
    }
    return out;
}

std::vector<const localApi::ComboSection *> unmetSections(const std::vector<localApi::ComboSection> &sections,
                                                          const std::optional<orderApiV2::OrderDetail> &line)
{
    std::vector<const localApi::ComboSection *> out;
    for (const localApi::ComboSection &section : sections) {
        qint64 sum = 0;
        // Without a line every sum stays 0, so each section with a minimum of 1 or more is
        // reported.
        if (line) {
            for (const orderApiV2::ComboOrderDetail &c : line->comboDetailsList) {
                if (c.comboSectionID == section.id)
                    sum += quantityOf(c);
            }
        }
        if (sum < section.minSelections.value_or(0))
            out.push_back(&section);
    }
    return out;
}

bool matches(const orderApiV2::ComboOrderDetail &comboLine, const localApi::ComboItem &item)
{
    return comboLine.menuItemID == item.menuItemId && comboLine.comboSectionID == item.sectionId;
}

int matchingComboLines(const std::optional<orderApiV2::OrderDetail> &line, const localApi::ComboItem &item)
{
    if (!line)
        return 0;
    // The same choice can stand on several combo lines. Two lines with quantities 3 and 1 count as
    // 2 here, while firstMatchQuantity gives 3 for them.
    return int(std::count_if(line->comboDetailsList.begin(), line->comboDetailsList.end(),
                             [&](const orderApiV2::ComboOrderDetail &c) { return matches(c, item); }));
}

qint64 firstMatchQuantity(const std::optional<orderApiV2::OrderDetail> &line, const localApi::ComboItem &item)
{
    if (!line)
        return 0;
    for (const orderApiV2::ComboOrderDetail &c : line->comboDetailsList) {
        if (matches(c, item))
            return quantityOf(c);
    }
    return 0;
}

QString withArgs(QString text, const QList<std::pair<QString, QString>> &args)
{
    // The pairs are applied in turn to the same text, so a placeholder brought in by an earlier
    // value is replaced by a later pair.
    for (const auto &[name, value] : args)
        text.replace(u"{"_s + name + u"}"_s, value);
    return text;
}

Summary summaryOf(const orderApiV2::OrderDetail &line, const QLocale &locale)
{
    Summary summary;
    if (line.variantID)
        summary.variant = NameHelper::getVariantName(*line.variantID, locale);

    // Groups in the order of their first modifier, modifiers in list order.
    std::vector<std::pair<qint64, QStringList>> groups;
    for (const orderApiV2::ModifierDetail &m : line.modifierList) {
        const qint64 groupId = m.modifierGroupID.value_or(0);
        auto it = std::find_if(groups.begin(), groups.end(), [&](const auto &g) { return g.first == groupId; });
        // A vector with a linear search keeps the groups in first-seen order, which a map keyed by
        // id would lose. The iterator is taken again after the push because growing the vector can
        // invalidate it.
        if (it == groups.end()) {
            groups.push_back({groupId, {}});
            it = groups.end() - 1;
        }
        QString entry = NameHelper::getModifierName(m.modifierItemID.value_or(0), locale);
        // The quantity is shown from 2 on, so a name with quantity 3 becomes "name* 3" and a
        // single one stays bare.
        if (quantityOf(m) >= 2)
            entry += u"* "_s + QString::number(quantityOf(m));
        it->second << entry;
    }
    for (const auto &[groupId, entries] : groups) {
        QString list = Formats::shortList(entries);
        // Removes every round bracket in the joined text, including those belonging to a
        // modifier's name.
        list.remove(u'(').remove(u')');
        summary.modifierGroups << NameHelper::getModifierGroupName(groupId, locale) + u": "_s + list;
    }

    // Sorted as a copy, since the line is const and keeps its own order.
    std::vector<orderApiV2::ComboOrderDetail> combos(line.comboDetailsList.begin(), line.comboDetailsList.end());
    sortByOrderIndex(combos);
    for (const orderApiV2::ComboOrderDetail &c : combos) {
        ComboSummary row;
        row.id = c.id.value_or(QString());
        row.name = NameHelper::getItemName(c.menuItemID.value_or(0), locale);
        if (quantityOf(c) >= 2)
            row.name += u" *"_s + QString::number(quantityOf(c));
        if (c.subtotalAmt.value_or(0) > 0)
            row.amount = u"+ "_s + Formats::dollars(*c.subtotalAmt);
        // The name is read only when a size id is set, so a leftover name without an id isn't
        // shown.
        if (c.variantID)
            row.variantName = c.variantName.value_or(QString());
        if (!c.modifierList.empty()) {
            QStringList entries;
            for (const orderApiV2::ModifierDetail &m : c.modifierList) {
                QString entry = NameHelper::getModifierName(m.modifierItemID.value_or(0), locale);
                if (quantityOf(m) >= 2)
                    entry += u"* "_s + QString::number(quantityOf(m));
                // A modifier's amount is appended only above 0, so free ones show just name and
                // quantity.
                if (m.totalAmount.value_or(0) > 0)
                    entry += u" "_s + Formats::dollars(*m.totalAmount);
                entries << entry;
            }
            row.modifiers = u"("_s + Formats::shortList(entries) + u")"_s;
        }
        summary.combos.push_back(row);
    }
    return summary;
}

} // namespace OptionRules
