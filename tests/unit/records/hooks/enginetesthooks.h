#pragma once

#include "records/enginetest.h"

// The "category" key holds either a bare name or an object with "name" and "id".
inline void readCategory(const rec::Json &object, enginetest::Departures &record, rec::ReadContext &ctx)
{
    const auto it = object.find("category");
    if (it == object.end() || it->is_null())
        return;
    ctx.pushKey("category");
    if (it->is_object()) {
        record.category = it->value("name", rec::Json());
        if (it->contains("id")) {
            ctx.pushKey("id");
            record.categoryId = rec::readInteger((*it)["id"], ctx);
            ctx.pop();
        }
    } else {
        record.category = *it;
    }
    ctx.pop();
}

inline void stampRead(enginetest::Stamped &record)
{
    record.marked = true;
    if (record.when)
        record.when = record.when->toLocal();
}
