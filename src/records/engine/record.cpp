/*
 * Moves records between JSON trees and plain structs by walking a type's field table, and compares
 * and hashes them from the same table. A read looks up each key of the object in a per-type index,
 * stores the value through the field's operations, then goes to finishRead, which runs hooks,
 * checks required keys and settles fields that got nothing. Nested records and lists come back
 * into readRecord through those operations, sharing one ReadContext whose path stack prefixes the
 * error message. The index is the only state kept between calls; it is published atomically, so
 * threads may read records of one type at once.
 */
#include "record.h"

#include "recordread.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <string_view>

namespace rec {

// ---- read errors --------------------------------------------------------------------------------

std::string ReadContext::path() const
{
    // A dot goes only before a key that follows something, so key "staffs", index 3, key
    // "shiftTypeID" gives "staffs[3].shiftTypeID", while a leading index gives "[0]".
    std::string out;
    for (const Segment &s : m_path) {
        if (s.key) {
            if (!out.empty())
                out += '.';
            out += s.key;
        } else {
            out += '[';
            out += std::to_string(s.index);
            out += ']';
        }
    }
    return out;
}

void ReadContext::fail(const std::string &message) const
{
    // At the root the path is empty, and the message then stands without a prefix.
    const std::string where = path();
    throw ReadError(where.empty() ? message : where + ": " + message);
}

void ReadContext::expected(const char *what, const Json &got) const
{
    fail(std::string("expected ") + what + ", got " + kindName(got));
}

// ---- scalar kinds -------------------------------------------------------------------------------

QString readText(const Json &value, ReadContext &ctx)
{
    if (!value.is_string())
        ctx.expected("text", value);
    const std::string &s = value.get_ref<const std::string &>();
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

qint64 readInteger(const Json &value, ReadContext &ctx)
{
    switch (value.type()) {
    case Json::value_t::number_integer:
        return value.get<qint64>();
    case Json::value_t::number_unsigned: {
        // Checked before the cast: 9223372036854775807 passes, while 9223372036854775808 would
        // turn negative as a qint64.
        const auto u = value.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<qint64>::max()))
            ctx.fail("expected integer, got a number outside 64 bits");
        return static_cast<qint64>(u);
    }
    case Json::value_t::number_float: {
        // The parser turns integers beyond 64 bits into floating point.
        const double d = value.get<double>();
        // Every floating-point value fails here; the test only picks the message. 1e19 is whole
        // and too large, so it is "outside 64 bits"; 2.0 and 2.5 get the other text.
        if (std::trunc(d) == d && std::fabs(d) >= 9223372036854775808.0)
            ctx.fail("expected integer, got a number outside 64 bits");
        ctx.fail("expected integer, got a number with a fraction or exponent");
    }
    default:
        ctx.expected("integer", value);
    }
}

double readDecimal(const Json &value, ReadContext &ctx)
{
    // Integers count as numbers too, so 3 reads as 3.0; beyond 2^53 an integer may be rounded.
    if (!value.is_number())
        ctx.expected("decimal", value);
    return value.get<double>();
}

bool readBool(const Json &value, ReadContext &ctx)
{
    if (!value.is_boolean())
        ctx.expected("truth value", value);
    return value.get<bool>();
}

DateTime readDateTime(const Json &value, ReadContext &ctx)
{
    if (!value.is_string())
        ctx.expected("date-time text", value);
    const auto parsed = DateTime::parseIso(value.get_ref<const std::string &>());
    if (!parsed)
        ctx.fail("expected an ISO 8601 date-time");
    return *parsed;
}

Json writeText(const QString &text)
{
    return Json(text.toStdString());
}

// Hashes the UTF-16 code units as raw bytes, two per unit, so the length comes from the text's
// size and not from a terminator.
std::size_t hashText(const QString &text)
{
    return hashBytes(std::string_view(reinterpret_cast<const char *>(text.utf16()),
                                      static_cast<std::size_t>(text.size()) * sizeof(char16_t)));
}

QString textForm(const Json &value, ReadContext &ctx)
{
    // Objects and arrays become their JSON text. Null has no text form and fails, though
    // readRecord skips nulls before a field's reader is called.
    switch (value.type()) {
    case Json::value_t::string:
        return readText(value, ctx);
    case Json::value_t::boolean:
        return value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
    case Json::value_t::object:
    case Json::value_t::array:
        return QString::fromStdString(dump(value));
    default:
        ctx.expected("text", value);
    }
}

