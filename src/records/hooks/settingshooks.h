#pragma once

#include "records/localApi.h"

// "receiptOptions" of the model self-order setting is a list of plain JSON objects, not records:
// each object is kept whole, whatever keys it holds beside "receiptOption". Like every list of the
// POS data it reads as an empty array when absent or null and is never written as null; a setting
// built in code holds null there until it is given a list, which the writer still writes as [].
inline void readReceiptOptions(const rec::Json &object, localApi::SelfOrderSetting &record,
                               rec::ReadContext &ctx)
{
    const auto it = object.find("receiptOptions");
    if (it == object.end() || it->is_null()) {
        record.receiptOptions = rec::Json::array();
        return;
    }
    ctx.pushKey("receiptOptions");
    if (!it->is_array())
        ctx.expected("array", *it);
    for (std::size_t i = 0; i < it->size(); ++i) {
        if (!(*it)[i].is_object()) {
            ctx.pushIndex(i);
            ctx.expected("object", (*it)[i]);
        }
    }
    ctx.pop();
    record.receiptOptions = *it;
}

inline void writeReceiptOptions(const localApi::SelfOrderSetting &record, rec::Json &object)
{
    object["receiptOptions"] = record.receiptOptions.is_null() ? rec::Json::array() : record.receiptOptions;
}
