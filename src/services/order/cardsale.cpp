#include "cardsale.h"

#include "cardholderdata.h"
#include "orderbalance.h"
#include "pendingcardsale.h"
#include "services/messages/messagesink.h"
#include "services/rest/cardterminalapi.h"
#include "services/rest/jsonconvert.h"
#include "services/settings/globalhelper.h"
#include "services/settings/settingskeys.h"
#include "services/settings/sputil.h"
#include "services/util/amounts.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The terminal brand whose terminals listen on port 10009; every other brand on 8443.
const QString kPax = u"pax"_s;

QString text(const std::optional<QString> &value)
{
    return value.value_or(QString());
}

QString sequenceText(const orderApiV2::Order &order)
{
    return order.sequenceNumber ? QString::number(*order.sequenceNumber) : QString();
}

// The payment service's refusals in fixed words of its own, each with what the guest is told. Of a
// refusal's text only these reach the log: the service passes the terminal's own free text on in
// the same field.
struct KnownRefusal
{
    const char *message;
    const char *guestText;
};
constexpr KnownRefusal kKnownRefusals[] = {
    {"ABORTED", "ccProcessing.ccCancelled"},
    {"Canceled", "ccProcessing.ccCancelled"},
    {"POSLINK COMMUNICATION ERROR: CONNECT ERROR", "ccProcessing.cantReach"},
};

const KnownRefusal *knownRefusal(const HttpResult &result)
{
    if (!result.data.is_object() || !result.data.contains("message") || !result.data["message"].is_string())
        return nullptr;
    const std::string message = result.data["message"].get<std::string>();
    for (const KnownRefusal &known : kKnownRefusals) {
        if (message == known.message)
            return &known;
    }
    return nullptr;
}

// The sale's failure message for the guest, from the payment service's refusal.
QString cardFailureMessage(const HttpResult &result)
{
    const KnownRefusal *known = knownRefusal(result);
    return Messages::text(result.status == 400 && known ? known->guestText : "ccProcessing.somthingWrong");
}

// A refusal as the log shows it: its status and, of its body, the reconcilable fields and the
// service's own fixed text; a body that is no JSON object is left out.
QString refusalText(const HttpResult &result)
{
    rec::Json shown = CardholderData::reconcilable(result.data);
    if (const KnownRefusal *known = knownRefusal(result))
        shown["message"] = known->message;
    QString text = u"status %1"_s.arg(result.status);
    if (!shown.empty())
        text += u" "_s + QString::fromStdString(rec::dump(shown));
    return text;
}

CardSale::Outcome failed(const char *key)
{
    return {PaymentProcessResult::failed(Messages::text(key)), std::nullopt};
}

// The sale may have reached the terminal and its outcome is unknown. Sent again it could charge
// the card twice, so it is reported with what the staff need to find it.
CardSale::Outcome outcomeUnknown(const QString &ref, const rec::Json &body, const QString &detail)
{
    const auto field = [&](const char *key) {
        return body.contains(key) ? QString::fromStdString(rec::dump(body[key])) : u"null"_s;
    };
    CardholderData::logError(
        u"card outcome unknown -- ecrRefNum %1, amount %2, tip %3: %4"_s.arg(ref, field("amount"), field("tip"), detail));
    return {PaymentProcessResult::unknown(Messages::text("ccProcessing.somthingWrong")), std::nullopt};
}

// The approved sale the testing mode makes up instead of asking the terminal.
PaymentResponseData testingSale(const orderApiV2::Order &order, double surcharge, const QString &terminalType)
{
    const double sale = MathHelper::roundDouble(*order.subtotalAmount + *order.totalTaxAmount + surcharge);
    return PaymentResponseData{
        .authCode = u"000000"_s,
        .ecrRefNum = CardSale::reference(order),
        .transactionNum = sequenceText(order),
        .statusID = 5,
        .totalAmount = MathHelper::roundDouble(*order.subtotalAmount + *order.totalTaxAmount + surcharge
                                               + *order.tipsAmount),
        .tipAmount = *order.tipsAmount,
        .saleAmount = sale,
        .additionalInfo = QString(""),
        .cardNum = u"1234"_s,
        .cardType = u"VISA"_s,
        .nameOnCard = u"Zovtra"_s,
        .expDate = u"12/25"_s,
        .terminalIP = u"0.0.0.0"_s,
        .terminalPort = rec::Json(CardSale::terminalPortFor(terminalType).toStdString()),
    };
}

} // namespace

