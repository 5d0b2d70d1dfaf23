#include "storedata.h"

std::optional<localApi::InitData> &currentInitData()
{
    static std::optional<localApi::InitData> data;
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
