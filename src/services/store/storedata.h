#pragma once

// The store's data as last loaded, beside the app-wide holders: the whole data record and the
// kiosk's own staff record, whose nick name is the acting staff of the kiosk's order calls.

#include "records/localApi.h"

#include <optional>

// The last data record read by SettingsProvider::setSetting(); absent until the first load.
std::optional<localApi::InitData> &currentInitData();
// The first staff member nicknamed "Self order" in the last loaded data; absent when none.
std::optional<localApi::Staff> &selfOrderStaff();
// The acting staff sent with order, void and delete calls: selfOrderStaff's nick name, or "".
QString actingStaffName();
