#pragma once

// The store's data as last loaded, beside the app-wide holders: the whole data record and the
// kiosk's own staff record, whose nick name is the acting staff of the kiosk's order calls.
//
// The data record is held once. The settings holder's record (currentInitData), the menu's
// catalogue and the reply reader's memo of the last record read share one immutable record: a data
// reply whose bytes are those the last record was read from is answered with that record, not read
// again (ReplyMemo), so the start-up load, the menu's load and the return to the attract screen
// hold one record between them while the store's data does not change.

#include "records/localApi.h"

#include <memory>
#include <optional>

// A shared, immutable data record that reads like std::optional<localApi::InitData>. edit() gives
// a record to change (tests, the screenshot tour): the holder's own copy when the record is shared.
class StoreRecord
{
public:
    StoreRecord() = default;
    StoreRecord(std::nullopt_t) { }
    explicit StoreRecord(std::shared_ptr<const localApi::InitData> data) : m_data(std::move(data)) { }
    StoreRecord &operator=(localApi::InitData data)
    {
        m_data = std::make_shared<const localApi::InitData>(std::move(data));
        return *this;
    }
    StoreRecord &operator=(std::shared_ptr<const localApi::InitData> data)
    {
        m_data = std::move(data);
        return *this;
    }

    bool has_value() const { return m_data != nullptr; }
    explicit operator bool() const { return has_value(); }
    const localApi::InitData &operator*() const { return *m_data; }
    const localApi::InitData *operator->() const { return m_data.get(); }
    const std::shared_ptr<const localApi::InitData> &shared() const { return m_data; }
    void reset() { m_data.reset(); }

    // The record to change; absent records start empty.
    localApi::InitData &edit();

private:
    std::shared_ptr<const localApi::InitData> m_data;
};

// The last data record read by SettingsProvider::setSetting(); absent until the first load.
StoreRecord &currentInitData();
// The first staff member nicknamed "Self order" in the last loaded data; absent when none.
std::optional<localApi::Staff> &selfOrderStaff();
// The acting staff sent with order, void and delete calls: selfOrderStaff's nick name, or "".
QString actingStaffName();
