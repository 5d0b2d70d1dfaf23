#pragma once

// The vendor's services, on one address and port: the account service (staff login and loyalty
// members), the QR-code wallet relay, the message endpoint, the promotion-code availability and a
// picture server for the store data's pictures.
//
// The demo account is user "demo" with passcode "1234"; it offers the store's first two branches.
// The loyalty programme knows one member from the start: Demo Member, phone 4155550100.
//
// Wallet payments go by the scanned code:
//
//   code starts with  pay reply             inquiries
//   "NOW"             "00" success          -
//   "BAD"             "02" fail             -
//   "FAIL"            "09" pending          "09" twice, then "05" fail
//   "SLOW"            "09" pending          "09" until cancelled; cancel answers "01" cancelled
//   anything else     "09" pending          "09" twice, then "00" success
//
// A code that holds "NAMED" anywhere ("FAIL-NAMED-1") goes as its start says, and every reply of
// its payment carries the payer's name, e-mail address and phone number (payerWords) in its error
// message, method, reference and terminal id, as a relay that echoes the wallet's account does.
//
// A payment that succeeds is recorded on the order named in the pay request ("orderId"), as the
// relay's notice to the POS server would. That notice may come late (setNoticeDelay): the relay's
// own replies say "paid" at once, the order shows the payment only once the delay has passed on the
// kiosk's clock, as with a relay whose notice to the POS server is slow.

#include "simhttp.h"

#include "records/convert.h"
#include "records/possim.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <chrono>

namespace possim {

class OrderService;
class StoreCatalogue;

class VendorService
{
public:
    VendorService(const StoreCatalogue &store, OrderService &orders);

    SimReply handle(const SimRequest &request);

    static const QString demoUser;
    static const QString demoPasscode;
    static const QString demoMemberPhone;
    // What the replies of a "NAMED" payment echo of its payer.
    static const QString payerWords;

    const QList<MessageRequest> &messages() const { return m_messages; }

    struct Wallet
    {
        QString transactionId;
        QString barcode;
        QString orderId;
        QString merchant;
        QString localTime;
        double total = 0;
        int inquiries = 0;
        QString state; // "pending", "paid", "failed", "cancelled"
    };
    const QList<Wallet> &wallets() const { return m_wallets; }

    // How long after the relay settles a payment it records the payment on the order; 0: at once.
    // Applies to payments settled from then on.
    void setNoticeDelay(std::chrono::milliseconds delay) { m_noticeDelay = delay; }
    std::chrono::milliseconds noticeDelay() const { return m_noticeDelay; }

private:
    SimReply loginStep1(const SimRequest &r);
    SimReply loginStep2(const SimRequest &r);
    SimReply memberLookUp(const SimRequest &r);
    SimReply signUp(const SimRequest &r);
    SimReply walletPay(const SimRequest &r);
    SimReply walletInquiry(const SimRequest &r, bool cancel);
    SimReply message(const SimRequest &r);
    SimReply promotionCodesOffered(const QString &companyId, const QString &branchId);
    SimReply picture(const SimRequest &r);

    CitconResponse walletReply(const Wallet &wallet, const QString &code, const QString &result,
                            const QString &error) const;
    void settle(Wallet &wallet);

    MemberConfirmModelDataData newCustomer(const QString &first, const QString &last, const QString &email,
                                           const QString &phone, const QString &branchId);

    const StoreCatalogue &m_store;
    OrderService &m_orders;
    QHash<QString, QString> m_tokens; // bearer token → company id
    QList<MemberConfirmModelDataData> m_members;
    QList<MessageRequest> m_messages;
    QList<Wallet> m_wallets;
    QHash<QString, QByteArray> m_pictures; // path → encoded picture
    qint64 m_nextPhoneId = 1;
    std::chrono::milliseconds m_noticeDelay{0};
    QObject m_notices; // the timers of the notices still to come, which go with the service
};

} // namespace possim
