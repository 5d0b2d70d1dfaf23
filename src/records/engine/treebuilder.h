#pragma once

// The parser's events into a rec::Json tree: the builder behind rec::parse, and the one the event
// reader (eventreader.cpp) uses for a single value it reads as a tree.

#include "json.h"

#include <cstddef>
#include <string>
#include <vector>

namespace rec {

// The value types of nlohmann's event (SAX) interface over rec::Json, for the handlers of its events.
struct JsonEvents
{
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;
};

// Builds the tree from the parser's events. Each object's and array's members wait on a stack until
// the container ends, and then go into it at their final size at once: no container grows by
// reallocation, and none keeps spare capacity. Nesting deeper than kMaxJsonDepth stops the parse
// there, so no deep tree is ever built.
class TreeBuilder : public JsonEvents
{
public:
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

    // Containers opened and not yet closed.
    std::size_t depth() const { return m_frames.size(); }
    bool tooDeep() const { return m_tooDeep; }
    const std::string &error() const { return m_error; }
    // The value built, leaving the builder ready for the next.
    Json takeResult()
    {
        Json out = m_values.empty() ? Json() : std::move(m_values.front());
        m_values.clear();
        return out;
    }

    // One scalar value, as the events above add theirs.
    bool add(Json value)
    {
        m_values.push_back(std::move(value));
        return true;
    }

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

    std::vector<Frame> m_frames;
    std::vector<Json> m_values;
    std::vector<std::string> m_keys;
    std::string m_error;
    bool m_tooDeep = false;
};

} // namespace rec
