#pragma once

// What one tile of the order review shows for a line of the current order: every text and flag is
// worked out here, so the tile only lays them out.
//
// Names come from the loaded menu in the current language ("Not found Item" for an id the menu
// does not know); amounts are "$" with two decimals. A line that lacks a value the POS server
// normally sends shows it as absent: no quantity reads as 0, no price as $0.00.

#include "records/orderApiV2.h"

#include <QLocale>
#include <QString>
#include <QStringList>

struct OrderLineView
{
    QString id;
    qint64 menuItemId = 0;
    qint64 quantity = 0;
    // The item name, and " (" variant name ")" when the line has a variant.
    QString name;
    // "Promo: " (in the guest's language) and the name, one per promotion of the line.
    QStringList promotions;
    // The modifiers as one short list, brackets removed; "" without modifiers.
    QString modifierSummary;
    // One text per combo line: the item name, and "* " quantity from 2 on.
    QStringList comboLines;
    QString note;
    QString price;
    // "- $" and the amount, one per promotion, only when the first promotion's amount is above 0.
    QStringList promotionAmounts;
    // The item's picture, or the company logo when the item has none.
    QString imageUrl;
    // The minus button: only above quantity 1 (a line leaves the order through the remove dialog).
    bool canReduce = false;

    bool operator==(const OrderLineView &) const = default;

    // `logoUrl`: the picture of a line whose item has none.
    static OrderLineView of(const orderApiV2::OrderDetail &line, const QLocale &locale, const QString &logoUrl);
};

namespace OrderLines {

// The lines of the order's first seat (the only lines the kiosk shows or counts); empty without a
// seat.
const std::vector<orderApiV2::OrderDetail> &ofFirstSeat(const orderApiV2::Order &order);
// The line of the first seat with that id, or nullptr.
const orderApiV2::OrderDetail *find(const orderApiV2::Order &order, const QString &id);

} // namespace OrderLines

namespace OrderLineText {

// "$" and the amount with two decimals; an absent amount is $0.00.
QString money(std::optional<double> amount);

// A modifier or combo pick as its tile shows it: the name, followed by "* " and the quantity when
// that is 2 or more.
QString withQuantity(const QString &name, std::optional<qint64> quantity);

// The modifier summary: the short list text of the entries, then every "(" and ")" removed.
QString modifierSummary(const QStringList &entries);

} // namespace OrderLineText