qint64 truncatedInteger(const Json &value, ReadContext &ctx)
{
    // Cuts toward zero: 2.9 gives 2 and -2.9 gives -2. The range is checked before the cast
    // because converting a double that does not fit is undefined; the negated test also turns away
    // NaN.
    if (value.is_number_float()) {
        const double d = std::trunc(value.get<double>());
        // 2^63 is exactly representable; anything from there up does not fit.
        if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0))
            ctx.fail("expected integer, got a number outside 64 bits");
        return static_cast<qint64>(d);
    }
    if (!value.is_number())
        ctx.expected("integer", value);
    // Integers need no cutting, but an unsigned one above the qint64 range still fails in
    // readInteger.
    return readInteger(value, ctx);
}

namespace {

// Operations for an optional field whose reading alone is replaced by Reader; writing, equality
// and hashing stay those of the normal kind. Reader's return type fixes the field's C++ type,
// which must match the struct member because the void pointers are cast unchecked.
template<auto Reader>
const FieldOps *looseOps()
{
    using Value = decltype(Reader(std::declval<const Json &>(), std::declval<ReadContext &>()));
    using K = Kind<std::optional<Value>>;
    static const FieldOps ops{
        [](const Json &value, void *field, ReadContext &ctx) {
            *static_cast<std::optional<Value> *>(field) = Reader(value, ctx);
        },
        [](void *) {},
        [](const void *field) { return K::write(*static_cast<const std::optional<Value> *>(field)); },
        [](const void *a, const void *b) {
            return K::equal(*static_cast<const std::optional<Value> *>(a),
                            *static_cast<const std::optional<Value> *>(b));
        },
        [](const void *field) { return K::hash(*static_cast<const std::optional<Value> *>(field)); },
        [](const void *field) { return K::isAbsent(*static_cast<const std::optional<Value> *>(field)); },
    };
    return &ops;
}

} // namespace

const FieldOps *textFormOps()
{
    return looseOps<textForm>();
}

const FieldOps *truncatedIntOps()
{
    return looseOps<truncatedInteger>();
}

// ---- records ------------------------------------------------------------------------------------

const KeyIndex &keyIndex(const RecordType &type)
{
    // Made once per type and kept in the type itself: replies are read on the reply worker as well
    // as the screens' thread, and a read of a large store reads hundreds of thousands of records.
    if (const void *made = type.readIndex.load(std::memory_order_acquire))
        return *static_cast<const KeyIndex *>(made);
    // Maps a read key to the positions of all fields that use it, since several may share one. A
    // field with a read hook is left out even if it has a key: finishRead serves it from the whole
    // object.
    auto index = std::make_unique<KeyIndex>();
    for (std::size_t i = 0; i < type.fields.size(); ++i) {
        const Field &f = type.fields[i];
        if (f.readHook)
            index->wholeObject = true;
        else if (f.readKey)
            index->fieldsByKey[f.readKey].push_back(static_cast<int>(i));
    }
    // Two threads may make it at once: the first to store it wins, the other's is dropped.
    const void *expected = nullptr;
    // On success the type takes over the index, which is not freed here. On failure the exchange
    // has put the winner's pointer into `expected`, and the local index dies with its unique_ptr.
    if (type.readIndex.compare_exchange_strong(expected, index.get(), std::memory_order_acq_rel))
        return *index.release();
    return *static_cast<const KeyIndex *>(expected);
}

namespace {

void *fieldOf(const Field &f, void *record)
{
    return f.access(record);
}

const void *fieldOf(const Field &f, const void *record)
{
    // Accessors take a mutable pointer, so the const is cast away to call them and put back on the
    // result.
    return f.access(const_cast<void *>(record));
}

} // namespace

