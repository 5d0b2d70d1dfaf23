#pragma once

#include "records/localApi.h"

// A combo item's "menuItem" is not read from JSON: the option screen attaches one of the loaded
// items after reading. Null or no key leaves it absent; any other value, an object included, fails
// the read like a value of the wrong kind. The writer still writes an attached item in full, so a
// combo item written with its item cannot be read back.
inline void readComboItemMenuItem(const rec::Json &object, localApi::ComboItem &record, rec::ReadContext &ctx)
{
    const auto it = object.find("menuItem");
    if (it == object.end() || it->is_null())
        return;
    ctx.pushKey("menuItem");
    ctx.fail(std::string("expected null (the item is attached after reading), got ") + rec::kindName(*it));
}
