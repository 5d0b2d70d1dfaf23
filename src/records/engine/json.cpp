/*
 * Turns JSON text into trees, and trees into text, equality and hashes. The three parsing
 * functions share build and differ only in how they report failure and what they leave in the
 * output. jsonEqual and jsonHash form a pair: values that compare equal must hash alike, so a
 * change to one needs a matching change to the other.
 */
#include "json.h"

#include "hashing.h"
#include "treebuilder.h"

#include <algorithm>
#include <cmath>

namespace rec {

namespace {

// Writes out only on success, and the parser's message only where the caller passed a place for
// it.
ParseResult build(std::string_view text, Json &out, std::string *error)
{
    TreeBuilder builder;
    const bool parsed = Json::sax_parse(text.begin(), text.end(), &builder);
    // Asked before the parser's own answer, as a parse stopped for its depth would otherwise be
    // reported as text that is not JSON.
    if (builder.tooDeep())
        return ParseResult::TooDeep;
    if (!parsed) {
        if (error)
            *error = builder.error();
        return ParseResult::NotJson;
    }
    out = builder.takeResult();
    return ParseResult::Parsed;
}

} // namespace

Json parse(std::string_view text)
{
    Json out;
    std::string error;
    switch (build(text, out, &error)) {
    case ParseResult::Parsed:
        return out;
    case ParseResult::TooDeep:
        throw JsonParseError("JSON nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    case ParseResult::NotJson:
        break;
    }
    throw JsonParseError(error);
}

bool tryParse(std::string_view text, Json &out)
{
    Json parsed;
    switch (build(text, parsed, nullptr)) {
    case ParseResult::Parsed:
        out = std::move(parsed);
        return true;
    case ParseResult::NotJson:
        out = Json(Json::value_t::discarded); // as nlohmann's parse leaves it
        return false;
    // Here out keeps what it held before, unlike for text that is not JSON.
    case ParseResult::TooDeep:
        break;
    }
    return false;
}

// Leaves out untouched on either failure, where tryParse marks it discarded for text that is not
// JSON.
ParseResult parseChecked(std::string_view text, Json &out)
{
    return build(text, out, nullptr);
}

std::string dump(const Json &value)
{
    // The -1 asks for one line without indentation, and false leaves non-ASCII characters as UTF-8
    // instead of escaping them.
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

const char *kindName(const Json &value)
{
    switch (value.type()) {
    case Json::value_t::object:
        return "object";
    case Json::value_t::array:
        return "array";
    case Json::value_t::string:
        return "text";
    case Json::value_t::boolean:
        return "truth value";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
        return "number";
    case Json::value_t::binary:
        return "binary";
    case Json::value_t::null:
    case Json::value_t::discarded:
        break;
    }
    return "null";
}

bool jsonEqual(const Json &a, const Json &b)
{
    // Must come before the type check, which would tell 2 from 2.0 by their storage types.
    if (a.is_number() && b.is_number())
        return a == b; // nlohmann compares integers and fractions by value
    if (a.type() != b.type())
        return false;
    if (a.is_object()) {
        if (a.size() != b.size())
            return false;
        // With equal sizes, looking up a's keys in b is enough; no second pass from b to a is
        // needed.
        for (auto it = a.begin(); it != a.end(); ++it) {
            const auto other = b.find(it.key());
            if (other == b.end() || !jsonEqual(it.value(), *other))
                return false;
        }
        return true;
    }
    if (a.is_array()) {
        if (a.size() != b.size())
            return false;
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (!jsonEqual(a[i], b[i]))
                return false;
        }
        return true;
    }
    return a == b;
}

std::size_t jsonHash(const Json &value)
{
    switch (value.type()) {
    case Json::value_t::object: {
        // Order-independent: the sum of the pairs' hashes.
        std::size_t h = 0x9e3779b97f4a7c15ULL;
        // Adding makes the key order irrelevant, while combining each key with its value first
        // keeps them tied: swapping the values of two keys normally changes the sum.
        for (auto it = value.begin(); it != value.end(); ++it)
            h += hashCombine(hashBytes(it.key()), jsonHash(it.value()));
        return h;
    }
    case Json::value_t::array: {
        std::size_t h = 0x517cc1b727220a95ULL;
        // Each step feeds on the hash so far, so unlike for objects the order counts.
        for (const auto &element : value)
            h = hashCombine(h, jsonHash(element));
        return h;
    }
    case Json::value_t::string:
        return hashBytes(value.get_ref<const std::string &>());
    case Json::value_t::boolean:
        return value.get<bool>() ? 0x1231 : 0x1237;
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
        // All numbers hash as doubles, so 2 and 2.0 agree. Integers beyond 2^53 may share a hash,
        // as 9007199254740992 and 9007199254740993 do; that is only a collision, which jsonEqual
        // resolves.
        return hashDouble(value.get<double>());
    default:
        return kAbsentHash;
    }
}

} // namespace rec
