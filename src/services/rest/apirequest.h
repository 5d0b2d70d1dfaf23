#pragma once

// Requests and replies of the REST clients of the POS server (OrderApi, OrderApiV2, PrinterApi).

#include "callfailure.h"
#include "records/engine/record.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <variant>
#include <vector>

// One query parameter's value. An absent value, or one whose text is empty, is left out of the
// address; a list gives one pair per element, a map one pair per entry named "name.key".
using QueryMap = QList<std::pair<QString, QString>>;
using QueryValue = std::variant<std::monostate, QString, qint64, double, bool, QStringList, QueryMap>;

using HeaderList = QList<std::pair<QByteArray, QByteArray>>;

struct ApiRequest
{
    QByteArray method = "GET";
    QString path; // begins with "/", or is a whole address
    QList<std::pair<QString, QueryValue>> query; // in the operation's declared order
    HeaderList headers;
    // The body: a record's (or list's) writer output, or a text as a JSON string. Absent: no body
    // and no content type.
    std::optional<rec::Json> body;
    QByteArray contentType; // the operation's own; "application/json" when empty and a body is sent
    // The request changes what the peer holds although its method is one the transport takes as
    // idempotent: it is sent at most once, as a POST is (see sendRequest).
    bool sendOnce = false;
};

// A reply body after decoding: the parsed JSON value unchanged (a text that is not JSON is held as
// a JSON string), a record of the declared type, or a list of decoded values.
class DecodedValue
{
public:
    enum class Kind { Json, Record, List };

    DecodedValue() = default;
    explicit DecodedValue(rec::Json json) : m_kind(Kind::Json), m_json(std::move(json)) { }
    explicit DecodedValue(rec::AnyRecord record) : m_kind(Kind::Record), m_record(std::move(record)) { }
    explicit DecodedValue(std::vector<DecodedValue> list) : m_kind(Kind::List), m_list(std::move(list)) { }

    Kind kind() const { return m_kind; }
    const rec::Json &json() const { return m_json; }
    rec::Json takeJson() { return std::move(m_json); }
    const rec::AnyRecord &record() const { return m_record; }
    const std::vector<DecodedValue> &list() const { return m_list; }

    template<class T>
    const T *as() const
    {
        return m_kind == Kind::Record ? m_record.as<T>() : nullptr;
    }

    // Moves the record out when it is a T (the value then holds an emptied record); copies it when
    // someone else holds it too (a record the reader answered from its memo).
    template<class T>
    std::optional<T> take()
    {
        if (m_kind != Kind::Record || !m_record.as<T>())
            return std::nullopt;
        if (m_record.isShared())
            return std::optional<T>(*m_record.as<T>());
        return std::optional<T>(std::move(*const_cast<T *>(m_record.as<T>())));
    }
    // The record itself, shared, when it is a T.
    template<class T>
    std::shared_ptr<const T> shared() const
    {
        return m_kind == Kind::Record ? m_record.shared<T>() : nullptr;
    }

    // Back to JSON: records through their writers, lists as arrays.
    rec::Json toJson() const
    {
        switch (m_kind) {
        case Kind::Record:
            return m_record.toJson();
        case Kind::List: {
            rec::Json array = rec::Json::array();
            for (const DecodedValue &v : m_list)
                array.push_back(v.toJson());
            return array;
        }
        case Kind::Json:
            break;
        }
        return m_json;
    }

private:
    Kind m_kind = Kind::Json;
    rec::Json m_json;
    rec::AnyRecord m_record;
    std::vector<DecodedValue> m_list;
};

struct ApiResponse
{
    // Set when the call itself failed: the server could not be reached, the transfer broke off or
    // timed out, or a 2xx body could not be decoded as the declared type. Everything below is then
    // unset. A status outside 200 to 299 does not fail the call.
    std::optional<QString> failure;
    // What went wrong, also where the call itself did not fail: Refused for a status outside 200
    // to 299, Unreadable for a 2xx body that did not read as its record (readError).
    CallFailure failureKind = CallFailure::None;
    // The failure was the client's time-out after the request was out: the server may yet have
    // acted on the request.
    bool timedOut = false;

    int status = 0;
    HeaderList headers;
    QByteArray rawBody;
    QString bodyText; // decoded by the content type's character set (ISO-8859-1 by default)
    // The decoded body of a 2xx reply; absent for an empty body and for a failed status.
    std::optional<DecodedValue> body;
    // The raw body text of a failed status.
    std::optional<QString> error;
    // For a call that reads its body into a record (ApiClient::send with a record type): why the 2xx
    // body could not be read as that record. The call itself did not fail; body is then unset.
    std::optional<QString> readError;

    bool failed() const { return failure.has_value(); }
    // The request may have reached the server and its effect is unknown (see callOutcomeUnknown):
    // such a request must not simply be sent again.
    bool outcomeUnknown() const { return callOutcomeUnknown(failureKind, status); }
    // The same for a call that moves or records money, where only a 4xx is a refusal (see
    // paymentOutcomeUnknown).
    bool paymentOutcomeUnknown() const { return ::paymentOutcomeUnknown(failureKind, status); }
    bool isSuccessful() const { return !failed() && status >= 200 && status < 300; }
    // The decoded body as JSON (null when absent). For an untyped call this is the parsed reply,
    // except that the decoder drops null elements of a JSON array.
    // An untyped reply's tree is answered as it is, not copied; a record or list is written to JSON.
    const rec::Json &json() const
    {
        if (body && body->kind() == DecodedValue::Kind::Json)
            return body->json();
        m_written = body ? body->toJson() : rec::Json();
        return m_written;
    }
    // The same, but an untyped reply's tree is moved out instead of copied (the body is then gone).
    rec::Json takeJson()
    {
        if (!body)
            return rec::Json();
        rec::Json json = body->kind() == DecodedValue::Kind::Json ? body->takeJson() : body->toJson();
        body.reset();
        return json;
    }
    // The record of a call with a reader, moved out (absent after a read error or a failed call).
    template<class T>
    std::optional<T> takeRecord()
    {
        return body ? body->take<T>() : std::nullopt;
    }
    template<class T>
    const T *record() const
    {
        return body ? body->as<T>() : nullptr;
    }
    // The record of a call with a reader, shared (never copied; absent as with takeRecord).
    template<class T>
    std::shared_ptr<const T> sharedRecord() const
    {
        return body ? body->shared<T>() : nullptr;
    }

private:
    mutable rec::Json m_written; // json() of a record or list reply
};
