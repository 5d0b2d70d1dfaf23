#include "networkaccess.h"

#include "core/workerthread.h"

#include <QCoreApplication>
#include <QIODevice>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>

namespace {

QNetworkAccessManager *makeManager()
{
    auto *m = new QNetworkAccessManager;
    m->setProxy(QNetworkProxy::NoProxy);
    m->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    m->setAutoDeleteReplies(false);
    return m;
}

// The holder of the managers of requests that must not be sent twice. Each such request has a
// manager of its own, gone with its reply, and so a connection that no other request shares or
// follows on: a shared manager hands a request a channel whose last request is ending, and when
// that connection closes (the peer honouring "Connection: close", or a call cut off by its
// deadline) the request is failed unsent, since its body cannot be sent again.
QObject &onceManagers()
{
    static QObject *holder = new QObject;
    return *holder;
}

// Deletes the spent managers of once-only requests. Deleting a manager ends its HTTP thread and
// waits until that thread has gone, which on a busy machine is a wait for a processor: on the
// calling thread (the screens') it held every "+" and every payment step up to tens of
// milliseconds. Here nothing waits for it.
class SpentManagers final : public QThread
{
public:
    SpentManagers() { setObjectName(QStringLiteral("spent managers")); }

protected:
    void run() override
    {
        WorkerThread::becomeWorker("spent managers");
        exec();
    }
};

SpentManagers &spentManagers()
{
    static SpentManagers *thread = new SpentManagers;
    return *thread;
}

// The managers handed over are all gone before Qt's own state is taken down with the application.
void deleteSpentManagersNow()
{
    spentManagers().quit();
    spentManagers().wait();
}

// The manager of a once-only request whose reply is gone: deleted on the spent managers' thread.
void retire(QNetworkAccessManager *manager)
{
    SpentManagers &thread = spentManagers();
    {
        static std::mutex starting;
        const std::lock_guard lock(starting);
        if (!thread.isRunning()) {
            thread.start();
            qAddPostRoutine(deleteSpentManagersNow);
        }
    }
    manager->setParent(nullptr);
    manager->moveToThread(&thread);
    manager->deleteLater();
}

// A request body that can be read once and never rewound: the transport cannot send the request
// again on a new connection, and fails the call instead.
class OneShotBody final : public QIODevice
{
public:
    OneShotBody(QByteArray data, QObject *parent) : QIODevice(parent), m_data(std::move(data))
    {
        open(QIODevice::ReadOnly);
    }

