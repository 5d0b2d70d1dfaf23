#pragma once

// The registry of record readers by type, through which the REST clients turn a parsed reply into
// a record of the operation's declared type.
//
// Two fixed tables list the records of the first-version order service and the generated copy of
// the POS server's data records; `generatedMapping` starts as both and grows as the OrderApiV2 and
// PrinterApi operations add their reply types before their calls. Keys are record types, not
// names: orderApi.Order, orderApiV2.Order and localApiGen.Order are three entries.

#include "apirequest.h"

#include <QString>

#include <optional>
#include <vector>

using RecordReader = rec::AnyRecord (*)(const rec::Json &);

class JsonDecoderMappings
{
public:
    struct Entry
    {
        const rec::RecordType *type;
        RecordReader reader;
    };

    JsonDecoderMappings() = default;
    explicit JsonDecoderMappings(std::vector<Entry> entries);

    // Adds the entry only when the type has none yet; an existing entry is never replaced.
    void put(const rec::RecordType *type, RecordReader reader);
    RecordReader find(const rec::RecordType *type) const;
    const std::vector<Entry> &entries() const { return m_entries; }
    std::size_t size() const { return m_entries.size(); }

private:
    std::vector<Entry> m_entries;
};

// The fixed table of the first-version order records (20 entries, in their fixed order).
const JsonDecoderMappings &orderApiJsonDecoderMappings();
// The fixed table of the generated data records (148 entries, in their fixed order).
const JsonDecoderMappings &localApiJsonDecoderMappings();
// The shared, growable registry of OrderApiV2 and PrinterApi: both fixed tables, then what the
// calls add.
JsonDecoderMappings &generatedMapping();

class CustomJsonDecoder
{
public:
    explicit CustomJsonDecoder(const JsonDecoderMappings *mappings) : m_mappings(mappings) { }

    // Decodes a parsed JSON value as the declared type (nullptr: any value). A JSON array gives a
    // list of its non-null elements, each decoded; a JSON object is read through the table's reader
    // for the type; anything else is returned unchanged. Answers the failure text instead when
    // there is no reader for the type or a reader fails.
    struct Result
    {
        DecodedValue value;
        std::optional<QString> failure;
    };
    Result decode(const rec::Json &value, const rec::RecordType *type) const;
    // The same, taking the value's tree apart instead of copying it.
    Result decode(rec::Json &&value, const rec::RecordType *type) const;

    // The registry's reader of the type (nullptr: none, or no type). Looked up on the thread that
    // owns the registry, so that decodeWith() can run on another.
    RecordReader readerFor(const rec::RecordType *type) const { return type ? m_mappings->find(type) : nullptr; }
    // decode() with the reader already looked up: touches no registry, safe on any thread.
    static Result decodeWith(rec::Json &&value, const rec::RecordType *type, RecordReader reader);

    static QString missingFactoryMessage(const rec::RecordType &type);

private:
    const JsonDecoderMappings *m_mappings;
};

// The decoders of the three client libraries: OrderApi's is bound to its fixed table, OrderApiV2's
// and PrinterApi's both to generatedMapping().
const CustomJsonDecoder &orderApiJsonDecoder();
const CustomJsonDecoder &generatedJsonDecoder();
