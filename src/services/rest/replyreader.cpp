#include "replyreader.h"

#include "core/clock.h"
#include "core/workerthread.h"
#include "networkaccess.h"
#include "records/engine/eventreader.h"

#include <QHashFunctions>
#include <QStringDecoder>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <atomic>
#include <functional>
#include <string_view>
#include <utility>

namespace {

constexpr std::chrono::milliseconds kIdleBeforeTrim{2000};

struct IdleTrim
{
    bool due = false;
    // What waits to be freed with the trim (releaseWhenIdle).
    std::function<void()> release;
    // Made afresh for each wait, so that it runs on the clock of the moment (tests install their
    // own clocks, and a timer keeps the clock it was made on).
    std::unique_ptr<KioskTimer> timer;
};

IdleTrim &idleTrim()
{
    static IdleTrim trim;
    return trim;
}

void trimWhenIdle();

void waitForIdle()
{
    IdleTrim &t = idleTrim();
    t.timer = std::make_unique<KioskTimer>();
    t.timer->setSingleShot(true);
    QObject::connect(t.timer.get(), &KioskTimer::timeout, t.timer.get(), &trimWhenIdle, Qt::QueuedConnection);
    t.timer->start(kIdleBeforeTrim);
}

void trimWhenIdle()
{
    IdleTrim &t = idleTrim();
    if (!t.due)
        return;
    if (callsInFlight() > 0) {
        waitForIdle(); // again once the calls have ended
        return;
    }
    t.due = false;
    [[maybe_unused]] const QFuture<void> done = QtConcurrent::run(&replyWorker(), [release = std::exchange(t.release, {})] {
        if (release)
            release();
#if defined(__GLIBC__)
        malloc_trim(0);
#endif
    });
}

bool isAscii(const QByteArray &raw)
{
    unsigned char any = 0;
    for (const char c : raw)
        any |= static_cast<unsigned char>(c);
    return any < 0x80;
}

bool isUtf8Name(const QByteArray &charset)
{
    const QByteArray name = charset.toLower();
    return name == "utf-8" || name == "utf8";
}

// The JSON text of the body: the bytes themselves where they already are that text.
bool rawIsText(const QByteArray &raw, const ReplyFormat &format)
{
    return format.jsonType || isUtf8Name(format.charset) || isAscii(raw);
}

} // namespace

QThreadPool &replyWorker()
{
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool;
        p->setMaxThreadCount(1);
        // Its one thread never ends, and so keeps what its first task makes of it.
        p->setExpiryTimeout(-1);
        p->setObjectName(QStringLiteral("reply worker"));
        // At the screens' thread's priority: the guest waits for what it reads and prepares (below
        // it, on a loaded machine, the menu's records and tiles waited for a processor). What it
        // frees for the screens waits until the kiosk is idle (releaseOnWorkerWhenIdle).
        p->start([] { WorkerThread::nameThisThread("reply worker"); });
        return p;
    }();
    return *pool;
}

namespace {

std::atomic<int> s_replyWorkUnderWay{0};

} // namespace

ReplyWorkCount::ReplyWorkCount()
{
    ++s_replyWorkUnderWay;
}

ReplyWorkCount::~ReplyWorkCount()
{
    --s_replyWorkUnderWay;
}

int replyWorkUnderWay()
{
    return s_replyWorkUnderWay;
}

void releaseWhenIdle(std::function<void()> release)
{
    IdleTrim &t = idleTrim();
    if (std::function<void()> waiting = std::exchange(t.release, std::move(release))) {
        [[maybe_unused]] const QFuture<void> done = QtConcurrent::run(&replyWorker(), std::move(waiting));
    }
    releaseFreedMemoryWhenIdle();
}

void releaseFreedMemoryWhenIdle()
{
    idleTrim().due = true;
    waitForIdle();
}

namespace {

struct BodyBufferSlot
{
    std::mutex lock;
    QByteArray buffer;
};

BodyBufferSlot &bodyBufferSlot()
{
    static BodyBufferSlot slot;
    return slot;
}

} // namespace

QByteArray takeLargeBodyBuffer(qsizetype length)
{
    QByteArray buffer;
    {
        BodyBufferSlot &slot = bodyBufferSlot();
        const std::lock_guard guard(slot.lock);
        buffer = std::exchange(slot.buffer, QByteArray());
    }
    if (buffer.capacity() < length || buffer.capacity() > 2 * length)
        buffer = QByteArray(); // freed here: it is not the size of the replies that come now
    buffer.resize(0); // keeps its room
    buffer.reserve(length);
    return buffer;
}

void keepLargeBodyBuffer(QByteArray buffer)
{
    // Only a buffer no one else holds a reference to: another holder could still read it.
    if (!buffer.isDetached() || buffer.capacity() < kLargeBodyBytes)
        return;
    BodyBufferSlot &slot = bodyBufferSlot();
    const std::lock_guard guard(slot.lock);
    slot.buffer = std::move(buffer);
}

