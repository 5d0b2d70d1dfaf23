#pragma once

// The two record readers side by side: the tree's (parse, then readAny) and the event reader's
// (readAnyFromText). Used by the record tests and the record fuzz target, so header-only.

#include "records/engine/eventreader.h"
#include "records/engine/record.h"
#include "records/engine/treebuilder.h"

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace readerdiff {

// What the tree's reader makes of the text: a record, or the message of its failure.
struct TreeRead
{
    rec::AnyRecord record;
    std::string error;
};

inline TreeRead treeRead(const rec::RecordType &type, std::string_view text)
{
    TreeRead read;
    try {
        read.record = rec::readAny(type, rec::parse(text));
    } catch (const rec::JsonParseError &e) {
        read.error = std::string("not JSON: ") + e.what();
    } catch (const rec::ReadError &e) {
        read.error = e.what();
    }
    return read;
}

// Whether some object of the JSON text has a key twice.
inline bool hasRepeatedKey(std::string_view text)
{
    struct Keys : rec::JsonEvents
    {
        std::vector<std::set<std::string>> open; // an array's entry stays empty
        bool repeated = false;

        bool null() { return true; }
        bool boolean(bool) { return true; }
        bool number_integer(number_integer_t) { return true; }
        bool number_unsigned(number_unsigned_t) { return true; }
        bool number_float(number_float_t, const string_t &) { return true; }
        bool string(string_t &) { return true; }
        bool binary(binary_t &) { return true; }
        bool start_object(std::size_t) { return push(); }
        bool start_array(std::size_t) { return push(); }
        bool end_object() { return pop(); }
        bool end_array() { return pop(); }
        bool key(string_t &key)
        {
            repeated = repeated || !open.back().insert(key).second;
            return true;
        }
        bool parse_error(std::size_t, const std::string &, const nlohmann::detail::exception &) { return false; }

        bool push()
        {
            open.emplace_back();
            return open.size() <= static_cast<std::size_t>(rec::kMaxJsonDepth);
        }
        bool pop()
        {
            open.pop_back();
            return true;
        }
    } keys;
    rec::Json::sax_parse(text.begin(), text.end(), &keys);
    return keys.repeated;
}

// How the event reader's read of the text differs from the tree's; empty when they agree: both
// give records that are equal (unless the type compares by identity) and write the same JSON, or
// the event reader gives none where the tree fails or the text has a key twice (left to the tree,
// whose message the kiosk then reports).
inline std::string difference(const rec::RecordType &type, std::string_view text)
{
    const TreeRead tree = treeRead(type, text);
    const rec::AnyRecord events = rec::readAnyFromText(type, text);
    if (events.isNull()) {
        if (tree.record.isNull() || hasRepeatedKey(text))
            return {};
        return "the event reader refused what the tree reads";
    }
    if (tree.record.isNull())
        return "the event reader read what the tree refuses (" + tree.error + ")";
    const std::string treeJson = rec::dump(tree.record.toJson());
    const std::string eventsJson = rec::dump(events.toJson());
    if (treeJson != eventsJson)
        return "they write differently:\n  tree:   " + treeJson + "\n  events: " + eventsJson;
    if (!type.identity && !(events == tree.record))
        return "they write alike but are not equal";
    if (events.hashCode() != tree.record.hashCode())
        return "they hash differently";
    return {};
}

} // namespace readerdiff
