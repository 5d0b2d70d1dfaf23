#pragma once

// The QR-code wallet payment in progress, the text or e-mail receipt, and the variant and modifier
// groups of the loaded menu that the option screens read. One instance for the whole run; it never
// notifies: the screens read it when they build.
//
// A wallet payment: pay with the scanned code; while the relay answers "pending" ("09"), inquire
// every 2 seconds; a payment still pending after 60 seconds is cancelled. Once the relay says paid,
// or leaves the outcome unknown (a pay that may have reached it without a readable answer, a server
// error included, or a cancel at the deadline that is not answered), the POS server's order
// decides what became of it (WalletOutcome): paid, the kitchen and the thank-you; a balance left,
// the counter with both amounts; not confirmed, the counter, the guest told not to pay again. The
// wallet is never asked again for a payment that may have gone through.
//
// The amount charged is what the POS server's order has left to pay plus the tip the guest
// confirmed (walletCharge); without a stored tip nothing is charged. The order, the transaction
// and the amount of a payment whose outcome is unknown are logged for the staff.
//
// Every relay call has its own time-out (CitconPaymentProvider), so the deadline holds whatever the
// relay does: an inquiry that never returns fails after 10 seconds and counts as pending, the poll
// under way at the deadline ends within its time-out, and the cancel within its own. A payment is
// answered at the latest 60 + 10 + 20 seconds after the pay reply, and a reply that comes after its
// call gave up is dropped: nothing reaches the kitchen or unlocks the order after the answer.

#include "citconpaymentprovider.h"
#include "records/localApi.h"
#include "records/orderApiV2.h"
#include "services/order/paymentprocessresult.h"

#include <QCoroTask>
#include <QLocale>
#include <QString>

#include <chrono>
#include <optional>
#include <vector>

class CartProvider
{
public:
    static CartProvider &instance();

    static constexpr std::chrono::milliseconds kPollInterval{2'000};
    static constexpr std::chrono::milliseconds kPaymentDeadline{60'000};

    // Set by the menu screen's load: the store data's groups, absent until then.
    std::optional<std::vector<localApi::ModifierGroup>> modificationGroups;
    std::optional<std::vector<localApi::VariantGroup>> variantGroups;

    // The last pay reply; inquiry and cancel replies do not replace it.
    const std::optional<CitconResponse> &lastCitconResponse() const { return m_lastCitconResponse; }
    // The QR-code screen forgets it at each scan, so its cancel can only reach the attempt under way.
    void forgetLastCitconResponse() { m_lastCitconResponse.reset(); }

    // What a wallet payment of the order charges: what it has left to pay plus the stored tip, to
    // the cent; none without either.
    static std::optional<double> walletCharge(const orderApiV2::Order &order);
    // Pays the order with the scanned wallet code, walletCharge() of it. Never fails: every failure
    // is a result with success false and a message, or with the outcome unknown.
    QCoro::Task<PaymentProcessResult> proccessingCitconPayment(QString code, orderApiV2::Order order);
    // The QR-code screen's payment: the current order, once a read of it made now has found it as
    // the guest saw it and with something left to pay (TakingOrderProvider::checkBeforePayment;
    // else nothing is asked of the relay, and the result's halt says why).
    QCoro::Task<PaymentProcessResult> payHeldOrder(QString code);
    // The polling of a pending payment. Called by proccessingCitconPayment.
    QCoro::Task<PaymentProcessResult> citconInquiry(CitconResponse reply);
    // The QR-code screen's cancel: cancels the payment of the last pay reply. Fails without a
    // request when there has been none.
    QCoro::Task<CitconReply> citconCancel();

    // Sends the order's receipt as a text message (type "text") or an e-mail ("email") through the
    // vendor's message endpoint. Item names in the locale's language. Nothing shows on the screens:
    // an order without a seat, an amount or a line's item sends nothing, and that or a refused or
    // failed call is one log line with the kind of receipt and the order number (never the number
    // or address it went to, which a refusal's body may echo), so the staff know a guest who asked
    // for a receipt did not get it.
    QCoro::Task<> sendReceipt(QString to, QString type, QLocale locale, orderApiV2::Order order, QString orderNumber);
    // The receipt's text, or nothing when the order lacks what it needs.
    static std::optional<QString> receiptMessage(const orderApiV2::Order &order, const QString &orderNumber,
                                                 const QLocale &locale);

    // The menu screen hands over the menu's taxes; nothing reads them.
    void setTaxes(const std::vector<localApi::Tax> &) { }

    // Forgets everything (tests).
    void reset();

private:
    CartProvider() = default;
    static void logOutcomeUnknown(const orderApiV2::Order &order, const std::optional<QString> &transactionId,
                                  double charge, const QString &detail);

    std::optional<CitconResponse> m_lastCitconResponse;
};
