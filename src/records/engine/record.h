#pragma once

// The record engine: one reader, writer, equality and hash for every record of the POS server and
// the vendor's services.
//
// A record is a plain struct generated from a schema entry (src/records/schema). Beside the struct
// the generator emits a table of its fields: for each field its JSON keys, its kind (through a
// FieldOps of the field's C++ type) and how to reach it. The functions of this header walk that
// table; no record has JSON code of its own.
//
// Field kinds and their C++ types:
//   text                std::optional<QString>
//   integer             std::optional<qint64>
//   decimal             std::optional<double>
//   truth value         std::optional<bool>
//   date-time           std::optional<rec::DateTime>
//   untyped JSON value  rec::Json (null when absent)
//   nested record       rec::Box<R>
//   list                rec::List<E>, E a record, QString, qint64 or double

#include "datetime.h"
#include "hashing.h"
#include "json.h"

#include <QString>

#include <atomic>
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace rec {

// A failed read: a value of the wrong kind, a date-time that is not ISO 8601, a missing required
// key. The message starts with the JSON path of the failing value ("staffs[3].shiftTypeID: ...").
class ReadError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// An optional nested record, held on the heap so that records may contain each other. Copies are
// deep: a record owns what it nests. A box made by shared() instead refers to a record that nobody
// changes in place (one in a shared store record): its copies refer to the same record, so that
// many links to one item hold one item, and the first change through any of them takes a copy of
// its own. Reading a shared box through a non-const reference takes that copy as well: read
// through const references.
template<class T>
class Box
{
public:
    Box() = default;
    Box(std::nullopt_t) { }
    Box(T value) : m_value(std::make_shared<T>(std::move(value))) { }
    Box(const Box &other) : m_value(other.m_shared ? other.m_value : deepCopy(other.m_value)), m_shared(other.m_shared)
    {
    }
    Box(Box &&) noexcept = default;
    Box &operator=(const Box &other)
    {
        if (this != &other) {
            m_value = other.m_shared ? other.m_value : deepCopy(other.m_value);
            m_shared = other.m_shared;
        }
        return *this;
    }
    Box &operator=(Box &&) noexcept = default;
    Box &operator=(T value)
    {
        m_value = std::make_shared<T>(std::move(value));
        m_shared = false;
        return *this;
    }
    ~Box() = default;

    // A box that refers to `value` without copying it; `value` must not change while it is held.
    static Box shared(std::shared_ptr<const T> value)
    {
        Box box;
        box.m_value = std::const_pointer_cast<T>(std::move(value));
        box.m_shared = box.m_value != nullptr;
        return box;
    }
    bool isShared() const { return m_shared; }

    bool has_value() const { return m_value != nullptr; }
    explicit operator bool() const { return has_value(); }
    T &operator*() { return *own(); }
    const T &operator*() const { return *m_value; }
    T *operator->() { return own(); }
    const T *operator->() const { return m_value.get(); }
    T *get() { return own(); }
    const T *get() const { return m_value.get(); }
    T &emplace()
    {
        m_value = std::make_shared<T>();
        m_shared = false;
        return *m_value;
    }
    void reset()
    {
        m_value.reset();
        m_shared = false;
    }

    friend bool operator==(const Box &a, const Box &b)
    {
        if (!a.m_value || !b.m_value)
            return !a.m_value && !b.m_value;
        return a.m_value == b.m_value || *a.m_value == *b.m_value;
    }

private:
    static std::shared_ptr<T> deepCopy(const std::shared_ptr<T> &value)
    {
        return value ? std::make_shared<T>(*value) : nullptr;
    }
    // The record, made the box's own first when it is shared.
    T *own()
    {
        if (m_shared) {
            m_value = deepCopy(m_value);
            m_shared = false;
        }
        return m_value.get();
    }

    std::shared_ptr<T> m_value;
    bool m_shared = false;
};

// Marks a list that starts present (and empty) rather than absent.
struct PresentTag
{
};
inline constexpr PresentTag present{};

// A list field. A record read from JSON never has an absent list; one built in code has its lists
// absent until they are given, and an absent list is written as null. Iterating an absent list
// visits nothing.
template<class T>
class List
{
public:
    using value_type = T;
    using iterator = typename std::vector<T>::iterator;
    using const_iterator = typename std::vector<T>::const_iterator;

    List() = default;
    List(PresentTag) : m_present(true) { }
    List(std::initializer_list<T> items) : m_items(items), m_present(true) { }
    List(std::vector<T> items) : m_items(std::move(items)), m_present(true) { }

    bool isNull() const { return !m_present; }
    bool isPresent() const { return m_present; }
    void setNull()
    {
        m_items.clear();
        m_present = false;
    }
    // Makes the list present, keeping what it holds.
    std::vector<T> &items()
    {
        m_present = true;
        return m_items;
    }
    const std::vector<T> &items() const { return m_items; }

    std::size_t size() const { return m_items.size(); }
    bool empty() const { return m_items.empty(); }
    T &operator[](std::size_t i) { return m_items[i]; }
    const T &operator[](std::size_t i) const { return m_items[i]; }
    T &front() { return m_items.front(); }
    const T &front() const { return m_items.front(); }
    T &back() { return m_items.back(); }
    const T &back() const { return m_items.back(); }
    iterator begin() { return m_items.begin(); }
    iterator end() { return m_items.end(); }
    const_iterator begin() const { return m_items.begin(); }
    const_iterator end() const { return m_items.end(); }
    void push_back(T value)
    {
        m_present = true;
        m_items.push_back(std::move(value));
    }


private:
    std::vector<T> m_items;
    bool m_present = false;
};

template<class T>
bool operator==(const List<T> &a, const List<T> &b);

class ReadContext;
struct RecordType;

// What the engine knows of one C++ field type.
struct FieldOps
{
    // Reads a present, non-null value into the field; throws ReadError.
    void (*read)(const Json &value, void *field, ReadContext &ctx);
    // The key was absent or null: lists become present and empty, everything else stays absent.
    void (*readAbsent)(void *field);
    Json (*write)(const void *field);
    bool (*equal)(const void *a, const void *b);
    std::size_t (*hash)(const void *field);
    bool (*isAbsent)(const void *field);

    // What the reader of the parser's events (eventreader.h) needs to read a nested record or a
    // list without a tree. A value of any other shape is read by `read` from a value of its own.
    enum class Shape : unsigned char { Value, Record, List };
    Shape shape = Shape::Value;
    // Record: the nested record's type. List: the elements' record type; nullptr for elements that
    // are plain values or untyped objects.
    const RecordType *(*nestedType)() = nullptr;
    // Record: a new record in the field, to be read into. List: a new element at the list's end.
    void *(*emplace)(void *field) = nullptr;
    // List: makes the list present and empty.
    void (*clear)(void *field) = nullptr;
    // List: reads one element from its value; throws ReadError as `read` does.
    void (*readElement)(const Json &value, void *element, ReadContext &ctx) = nullptr;
    // List: gives back the spare room the list grew while it was read.
    void (*shrink)(void *field) = nullptr;
};

// Flags of a field.
enum FieldFlag : unsigned {
    Required = 1u << 0, // an absent or null key fails the read
    NoEquality = 1u << 1, // left out of == and hash
    OmitWhenAbsent = 1u << 2, // the writer leaves the key out when the field is absent
};

using RecordHook = void (*)(void *record);
using FieldReadHook = void (*)(const Json &object, void *record, ReadContext &ctx);
using FieldWriteHook = void (*)(const void *record, Json &object);

struct Field
{
    const char *name;
    const char *readKey; // nullptr: never read
    const char *writeKey; // nullptr: never written
    const FieldOps *ops;
    void *(*access)(void *record);
    unsigned flags = 0;
    FieldReadHook readHook = nullptr; // reads this field (and maybe others) from the whole object
    FieldWriteHook writeHook = nullptr; // writes this field's key(s) in place of the kind's writer
};

// How a record's reader treats the JSON object it is given.
enum class ReadMode {
    // A new record from every field; a failure anywhere fails the whole read.
    Strict,
    // The record given is filled in place, a field only when its key is present and not null.
    InPlace,
};

struct RecordType
{
    const char *name; // qualified: "orderApiV2.Order", "localApi.InitData", "PaymentResponseData"
    std::span<const Field> fields;
    std::span<const int> writeOrder; // field positions in writing order; empty: declaration order
    ReadMode mode = ReadMode::Strict;
    RecordHook afterRead = nullptr; // runs on a record once all its fields are read
    void *(*create)() = nullptr;
    void (*destroy)(void *) = nullptr;
    void *(*clone)(const void *) = nullptr;
    bool readable = true; // false for records that are only ever written
    std::size_t classHash = 0;
    bool identity = false; // equal only to itself, not to another record with the same values
    // The reader's index of the read keys, made on the first read (record.cpp).
    mutable std::atomic<const void *> readIndex{nullptr};
};

// Tracks where in the JSON tree the reader is, for error messages.
class ReadContext
{
public:
    void pushKey(const char *key) { m_path.push_back({key, -1}); }
    void pushIndex(std::size_t index) { m_path.push_back({nullptr, static_cast<long>(index)}); }
    void pop() { m_path.pop_back(); }

    std::string path() const;
    [[noreturn]] void fail(const std::string &message) const;
    [[noreturn]] void expected(const char *what, const Json &got) const;

private:
    struct Segment
    {
        const char *key;
        long index;
    };
    std::vector<Segment> m_path;
};

// The generic routines behind every record's fromJson, toJson, == and hashCode.
void readRecord(const RecordType &type, const Json &object, void *record, ReadContext &ctx);
Json writeRecord(const RecordType &type, const void *record);
bool equalRecords(const RecordType &type, const void *a, const void *b);
std::size_t hashRecord(const RecordType &type, const void *record);

// The accessor of one field, for the field tables: MemberOf<&Order::id>::access.
template<auto Member>
struct MemberOf;

template<class R, class T, T R::*Member>
struct MemberOf<Member>
{
    static void *access(void *record) { return &(static_cast<R *>(record)->*Member); }
};

// Typed front ends used by the generated code.
template<class T>
T read(const Json &json)
{
    ReadContext ctx;
    T record;
    readRecord(T::recordType(), json, &record, ctx);
    return record;
}

template<class T>
void readInPlace(T &record, const Json &json)
{
    ReadContext ctx;
    readRecord(T::recordType(), json, &record, ctx);
}

// A record of a type known only at run time (the decoder registry, the record tool).
class AnyRecord
{
public:
    AnyRecord() = default;
    AnyRecord(const RecordType *type, std::shared_ptr<void> data)
        : m_type(type), m_data(std::move(data)) { }

    template<class T>
    static AnyRecord of(T value)
    {
        return AnyRecord(&T::recordType(), std::make_shared<T>(std::move(value)));
    }

    const RecordType *type() const { return m_type; }
    bool isNull() const { return m_type == nullptr; }
    const void *data() const { return m_data.get(); }

    template<class T>
    const T *as() const
    {
        return m_type == &T::recordType() ? static_cast<const T *>(m_data.get()) : nullptr;
    }

    // The record itself, shared, when it is a T.
    template<class T>
    std::shared_ptr<const T> shared() const
    {
        return m_type == &T::recordType() ? std::static_pointer_cast<const T>(m_data) : nullptr;
    }
    // Whether another AnyRecord holds the same record (taking it out would change theirs).
    bool isShared() const { return m_data.use_count() > 1; }

    Json toJson() const { return writeRecord(*m_type, m_data.get()); }
    std::size_t hashCode() const { return hashRecord(*m_type, m_data.get()); }
    friend bool operator==(const AnyRecord &a, const AnyRecord &b)
    {
        if (a.m_data == b.m_data)
            return true;
        return a.m_type == b.m_type && a.m_type && equalRecords(*a.m_type, a.m_data.get(), b.m_data.get());
    }

private:
    const RecordType *m_type = nullptr;
    std::shared_ptr<void> m_data;
};

// Reads a JSON value as a new record of the given type; throws ReadError.
AnyRecord readAny(const RecordType &type, const Json &json);

// ---- kinds -------------------------------------------------------------------------------------

template<class T>
struct Kind; // specialised below for every C++ field type

// The event reader's side of a kind: nothing for values; boxes and lists below.
template<class T>
struct EventSide
{
    static void describe(FieldOps &) { }
};

template<class T>
const FieldOps *opsFor()
{
    static const FieldOps ops = [] {
        FieldOps o{
            [](const Json &value, void *field, ReadContext &ctx) {
                Kind<T>::read(value, *static_cast<T *>(field), ctx);
            },
            [](void *field) { Kind<T>::readAbsent(*static_cast<T *>(field)); },
            [](const void *field) { return Kind<T>::write(*static_cast<const T *>(field)); },
            [](const void *a, const void *b) {
                return Kind<T>::equal(*static_cast<const T *>(a), *static_cast<const T *>(b));
            },
            [](const void *field) { return Kind<T>::hash(*static_cast<const T *>(field)); },
            [](const void *field) { return Kind<T>::isAbsent(*static_cast<const T *>(field)); },
        };
        EventSide<T>::describe(o);
        return o;
    }();
    return &ops;
}

// Scalar readers shared by the kinds.
QString readText(const Json &value, ReadContext &ctx);
qint64 readInteger(const Json &value, ReadContext &ctx);
double readDecimal(const Json &value, ReadContext &ctx);
bool readBool(const Json &value, ReadContext &ctx);
DateTime readDateTime(const Json &value, ReadContext &ctx);
Json writeText(const QString &text);
std::size_t hashText(const QString &text);

template<class T>
struct OptionalScalarKind
{
    static void readAbsent(std::optional<T> &) { }
    static bool equal(const std::optional<T> &a, const std::optional<T> &b) { return a == b; }
    static bool isAbsent(const std::optional<T> &v) { return !v.has_value(); }
};

template<>
struct Kind<std::optional<QString>> : OptionalScalarKind<QString>
{
    static void read(const Json &v, std::optional<QString> &f, ReadContext &ctx) { f = readText(v, ctx); }
    static Json write(const std::optional<QString> &f) { return f ? writeText(*f) : Json(); }
    static std::size_t hash(const std::optional<QString> &f) { return f ? hashText(*f) : kAbsentHash; }
};

template<>
struct Kind<std::optional<qint64>> : OptionalScalarKind<qint64>
{
    static void read(const Json &v, std::optional<qint64> &f, ReadContext &ctx) { f = readInteger(v, ctx); }
    static Json write(const std::optional<qint64> &f) { return f ? Json(*f) : Json(); }
    static std::size_t hash(const std::optional<qint64> &f) { return f ? hashInt(*f) : kAbsentHash; }
};

template<>
struct Kind<std::optional<double>> : OptionalScalarKind<double>
{
    static void read(const Json &v, std::optional<double> &f, ReadContext &ctx) { f = readDecimal(v, ctx); }
    static Json write(const std::optional<double> &f) { return f ? Json(*f) : Json(); }
    static std::size_t hash(const std::optional<double> &f) { return f ? hashDouble(*f) : kAbsentHash; }
};

template<>
struct Kind<std::optional<bool>> : OptionalScalarKind<bool>
{
    static void read(const Json &v, std::optional<bool> &f, ReadContext &ctx) { f = readBool(v, ctx); }
    static Json write(const std::optional<bool> &f) { return f ? Json(*f) : Json(); }
    static std::size_t hash(const std::optional<bool> &f)
    {
        return f ? (*f ? 0x1231 : 0x1237) : kAbsentHash;
    }
};

template<>
struct Kind<std::optional<DateTime>> : OptionalScalarKind<DateTime>
{
    static void read(const Json &v, std::optional<DateTime> &f, ReadContext &ctx) { f = readDateTime(v, ctx); }
    static Json write(const std::optional<DateTime> &f) { return f ? Json(f->toIso()) : Json(); }
    static std::size_t hash(const std::optional<DateTime> &f)
    {
        return f ? hashCombine(hashInt(f->micros()), f->isUtc()) : kAbsentHash;
    }
};

template<>
struct Kind<Json>
{
    static void read(const Json &v, Json &f, ReadContext &) { f = v; }
    static void readAbsent(Json &) { }
    static Json write(const Json &f) { return f; }
    static bool equal(const Json &a, const Json &b) { return jsonEqual(a, b); }
    static std::size_t hash(const Json &f) { return jsonHash(f); }
    static bool isAbsent(const Json &f) { return f.is_null(); }
};

template<class R>
struct Kind<Box<R>>
{
    static void read(const Json &v, Box<R> &f, ReadContext &ctx)
    {
        if (!v.is_object())
            ctx.expected("object", v);
        R &value = f.emplace();
        readRecord(R::recordType(), v, &value, ctx);
    }
    static void readAbsent(Box<R> &) { }
    static Json write(const Box<R> &f) { return f ? writeRecord(R::recordType(), f.get()) : Json(); }
    static bool equal(const Box<R> &a, const Box<R> &b) { return a == b; }
    static std::size_t hash(const Box<R> &f) { return f ? hashRecord(R::recordType(), f.get()) : kAbsentHash; }
    static bool isAbsent(const Box<R> &f) { return !f; }
};

// How one element of a list is read, written and hashed.
template<class E>
struct Element
{
    static void read(const Json &v, E &out, ReadContext &ctx)
    {
        if (!v.is_object())
            ctx.expected("object", v);
        readRecord(E::recordType(), v, &out, ctx);
    }
    static Json write(const E &e) { return writeRecord(E::recordType(), &e); }
    static std::size_t hash(const E &e) { return hashRecord(E::recordType(), &e); }
    static bool equal(const E &a, const E &b) { return a == b; }
};

template<>
struct Element<QString>
{
    static void read(const Json &v, QString &out, ReadContext &ctx) { out = readText(v, ctx); }
    static Json write(const QString &e) { return writeText(e); }
    static std::size_t hash(const QString &e) { return hashText(e); }
    static bool equal(const QString &a, const QString &b) { return a == b; }
};

template<>
struct Element<qint64>
{
    static void read(const Json &v, qint64 &out, ReadContext &ctx) { out = readInteger(v, ctx); }
    static Json write(const qint64 &e) { return Json(e); }
    static std::size_t hash(const qint64 &e) { return hashInt(e); }
    static bool equal(const qint64 &a, const qint64 &b) { return a == b; }
};

template<>
struct Element<double>
{
    static void read(const Json &v, double &out, ReadContext &ctx) { out = readDecimal(v, ctx); }
    static Json write(const double &e) { return Json(e); }
    static std::size_t hash(const double &e) { return hashDouble(e); }
    static bool equal(const double &a, const double &b) { return a == b; }
};

// An element of a list of plain JSON objects (untyped values inside), held as they came.
template<>
struct Element<Json>
{
    static void read(const Json &v, Json &out, ReadContext &ctx)
    {
        if (!v.is_object())
            ctx.expected("object", v);
        out = v;
    }
    static Json write(const Json &e) { return e; }
    static std::size_t hash(const Json &e) { return jsonHash(e); }
    static bool equal(const Json &a, const Json &b) { return jsonEqual(a, b); }
};

template<class E>
struct Kind<List<E>>
{
    static void read(const Json &v, List<E> &f, ReadContext &ctx)
    {
        if (!v.is_array())
            ctx.expected("array", v);
        std::vector<E> &items = f.items();
        items.clear();
        items.resize(v.size());
        for (std::size_t i = 0; i < v.size(); ++i) {
            ctx.pushIndex(i);
            Element<E>::read(v[i], items[i], ctx);
            ctx.pop();
        }
    }
    static void readAbsent(List<E> &f) { f.items().clear(); }
    static Json write(const List<E> &f)
    {
        if (f.isNull())
            return Json();
        Json array = Json::array();
        array.get_ref<Json::array_t &>().reserve(f.size());
        for (const E &e : f)
            array.push_back(Element<E>::write(e));
        return array;
    }
    static bool equal(const List<E> &a, const List<E> &b)
    {
        if (a.isNull() != b.isNull() || a.size() != b.size())
            return false;
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (!Element<E>::equal(a[i], b[i]))
                return false;
        }
        return true;
    }
    static std::size_t hash(const List<E> &f)
    {
        if (f.isNull())
            return kAbsentHash;
        std::size_t h = 0x6a09e667f3bcc908ULL;
        for (const E &e : f)
            h = hashCombine(h, Element<E>::hash(e));
        return h;
    }
    static bool isAbsent(const List<E> &f) { return f.isNull(); }
};