void readRecord(const RecordType &type, const Json &object, void *record, ReadContext &ctx)
{
    if (!object.is_object())
        ctx.expected("object", object);

    const KeyIndex &index = keyIndex(type);
    const std::size_t count = type.fields.size();
    // Which fields were given a value; a record has at most a few hundred fields, so the marks
    // live on the stack unless a record has more (no allocation for each record read).
    constexpr std::size_t kOnStack = 256;
    char marks[kOnStack];
    std::vector<char> moreMarks;
    char *seen = marks;
    // Only the first `count` marks are cleared; the rest of the stack array stays uninitialised
    // and must not be read.
    if (count > kOnStack) {
        moreMarks.assign(count, 0);
        seen = moreMarks.data();
    } else {
        std::fill_n(marks, count, 0);
    }

    // The object's keys drive the loop, so unknown keys are ignored. A null leaves its field
    // unmarked, which makes finishRead treat it like a missing key.
    for (auto it = object.begin(); it != object.end(); ++it) {
        const auto found = index.fieldsByKey.find(it.key());
        if (found == index.fieldsByKey.end())
            continue;
        const Json &value = it.value();
        if (value.is_null())
            continue;
        for (const int i : found->second) {
            const Field &f = type.fields[static_cast<std::size_t>(i)];
            // The key stays on the path while the value is read, so errors from nested readers
            // name it too.
            ctx.pushKey(f.readKey);
            f.ops->read(value, fieldOf(f, record), ctx);
            ctx.pop();
            seen[static_cast<std::size_t>(i)] = 1;
        }
    }

    finishRead(type, &object, record, seen, ctx);
}

// `given` needs one mark per field, in table order. `object` is dereferenced only for read hooks,
// so it may be null only for a type that has none.
void finishRead(const RecordType &type, const Json *object, void *record, const char *given, ReadContext &ctx)
{
    for (std::size_t i = 0; i < type.fields.size(); ++i) {
        const Field &f = type.fields[i];
        if (f.readHook) {
            f.readHook(*object, record, ctx);
            continue;
        }
        if (!f.readKey || given[i])
            continue;
        // This holds in both modes: an in-place read also fails on a missing required key,
        // whatever the record already held.
        if (f.flags & Required) {
            ctx.pushKey(f.readKey);
            ctx.fail("required, but absent or null");
        }
        // Strict reading makes missing lists present and empty; in-place reading leaves the
        // field's earlier value.
        if (type.mode == ReadMode::Strict)
            f.ops->readAbsent(fieldOf(f, record));
    }

    if (type.afterRead)
        type.afterRead(record);
}

Json writeRecord(const RecordType &type, const void *record)
{
    Json object = Json::object();
    // Refers to the map inside `object`, so appended entries and keys added by write hooks land in
    // the same object.
    auto &entries = object.get_ref<Json::object_t &>();
    entries.reserve(type.fields.size());

    const auto writeField = [&](const Field &f) {
        // A write hook comes before the write key and the omit flag, and so decides alone what is
        // written.
        if (f.writeHook) {
            f.writeHook(record, object);
            return;
        }
        if (!f.writeKey)
            return;
        const void *field = fieldOf(f, record);
        // Without the flag an absent field is still written, as null.
        if ((f.flags & OmitWhenAbsent) && f.ops->isAbsent(field))
            return;
        // Keys of one record are distinct (the generator checks), so no look-up is needed.
        entries.append(f.writeKey, f.ops->write(field));
    };

    if (type.writeOrder.empty()) {
        for (const Field &f : type.fields)
            writeField(f);
    } else {
        // A field missing from a non-empty write order is not written at all.
        for (const int i : type.writeOrder)
            writeField(type.fields[static_cast<std::size_t>(i)]);
    }
    return object;
}

bool equalRecords(const RecordType &type, const void *a, const void *b)
{
    // Comes before the identity test, so that an identity record still equals itself.
    if (a == b)
        return true;
    if (type.identity)
        return false;
    for (const Field &f : type.fields) {
        if (f.flags & NoEquality)
            continue;
        if (!f.ops->equal(fieldOf(f, a), fieldOf(f, b)))
            return false;
    }
    return true;
}

std::size_t hashRecord(const RecordType &type, const void *record)
{
    // The exclusive-or of every field's deep hash and the class's hash: field order does not
    // matter, and two fields whose values hash alike cancel out (a period from 10:00 to 10:00
    // hashes like the class alone). Equal records still hash alike, which is all a hash owes.
    std::size_t h = type.classHash;
    for (const Field &f : type.fields) {
        // Must skip the same fields as equalRecords, or equal records could hash differently.
        if (f.flags & NoEquality)
            continue;
        h ^= f.ops->hash(fieldOf(f, record));
    }
    return h;
}

AnyRecord readAny(const RecordType &type, const Json &json)
{
    // The deleter is attached before reading starts, so a record whose read throws is still
    // destroyed. The type must supply `create` and `destroy`, and must outlive the result, which
    // keeps a pointer to it.
    std::shared_ptr<void> data(type.create(), type.destroy);
    ReadContext ctx;
    readRecord(type, json, data.get(), ctx);
    return AnyRecord(&type, std::move(data));
}

} // namespace rec