ReplyMemo::Fingerprint ReplyMemo::fingerprintOf(const QByteArray &raw)
{
    const std::string_view bytes(raw.constData(), static_cast<std::size_t>(raw.size()));
    return {raw.size(), std::hash<std::string_view>{}(bytes), qHashBits(raw.constData(), std::size_t(raw.size()), 0x9e3779b9u)};
}

std::optional<rec::AnyRecord> ReplyMemo::find(const Fingerprint &bytes) const
{
    std::lock_guard lock(m_mutex);
    if (m_record.isNull() || !(bytes == m_bytes))
        return std::nullopt;
    return m_record;
}

void ReplyMemo::remember(const Fingerprint &bytes, rec::AnyRecord record)
{
    rec::AnyRecord old;
    {
        std::lock_guard lock(m_mutex);
        m_bytes = bytes;
        old = std::exchange(m_record, std::move(record));
    }
}

void ReplyMemo::clear()
{
    rec::AnyRecord old;
    {
        std::lock_guard lock(m_mutex);
        m_bytes = Fingerprint();
        old = std::exchange(m_record, rec::AnyRecord());
    }
}

ReplyFormat replyFormatOf(const QByteArray &contentTypeHeader)
{
    ReplyFormat format;
    const QByteArray whole = contentTypeHeader.trimmed();
    format.jsonType = whole == "application/json" || whole == "application/vnd.api+json";
    const QList<QByteArray> parts = contentTypeHeader.split(';');
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QByteArray p = parts[i].trimmed();
        if (p.toLower().startsWith("charset="))
            format.charset = p.mid(8).trimmed().replace('"', "");
    }
    return format;
}

QString replyText(const QByteArray &raw, const ReplyFormat &format)
{
    if (format.jsonType)
        return QString::fromUtf8(raw);
    if (format.charset.isEmpty())
        return QString::fromLatin1(raw);
    QStringDecoder decoder(format.charset.constData());
    if (!decoder.isValid())
        return QString::fromLatin1(raw);
    return decoder.decode(raw);
}

ReplyRead readReply(QByteArray raw, const ReplyFormat &format, const rec::RecordType *declaredType,
                    RecordReader registryReader, const rec::RecordType *readAs, ReplyMemo *memo)
{
    ReplyRead result;
    ReplyMemo::Fingerprint bytes;
    if (readAs && memo) {
        bytes = ReplyMemo::fingerprintOf(raw);
        if (std::optional<rec::AnyRecord> known = memo->find(bytes)) {
            result.body = DecodedValue(std::move(*known));
            return result;
        }
    }
    const auto read = [&](rec::AnyRecord record) {
        if (memo)
            memo->remember(bytes, record);
        result.body = DecodedValue(std::move(record));
    };
    const bool isText = rawIsText(raw, format);
    const std::string_view rawText(raw.constData(), static_cast<std::size_t>(raw.size()));
    if (readAs && isText) {
        if (rec::AnyRecord record = rec::readAnyFromText(*readAs, rawText); !record.isNull()) {
            read(std::move(record));
            return result;
        }
    }
    rec::Json parsed;
    rec::ParseResult outcome = rec::ParseResult::NotJson;
    if (isText)
        outcome = rec::parseChecked(rawText, parsed);
    if (outcome == rec::ParseResult::NotJson) {
        // Not JSON as it came (or another character set): the text as the server meant it, which
        // replaces malformed UTF-8, parsed again or kept as a string.
        const std::string text = replyText(raw, format).toStdString();
        outcome = rec::parseChecked(text, parsed);
        if (outcome == rec::ParseResult::NotJson) {
            parsed = rec::Json(text);
            result.keptAsText = true;
        }
    }
    const qsizetype size = raw.size();
    raw = QByteArray(); // the text is not needed past the parse
    if (outcome == rec::ParseResult::TooDeep) {
        result.failure = QStringLiteral("reply nested deeper than %1 levels").arg(rec::kMaxJsonDepth);
        return result;
    }

    if (readAs) {
        try {
            read(rec::readAny(*readAs, parsed));
        } catch (const rec::ReadError &e) {
            result.readError = QString::fromStdString(e.what());
        }
        // A large tree is freed on the worker after the read, not before its result goes back.
        if (size >= kLargeBodyBytes)
            releaseOnWorker(std::move(parsed));
        return result;
    }

    const char *kind = parsed.is_array() ? "list" : rec::kindName(parsed);
    CustomJsonDecoder::Result decoded = CustomJsonDecoder::decodeWith(std::move(parsed), declaredType, registryReader);
    if (decoded.failure) {
        result.failure = decoded.failure;
        return result;
    }
    if (declaredType
        && !(decoded.value.kind() == DecodedValue::Kind::Record && decoded.value.record().type() == declaredType)) {
        result.failure = QStringLiteral("type error: expected %1, got %2")
                             .arg(QString::fromLatin1(declaredType->name), QString::fromLatin1(kind));
        return result;
    }
    result.body = std::move(decoded.value);
    return result;
}
