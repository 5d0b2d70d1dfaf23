#include "cardrecord.h"

#include "cardholderdata.h"
#include "cardsale.h"
#include "core/clock.h"
#include "orderbalance.h"
#include "orderbyid.h"
#include "records/extensions/creditcardtransaction.h"
#include "services/rest/orderapiv2.h"
#include "services/settings/globalhelper.h"
#include "services/settings/settingskeys.h"
#include "services/settings/sputil.h"
#include "services/store/storedata.h"
#include "services/util/numbertext.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QString text(const std::optional<QString> &value)
{
    return value.value_or(QString());
}

} // namespace

std::optional<qint64> CardRecord::kioskStaffId()
{
    return selfOrderStaff() ? selfOrderStaff()->id : std::nullopt;
}

void CardRecord::logNotRecorded(const QString &orderId, const PaymentResponseData &sale, bool unsure)
{
    const auto amount = [](const std::optional<double> &v) { return v ? NumberText::decimal(*v) : u"null"_s; };
    const QString what = unsure ? u"card sale approved, its record unconfirmed"_s : u"card sale approved but not recorded"_s;
    CardholderData::logError(what + u" -- order %1, ecrRefNum %2, authCode %3, saleAmount %4, tipAmount %5, totalAmount %6"_s
                                        .arg(orderId, CardholderData::shown("ecrRefNum", sale.ecrRefNum),
                                             CardholderData::shown("authCode", sale.authCode), amount(sale.saleAmount),
                                             amount(sale.tipAmount), amount(sale.totalAmount)));
}

bool CardRecord::holdsSale(const orderApiV2::Order &order, const PaymentResponseData &sale)
{
    QStringList references;
    for (const std::optional<QString> &reference : {sale.transactionNum, sale.ecrRefNum}) {
        if (reference && !reference->isEmpty())
            references << *reference;
    }
    return OrderBalance::holdsPayment(order, references, sale.totalAmount, OrderBalance::ReferencedAmount::Same);
}

localApi::CreditCardTransaction CardRecord::transaction(const PaymentResponseData &reply,
                                                        const orderApiV2::Order &order, const QString &signature,
                                                        double surcharge, std::optional<qint64> staffId)
{
    QString branchError;
    const localApi::Branch branch = GlobalHelper::branch(&branchError);
    if (!branchError.isEmpty())
        CardholderData::logError(u"create credit card payment -- the stored branch does not read: "_s + branchError);
    const QString terminalType = SpUtil::getString(SettingsKeys::ccTerminalType).toLower();

    return localApi::copyWith(localApi::CreditCardTransaction{},
                              {
                                  .companyID = branch.companyID,
                                  .branchID = branch.id,
                                  .invoiceId = order.id,
                                  .staffId = staffId,
                                  .tableName = order.tableName,
                                  .serverID = staffId,
                                  .guestNum = order.numOfGuest,
                                  .saleAmount = reply.saleAmount,
                                  .totalAmount = reply.totalAmount,
                                  .creditCardSurchargeCharge = surcharge,
                                  .authCode = reply.authCode,
                                  .cardNum = reply.cardNum,
                                  .cardType = reply.cardType,
                                  .ecrRefNum = reply.ecrRefNum,
                                  .expDate = reply.expDate,
                                  .isBatchClosed = false,
                                  .nameOnCard = reply.nameOnCard,
                                  .refNum = reply.transactionNum,
                                  .status = u"Approved"_s,
                                  .statusID = 5,
                                  .taxAmount = order.totalTaxAmount,
                                  .tipAmount = reply.tipAmount,
                                  .transactionTime = Clock::nowLocal(),
                                  .signature = signature,
                                  .additionalInfo = reply.additionalInfo,
                                  .creditTerminalType = terminalType,
                                  .posName = GlobalHelper::terminalName(),
                                  .terminalIP = reply.terminalIP,
                                  // The record names the brand in lower case, unlike the sale's own
                                  // port rule.
                                  .terminalPort = CardSale::terminalPortFor(terminalType),
                              });
}

QCoro::Task<CardRecord::Attempt> CardRecord::send(localApi::CreditCardTransaction transaction, QString orderId,
                                                  std::optional<orderApiV2::Order> *order)
{
    const ApiResponse r = co_await OrderApiV2::create().v2PaymentCreditCardPost(GlobalHelper::posId(), transaction);
    if (r.failed())
        co_return r.paymentOutcomeUnknown() ? Attempt::Unknown : Attempt::NotSent;
    if (!r.isSuccessful()) {
        // Only a 4xx says nothing was entered: a server error or a redirection may come after it was.
        // The body is not logged: it may echo the record, whose free text is the terminal's.
        const bool unknown = r.paymentOutcomeUnknown();
        CardholderData::logError(unknown ? u"create credit card payment -- answered status %1, which may come after the "
                                           u"record was entered: the order is read back"_s.arg(r.status)
                                         : u"create credit card payment -- refused, status %1"_s.arg(r.status));
        co_return unknown ? Attempt::Unknown : Attempt::Refused;
    }
    // Taken, but answered with something that is no order of this guest: the record may be in.
    const auto *replied = r.record<orderApiV2::Order>();
    if (!replied)
        co_return Attempt::Unknown;
    if (replied->id != orderId) {
        CardholderData::logError(u"create credit card payment -- the reply names order %1, not %2"_s.arg(
            text(replied->id), orderId));
        co_return Attempt::Unknown;
    }
    *order = *replied;
    co_return Attempt::Recorded;
}

QCoro::Task<std::optional<orderApiV2::Order>> CardRecord::readBack(QString orderId)
{
    const OrderById::Read read = co_await OrderById::read(orderId);
    if (read.read())
        co_return read.order;
    CardholderData::logError(u"create credit card payment -- read back: order %1 %2"_s.arg(orderId, read.why()));
    co_return std::nullopt;
}

QCoro::Task<CardRecord::Outcome> CardRecord::record(std::optional<PaymentResponseData> reply,
                                                    orderApiV2::Order order, QString signature, double surcharge,
                                                    std::optional<qint64> staffId)
{
    Outcome outcome;
    const bool sendable = reply && reply->totalAmount;
    const QString orderId = text(order.id);
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (attempt > 0)
            co_await KioskTimer::sleep(kRetryDelay);
        if (!sendable)
            continue;
        const Attempt sent =
            co_await send(transaction(*reply, order, signature, surcharge, staffId), orderId, &outcome.order);
        if (sent == Attempt::Recorded) {
            outcome.recorded = true;
            co_return outcome;
        }
        if (sent == Attempt::NotSent)
            continue;
        // Whatever the POS server answered, only the order it holds now tells whether the record
        // is in: a server error or a lost answer may come after it took it, and a refusal may be
        // its word that the order holds the payment already. Sending again without a look could
        // record the sale twice.
        std::optional<orderApiV2::Order> read = co_await readBack(orderId);
        if (!read) {
            // A plain refusal says this request recorded nothing; anything else may have.
            outcome.unsure = sent != Attempt::Refused;
            co_return outcome;
        }
        outcome.order = std::move(read);
        if (holdsSale(*outcome.order, *reply)) {
            CardholderData::logInfo(u"create credit card payment -- the record was not confirmed, the order holds it"_s);
            outcome.recorded = true;
            co_return outcome;
        }
    }
    co_return outcome;
}
