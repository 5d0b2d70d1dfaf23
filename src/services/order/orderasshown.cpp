#include "orderasshown.h"

#include <QHash>

#include <algorithm>

namespace OrderAsShown {

namespace {

const rec::List<orderApiV2::OrderDetail> *firstSeatLines(const orderApiV2::Order &order)
{
    if (order.seatList.empty())
        return nullptr;
    return &order.seatList.front().detailsList;
}

// A modifier that came without a quantity counts once.
QHash<qint64, qint64> modifierCounts(const rec::List<orderApiV2::ModifierDetail> &modifiers)
{
    QHash<qint64, qint64> counts;
    for (const orderApiV2::ModifierDetail &m : modifiers)
        counts[m.modifierItemID.value_or(0)] += m.qty.value_or(1);
    return counts;
}

bool sameModifiers(const rec::List<orderApiV2::ModifierDetail> &x, const rec::List<orderApiV2::ModifierDetail> &y)
{
    return x.size() == y.size() && modifierCounts(x) == modifierCounts(y);
}

bool sameComboLine(const orderApiV2::ComboOrderDetail &c, const orderApiV2::ComboOrderDetail &d)
{
    return c.menuItemID == d.menuItemID && c.variantID == d.variantID && c.quantity == d.quantity
           && sameModifiers(c.modifierList, d.modifierList);
}

// Each element of `x` paired with the element of `y` of the same id (the one at its own place when
// it has none), and `pair` true for every pair.
template<typename T, typename Same>
bool sameById(const rec::List<T> &x, const rec::List<T> &y, Same pair)
{
    if (x.size() != y.size())
        return false;
    for (std::size_t i = 0; i < x.size(); ++i) {
        const T &a = x[i];
        const T *b = nullptr;
        if (!a.id) {
            b = y[i].id ? nullptr : &y[i];
        } else {
            const auto found = std::find_if(y.begin(), y.end(), [&](const T &other) { return other.id == a.id; });
            b = found == y.end() ? nullptr : &*found;
        }
        if (!b || !pair(a, *b))
            return false;
    }
    return true;
}

bool sameLine(const orderApiV2::OrderDetail &x, const orderApiV2::OrderDetail &y)
{
    return x.menuItemID == y.menuItemID && x.variantID == y.variantID && x.quantity == y.quantity
           && x.price == y.price && x.totalAmount == y.totalAmount && x.note == y.note
           && x.specialRequestList.size() == y.specialRequestList.size()
           && sameModifiers(x.modifierList, y.modifierList)
           && sameById(x.comboDetailsList, y.comboDetailsList, sameComboLine);
}

} // namespace

bool same(const orderApiV2::Order &a, const orderApiV2::Order &b)
{
    if (a.id != b.id || a.orderStatus != b.orderStatus || a.totalAmount != b.totalAmount
        || a.subtotalAmount != b.subtotalAmount || a.totalTaxAmount != b.totalTaxAmount
        || a.balanceAmount != b.balanceAmount || a.paidAmount != b.paidAmount || a.tipsAmount != b.tipsAmount
        || a.totalDiscountAmount != b.totalDiscountAmount || a.promotionCode != b.promotionCode)
        return false;
    static const rec::List<orderApiV2::OrderDetail> kNone;
    const auto *linesA = firstSeatLines(a);
    const auto *linesB = firstSeatLines(b);
    return sameById(linesA ? *linesA : kNone, linesB ? *linesB : kNone, sameLine);
}

} // namespace OrderAsShown
