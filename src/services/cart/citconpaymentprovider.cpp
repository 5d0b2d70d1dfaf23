#include "citconpaymentprovider.h"

#include "services/order/cardholderdata.h"
#include "services/rest/httpclient.h"
#include "services/settings/baseurl.h"
#include "services/util/numbertext.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QCoro::Task<CitconReply> post(QString route, rec::Json body, std::chrono::milliseconds timeout)
{
    CitconReply reply;
    HttpOptions options;
    options.receiveTimeout = timeout;
    const HttpResult result =
        co_await sharedHttpClient().post(BaseUrl::qrPaymentServer() + route, std::move(body), options);
    if (!result.ok()) {
        // Of an answer that is not the relay's reply, its status and what the reply rule keeps of
        // its body: it may echo the payer's words.
        if (result.status == 0)
            reply.failure = *result.failure;
        else if (result.data.is_object())
            reply.failure = u"status %1: "_s.arg(result.status) + CitconPaymentProvider::replyText(result.data);
        else
            reply.failure = u"status %1"_s.arg(result.status);
        // Only a refusal (a 4xx) says the relay did nothing: a server error or a redirection may
        // come after it took the payment.
        reply.outcomeUnknown = result.paymentOutcomeUnknown();
        co_return reply;
    }
    // The relay took the request and answered something the kiosk cannot read.
    reply.outcomeUnknown = true;
    if (!result.data.is_object()) {
        reply.failure = u"the relay's reply is not a JSON object"_s;
        co_return reply;
    }
    try {
        reply.response = CitconResponse::fromJson(result.data);
        reply.outcomeUnknown = false;
    } catch (const rec::ReadError &e) {
        reply.failure = QString::fromStdString(e.what());
    }
    co_return reply;
}

} // namespace

QString CitconPaymentProvider::logText(const rec::Json &object, const char *skip)
{
    QStringList entries;
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (skip && it.key() == skip)
            continue;
        const rec::Json &v = it.value();
        QString value;
        if (v.is_string())
            value = QString::fromStdString(v.get<std::string>());
        else if (v.is_number_float())
            value = NumberText::decimal(v.get<double>());
        else
            value = QString::fromStdString(rec::dump(v));
        entries << QString::fromStdString(it.key()) + u": "_s + value;
    }
    return QLatin1Char('{') + entries.join(u", "_s) + QLatin1Char('}');
}

QString CitconPaymentProvider::replyText(const rec::Json &reply)
{
    return logText(CardholderData::masked(reply));
}

QString CitconPaymentProvider::replyText(const CitconResponse &reply)
{
    return replyText(reply.toJson());
}

QCoro::Task<CitconReply> CitconPaymentProvider::pay(CitconRequest request)
{
    // The scanned code pays: it stays out of the log.
    const rec::Json body = request.toJson();
    CardholderData::logInfo(u"citcon api: "_s + logText(body, "barcode"));
    CitconReply reply = co_await post(u"/pay"_s, body, kPayTimeout);
    if (reply.ok())
        CardholderData::logInfo(u"citcon api response: "_s + replyText(*reply.response));
    co_return reply;
}

QCoro::Task<CitconReply> CitconPaymentProvider::inquiry(CitconInquiryRequest request)
{
    co_return co_await post(u"/inquiry"_s, request.toJson(), kInquiryTimeout);
}

QCoro::Task<CitconReply> CitconPaymentProvider::cancel(CitconInquiryRequest request)
{
    const rec::Json body = request.toJson();
    // The transaction is the relay's own value: shown as its replies' rule shows it.
    rec::Json shown = body;
    if (request.transactionId)
        shown["transactionId"] = CardholderData::shown("transaction_id", request.transactionId).toStdString();
    CardholderData::logInfo(u"citcon cancel api: "_s + logText(shown));
    CitconReply reply = co_await post(u"/cancel"_s, body, kCancelTimeout);
    if (reply.ok())
        CardholderData::logInfo(u"citcon cancel api response: "_s + replyText(*reply.response));
    co_return reply;
}
