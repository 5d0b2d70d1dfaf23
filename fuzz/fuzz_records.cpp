// Arbitrary bytes through the JSON parser and the record readers.
//
// The first byte picks a record type (every record the kiosk knows); the rest is parsed as JSON
// and read as that type, and also as the three records the kiosk reads from the POS server on
// its main road (the store's data, the live order and the locked order). The second byte picks an
// entry of the REST clients' decoder registry, through which the same JSON is decoded. A record
// that reads must write, compare equal to itself and hash consistently.

#include "records/allrecords.h"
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

void readAs(const rec::RecordType *type, const rec::Json &json)
{
    if (!type || !type->readable)
        return;
    try {
        const rec::AnyRecord record = rec::readAny(*type, json);
        const rec::Json written = record.toJson();
        (void)rec::dump(written);
        if (!(record == record))
            __builtin_trap();
        const rec::AnyRecord copy(type, std::shared_ptr<void>(type->clone(record.data()), type->destroy));
        if (!(copy == record) || copy.hashCode() != record.hashCode())
            __builtin_trap();
    } catch (const rec::ReadError &) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 2)
        return 0;
    static const rec::RecordType *const mainRoad[] = {
        typeNamed("localApi.InitData"),
        typeNamed("orderApiV2.Order"),
        typeNamed("localApi.Order"),
    };
    const auto types = rec::allRecordTypes();
    const rec::RecordType *chosen = types[data[0] % types.size()];

    const auto &registry = generatedMapping().entries();
    const rec::RecordType *registered = registry[data[1] % registry.size()].type;

    rec::Json json;
    const std::string_view text(reinterpret_cast<const char *>(data + 2), size - 2);
    if (!rec::tryParse(text, json))
        return 0;
    readAs(chosen, json);
    for (const rec::RecordType *type : mainRoad)
        readAs(type, json);

    const CustomJsonDecoder::Result decoded = generatedJsonDecoder().decode(json, registered);
    if (!decoded.failure)
        (void)rec::dump(decoded.value.toJson());
    return 0;
}
