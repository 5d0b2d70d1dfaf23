#pragma once

// The order review (`ViewOrderPage`, "/viewOrder"): every line of the current order's first seat as
// a tile, the promotion code entry when the store offers codes, the totals, back and check-out.
//
// The screen never changes the order itself: each tile control selects its line and calls one
// operation of TakingOrderProvider, whose reply replaces the order; the screen follows every change
// of the order (the tiles, the count, the totals, the applied promotion code).
//
// Check-out goes where `CheckOutMethods` says: cash and cards to "/paymentMethod", cards alone to
// "/tipInput" for a card payment, and without cards a cash order placed at once
// ("/cashPaymentComplete"), with the idle time-out held off while it is placed. A cash order that
// fails is printed and the guest is sent to the counter, as the payment method screen does. Check-out, the remove
// dialog's "yes" and the promotion button act once while their request is under way; a line whose
// removal is asked or under way takes no second remove. Each of these requests, and a quantity on
// its way, shows the busy ring once it has waited a moment (`waiting`).

#include "promotioncodestate.h"
#include "vieworderline.h"

#include "kit/busysign.h"
#include "kit/quantitystepper.h"
#include "kit/recordlistmodel.h"
#include "records/orderApiV2.h"

#include <QCoroTask>
#include <QHash>
#include <QLocale>
#include <QList>
#include <QSet>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

class Navigator;

class ViewOrderPageState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // One row per line of the first seat (roles: the fields of OrderLineView, the id as "lineId").
    // A new order changes only the rows of the lines that changed. The quantity is the one shown:
    // the latest tap's while the stepper brings the line to it.
    Q_PROPERTY(RecordListModel *lines READ lines CONSTANT)
    // The sum of the lines' quantities.
    Q_PROPERTY(int itemCount READ itemCount NOTIFY orderChanged)
    // The footer's total rows, top to bottom: {"kind", "label", "amount"}; kind is "subtotal",
    // "discount", "promotion", "tax" or "total"; label is the promotion's name (the others are
    // translated by kind).
    Q_PROPERTY(QVariantList totals READ totals NOTIFY orderChanged)
    // Check-out is enabled only while the first seat holds a line and no cash order is under way.
    Q_PROPERTY(bool canCheckOut READ canCheckOut NOTIFY canCheckOutChanged)
    Q_PROPERTY(bool checkingOut READ checkingOut NOTIFY canCheckOutChanged)
    // A remove, a quantity, the promotion code's action or the cash order under way for longer than
    // BusySign::kDelay: the busy ring shows.
    Q_PROPERTY(bool waiting READ waiting NOTIFY waitingChanged)
    Q_PROPERTY(PromotionCodeState *promotion READ promotion CONSTANT)
    Q_PROPERTY(int footerHeight READ footerHeight NOTIFY footerHeightChanged)
public:
    static constexpr int kFooterHeight = 400;
    static constexpr int kFooterHeightWithPromotion = 550;

    struct TotalRow
    {
        enum Kind { Subtotal, Discount, Promotion, Tax, Total };
        Kind kind;
        QString label; // the promotion's name; empty for the other rows
        double amount = 0;
        bool operator==(const TotalRow &) const = default;
    };
    // Subtotal; the discount less the first promotion, when above 0; the first promotion on its own
    // row; tax while the order has a tax list; total. Absent amounts count as 0.
    static QList<TotalRow> totalRows(const orderApiV2::Order &order);
    static qint64 itemCount(const orderApiV2::Order &order);

    // The route arguments of the screens the review opens with an argument.

    explicit ViewOrderPageState(QObject *parent = nullptr);

    // The screen is shown: the promotion code availability check starts (not awaited).
    Q_INVOKABLE void start();
    // The screen follows this order (every change of the current order comes here).
    void show(const orderApiV2::Order &order);

    RecordListModel *lines() const { return m_model; }
    int itemCount() const;
    QVariantList totals() const;
    bool canCheckOut() const { return m_hasLines && !m_checkingOut; }
    bool checkingOut() const { return m_checkingOut; }
    bool waiting() const { return m_waiting.shown(); }
    PromotionCodeState *promotion() { return &m_promotion; }
    int footerHeight() const { return m_promotion.available() ? kFooterHeightWithPromotion : kFooterHeight; }

    // The tiles as the order gives them, in the first seat's order (the rows show the stepper's
    // quantities).
    const QList<OrderLineView> &lineViews() const { return m_lines; }
    QuantityStepper &stepper() { return m_stepper; }

    // The back button: the screen below (normally the menu); the order is not touched.
    Q_INVOKABLE void backClick();
    // Check-out (not awaited from QML).
    Q_INVOKABLE void checkOutClick();
    QCoro::Task<> checkOut();

    // The tile controls, by the line's id.
    Q_INVOKABLE void reduceQty(const QString &lineId);
    Q_INVOKABLE void addQty(const QString &lineId);
    Q_INVOKABLE void editClick(const QString &lineId);
    Q_INVOKABLE void commentClick(const QString &lineId);
    Q_INVOKABLE void deleteClick(const QString &lineId);
    QCoro::Task<> removeLine(QString lineId);

signals:
    void orderChanged();
    void canCheckOutChanged();
    void footerHeightChanged();
    void waitingChanged();
    // The lines were replaced by a new order: rows that changed, were added or went away.
    void linesChanged();
    // A line went away: the lines below it moved up under the guest's finger.
    void lineRemoved();

private:
    void takeOrder();
    // The rows: the lines with the quantities the stepper shows.
    void publish();
    QCoro::Task<> placeCashOrder(Navigator &navigator);
    void setCheckingOut(bool on);

    // The tiles worked out so far, by line id, with the line they were worked out from.
    struct Tile
    {
        orderApiV2::OrderDetail line;
        OrderLineView view;
    };
    QHash<QString, Tile> m_tiles;
    QLocale m_tileLocale;
    QString m_tileLogo;

    BusySign m_waiting;
    bool m_promotionWaiting = false;
    PromotionCodeState m_promotion;
    QuantityStepper m_stepper;
    RecordListModel *m_model;
    QList<OrderLineView> m_lines;
    // Lines whose remove question is open or whose removal is under way.
    QSet<QString> m_removing;
    bool m_hasLines = false;
    bool m_checkingOut = false;
};
