/*
 * Draws two kinds of image with QPainter: a coloured tile with a title, encoded to bytes, and an
 * order's receipt as a QImage. A receipt is made in two stages: receiptRows turns the order and
 * the store's data into a list of Row values, and receiptImage measures and paints that list
 * without looking at the order again. Item and variant names come from the order first and from
 * the catalogue where the order has none. Both passes over the list take heights from rowHeight,
 * so the image is exactly as tall as what is painted.
 */
#include "pictures.h"

#include "storecatalogue.h"

#include <QBuffer>
#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>

namespace possim {

QByteArray pictureTile(const QString &title, int width, int height, const QByteArray &format)
{
    QImage image(width, height, QImage::Format_RGB32);
    // The fixed seed keeps the hash, and so the colour, the same from one run to the next. The
    // remainder stays within 0 to 359, the range of hues fromHsv accepts.
    const int hue = int(qHash(title, 7u) % 360u);
    image.fill(QColor::fromHsv(hue, 110, 205));

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Margin, frame and font scale with the shorter side: a 240 x 180 tile gets a margin of 15, a
    // frame 3 wide and 25 pixel text. Small tiles keep at least a frame of 2 and text of 12
    // pixels.
    const int margin = std::min(width, height) / 12;
    painter.setPen(QPen(QColor::fromHsv(hue, 140, 150), std::max(2, margin / 4)));
    painter.drawRect(QRect(0, 0, width - 1, height - 1));
    QFont font;
    font.setBold(true);
    font.setPixelSize(std::max(12, std::min(width, height) / 7));
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(margin, margin, width - 2 * margin, height - 2 * margin),
                     Qt::AlignCenter | Qt::TextWordWrap, title);
    // Painting has to be finished before the image is read for encoding.
    painter.end();

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format.constData());
    return bytes;
}

