#pragma once

// The signature screen ("/ccSignature"), after the terminal approved the sale: the guest signs, and
// the signature (a cropped PNG in Base64) completes the card payment on the POS server.
//
// When the store wants a name on the order and the order has none, the guest is first asked for one
// (the name is not sent anywhere: no call of the POS server takes it). A recorded, paid order goes on
// to the receipt choice. A sale that the terminal approved but the order service did not record was
// charged: the order is printed and the guest is told the card was charged and to show the receipt
// at the counter. An order left unpaid is printed and the guest is sent to the counter. Either way,
// "ok" unlocks the order and returns the kiosk to "/" in English.
//
// While the completion runs, the screen holds the idle timer quiet: the completion may take longer
// than the timer, and its time-out would complete the payment again.

#include "route/screentable.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <QString>
#include <QUrl>

#include <QCoroTask>

class CcSignaturePad;

class CcSignaturePageState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(double bannerTotal READ bannerTotal CONSTANT)
public:
    static inline const QUrl kNameDialog = Screens::qmlUrl(u"dialogs/CustomerNameDialog.qml");

    explicit CcSignaturePageState(QObject *parent = nullptr);
    ~CcSignaturePageState() override;

    bool busy() const { return m_busy; }
    // The plain total of a paid order; otherwise the total, the card surcharge and the stored tip.
    double bannerTotal() const;
    // Whether confirm asks for the guest's name first.
    static bool wantsName();

    Q_INVOKABLE void confirmClick(CcSignaturePad *pad);
    QCoro::Task<> confirm(CcSignaturePad *pad);

signals:
    void busyChanged();

private:
    void setBusy(bool busy);

    bool m_busy = false;
};
