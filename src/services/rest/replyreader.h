#pragma once

// The read of a reply's body: bytes in, a decoded value or a record out. Pure and touching no
// shared state, so that ApiClient runs it on a worker thread and the benchmark measures exactly
// what the kiosk does with a reply.
//
// The bytes are parsed as they came whenever they are the text the server meant (UTF-8 by the
// content type or charset, or plain ASCII); other character sets are decoded first. The nesting
// depth is checked once, before the parse. The parsed tree is moved into the decoder or read by
// the record reader and released before the function returns.

#include "jsondecoder.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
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

struct ReplyRead
{
    // The body nests too deeply, or does not decode as the declared type.
    std::optional<QString> failure;
    // With a record reader: why the body could not be read as the record.
    std::optional<QString> readError;
    std::optional<DecodedValue> body;
    bool keptAsText = false; // the body was not JSON and is held as a JSON string
};

// Reads a non-empty 2xx body. With recordReader, the parsed value is read by it (a read failure is
// readError); else it is decoded as declaredType with registryReader, the registry's reader of that
// type (CustomJsonDecoder::readerFor), as ApiClient::send describes.
ReplyRead readReply(QByteArray raw, const ReplyFormat &format, const rec::RecordType *declaredType,
                    RecordReader registryReader, RecordReader recordReader = nullptr);