namespace {

constexpr int kWidth = 572;
constexpr int kMargin = 16;

// One line of the receipt. The rows are built with positional braces, so the order of the fields
// matters. size is the font's pixel size and also sets the row's height.
struct Row
{
    QString left;
    QString right;
    int size = 22;
    bool bold = false;
    bool centred = false;
    bool rule = false; // a dashed line instead of text
};

QString money(double value)
{
    // The sign goes before the currency sign: -2.5 becomes "-$2.50".
    return (value < 0 ? QStringLiteral("-$") : QStringLiteral("$")) + QString::number(std::abs(value), 'f', 2);
}

QString itemName(const std::optional<QString> &name, std::optional<qint64> itemId, const StoreCatalogue &store)
{
    if (name && !name->isEmpty())
        return *name;
    // An id that is missing or unknown to the catalogue ends in the plain word "Item", so a line
    // is never left without a name.
    const localApi::MenuItem *item = itemId ? store.item(*itemId) : nullptr;
    return item ? StoreCatalogue::nameOf(*item) : QStringLiteral("Item");
}

// Unlike itemName, this gives an empty string when nothing is found; callers then leave out the
// brackets after the item.
QString variantName(const std::optional<QString> &name, std::optional<qint64> variantId, const StoreCatalogue &store)
{
    if (name && !name->isEmpty())
        return *name;
    const localApi::Variant *variant = variantId ? store.variant(*variantId) : nullptr;
    return variant ? StoreCatalogue::nameOf(*variant) : QString();
}

void addModifiers(QList<Row> &rows, const rec::List<orderApiV2::ModifierDetail> &modifiers, const QString &indent)
{
    for (const auto &m : modifiers) {
        QString text = indent + QStringLiteral("+ ") + m.name.value_or(QStringLiteral("Option"));
        // A missing quantity counts as one and is not printed. Passing this test means that qty
        // holds a value, so it can be dereferenced below.
        if (m.qty.value_or(1) > 1)
            text += QStringLiteral(" x%1").arg(*m.qty);
        rows.append({text, QString(), 20});
    }
}

QList<Row> receiptRows(const orderApiV2::Order &order, const StoreCatalogue &store)
{
    QList<Row> rows;
    const localApi::Branch *branch = nullptr;
    for (const localApi::Branch *b : store.branches()) {
        // The first branch is the fallback and the one marked as this branch wins: of A, B
        // (marked) and C, A is taken, then B, and the loop ends. With no branches the address rows
        // are left out.
        if (!branch || b->isThisBranch.value_or(false))
            branch = b;
        if (b->isThisBranch.value_or(false))
            break;
    }
    const QString company = store.companyName();
    if (!company.isEmpty())
        rows.append({company, QString(), 30, true, true});
    if (branch) {
        rows.append({branch->name.value_or(QString()), QString(), 22, false, true});
        rows.append({branch->street.value_or(QString()), QString(), 20, false, true});
        rows.append({branch->phone.value_or(QString()), QString(), 20, false, true});
    }
    // A row without text is a spacer; size 10 gives 15 pixels.
    rows.append({QString(), QString(), 10});
    rows.append({QStringLiteral("Order #") + order.orderNumber.value_or(QString()), QString(), 32, true, true});
    QString kind = order.orderType.value_or(QString());
    if (order.terminal && !order.terminal->isEmpty())
        kind += QStringLiteral("  ·  ") + *order.terminal;
    rows.append({kind, QString(), 22, false, true});
    if (order.created)
        rows.append({order.created->toQDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm")), QString(), 20, false, true});
    rows.append({QString(), QString(), 22, false, false, true});

    if (!order.seatList.empty()) {
        // The lines come from the first seat; an order without seats has no front element, hence
        // the test above.
        for (const auto &line : order.seatList.front().detailsList) {
            QString text = QStringLiteral("%1 x %2").arg(line.quantity.value_or(1)).arg(itemName(line.menuItemName, line.menuItemID, store));
            const QString size = variantName(line.variantName, line.variantID, store);
            if (!size.isEmpty())
                text += QStringLiteral(" (") + size + QLatin1Char(')');
            rows.append({text, money(line.subtotalAmount.value_or(0.0)), 22, true});
            addModifiers(rows, line.modifierList, QStringLiteral("   "));
            for (const auto &combo : line.comboDetailsList) {
                QString pick = QStringLiteral("   - ") + itemName(combo.menuItemName, combo.menuItemID, store);
                const QString comboSize = variantName(combo.variantName, combo.variantID, store);
                if (!comboSize.isEmpty())
                    pick += QStringLiteral(" (") + comboSize + QLatin1Char(')');
                rows.append({pick, QString(), 20});
                addModifiers(rows, combo.modifierList, QStringLiteral("      "));
            }
            if (line.note && !line.note->isEmpty())
                rows.append({QStringLiteral("   Note: ") + *line.note, QString(), 20});
        }
    }
    rows.append({QString(), QString(), 22, false, false, true});

    // Zero or missing amounts get no row unless always is set, which keeps the main totals on the
    // receipt even at $0.00.
    const auto amountRow = [&](const QString &label, std::optional<double> value, bool always = false) {
        if (always || value.value_or(0.0) != 0.0)
            rows.append({label, money(value.value_or(0.0)), 22});
    };
    // The subtotal already has the discount taken off, so it is added back here: a subtotal of
    // 18.00 and a discount of 2.00 print as Items $20.00, then the promotions with their sign
    // turned, then Subtotal $18.00.
    if (!order.promotionList.empty())
        amountRow(QStringLiteral("Items"), order.subtotalAmount.value_or(0.0) + order.totalDiscountAmount.value_or(0.0), true);
    for (const auto &promotion : order.promotionList)
        amountRow(QStringLiteral("Promotion ") + promotion.promotionCode.value_or(QString()), -promotion.amount.value_or(0.0));
    amountRow(QStringLiteral("Subtotal"), order.subtotalAmount, true);
    // Named taxes replace the single total, so the tax is not shown twice.
    if (!order.taxList.empty()) {
        for (const auto &tax : order.taxList)
            amountRow(tax.name.value_or(QStringLiteral("Tax")), tax.amount, true);
    } else {
        amountRow(QStringLiteral("Tax"), order.totalTaxAmount, true);
    }
    amountRow(QStringLiteral("Surcharge"), order.totalSurchargeAmount);
    amountRow(QStringLiteral("Tips"), order.tipsAmount);
    rows.append({QStringLiteral("Total"), money(order.totalAmount.value_or(0.0)), 28, true});
    amountRow(QStringLiteral("Paid"), order.paidAmount);
    if (order.paidAmount.value_or(0.0) > 0)
        amountRow(QStringLiteral("Balance"), order.balanceAmount, true);
    rows.append({QString(), QString(), 22, false, false, true});
    rows.append({QStringLiteral("Thank you!"), QString(), 24, true, true});
    return rows;
}

int rowHeight(const Row &row)
{
    // Text gets half its size again as line spacing: size 22 takes 33 pixels. A rule has a fixed
    // height and ignores size.
    return row.rule ? 18 : row.size + row.size / 2;
}

} // namespace

QImage receiptImage(const orderApiV2::Order &order, const StoreCatalogue &store)
{
    const QList<Row> rows = receiptRows(order, store);
    // The first pass adds up the heights, because the image must have its size before anything can
    // be painted on it.
    int height = 2 * kMargin;
    for (const Row &row : rows)
        height += rowHeight(row);

    QImage image(kWidth, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    int y = kMargin;
    const int width = kWidth - 2 * kMargin;
    for (const Row &row : rows) {
        const int h = rowHeight(row);
        if (row.rule) {
            painter.setPen(QPen(Qt::black, 2, Qt::DashLine));
            painter.drawLine(kMargin, y + h / 2, kWidth - kMargin, y + h / 2);
            // Back to the solid pen, so that the dashes do not carry over to later rows.
            painter.setPen(Qt::black);
            y += h;
            continue;
        }
        QFont font;
        font.setPixelSize(row.size);
        font.setBold(row.bold);
        painter.setFont(font);
        const QFontMetrics metrics(font);
        const QRect box(kMargin, y, width, h);
        if (row.centred) {
            painter.drawText(box, Qt::AlignCenter, metrics.elidedText(row.left, Qt::ElideRight, width));
        } else {
            // The right-hand text is kept whole and the left one is shortened to make room. An
            // amount 70 pixels wide takes 82 with its gap of 12, which leaves 458 of the 540 for
            // the name.
            const int rightWidth = row.right.isEmpty() ? 0 : metrics.horizontalAdvance(row.right) + 12;
            painter.drawText(QRect(kMargin, y, width - rightWidth, h), Qt::AlignLeft | Qt::AlignVCenter,
                             metrics.elidedText(row.left, Qt::ElideRight, width - rightWidth));
            if (!row.right.isEmpty())
                painter.drawText(box, Qt::AlignRight | Qt::AlignVCenter, row.right);
        }
        y += h;
    }
    painter.end();
    return image;
}

} // namespace possim
