#pragma once

// Reading a record straight from the parser's events, with no tree of the whole text.
//
// The tree's reader (readRecord) needs the text parsed into a rec::Json first: for a large store
// that tree is built, read and freed again, and holds several times the text while the record is
// read. This reader takes nlohmann's SAX events of the same lexer as rec::parse and fills the
// record as they come, walking the same field tables: a nested record or a list of records is
// read event by event; every other value is read by its kind's own reader from a value made of
// just that value (a scalar, or a small tree for an untyped JSON value). A record type with a read
// hook (which reads from the whole object) gets a tree of just its object and the tree's reader.
//
// It reads exactly what readAny(type, parse(text)) reads. It only answers for text that reads:
// where the text is not JSON, nests deeper than kMaxJsonDepth, or does not read as the record (a
// value of the wrong kind, a required key missing), and where an object read into a record has a
// key twice, it answers a null record, and the caller reads the text the tree's way, which says
// why in the tree reader's own words.

#include "record.h"

#include <string_view>

namespace rec {

// A new record of `type` read from UTF-8 JSON text; a null record where the text does not read
// (see above).
AnyRecord readAnyFromText(const RecordType &type, std::string_view text);

} // namespace rec
