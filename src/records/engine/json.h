#pragma once

// JSON values of the kiosk's records and REST calls.
//
// Qt's own JSON classes cannot carry the POS server's records faithfully: they sort object keys,
// read 2.0 as an integer and write 8.0 as 8. nlohmann's ordered_json keeps insertion order, tells
// integers from fractions and writes every decimal with a fraction ("8.0"). Its objects are
// IndexedOrderedMap (jsonobject.h), so that an object of many keys parses and reads in linear time.

#include "jsonobject.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace rec {

using Json = nlohmann::basic_json<IndexedOrderedMap>;

// Deepest nesting of arrays and objects that parse() accepts. A reply nested deeper than this is
// refused with a clear error instead of being read (deep trees exhaust the stack of every recursive
// walk that follows: dump, compare, hash).
inline constexpr int kMaxJsonDepth = 256;

class JsonParseError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Parses UTF-8 JSON text. Throws JsonParseError for text that is not JSON or nests too deeply. The
// depth is checked as the text is parsed: the parse stops at the first level too deep.
Json parse(std::string_view text);

// Like parse(), but answers false instead of throwing.
bool tryParse(std::string_view text, Json &out);

// Like tryParse(), telling text that nests too deeply from text that is not JSON.
enum class ParseResult { Parsed, TooDeep, NotJson };
ParseResult parseChecked(std::string_view text, Json &out);

// Compact JSON text, UTF-8; invalid UTF-8 in strings is replaced rather than thrown on.
std::string dump(const Json &value);

// "object", "array", "text", "number", "truth value" or "null": the words of read errors.
const char *kindName(const Json &value);

// Deep equality as the records define it: objects by their keys and values whatever the key
// order, arrays element by element, numbers by value (2 equals 2.0).
bool jsonEqual(const Json &a, const Json &b);

// A hash that agrees with jsonEqual().
std::size_t jsonHash(const Json &value);

} // namespace rec
