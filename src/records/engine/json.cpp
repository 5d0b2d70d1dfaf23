#include "json.h"

#include "hashing.h"

#include <algorithm>
#include <cmath>

namespace rec {

namespace {

// Finds the deepest nesting of the text before the parser sees it; strings are skipped so that
// brackets inside them do not count. Malformed text is left for the parser to reject.
int nestingDepth(std::string_view text)
{
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        switch (c) {
        case '"':
            inString = true;
            break;
        case '[':
        case '{':
            deepest = std::max(deepest, ++depth);
            if (deepest > kMaxJsonDepth)
                return deepest;
            break;
        case ']':
        case '}':
            --depth;
            break;
        default:
            break;
        }
    }
    return deepest;
}

} // namespace

bool nestsTooDeeply(std::string_view text)
{
    return nestingDepth(text) > kMaxJsonDepth;
}

Json parse(std::string_view text)
{
    if (nestingDepth(text) > kMaxJsonDepth)
        throw JsonParseError("JSON nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::exception &e) {
        throw JsonParseError(e.what());
    }
}

bool tryParse(std::string_view text, Json &out)
{
    return parseChecked(text, out) == ParseResult::Parsed;
}

ParseResult parseChecked(std::string_view text, Json &out)
{
    if (nestingDepth(text) > kMaxJsonDepth)
        return ParseResult::TooDeep;
    out = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    return out.is_discarded() ? ParseResult::NotJson : ParseResult::Parsed;
}

std::string dump(const Json &value)
{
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
    if (a.is_number() && b.is_number())
        return a == b; // nlohmann compares integers and fractions by value
    if (a.type() != b.type())
        return false;
    if (a.is_object()) {
        if (a.size() != b.size())
            return false;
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
        for (auto it = value.begin(); it != value.end(); ++it)
            h += hashCombine(hashBytes(it.key()), jsonHash(it.value()));
        return h;
    }
    case Json::value_t::array: {
        std::size_t h = 0x517cc1b727220a95ULL;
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
        return hashDouble(value.get<double>());
    default:
        return kAbsentHash;
    }
}

} // namespace rec
