#pragma once

// The receipt choice ("/receipt"): thanks the guest and offers the receipt kinds the store's
// self-order setting names in "receiptOptions" (1 a text message, 2 an e-mail, 0 printed), at fixed
// places: text, e-mail, print from left to right, a place left empty when its kind is not offered.
// "print" starts the printing and goes on to the completion screen at once; "text" and "email"
// open the text or e-mail entry. The first choice counts: a second tap sends nothing more, until the
// guest comes back from the entry to choose again.

#include "leaveguard.h"
#include "records/orderApiV2.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <QVariantMap>

#include <functional>

class ReceiptState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool showText READ showText CONSTANT)
    Q_PROPERTY(bool showEmail READ showEmail CONSTANT)
    Q_PROPERTY(bool showPrint READ showPrint CONSTANT)
    Q_PROPERTY(bool showPointsMessage READ showPointsMessage CONSTANT)
    Q_PROPERTY(int routeId READ routeId WRITE setRouteId)
public:
    // The places of the row, each with the "receiptOption" number that shows it.
    enum Option { TextOption = 1, EmailOption = 2, PrintOption = 0 };

    // Replaces the printing of the order (tests); an empty one restores PrintService.
    static void setPrinter(std::function<void(orderApiV2::Order)> printer);

    explicit ReceiptState(QObject *parent = nullptr);

    bool showText() const { return m_text; }
    bool showEmail() const { return m_email; }
    bool showPrint() const { return m_print; }
    bool showPointsMessage() const { return m_points; }
    // The page's route: the choice is open again when the guest comes back to it.
    int routeId() const { return m_leave.routeId(); }
    void setRouteId(int id) { m_leave.setRouteId(id); }

    // The route argument of the text or e-mail entry for a receipt type.
    static QVariantMap textOrEmailPage(const QString &receiptType);

    // A place's button: "text", "email" or "print".
    Q_INVOKABLE void receiptSelectClick(const QString &type);

private:
    bool m_text = false;
    bool m_email = false;
    bool m_print = false;
    bool m_points = false;
    LeaveGuard m_leave;
};
