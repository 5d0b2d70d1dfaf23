#pragma once

// A list of records kept in the settings store under one key, stored as one JSON object that holds
// them as an array under one name ({"sales": [...]}): what a restart settles (the open-order marks,
// the kept card sales and wallet payments). Each kind says how one record is written and read; an
// entry that does not read is left out. How a change is put to the disk (soon, or awaited before
// money moves) stays each kind's own choice: text() gives what is stored, writeOnDisk() is the
// awaited write and writeSoon() the one put on the disk shortly.

#include "records/engine/json.h"
#include "services/settings/sputil.h"

#include <QCoroTask>
#include <QLatin1StringView>
#include <QList>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>
#include <utility>

// What became of an awaited write: on the disk, failed, or not answered within kDiskWriteLimit. Its
// truth is whether it is on the disk.
struct DiskWrite
{
    enum Outcome { Written, Failed, TooSlow };
    Outcome outcome = Failed;

    bool tooSlow() const { return outcome == TooSlow; }
    explicit operator bool() const { return outcome == Written; }
};

// How long a money step waits for its write, on the kiosk's clock. The disk's syncs take 3 to 150 ms
// on a loaded machine; a disk that has not answered after seconds may never answer, and a guest must
// not wait for it with no way out.
inline constexpr std::chrono::milliseconds kDiskWriteLimit{5'000};

// The awaited write's answer, or DiskWrite::TooSlow once kDiskWriteLimit has passed. A write given up
// on goes on on the store's own thread and lands when the disk lets it; nobody waits for it then.
QCoro::Task<DiskWrite> withinDiskWriteLimit(QCoro::Task<bool> write);

template<typename Record>
class KeptList
{
public:
    using ToJson = rec::Json (*)(const Record &);
    using FromJson = std::optional<Record> (*)(const rec::Json &);

    constexpr KeptList(QLatin1StringView key, const char *array, ToJson toJson, FromJson fromJson)
        : m_key(key), m_array(array), m_toJson(toJson), m_fromJson(fromJson)
    {
    }

    QString key() const { return m_key; }

    // The records the store holds now.
    QList<Record> read() const
    {
        QList<Record> records;
        const rec::Json root = SpUtil::getObjectAwait(m_key);
        if (!root.contains(m_array) || !root[m_array].is_array())
            return records;
        for (const rec::Json &entry : root[m_array]) {
            if (std::optional<Record> record = m_fromJson(entry))
                records.append(std::move(*record));
        }
        return records;
    }

    // The text stored for the records.
    QString text(const QList<Record> &records) const
    {
        rec::Json list = rec::Json::array();
        for (const Record &record : records)
            list.push_back(m_toJson(record));
        rec::Json root = rec::Json::object();
        root[m_array] = std::move(list);
        return QString::fromStdString(rec::dump(root));
    }

    // Stores the records, or removes the key when there are none (read at once); answers once that
    // is on the disk, could not be put there, or has not got there within the limit.
    QCoro::Task<DiskWrite> writeOnDisk(QList<Record> records) const
    {
        if (records.isEmpty())
            co_return co_await withinDiskWriteLimit(SpUtil::removeOnDisk(m_key));
        co_return co_await withinDiskWriteLimit(SpUtil::putStringOnDisk(m_key, text(records)));
    }

    // Stores the records, or removes the key, to be put on the disk shortly by the store's own
    // thread; `failed` names what could not be written, for the log.
    void writeSoon(const QList<Record> &records, std::function<void()> failed = {}) const
    {
        if (records.isEmpty())
            SpUtil::removeSoon(m_key);
        else
            SpUtil::putStringSoon(m_key, text(records), std::move(failed));
    }

    // Takes the records `drop` picks out of the store, put on the disk shortly as writeSoon does;
    // nothing is written when it picks none.
    template<typename Drop>
    void removeSoon(Drop drop, std::function<void()> failed = {}) const
    {
        QList<Record> records = read();
        if (records.removeIf(drop) > 0)
            writeSoon(records, std::move(failed));
    }

private:
    QLatin1StringView m_key;
    const char *m_array;
    ToJson m_toJson;
    FromJson m_fromJson;
};