    bool isSequential() const override { return true; }
    bool reset() override { return false; }
    qint64 bytesAvailable() const override { return m_data.size() - m_read + QIODevice::bytesAvailable(); }
    bool atEnd() const override { return m_read >= m_data.size() && QIODevice::bytesAvailable() == 0; }

protected:
    qint64 readData(char *out, qint64 max) override
    {
        const qint64 n = std::min<qint64>(max, m_data.size() - m_read);
        if (n <= 0)
            return m_read >= m_data.size() ? -1 : 0;
        std::memcpy(out, m_data.constData() + m_read, static_cast<std::size_t>(n));
        m_read += n;
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_data;
    qint64 m_read = 0;
};

QString seconds(std::chrono::milliseconds limit)
{
    return QString::number(static_cast<double>(limit.count()) / 1000.0);
}

std::atomic<int> s_callsInFlight{0};

} // namespace

CallInFlight::CallInFlight()
{
    ++s_callsInFlight;
}

CallInFlight::~CallInFlight()
{
    --s_callsInFlight;
}

int callsInFlight()
{
    return s_callsInFlight;
}

QNetworkAccessManager &networkAccess()
{
    static QNetworkAccessManager *manager = makeManager();
    return *manager;
}

QList<QNetworkAccessManager *> networkManagers()
{
    QList<QNetworkAccessManager *> managers{&networkAccess()};
    managers += onceManagers().findChildren<QNetworkAccessManager *>(Qt::FindDirectChildrenOnly);
    return managers;
}

bool isIdempotent(const QByteArray &method)
{
    return method == "GET" || method == "HEAD" || method == "PUT" || method == "DELETE" || method == "OPTIONS";
}

void receiveWholeWithin(QNetworkRequest &request, qint64 maxBytes)
{
    request.setAttribute(QNetworkRequest::MaximumDownloadBufferSizeAttribute, maxBytes);
}

QNetworkReply *sendRequest(QNetworkRequest request, const QByteArray &method, const QByteArray &body, bool once)
{
    if (isIdempotent(method) && !once)
        return networkAccess().sendCustomRequest(request, method, body);

    request.setRawHeader("Connection", "close");
    request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
    request.setHeader(QNetworkRequest::ContentLengthHeader, body.size());
    auto *device = new OneShotBody(body, nullptr);
    QNetworkAccessManager *manager = makeManager();
    manager->setParent(&onceManagers());
    QNetworkReply *reply = manager->sendCustomRequest(request, method, device);
    device->setParent(reply);
    // Queued: while the reply is being destroyed it is still the manager's child, and would move
    // with it.
    QObject::connect(reply, &QObject::destroyed, manager, [manager] { retire(manager); }, Qt::QueuedConnection);
    return reply;
}

CallWatch::CallWatch(QNetworkReply *reply, CallLimits limits, Reading reading) : m_reply(reply), m_limits(limits)
{
    const auto sent = [this] {
        if (m_sent)
            return;
        m_sent = true;
        m_reply->setProperty(kRequestOutProperty, true);
        if (m_limits.sendLimit) {
            m_timer.stop();
            if (m_limits.replyLimit)
                m_replyTimer.start(*m_limits.replyLimit);
        }
    };
    QObject::connect(reply, &QNetworkReply::requestSent, reply, sent);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, sent);
    QObject::connect(reply, &QNetworkReply::uploadProgress, reply, [sent](qint64 done, qint64 total) {
        if (total > 0 && done == total)
            sent();
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [sent](qint64 received, qint64) {
        if (received > 0)
            sent();
    });
    // The transport has chosen, at the reply's head, whether it receives the body whole. It also
    // does so by itself for small bodies (up to 128 KB), which are read as they arrive all the same:
    // only a call that asked for it keeps the body in the transport's buffer.
    if (m_reply->request().attribute(QNetworkRequest::MaximumDownloadBufferSizeAttribute).isValid()) {
        QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [this] {
            m_transportBuffer = m_reply->attribute(QNetworkRequest::DownloadBufferAttribute).value<QSharedPointer<char>>();
        });
    }

    if (m_limits.maxReplyBytes > 0) {
        reply->setReadBufferSize(kReadAheadBytes);
        // A request with a body is started later, from the event loop, and the size set before
        // its start does not reach the HTTP thread: it is set once more after the start.
        QMetaObject::invokeMethod(
            reply, [reply] { reply->setReadBufferSize(kReadAheadBytes); }, Qt::QueuedConnection);
        // The head is handed over before any of the body: a length announced over the limit ends
        // the call there, having taken in at most the read-ahead.
        QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [this] {
            if (m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong() > m_limits.maxReplyBytes)
                stop(CallFailure::TooLarge);
        });
        // Connected before the client's own reading, so that it sees each arrival first.
        QObject::connect(reply, &QNetworkReply::readyRead, reply, [this, reading] {
            if (beyondLimit(m_reply->bytesAvailable()))
                stop(CallFailure::TooLarge);
            else if (reading == Reading::WhenFinished && !m_transportBuffer)
                keepInReply();
        });
    }

    m_timer.setSingleShot(true);
    m_replyTimer.setSingleShot(true);
    QObject::connect(&m_timer, &KioskTimer::timeout, reply, [this] { stop(CallFailure::TimedOut); });
    QObject::connect(&m_replyTimer, &KioskTimer::timeout, reply, [this] { stop(CallFailure::TimedOut); });
    if (m_limits.deadline) {
        m_timer.start(*m_limits.deadline);
        m_limits.sendLimit.reset();
        m_limits.replyLimit.reset();
    } else if (m_limits.sendLimit) {
        m_timer.start(*m_limits.sendLimit);
    } else if (m_limits.replyLimit) {
        m_replyTimer.start(*m_limits.replyLimit);
    }
}

