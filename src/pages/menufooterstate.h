#pragma once

// The menu's footer (`FooterView`): the order's summary (type, number of items, subtotal), the
// cancel button and the review button. Follows the current order.
//
// Cancel asks first (menu.deleteWholeOrder, keyed by dialogNavigatorKey). "no" or a tap beside the
// dialog leaves everything as it was. "yes" voids the order ("Customer left"), waits for the void's
// reply, unlocks the order without waiting, closes the dialog, switches to English and returns to
// "/"; a failed void still returns. "yes" acts once: taps while the void runs are ignored. A void
// under way for longer than BusySign::kDelay shows the busy ring over the dialog (`waiting`).

#include "kit/busysign.h"
#include "route/screentable.h"

#include <QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <QUrl>

class FooterViewState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString orderType READ orderType NOTIFY orderChanged)
    Q_PROPERTY(bool hasLines READ hasLines NOTIFY orderChanged)
    Q_PROPERTY(int itemCount READ itemCountShown NOTIFY orderChanged)
    Q_PROPERTY(QString subtotal READ subtotal NOTIFY orderChanged)
    Q_PROPERTY(bool voiding READ voiding NOTIFY voidingChanged)
    Q_PROPERTY(bool waiting READ waiting NOTIFY waitingChanged)
public:
    static inline const QUrl kConfirmDialog = Screens::qmlUrl(u"widgets/MenuConfirmDialog.qml");

    explicit FooterViewState(QObject *parent = nullptr);

    // The order type in the screen's language ("to go" shows as "To go" in English, "外带" in
    // Chinese); a type of no order-type tile with its first letter in upper case.
    QString orderType() const;
    // Whether the first seat has a line; the review button is enabled only then.
    bool hasLines() const;
    // The quantities of the first seat's lines.
    qint64 itemCount() const;
    int itemCountShown() const { return int(itemCount()); }
    // "$" and the subtotal with two decimals ("$0.00" without one).
    QString subtotal() const;
    bool voiding() const { return m_voiding; }
    bool waiting() const { return m_waiting.shown(); }

    // `_cancelClick`: opens the dialog.
    Q_INVOKABLE void cancelClick();
    // The dialog's "yes".
    Q_INVOKABLE void confirm();
    QCoro::Task<> cancelOrder();
    // `_viewOrderClick`.
    Q_INVOKABLE void viewOrderClick();

    int dialogRouteId() const { return m_dialogId; }

signals:
    void orderChanged();
    void voidingChanged();
    void waitingChanged();

private:
    int m_dialogId = 0;
    bool m_voiding = false;
    BusySign m_waiting;
};