template<class T>
bool operator==(const List<T> &a, const List<T> &b)
{
    return Kind<List<T>>::equal(a, b);
}

template<class R>
struct EventSide<Box<R>>
{
    static void describe(FieldOps &o)
    {
        o.shape = FieldOps::Shape::Record;
        o.nestedType = [] { return &R::recordType(); };
        o.emplace = [](void *field) -> void * { return &static_cast<Box<R> *>(field)->emplace(); };
    }
};

template<class E>
struct EventSide<List<E>>
{
    static void describe(FieldOps &o)
    {
        o.shape = FieldOps::Shape::List;
        if constexpr (requires { E::recordType(); })
            o.nestedType = [] { return &E::recordType(); };
        o.emplace = [](void *field) -> void * { return &static_cast<List<E> *>(field)->items().emplace_back(); };
        o.clear = [](void *field) { static_cast<List<E> *>(field)->items().clear(); };
        o.readElement = [](const Json &value, void *element, ReadContext &ctx) {
            Element<E>::read(value, *static_cast<E *>(element), ctx);
        };
        o.shrink = [](void *field) { static_cast<List<E> *>(field)->items().shrink_to_fit(); };
    }
};

// Kinds of the in-place readers of the account-service and terminal replies. They hold
// std::optional<QString> and std::optional<qint64> like text and integer fields, but read more
// loosely: text as "the value's text form" (a number as its decimal text, a truth value as
// "true"/"false"), an integer from any JSON number with its fraction cut off.
QString textForm(const Json &value, ReadContext &ctx);
qint64 truncatedInteger(const Json &value, ReadContext &ctx);

const FieldOps *textFormOps();
const FieldOps *truncatedIntOps();

} // namespace rec
