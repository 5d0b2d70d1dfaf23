// Arbitrary bytes through the JSON parser and the record readers.
//
// The input starts with a four-byte header; the rest is parsed as JSON.
//   bytes 0-1  a record type (little-endian, over every record the kiosk knows): the JSON is read
//              as that type, and also as the three records the kiosk reads from the POS server on
//              its main road (the store's data, the live order and the locked order);
//   byte 2     an entry of the REST clients' decoder registry, through which the same JSON is
//              decoded;
//   byte 3     a type name of the by-name conversion of the account service's and the card
//              terminal's replies (a record, or with the high bit set a "List<...>" of them).
// A record that reads must write, compare equal to itself and hash consistently; a copy of it
// writes the same JSON and hashes alike, and equals it unless the type compares by identity.
// The reader of the parser's events reads the text as each of those types exactly as the tree's
// reader does (readerdiff.h), whether or not the text is JSON.

#include "readerdiff.h"
#include "records/allrecords.h"
#include "services/rest/jsonconvert.h"
#include "services/rest/jsondecoder.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace {

const rec::RecordType *typeNamed(const char *name)
{
    for (const rec::RecordType *type : rec::allRecordTypes()) {
        if (std::strcmp(type->name, name) == 0)
            return type;
    }
    return nullptr;
}

// A copy made by the type's clone must be the same record.
void checkCopy(const rec::RecordType *type, const rec::AnyRecord &record, const rec::Json &written)
{
    const rec::AnyRecord copy(type, std::shared_ptr<void>(type->clone(record.data()), type->destroy));
    if (copy.toJson() != written || copy.hashCode() != record.hashCode())
        __builtin_trap();
    const bool equal = copy == record;
    if (equal != (record == copy))
        __builtin_trap();
    if (type->identity) {
        // Equal only to itself.
        if (equal)
            __builtin_trap();
        return;
    }
    if (equal)
        return;
    // A record compared by value differs from its copy only in a field that holds records
    // compared by identity: every field that compares unequal writes the same JSON.
    for (const rec::Field &f : type->fields) {
        if (f.flags & rec::NoEquality)
            continue;
        void *a = f.access(const_cast<void *>(record.data()));
        void *b = f.access(const_cast<void *>(copy.data()));
        if (!f.ops->equal(a, b) && f.ops->write(a) != f.ops->write(b))
            __builtin_trap();
    }
}

void check(const rec::AnyRecord &record)
{
    const rec::Json written = record.toJson();
    (void)rec::dump(written);
    checkCopy(record.type(), record, written);
}

void readBothWays(const rec::RecordType *type, std::string_view text)
{
    if (type && type->readable && !readerdiff::difference(*type, text).empty())
        __builtin_trap();
}

void readAs(const rec::RecordType *type, const rec::Json &json)
{
    if (!type || !type->readable)
        return;
    try {
        check(rec::readAny(*type, json));
    } catch (const rec::ReadError &) {
    }
}

void convertAs(std::uint8_t pick, const rec::Json &json)
{
    const QStringList &names = JsonConvert::typeNames();
    QString name = names[(pick & 0x7f) % names.size()];
    if (pick & 0x80)
        name = QStringLiteral("List<%1>").arg(name);
    try {
        const JsonConvert::Converted converted = JsonConvert::fromJsonAsT(name, json);
        if (converted.single)
            check(*converted.single);
        if (converted.list) {
            for (const rec::AnyRecord &one : *converted.list)
                check(one);
        }
    } catch (const rec::ReadError &) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    constexpr std::size_t header = 4;
    if (size < header)
        return 0;
    static const rec::RecordType *const mainRoad[] = {
        typeNamed("localApi.InitData"),
        typeNamed("orderApiV2.Order"),
        typeNamed("localApi.Order"),
    };
    const auto types = rec::allRecordTypes();
    const unsigned typeIndex = data[0] | (unsigned(data[1]) << 8);
    const rec::RecordType *chosen = types[typeIndex % types.size()];

    const auto &registry = generatedMapping().entries();
    const rec::RecordType *registered = registry[data[2] % registry.size()].type;

    const std::string_view text(reinterpret_cast<const char *>(data + header), size - header);
    readBothWays(chosen, text);
    for (const rec::RecordType *type : mainRoad)
        readBothWays(type, text);

    rec::Json json;
    if (!rec::tryParse(text, json))
        return 0;
    readAs(chosen, json);
    for (const rec::RecordType *type : mainRoad)
        readAs(type, json);
    convertAs(data[3], json);

    const CustomJsonDecoder::Result decoded = generatedJsonDecoder().decode(json, registered);
    if (!decoded.failure)
        (void)rec::dump(decoded.value.toJson());
    return 0;
}
