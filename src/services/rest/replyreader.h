#pragma once

// The read of a reply's body: bytes in, a decoded value or a record out. Pure and touching no
// shared state, so that ApiClient runs it on a worker thread and the benchmark measures exactly
// what the kiosk does with a reply.
//
// The bytes are parsed as they came whenever they are the text the server meant (UTF-8 by the
// content type or charset, or plain ASCII); other character sets are decoded first. A reply read
// into a record is read straight from the parser's events (records/engine/eventreader.h), with no
// tree of the whole text. Any other reply, and one the events do not read (a read failure, a key
// given twice, text that is not JSON), is parsed into a tree (the nesting depth checked as it is
// parsed) and moved into the decoder or read by the tree's record reader, whose message a failure
// reports; a large tree is released on the reply worker after the function returns.

#include "jsondecoder.h"

#include <QByteArray>
#include <QString>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <QCoroFuture>
#include <QCoroTask>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

// A reply body larger than this is refused before it is read: far above any store's data (a large
// store is about 14 MB), and low enough that a faulty or hostile server cannot exhaust the
// kiosk's memory (the parsed tree takes several times the text).
inline constexpr qint64 kMaxReplyBytes = 64LL * 1024 * 1024;

// How the body's bytes are to be taken as text.
struct ReplyFormat
{
    QByteArray charset; // from the Content-Type header; empty: ISO-8859-1
    bool jsonType = false; // "application/json" or "application/vnd.api+json" with no parameters: UTF-8
};

ReplyFormat replyFormatOf(const QByteArray &contentTypeHeader);

// The body as text by the reply's format (QString::fromUtf8 for a JSON type, else the charset).
QString replyText(const QByteArray &raw, const ReplyFormat &format);

// The worker thread that reads replies, builds what the screens take from them and frees what
// they drop. One thread, kept for the kiosk's whole run: the memory of one large reply after
// another is taken from and given back to one allocator arena, and work for the screens' thread
// comes back in the order it went out.
QThreadPool &replyWorker();

// Counts one piece of work in replyWorkUnderWay() while it lives (screens' thread).
struct ReplyWorkCount
{
    ReplyWorkCount();
    ~ReplyWorkCount();
    ReplyWorkCount(const ReplyWorkCount &) = delete;
    ReplyWorkCount &operator=(const ReplyWorkCount &) = delete;
};

// Runs `work` on the reply worker; the awaiting coroutine goes on on its own thread once it is
// done. From the start until that coroutine has resumed the work counts in replyWorkUnderWay(),
// also in the moment after the worker has finished and before its result is delivered: what tells
// a test's wait for rest (tests/support/kioskrest.h) that a step is not over yet.
template<class Work>
QCoro::Task<> onReplyWorker(Work work)
{
    const ReplyWorkCount counted;
    co_await QtConcurrent::run(&replyWorker(), std::move(work));
}
int replyWorkUnderWay();

// Frees `value` on the reply worker, so that the screens' thread never waits for a large record or
// tree to be taken apart.
template<class T>
void releaseOnWorker(T value)
{
    auto held = std::make_shared<T>(std::move(value));
    [[maybe_unused]] const QFuture<void> done =
        QtConcurrent::run(&replyWorker(), [held = std::move(held)]() mutable { held.reset(); });
}

// Frees `value` on the reply worker once the kiosk is idle: with the allocator's trim below, no
// call in flight for two seconds. For what a screen replaced in the turn it shows its new state: freed
// at once, it took the processor the screens' thread and the render thread need for that state's
// first frame. One value waits at a time: another handed over before that moment frees the waiting
// one at once. Called on the screens' thread.
template<class T>
void releaseOnWorkerWhenIdle(T value)
{
    auto held = std::make_shared<T>(std::move(value));
    releaseWhenIdle([held = std::move(held)]() mutable { held.reset(); });
}
void releaseWhenIdle(std::function<void()> release);

// After a large reply, the memory the allocator keeps (freed, but still the process's) goes back to
// the system once the kiosk is idle: no call in flight (callsInFlight) for two seconds. Giving it back walks
// every arena, so it never runs in the middle of a load. Called on the screens' thread.
void releaseFreedMemoryWhenIdle();
// The buffer the body of a large reply is received into, kept from one large reply to the next.
// The body is written on the screens' thread as it arrives, and the large blocks come straight from
// the system (main.cpp's mmap threshold): a fresh buffer costs that thread a page fault per 4 KB
// page on first touch, about 15 ms for the large store's 13.5 MB, at every load of the store's data.
// takeLargeBodyBuffer (screens' thread) answers an empty array with room for `length` bytes: the
// kept buffer when it fits (and is not more than twice the size), else a new one;
// keepLargeBodyBuffer (reply worker, once the body is read) keeps one for the next large reply.
QByteArray takeLargeBodyBuffer(qsizetype length);
void keepLargeBodyBuffer(QByteArray buffer);
inline constexpr qsizetype kLargeBodyBytes = 1024 * 1024;

// The last record read from one kind of reply and the bytes it was read from (by their length and
// two independent 64-bit hashes). Reading is a function of the bytes alone, so a reply with the
// same bytes is answered with the same record, shared, without parsing it again: the store's data,
// loaded on every return to the attract screen and every push of the menu, is read once while it
// does not change. Safe to use from any thread.
class ReplyMemo
{
public:
    struct Fingerprint
    {
        qsizetype size = -1;
        std::size_t first = 0;
        std::size_t second = 0;
        friend bool operator==(const Fingerprint &, const Fingerprint &) = default;
    };
    static Fingerprint fingerprintOf(const QByteArray &raw);

    std::optional<rec::AnyRecord> find(const Fingerprint &bytes) const;
    void remember(const Fingerprint &bytes, rec::AnyRecord record);
    void clear();

private:
    mutable std::mutex m_mutex;
    Fingerprint m_bytes;
    rec::AnyRecord m_record;
};

struct ReplyRead
{
    // The body nests too deeply, or does not decode as the declared type.
    std::optional<QString> failure;
    // With a record reader: why the body could not be read as the record.
    std::optional<QString> readError;
    std::optional<DecodedValue> body;
    bool keptAsText = false; // the body was not JSON and is held as a JSON string
};

// Reads a non-empty 2xx body. With readAs, the body is read into a record of that type (a read
// failure is readError), or the memo answers with the record read from the same bytes before; else it is
// decoded as declaredType with registryReader, the registry's reader of that type
// (CustomJsonDecoder::readerFor), as ApiClient::send describes.
ReplyRead readReply(QByteArray raw, const ReplyFormat &format, const rec::RecordType *declaredType,
                    RecordReader registryReader, const rec::RecordType *readAs = nullptr, ReplyMemo *memo = nullptr);
