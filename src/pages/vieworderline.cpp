/*
 * Turns one order line into the finished texts and flags its tile displays, and looks up lines in
 * an order's first seat. OrderLineView::of fills in defaults for absent fields and formats through
 * the OrderLineText helpers. Its result is a separate value, while the OrderLines lookups point
 * into the order passed in, so they must not outlive it or a change to its lines.
 */
#include "vieworderline.h"

#include "kit/formats.h"
#include "services/store/myorderprovider.h"
#include "services/util/namehelper.h"
#include "ui/translator.h"

using namespace Qt::StringLiterals;

namespace OrderLines {

const std::vector<orderApiV2::OrderDetail> &ofFirstSeat(const orderApiV2::Order &order)
{
    // Static, because the function returns a reference that must stay valid after the call.
    static const std::vector<orderApiV2::OrderDetail> none;
    return order.seatList.empty() ? none : order.seatList.front().detailsList.items();
}

const orderApiV2::OrderDetail *find(const orderApiV2::Order &order, const QString &id)
{
    for (const orderApiV2::OrderDetail &line : ofFirstSeat(order)) {
        // An absent id equals no string, not even an empty one, so a line shown with id "" is not
        // found here.
        if (line.id == id)
            return &line;
    }
    return nullptr;
}

} // namespace OrderLines

namespace OrderLineText {

QString money(std::optional<double> amount)
{
    return Formats::dollars(amount.value_or(0.0));
}

QString withQuantity(const QString &name, std::optional<qint64> quantity)
{
    const qint64 n = quantity.value_or(0);
    // Quantity 3 of "Egg" gives "Egg* 3"; 1, 0 or absent gives "Egg".
    return n >= 2 ? name + u"* "_s + QString::number(n) : name;
}

QString modifierSummary(const QStringList &entries)
{
    QString summary = Formats::shortList(entries);
    summary.remove(u'(');
    summary.remove(u')');
    return summary;
}

} // namespace OrderLineText

OrderLineView OrderLineView::of(const orderApiV2::OrderDetail &line, const QLocale &locale, const QString &logoUrl)
{
    using namespace OrderLineText;
    OrderLineView v;
    v.id = line.id.value_or(QString());
    v.menuItemId = line.menuItemID.value_or(0);
    v.quantity = line.quantity.value_or(0);
    v.canReduce = v.quantity > 1;

    v.name = NameHelper::getItemName(v.menuItemId, locale);
    if (line.variantID)
        v.name += u" ("_s + NameHelper::getVariantName(*line.variantID, locale) + u")"_s;

    for (const orderApiV2::PromotionDetail &p : line.promotionList)
        v.promotions << Translator::instance().text(u"viewOrder.promoPrefix"_s) + p.name.value_or(QString());

    if (!line.modifierList.empty()) {
        QStringList entries;
        for (const orderApiV2::ModifierDetail &m : line.modifierList)
            entries << withQuantity(NameHelper::getModifierName(m.modifierItemID.value_or(0), locale), m.qty);
        // The qualifier is needed: the bare name would find the field of this struct.
        v.modifierSummary = OrderLineText::modifierSummary(entries);
    }

    for (const orderApiV2::ComboOrderDetail &c : line.comboDetailsList)
        v.comboLines << withQuantity(NameHelper::getItemName(c.menuItemID.value_or(0), locale), c.quantity);

    v.note = line.note.value_or(QString());
    v.price = money(line.subtotalAmount);

    // The amounts follow the first promotion: when it takes nothing off, none is shown.
    if (!line.promotionList.empty() && line.promotionList.front().amount.value_or(0.0) > 0) {
        // Zero amounts are skipped, so positions may not match the promotions list: 1.5, 0, 2
        // gives three names but two amounts.
        for (const orderApiV2::PromotionDetail &p : line.promotionList) {
            if (p.amount.value_or(0.0) > 0)
                v.promotionAmounts << u"- "_s + money(p.amount);
        }
    }

    v.imageUrl = MyOrderProvider::instance().getMenuItemImageUrl(v.menuItemId);
    if (v.imageUrl.isEmpty())
        v.imageUrl = logoUrl;
    return v;
}
