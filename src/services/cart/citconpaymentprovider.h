#pragma once

// The three calls of the vendor's QR-code wallet payment relay (BaseUrl::qrPaymentServer()): pay
// with the code scanned from the guest's wallet, inquire about a pending payment, cancel it. Each
// posts its request as JSON through sharedHttpClient and reads the reply as a CitconResponse. Each
// gives up after its own time-out without an answer (a failed call), so a relay that never answers
// cannot hold a payment: the inquiry's is short, as the payment polls every 2 seconds.

#include "records/convert.h"

#include <QCoroTask>
#include <QString>

#include <chrono>
#include <optional>

struct CitconReply
{
    // The relay's reply; absent when the call failed (unreachable, a status outside 200 to 299, or a
    // reply without all twelve keys as texts).
    std::optional<CitconResponse> response;
    // Why the call failed, for the log: of a reply only its status and what replyText keeps.
    QString failure;
    // A failed call that may have reached the relay and had its effect there: no whole reply in
    // time after the request went out, any status but a refusal (a 4xx; see
    // paymentOutcomeUnknown), or a reply that does not read. What became of the request cannot be
    // told from the relay.
    bool outcomeUnknown = false;

    bool ok() const { return response.has_value(); }
};

class CitconPaymentProvider
{
public:
    CitconPaymentProvider() = delete;

    static constexpr std::chrono::milliseconds kPayTimeout{30'000};
    static constexpr std::chrono::milliseconds kInquiryTimeout{10'000};
    static constexpr std::chrono::milliseconds kCancelTimeout{20'000};

    static QCoro::Task<CitconReply> pay(CitconRequest request);
    static QCoro::Task<CitconReply> inquiry(CitconInquiryRequest request);
    static QCoro::Task<CitconReply> cancel(CitconInquiryRequest request);

    // A record's keys and values as a log line shows them: "{key: value, key: null}", in key order,
    // leaving out the key `skip`.
    static QString logText(const rec::Json &object, const char *skip = nullptr);
    // A reply of the relay as every log line shows it: logText of the card path's rule
    // (CardholderData::masked). Codes, ids, amounts, times and result words stay; the relay's free
    // text ("error_message", "method") and any value not of its field's kind are "****".
    static QString replyText(const rec::Json &reply);
    static QString replyText(const CitconResponse &reply);
};
