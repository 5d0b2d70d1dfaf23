#include "storedata.h"

localApi::InitData &StoreRecord::edit()
{
    // Nobody else sees a record made here, so it may change in place.
    auto own = std::make_shared<localApi::InitData>(m_data ? *m_data : localApi::InitData{});
    m_data = own;
    return *own;
}

StoreRecord &currentInitData()
{
    static StoreRecord data;
    return data;
}

std::optional<localApi::Staff> &selfOrderStaff()
{
    static std::optional<localApi::Staff> staff;
    return staff;
}

QString actingStaffName()
{
    const auto &staff = selfOrderStaff();
    return staff && staff->nickName ? *staff->nickName : QString();
}
