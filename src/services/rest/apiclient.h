#pragma once

// The mechanism shared by the REST clients of the POS server: forming a request, sending it,
// judging and decoding the reply.

#include "apirequest.h"
#include "jsondecoder.h"
#include "replyreader.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>

#include <chrono>

class ApiClient
{
public:
    ApiClient(QString baseUrl, const CustomJsonDecoder *decoder);

    const QString &baseUrl() const { return m_baseUrl; }

    // A call that has not completed after this time fails as a transport error (0: no limit).
    void setTransferTimeout(std::chrono::milliseconds timeout) { m_transferTimeout = timeout; }
    std::chrono::milliseconds transferTimeout() const { return m_transferTimeout; }

    // A reply body larger than this fails the call before it is read (kMaxReplyBytes unless set).
    void setMaxReplyBytes(qint64 bytes) { m_maxReplyBytes = bytes; }
    qint64 maxReplyBytes() const { return m_maxReplyBytes; }

    // Sends the request and judges the reply. declaredType is the operation's reply type
    // (nullptr: any value). With readAs, a 2xx body is instead read into a record of that type
    // (ApiResponse::takeRecord; a body that does not read gives readError), and a 200 reply keeps
    // no text. A body larger than kMaxReplyBytes fails the call before it is read.
    // The body is parsed and read on the reply worker; the coroutine continues on the calling
    // thread. With a memo, a body whose bytes the memo's record was read from is answered with that
    // record (shared) instead of being read again.
    QCoro::Task<ApiResponse> send(ApiRequest request, const rec::RecordType *declaredType = nullptr,
                                  const rec::RecordType *readAs = nullptr, ReplyMemo *memo = nullptr) const;

    // The address of a request: the path alone when it is a whole address, else the base and the
    // path joined by exactly one "/", then the query.
    static QString buildAddress(const QString &baseUrl, const ApiRequest &request);
    // The query text without "?": names encoded as query components (space as "+"), values as
    // URI components (space as "%20").
    static QString encodeQuery(const QList<std::pair<QString, QueryValue>> &query);
    static QString encodeQueryName(const QString &name);
    static QString encodeQueryValue(const QString &value);

protected:
    // A request of the order service, whose calls name the kiosk by its device id in the "pos_id"
    // header.
    static ApiRequest posRequest(QByteArray method, QString path, const QString &posId,
                                 QList<std::pair<QString, QueryValue>> query = {});

private:
    QString m_baseUrl;
    const CustomJsonDecoder *m_decoder;
    std::chrono::milliseconds m_transferTimeout{0};
    qint64 m_maxReplyBytes;
};
