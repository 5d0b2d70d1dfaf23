#pragma once

// What the two record readers share: the tree's reader (readRecord, record.cpp) and the reader of
// the parser's events (eventreader.cpp).

#include "record.h"

#include <string_view>
#include <unordered_map>
#include <vector>

namespace rec {

// A record type's read keys in a hash table, so that a reader walks the JSON object once instead of
// searching it for every field.
struct KeyIndex
{
    // The fields read from each key, in declaration order (a key may feed more than one field).
    std::unordered_map<std::string_view, std::vector<int>> fieldsByKey;
    // Some field is read from the whole object (a read hook): the record is only read from a tree.
    bool wholeObject = false;
};

// Made on the first read of the type and kept in it; safe from any thread.
const KeyIndex &keyIndex(const RecordType &type);

// The end of a record's read, once its keys are read: the read hooks (from `object`, the whole
// JSON object; nullptr for a type without them), required fields that were not given (a
// ReadError), absent fields made absent (ReadMode::Strict), then the type's afterRead. `given`
// marks, for each field, whether it was given a value.
void finishRead(const RecordType &type, const Json *object, void *record, const char *given, ReadContext &ctx);

} // namespace rec