CallWatch::~CallWatch()
{
    m_timer.stop();
    m_replyTimer.stop();
    QObject::disconnect(m_reply, nullptr, m_reply, nullptr);
}

void CallWatch::readBody(QByteArray &body)
{
    const qint64 available = m_reply->bytesAvailable();
    if (m_stopped || available <= 0 || m_transportBuffer)
        return;
    if (beyondLimit(available)) {
        stop(CallFailure::TooLarge);
        return;
    }
    if (body.isEmpty()) {
        const qint64 length = m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
        if (length > body.capacity() && !beyondLimit(length))
            body.reserve(qsizetype(length));
    }
    const qsizetype at = body.size();
    body.resize(at + qsizetype(available));
    const qint64 read = std::max<qint64>(m_reply->read(body.data() + at, available), 0);
    body.resize(at + qsizetype(read));
    m_read += read;
}

std::optional<TransportBody> CallWatch::transportBody() const
{
    if (!m_transportBuffer || m_stopped)
        return std::nullopt;
    // Nothing of it has been read out of the reply: what it has is the body so far.
    const qint64 size = m_reply->bytesAvailable();
    return TransportBody{m_transportBuffer, QByteArray::fromRawData(m_transportBuffer.data(), qsizetype(size))};
}

void CallWatch::keepInReply()
{
    // Read in a transaction that is then rolled back: the bytes stay in the reply, in its own
    // buffer, and the transport counts them as read, so it goes on reading ahead.
    char scratch[16 * 1024];
    m_reply->startTransaction();
    while (m_reply->read(scratch, sizeof scratch) > 0) {
    }
    m_reply->rollbackTransaction();
}

bool CallWatch::beyondLimit(qint64 available) const
{
    return m_limits.maxReplyBytes > 0 && m_read + available > m_limits.maxReplyBytes;
}

void CallWatch::stop(CallFailure why)
{
    if (m_stopped)
        return;
    m_timer.stop();
    m_replyTimer.stop();
    if (why == CallFailure::TooLarge) {
        // Also when the reply has already come whole: it is not read.
        m_stoppedText = QStringLiteral("reply larger than %1 bytes").arg(m_limits.maxReplyBytes);
    } else if (m_reply->isFinished()) {
        return;
    } else if (m_limits.deadline) {
        m_stoppedText = QStringLiteral("no reply within %1 seconds").arg(seconds(*m_limits.deadline));
    } else {
        m_stoppedText = !m_sent && m_limits.sendLimit ? QStringLiteral("send time-out") : QStringLiteral("receive time-out");
    }
    // The transport cannot tell whether a request without a body is out yet; so a deadline is
    // always taken as one that may have passed after the peer had the request.
    m_stopped = why;
    if (!m_reply->isFinished())
        m_reply->abort();
}

CallFailure CallWatch::failure() const
{
    if (m_stopped)
        return *m_stopped;
    const QNetworkReply::NetworkError error = m_reply->error();
    if (error == QNetworkReply::NoError)
        return CallFailure::None;
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // A status with an error of its own content (404, 500 ...) is the peer's answer, and so is a
    // redirection of a body that cannot be sent again; an error of the connection (codes below
    // 100) or a resend the transport could not make cut the call off.
    const bool connectionError = error < QNetworkReply::ProxyConnectionRefusedError;
    const bool redirection = status.toInt() >= 300 && status.toInt() < 400;
    if (status.isValid() && ((!connectionError && error != QNetworkReply::ContentReSendError) || redirection))
        return CallFailure::None;
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::ProtocolUnknownError:
        return CallFailure::Unreachable;
    case QNetworkReply::UnknownNetworkError:
        return m_sent ? CallFailure::ConnectionLost : CallFailure::Unreachable;
    default:
        break;
    }
    return CallFailure::ConnectionLost;
}

QString CallWatch::failureText() const
{
    if (m_stopped)
        return m_stoppedText;
    if (failure() == CallFailure::None)
        return QString();
    // Qt's own text for this is "Unknown error": the connection closed before a reply, and the
    // transport would have had to send the request again, which a body read once cannot be.
    if (m_reply->error() == QNetworkReply::ContentReSendError)
        return QStringLiteral("connection closed before a reply; the request was not sent again");
    return m_reply->errorString();
}