QString CardSale::terminalPortFor(const QString &terminalType)
{
    return terminalType == kPax ? u"10009"_s : u"8443"_s;
}

QString CardSale::reference(const orderApiV2::Order &order)
{
    return order.id.value_or(QString()).left(16);
}

QString CardSale::loggable(const PaymentResponseData &reply)
{
    return QString::fromStdString(rec::dump(CardholderData::reconcilable(reply.toJson())));
}

QCoro::Task<CardSale::Outcome> CardSale::run(orderApiV2::Order order, double surcharge)
{
    const QString terminalType = SpUtil::getString(SettingsKeys::ccTerminalType);
    const QString terminalIp = SpUtil::getString(SettingsKeys::terminalIp);
    const bool testingMode = SpUtil::getBool(SettingsKeys::creditCardTestingMode);
    const QString ref = reference(order);

    PaymentResponseData reply;
    if (testingMode) {
        if (!order.subtotalAmount || !order.totalTaxAmount || !order.tipsAmount) {
            CardholderData::logError(u"payment API exception "_s + ref + u" : the order has no amounts"_s);
            co_return failed("ccProcessing.somthingWrong");
        }
        reply = testingSale(order, surcharge, terminalType);
    } else {
        // The tip screen stores the tip before the sale; a tip that does not read is no sale. The
        // card pays what the POS server's order has left to pay: a part paid already is not asked
        // for again.
        const std::optional<double> tip = GlobalHelper::storedTip();
        const std::optional<double> due = OrderBalance::due(order);
        if (!tip || !due) {
            CardholderData::logError(u"payment API exception "_s + ref
                                     + (tip ? u" : the order has no total"_s : u" : no tip stored"_s));
            co_return failed("ccProcessing.somthingWrong");
        }
        rec::Json body = rec::Json::object();
        body["tip"] = *tip;
        body["amount"] = MathHelper::roundDouble(*due + surcharge);
        body["terminalIP"] = terminalIp.toStdString();
        body["terminalPort"] = terminalPortFor(terminalType).toStdString();
        body["eCRRefNum"] = ref.toStdString();
        CardholderData::logInfo(u"payment API: "_s + QString::fromStdString(rec::dump(body)));
        // Kept on the disk before it leaves: a kiosk that stops before the terminal's answer tells the
        // staff at its next start that the card may have been charged. A disk that does not answer
        // in time sends nothing.
        PendingCardSale::Sent sent{body["amount"].get<double>(), *tip, ref};
        const DiskWrite kept = co_await PendingCardSale::keepUnderWay(text(order.id), std::move(sent));
        if (kept.tooSlow())
            co_return Outcome{PaymentCheck::diskTooSlow().halted(), std::nullopt};

        const HttpResult result = co_await CardTerminalApi::sale(terminalType, body);
        if (!result.ok()) {
            const QString detail = result.status != 0 ? refusalText(result) : *result.failure;
            CardholderData::logError(u"payment API exception "_s + ref + u" : "_s + detail);
            // A server error may come after the terminal approved: as unknown as no answer.
            if (result.paymentOutcomeUnknown())
                co_return outcomeUnknown(ref, body, detail);
            co_return Outcome{PaymentProcessResult::failed(cardFailureMessage(result)), std::nullopt};
        }
        try {
            const std::optional<PaymentResponseData> read = JsonConvert::fromJsonAsT<PaymentResponseData>(result.data);
            if (!read)
                throw rec::ReadError("no terminal reply");
            reply = *read;
        } catch (const rec::ReadError &e) {
            // The service accepted the sale and answered something that is no terminal reply.
            const QString detail = QString::fromStdString(e.what());
            CardholderData::logError(u"payment API exception "_s + ref + u" : "_s + detail);
            co_return outcomeUnknown(ref, body, detail);
        }
    }

    CardholderData::logInfo(u"payment API response: "_s + loggable(reply));
    if (reply.statusID == 5) {
        CardholderData::logInfo(u"credit card payment go through, go to signature page"_s);
    } else {
        CardholderData::logInfo(u"credit card payment got duplcate transaction, go to signature page"_s);
        CardholderData::logInfo(loggable(reply));
    }
    co_return Outcome{PaymentProcessResult::ok(), reply};
}
