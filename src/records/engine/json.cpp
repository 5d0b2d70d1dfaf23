#include "json.h"

#include "hashing.h"

#include <algorithm>
#include <cmath>

namespace rec {

namespace {

// Builds the tree from the parser's events. Each object's and array's members wait on a stack until
// the container ends, and then go into it at their final size at once: no container grows by
// reallocation, and none keeps spare capacity. Nesting deeper than kMaxJsonDepth stops the parse
// there, so no deep tree is ever built.
class TreeBuilder
{
public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    bool null() { return add(Json()); }
    bool boolean(bool value) { return add(Json(value)); }
    bool number_integer(number_integer_t value) { return add(Json(value)); }
    bool number_unsigned(number_unsigned_t value) { return add(Json(value)); }
    bool number_float(number_float_t value, const string_t &) { return add(Json(value)); }
    bool string(string_t &value) { return add(Json(std::move(value))); }
    bool binary(binary_t &value) { return add(Json::binary(std::move(value))); }

    bool start_object(std::size_t) { return open(); }
    bool key(string_t &key)
    {
        m_keys.push_back(std::move(key));
        return true;
    }
    bool end_object()
    {
        const Frame frame = m_frames.back();
        m_frames.pop_back();
        Json object = Json::object();
        auto &entries = object.get_ref<Json::object_t &>();
        const std::size_t count = m_values.size() - frame.values;
        entries.reserve(count);
        // Through the map's own insertion: a repeated key keeps its first place and its last value.
        for (std::size_t i = 0; i < count; ++i)
            entries[std::move(m_keys[frame.keys + i])] = std::move(m_values[frame.values + i]);
        m_values.resize(frame.values);
        m_keys.resize(frame.keys);
        return add(std::move(object));
    }

    bool start_array(std::size_t) { return open(); }
    bool end_array()
    {
        const Frame frame = m_frames.back();
        m_frames.pop_back();
        Json array = Json::array();
        auto &elements = array.get_ref<Json::array_t &>();
        elements.reserve(m_values.size() - frame.values);
        for (std::size_t i = frame.values; i < m_values.size(); ++i)
            elements.push_back(std::move(m_values[i]));
        m_values.resize(frame.values);
        return add(std::move(array));
    }

    template<class Exception>
    bool parse_error(std::size_t, const std::string &, const Exception &e)
    {
        m_error = e.what();
        return false;
    }

    bool tooDeep() const { return m_tooDeep; }
    const std::string &error() const { return m_error; }
    Json takeResult() { return m_values.empty() ? Json() : std::move(m_values.front()); }

private:
    struct Frame
    {
        std::size_t values; // where the container's members start on the stacks
        std::size_t keys;
    };

    bool open()
    {
        if (m_frames.size() >= static_cast<std::size_t>(kMaxJsonDepth)) {
            m_tooDeep = true;
            return false;
        }
        m_frames.push_back({m_values.size(), m_keys.size()});
        return true;
    }

    bool add(Json value)
    {
        m_values.push_back(std::move(value));
        return true;
    }

    std::vector<Frame> m_frames;
    std::vector<Json> m_values;
    std::vector<std::string> m_keys;
    std::string m_error;
    bool m_tooDeep = false;
};

ParseResult build(std::string_view text, Json &out, std::string *error)
{
    TreeBuilder builder;
    const bool parsed = Json::sax_parse(text.begin(), text.end(), &builder);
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
    case ParseResult::TooDeep:
        break;
    }
    return false;
}

ParseResult parseChecked(std::string_view text, Json &out)
{
    return build(text, out, nullptr);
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
