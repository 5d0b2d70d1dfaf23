#pragma once

// A list of records kept in the settings store under one key, stored as one JSON object that holds
// them as an array under one name ({"sales": [...]}): what a restart settles (the open-order marks,
// the kept card sales and wallet payments). Each kind says how one record is written and read; an
// entry that does not read is left out. How a change is put to the disk (at once, soon, or awaited
// before money moves) stays each kind's own choice: text() gives what is stored, writeOnDisk() is
// the awaited write.

#include "records/engine/json.h"
#include "services/settings/sputil.h"

#include <QCoroTask>
#include <QLatin1StringView>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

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

    // Stores the records, or removes the key when there are none; answers once that is on the disk
    // (true) or could not be put there (false).
    QCoro::Task<bool> writeOnDisk(QList<Record> records) const
    {
        if (records.isEmpty())
            co_return co_await SpUtil::removeOnDisk(m_key);
        co_return co_await SpUtil::putStringOnDisk(m_key, text(records));
    }

private:
    QLatin1StringView m_key;
    const char *m_array;
    ToJson m_toJson;
    FromJson m_fromJson;
};
