/*
 * Turns a parsed JSON value into a record, a list or the plain value, with readers looked up by
 * record type. Both decode() overloads look the reader up once and pass it to decodeWith(), which
 * calls itself for array elements with that same reader. A failure comes back as text in the
 * Result, and the first one in an array ends the whole decode. The shared mapping is built on
 * first use and its decoder keeps a pointer to it, so entries put in later are found too.
 */
#include "jsondecoder.h"

JsonDecoderMappings::JsonDecoderMappings(std::vector<Entry> entries)
{
    for (const Entry &e : entries)
        put(e.type, e.reader);
}

void JsonDecoderMappings::put(const rec::RecordType *type, RecordReader reader)
{
    if (!find(type))
        m_entries.push_back({type, reader});
}

RecordReader JsonDecoderMappings::find(const rec::RecordType *type) const
{
    for (const Entry &e : m_entries) {
        if (e.type == type)
            return e.reader;
    }
    return nullptr;
}

JsonDecoderMappings &generatedMapping()
{
    static JsonDecoderMappings mapping = [] {
        JsonDecoderMappings m;
        // put() keeps the first entry for a type, so if both tables hold one, the reader added
        // here stays.
        for (const auto &e : localApiJsonDecoderMappings().entries())
            m.put(e.type, e.reader);
        for (const auto &e : orderApiJsonDecoderMappings().entries())
            m.put(e.type, e.reader);
        return m;
    }();
    return mapping;
}

const CustomJsonDecoder &orderApiJsonDecoder()
{
    static const CustomJsonDecoder decoder(&orderApiJsonDecoderMappings());
    return decoder;
}

const CustomJsonDecoder &generatedJsonDecoder()
{
    static const CustomJsonDecoder decoder(&generatedMapping());
    return decoder;
}

QString CustomJsonDecoder::missingFactoryMessage(const rec::RecordType &type)
{
    const QString name = QString::fromLatin1(type.name);
    return QStringLiteral("Could not find factory for type ") + name + QStringLiteral(". Is '") + name
           + QStringLiteral(": ") + name
           + QStringLiteral(".fromJsonFactory' included in the CustomJsonDecoder instance creation in bootstrapper?");
}

CustomJsonDecoder::Result CustomJsonDecoder::decode(const rec::Json &value, const rec::RecordType *type) const
{
    return decodeWith(rec::Json(value), type, readerFor(type));
}

CustomJsonDecoder::Result CustomJsonDecoder::decode(rec::Json &&value, const rec::RecordType *type) const
{
    return decodeWith(std::move(value), type, readerFor(type));
}

CustomJsonDecoder::Result CustomJsonDecoder::decodeWith(rec::Json &&value, const rec::RecordType *type,
                                                        RecordReader reader)
{
    if (value.is_array()) {
        std::vector<DecodedValue> list;
        list.reserve(value.size());
        for (rec::Json &element : value) {
            // Nulls are dropped: [1, null, 2] without a type gives a list of two values.
            if (element.is_null())
                continue;
            // Taken before the move below, after which the element no longer holds its value.
            const char *kind = rec::kindName(element);
            Result r = decodeWith(std::move(element), type, reader);
            if (r.failure)
                return r;
            // With a type, each element must become a record: [5] fails here, though a lone 5 is
            // returned unchanged. A nested array fails too, since it gives a list.
            if (type && !(r.value.kind() == DecodedValue::Kind::Record && r.value.record().type() == type)) {
                return {{}, QStringLiteral("type error: expected %1, got %2")
                                .arg(QString::fromLatin1(type->name), QString::fromLatin1(kind))};
            }
            list.push_back(std::move(r.value));
        }
        return {DecodedValue(std::move(list)), std::nullopt};
    }
    if (!type)
        return {DecodedValue(std::move(value)), std::nullopt};
    if (value.is_object()) {
        // Tested only for an object: an empty array or a scalar succeeds even when the type has no
        // reader.
        if (!reader)
            return {{}, missingFactoryMessage(*type)};
        try {
            rec::AnyRecord record = reader(value);
            if (record.type() != type) {
                return {{}, QStringLiteral("type error: the reader of %1 gave %2")
                                .arg(QString::fromLatin1(type->name), QString::fromLatin1(record.type()->name))};
            }
            return {DecodedValue(std::move(record)), std::nullopt};
        } catch (const rec::ReadError &e) {
            return {{}, QString::fromStdString(e.what())};
        }
    }
    return {DecodedValue(std::move(value)), std::nullopt};
}
