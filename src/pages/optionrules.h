#pragma once

// The rules the option screens share, free of drawing and of the network: which groups an item
// has, its default size, the titles and labels of the pages and sections, the minimum checks, and
// the texts of the item panel's choices summary. The option wizard ("/option"), its item panel and
// combo sections page, and the combo choice screen ("/combo-option") decide through these.
//
// A modifier or a combo line that came without a quantity counts once, as the current order's own
// operations count it.

#include "records/localApi.h"
#include "records/orderApiV2.h"

#include <QLocale>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace OptionRules {

// ---- the item's groups ------------------------------------------------------------------------

// The groups of `all` whose id is among the item's links, sorted by the group's orderIndex (a
// stable sort: groups with equal indexes keep the catalogue's order).
std::vector<localApi::ModifierGroup> modifierGroupsOf(const localApi::MenuItem &item,
                                                      const std::vector<localApi::ModifierGroup> &all);
std::vector<localApi::VariantGroup> variantGroupsOf(const localApi::MenuItem &item,
                                                    const std::vector<localApi::VariantGroup> &all);
// The item's combo sections sorted by orderIndex, each section's items sorted by orderIndex too,
// and every combo item's menuItem set to the one entry of `menuItems` with its menuItemId (left
// empty when there is none or more than one). `unmatched` receives the menu item ids not found
// exactly once, each once.
std::vector<localApi::ComboSection> comboSectionsOf(const localApi::MenuItem &item,
                                                    const std::vector<localApi::MenuItem> &menuItems,
                                                    std::vector<qint64> *unmatched = nullptr);

// ---- the default size -------------------------------------------------------------------------

struct DefaultVariant
{
    std::optional<qint64> variantId; // the size to set, or none
    QString problem; // why a default price was not used ("" when nothing is wrong)
};
// The size a line gets when it is opened: none when the item has no size groups, the line already
// has a size, or the menu entry has no prices; otherwise the variant of the first price marked
// default, when that variant is one of the groups' variants.
DefaultVariant defaultVariant(const std::vector<localApi::VariantGroup> &variantGroups,
                              const localApi::MapperMenuMenuItem *mapper,
                              const std::optional<orderApiV2::OrderDetail> &line);

// The active prices of the menu entry for the variants of one group, in the entry's order.
std::vector<localApi::MapperMenuMenuItemPrice> sizePrices(const localApi::VariantGroup &group,
                                                          const localApi::MapperMenuMenuItem &mapper);
const localApi::Variant *findVariant(const localApi::VariantGroup &group, qint64 variantId);

// ---- titles and labels ------------------------------------------------------------------------

// A modifier group's range text between "select" and its name: "" for special requests (type
// "0"); otherwise ("up to" below a minimum of 1, else "min-") followed by ("" below a maximum of 1,
// else "max ").
QString modifierRange(const localApi::ModifierGroup &group, const QString &upTo);
// A combo section's title: "name (select" + range + max + ")".
QString comboSectionTitle(const localApi::ComboSection &section, const QString &select, const QString &upTo);
// Whether the label reads "required" (a minimum of 1 or more) rather than "optional".
bool isRequired(std::optional<qint64> minSelections);

// ---- counts and checks ------------------------------------------------------------------------

qint64 quantityOf(const orderApiV2::ModifierDetail &modifier);
qint64 quantityOf(const orderApiV2::ComboOrderDetail &comboLine);
// The quantity of the first modifier entry with that item id; 0 when there is none.
qint64 modifierQuantity(const rec::List<orderApiV2::ModifierDetail> &modifiers, qint64 modifierItemId);
bool hasModifier(const rec::List<orderApiV2::ModifierDetail> &modifiers, qint64 modifierItemId);
// The sum of the quantities of the entries of the group.
qint64 groupQuantity(const rec::List<orderApiV2::ModifierDetail> &modifiers, qint64 groupId);
// The groups whose chosen quantity is below their minimum, in order.
std::vector<const localApi::ModifierGroup *> unmetGroups(const std::vector<localApi::ModifierGroup> &groups,
                                                         const rec::List<orderApiV2::ModifierDetail> &modifiers);
// The combo sections whose combo lines' quantities add up to less than their minimum, in order.
std::vector<const localApi::ComboSection *> unmetSections(const std::vector<localApi::ComboSection> &sections,
                                                          const std::optional<orderApiV2::OrderDetail> &line);

// A combo line matches a combo item by section and menu item.
bool matches(const orderApiV2::ComboOrderDetail &comboLine, const localApi::ComboItem &item);
// The number of the line's combo lines that match the item (lines, not quantities).
int matchingComboLines(const std::optional<orderApiV2::OrderDetail> &line, const localApi::ComboItem &item);
// The quantity of the first matching combo line; 0 when there is none.
qint64 firstMatchQuantity(const std::optional<orderApiV2::OrderDetail> &line, const localApi::ComboItem &item);

// ---- texts ------------------------------------------------------------------------------------

// A text with its "{name}" placeholders replaced.
QString withArgs(QString text, const QList<std::pair<QString, QString>> &args);

// The item panel's choices summary of a line.
struct ComboSummary
{
    QString id; // the combo line's
    QString name; // the item's name, with " *N" from quantity 2
    QString amount; // "+ $x.xx", or "" when the subtotal is not above 0
    QString variantName; // "" without a size
    QString modifiers; // "(...)", or "" without modifiers
};
struct Summary
{
    QString variant; // "" without a size
    QStringList modifierGroups; // one text per group, "Group: a, b"
    std::vector<ComboSummary> combos; // by orderIndex
};
Summary summaryOf(const orderApiV2::OrderDetail &line, const QLocale &locale);

} // namespace OptionRules
