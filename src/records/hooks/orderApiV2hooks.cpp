/*
 * Reads the two category keys of a combo line through one helper, which is given the key and the
 * two fields to fill, so both follow the same rules.
 */
#include "orderApiV2hooks.h"

namespace orderApiV2 {

namespace {

void readCategory(const rec::Json &object, const char *key, std::optional<qint64> &id, rec::Json &name,
                  rec::ReadContext &ctx)
{
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return;
    ctx.pushKey(key);
    if (it->is_string()) {
        name = *it;
    } else if (it->is_object()) {
        const auto idIt = it->find("id");
        if (idIt != it->end() && !idIt->is_null()) {
            // The nested key is pushed for the integer read alone and popped right after, which
            // leaves the context at the category key again.
            ctx.pushKey("id");
            id = rec::readInteger(*idIt, ctx);
            ctx.pop();
        }
        // Unlike the id, a null name is not skipped: {"id": 7, "name": null} sets the id to 7 and
        // stores a JSON null as the name.
        const auto nameIt = it->find("name");
        if (nameIt != it->end())
            name = *nameIt;
    } else {
        ctx.expected("object or text", *it);
    }
    ctx.pop();
}

} // namespace

void readComboMenuCategory(const rec::Json &object, ComboOrderDetail &record, rec::ReadContext &ctx)
{
    readCategory(object, "menuCategory", record.menuCategoryID, record.menuCategoryName, ctx);
}

void readComboSalesCategory(const rec::Json &object, ComboOrderDetail &record, rec::ReadContext &ctx)
{
    readCategory(object, "salesCategory", record.salesCategoryID, record.salesCategoryName, ctx);
}

} // namespace orderApiV2
