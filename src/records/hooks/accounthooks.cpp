/*
 * Carries three list fields between JSON and their records through one shared reader and one
 * shared writer, with each public hook supplying only its key and its field. The two directions
 * are not symmetrical: reading keeps the entries, writing drops them.
 */
#include "accounthooks.h"

namespace {

void readValueList(const rec::Json &object, const char *key, rec::Json &field, rec::ReadContext &ctx)
{
    const auto it = object.find(key);
    // An absent key and an explicit null are treated alike: the field keeps whatever it held
    // before the call.
    if (it == object.end() || it->is_null())
        return;
    if (!it->is_array()) {
        ctx.pushKey(key);
        ctx.expected("array", *it);
    }
    field = *it;
}

void writeValueList(const rec::Json &field, const char *key, rec::Json &object)
{
    // Null alone counts as unset, so a field holding [1, 2] and one holding [] are both written as
    // [].
    if (!field.is_null())
        object[key] = rec::Json::array();
}

} // namespace

void readMemberAddresses(const rec::Json &object, MemberConfirmModelDataData &record, rec::ReadContext &ctx)
{
    readValueList(object, "addresses", record.addresses, ctx);
}

void writeMemberAddresses(const MemberConfirmModelDataData &record, rec::Json &object)
{
    writeValueList(record.addresses, "addresses", object);
}

void readBranchOpenDays(const rec::Json &object, LoginResponseDataAvailableBranch &record, rec::ReadContext &ctx)
{
    readValueList(object, "openDays", record.openDays, ctx);
}

void writeBranchOpenDays(const LoginResponseDataAvailableBranch &record, rec::Json &object)
{
    writeValueList(record.openDays, "openDays", object);
}

void readBranchAdImages(const rec::Json &object, LoginResponseDataAvailableBranch &record, rec::ReadContext &ctx)
{
    readValueList(object, "adImages", record.adImages, ctx);
}

void writeBranchAdImages(const LoginResponseDataAvailableBranch &record, rec::Json &object)
{
    writeValueList(record.adImages, "adImages", object);
}
