#include "eventreader.h"

#include "recordread.h"
#include "treebuilder.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace rec {

namespace {

// The text does not read the event reader's way: the tree's reader is to read it.
struct NotRead
{
};

// Takes the parser's events and fills the record. A stack of frames follows the records and lists
// being read; a value read as a whole (a scalar, or a tree of an untyped value) goes to the frame
// on top: to the fields of the key just seen, or as a new element of the list.
class EventReader : public JsonEvents
{
public:
    EventReader(const RecordType &type, void *record) : m_rootType(type), m_root(record) { }

    bool null() { return scalar(Json()); }
    bool boolean(bool value) { return scalar(Json(value)); }
    bool number_integer(number_integer_t value) { return scalar(Json(value)); }
    bool number_unsigned(number_unsigned_t value) { return scalar(Json(value)); }
    bool number_float(number_float_t value, const string_t &) { return scalar(Json(value)); }
    bool string(string_t &value) { return scalar(Json(std::move(value))); }
    bool binary(binary_t &) { return false; } // JSON text has none

    bool start_object(std::size_t) { return open(true); }
    bool start_array(std::size_t) { return open(false); }
    bool key(string_t &key);
    bool end_object() { return close(true); }
    bool end_array() { return close(false); }

    template<class Exception>
    bool parse_error(std::size_t, const std::string &, const Exception &)
    {
        return false;
    }

private:
    struct Frame
    {
        const RecordType *type; // a record's type; nullptr for a list
        const KeyIndex *index; // a record's keys
        void *target; // the record, or the list field
        const FieldOps *list; // a list's kind
        const RecordType *elementType; // a list's elements' record type, if they are records
        const std::vector<int> *pending; // a record's fields of the key just seen; nullptr: skip it
        std::size_t marks; // where a record's marks start in m_marks: given, then keyed
    };

    char *given(const Frame &f) { return m_marks.data() + f.marks; }
    char *keyed(const Frame &f) { return m_marks.data() + f.marks + f.type->fields.size(); }

    bool open(bool object);
    bool close(bool object);
    bool scalar(Json value);
    void deliver(const Json &value);
    void startRecord(const RecordType &type, void *record);
    bool startTree(bool object);

    const RecordType &m_rootType;
    void *m_root;
    std::vector<Frame> m_frames;
    std::vector<char> m_marks;
    TreeBuilder m_tree;
    bool m_inTree = false;
    std::size_t m_skipping = 0; // containers open inside a value of a key no field reads
    int m_depth = 0;
    ReadContext m_ctx; // no path: a failure is read again by the tree's reader, which gives it
};

bool EventReader::key(string_t &key)
{
    if (m_inTree)
        return m_tree.key(key);
    if (m_skipping)
        return true;
    Frame &top = m_frames.back();
    const auto found = top.index->fieldsByKey.find(key);
    if (found == top.index->fieldsByKey.end()) {
        top.pending = nullptr;
        return true;
    }
    // A key given twice: the tree keeps only its last value, in its first place. Rare enough to
    // leave to the tree.
    char *seen = keyed(top);
    for (const int i : found->second) {
        if (seen[i])
            throw NotRead();
        seen[i] = 1;
    }
    top.pending = &found->second;
    return true;
}

bool EventReader::open(bool object)
{
    if (m_depth >= kMaxJsonDepth)
        throw NotRead(); // as parse() refuses it
    ++m_depth;
    if (m_inTree)
        return object ? m_tree.start_object(0) : m_tree.start_array(0);
    if (m_skipping) {
        ++m_skipping;
        return true;
    }
    if (m_frames.empty()) {
        if (!object || keyIndex(m_rootType).wholeObject)
            return startTree(object);
        startRecord(m_rootType, m_root);
        return true;
    }
    const Frame &top = m_frames.back();
    if (top.type) {
        if (!top.pending) {
            m_skipping = 1;
            return true;
        }
        if (top.pending->size() == 1) {
            const int i = top.pending->front();
            const Field &f = top.type->fields[static_cast<std::size_t>(i)];
            void *field = f.access(top.target);
            if (object && f.ops->shape == FieldOps::Shape::Record) {
                const RecordType &nested = *f.ops->nestedType();
                if (!keyIndex(nested).wholeObject) {
                    given(top)[i] = 1;
                    startRecord(nested, f.ops->emplace(field));
                    return true;
                }
            }
            if (!object && f.ops->shape == FieldOps::Shape::List) {
                given(top)[i] = 1;
                f.ops->clear(field);
                m_frames.push_back({nullptr, nullptr, field, f.ops, f.ops->nestedType ? f.ops->nestedType() : nullptr,
                                    nullptr, 0});
                return true;
            }
        }
        return startTree(object);
    }
    if (object && top.elementType && !keyIndex(*top.elementType).wholeObject) {
        startRecord(*top.elementType, top.list->emplace(top.target));
        return true;
    }
    return startTree(object);
}

bool EventReader::close(bool object)
{
    --m_depth;
    if (m_inTree) {
        if (!(object ? m_tree.end_object() : m_tree.end_array()))
            return false;
        if (m_tree.depth() == 0) {
            m_inTree = false;
            deliver(m_tree.takeResult());
        }
        return true;
    }
    if (m_skipping) {
        --m_skipping;
        return true;
    }
    const Frame top = m_frames.back();
    m_frames.pop_back();
    if (top.type) {
        finishRead(*top.type, nullptr, top.target, given(top), m_ctx);
        m_marks.resize(top.marks);
    } else {
        top.list->shrink(top.target);
    }
    return true;
}

bool EventReader::scalar(Json value)
{
    if (m_inTree)
        return m_tree.add(std::move(value));
    if (m_skipping)
        return true;
    if (m_frames.empty())
        throw NotRead(); // a record is read from an object
    deliver(value);
    return true;
}

void EventReader::deliver(const Json &value)
{
    if (m_frames.empty()) {
        readRecord(m_rootType, value, m_root, m_ctx);
        return;
    }
    Frame &top = m_frames.back();
    if (!top.type) {
        top.list->readElement(value, top.list->emplace(top.target), m_ctx);
        return;
    }
    // As the tree's reader: a null value leaves the field as if its key were absent.
    if (!top.pending || value.is_null())
        return;
    for (const int i : *top.pending) {
        const Field &f = top.type->fields[static_cast<std::size_t>(i)];
        f.ops->read(value, f.access(top.target), m_ctx);
        given(top)[i] = 1;
    }
}

void EventReader::startRecord(const RecordType &type, void *record)
{
    const std::size_t at = m_marks.size();
    m_marks.resize(at + 2 * type.fields.size(), 0);
    m_frames.push_back({&type, &keyIndex(type), record, nullptr, nullptr, nullptr, at});
}

bool EventReader::startTree(bool object)
{
    m_inTree = true;
    return object ? m_tree.start_object(0) : m_tree.start_array(0);
}

} // namespace

AnyRecord readAnyFromText(const RecordType &type, std::string_view text)
{
    std::shared_ptr<void> data(type.create(), type.destroy);
    try {
        EventReader reader(type, data.get());
        if (!Json::sax_parse(text.begin(), text.end(), &reader))
            return AnyRecord();
    } catch (const NotRead &) {
        return AnyRecord();
    } catch (const ReadError &) {
        return AnyRecord();
    }
    return AnyRecord(&type, std::move(data));
}

} // namespace rec
