#include "replyreader.h"

#include <QStringDecoder>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// After a large reply, the memory of its text and tree goes back to the system: the allocator
// keeps freed memory in the worker's arena otherwise, and the kiosk would stay at the load's peak.
constexpr qsizetype kTrimAfterBytes = 1024 * 1024;

void releaseFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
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
                    RecordReader registryReader, RecordReader recordReader)
{
    ReplyRead result;
    rec::Json parsed;
    rec::ParseResult outcome = rec::ParseResult::NotJson;
    if (rawIsText(raw, format))
        outcome = rec::parseChecked(std::string_view(raw.constData(), static_cast<std::size_t>(raw.size())), parsed);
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

    if (recordReader) {
        try {
            result.body = DecodedValue(recordReader(parsed));
        } catch (const rec::ReadError &e) {
            result.readError = QString::fromStdString(e.what());
        }
        parsed = rec::Json();
        if (size >= kTrimAfterBytes)
            releaseFreedMemory();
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
