/*
 * Builds the requests for the order service and hands them to ApiClient's send(), returning its
 * task unchanged. No method here is a coroutine itself: paths, queries and bodies are complete
 * before a task is returned, so arguments passed by reference need to live only for the call. Most
 * calls go through posRequest(), which takes the device id apart from the query, while the
 * terminal, log and reload calls fill an ApiRequest by hand. Calls share no state apart from the
 * memo of the init data load. The two data calls send through a copy of the client that accepts
 * larger replies.
 */
#include "orderapi.h"

#include "records/localApi.h"
#include "services/settings/baseurl.h"

// The order decoder set here differs from the one OrderApiV2 uses. It serves the calls that send()
// gets without a record type to read, which is every call except apiDataGetInitData().
OrderApi::OrderApi(QString baseUrl) : ApiClient(std::move(baseUrl), &orderApiJsonDecoder())
{
    setTransferTimeout(kTransferTimeout);
    // The low limit, 4 * 1024 * 1024 = 4,194,304 bytes, is the default, so a new call gets it
    // without doing anything. A call that needs more has to ask for it, as storeDataClient() does.
    setMaxReplyBytes(kMaxOrderReplyBytes);
}

// The server address is read at each call. A client keeps the address it was made with, so one
// held across a change of that setting would still use the old one.
OrderApi OrderApi::create()
{
    return OrderApi(BaseUrl::localServer());
}

// Raises the limit on a copy, which leaves this client's own limit low and lets the method stay
// const.
OrderApi OrderApi::storeDataClient() const
{
    // A copy is enough: send() reads the client before its first suspension only.
    OrderApi client = *this;
    client.setMaxReplyBytes(kMaxReplyBytes);
    return client;
}

// Shared by both data calls so that they ask for the same thing and differ only in how the reply
// is read.
ApiRequest OrderApi::dataRequest(const QString &branchId, const QString &companyId, const QString &posId)
{
    return posRequest("GET", QStringLiteral("/api/Data"), posId,
                      {{QStringLiteral("company_id"), companyId}, {QStringLiteral("branch_id"), branchId}});
}

QCoro::Task<ApiResponse> OrderApi::apiDataGet(const QString &branchId, const QString &companyId,
                                              const QString &posId) const
{
    // The temporary client is gone when this statement ends, while the task may still be waiting
    // for the reply. That works only as long as send() takes what it needs from the client before
    // it first suspends.
    return storeDataClient().send(dataRequest(branchId, companyId, posId));
}

QCoro::Task<ApiResponse> OrderApi::apiDataGetInitData(const QString &branchId, const QString &companyId,
                                                      const QString &posId) const
{
    // One memo for every data load: the store's data read once serves them all until it changes.
    static ReplyMemo memo;
    // The null is the declared type: the body is read directly as InitData, without the client's
    // decoder. The memo has to be static because the task uses it after this method has returned.
    // It compares reply bytes and not the request or the record type, so it must serve InitData
    // alone; another type sharing it could be answered with the wrong record.
    return storeDataClient().send(dataRequest(branchId, companyId, posId), nullptr, &localApi::InitData::recordType(),
                                  &memo);
}

QCoro::Task<ApiResponse> OrderApi::apiDataTerminalGet(const QString &computerName) const
{
    // Filled by hand because this call has no device id to give to posRequest(); the computer name
    // in the query identifies the kiosk.
    ApiRequest request;
    request.method = "GET";
    request.path = QStringLiteral("/api/Data/terminal");
    request.query = {{QStringLiteral("computer_name"), computerName}};
    return send(std::move(request));
}

QCoro::Task<ApiResponse> OrderApi::apiLogInfoPost(const QString &line, const QString &logger) const
{
    ApiRequest request;
    request.method = "POST";
    request.path = QStringLiteral("/api/Log/info");
    request.query = {{QStringLiteral("logger"), logger}};
    // The line becomes one JSON string value, not a parsed document: a line such as {"a":1} is
    // sent as quoted text with its inner quotes escaped. The logger name travels in the query.
    request.body = rec::Json(line.toStdString());
    return send(std::move(request));
}

// Same request as apiLogInfoPost() except for the path, so a change to the body's form belongs in
// both.
QCoro::Task<ApiResponse> OrderApi::apiLogErrorPost(const QString &line, const QString &logger) const
{
    ApiRequest request;
    request.method = "POST";
    request.path = QStringLiteral("/api/Log/error");
    request.query = {{QStringLiteral("logger"), logger}};
    request.body = rec::Json(line.toStdString());
    return send(std::move(request));
}

namespace {

// Tests whether a value is present, not whether it is zero: 0.0 stays the number 0.0, and only an
// empty optional becomes monostate, which drops the parameter from the query.
QueryValue optionalDecimal(std::optional<double> value)
{
    return value ? QueryValue(*value) : QueryValue(std::monostate{});
}

} // namespace

QCoro::Task<ApiResponse> OrderApi::apiOrderPost(const QString &posId, const QString &staff, const QString &orderType,
                                                const QString &terminal, const QString &customerId,
                                                const QString &customerName, const QString &customerPhone) const
{
    // A new order is opened for one guest. Address and delivery fee are passed as monostate and so
    // are left out, while the customer's id, name and phone come from the caller.
    return send(posRequest("POST", QStringLiteral("/api/Order"), posId,
                           {{QStringLiteral("staff"), staff},
                            {QStringLiteral("order_type"), orderType},
                            {QStringLiteral("guests"), qint64(1)},
                            {QStringLiteral("terminal"), terminal},
                            {QStringLiteral("table_name"), QString("")},
                            {QStringLiteral("customer_id"), customerId},
                            {QStringLiteral("customer_name"), customerName},
                            {QStringLiteral("customer_phone"), customerPhone},
                            {QStringLiteral("customer_address"), std::monostate{}},
                            {QStringLiteral("delivery_fee"), std::monostate{}}}));
}

QCoro::Task<ApiResponse> OrderApi::apiOrderIdGet(const QString &orderId) const
{
    ApiRequest r;
    r.method = "GET";
    // The id becomes part of the path as it is given, so "42" asks for /api/Order/42. It must not
    // be empty, or the path would name no order.
    r.path = QStringLiteral("/api/Order/") + orderId;
    return send(std::move(r));
}

QCoro::Task<ApiResponse> OrderApi::apiOrderIsValidGet(const QString &posId) const
{
    return send(posRequest("GET", QStringLiteral("/api/Order/is-valid"), posId));
}

QCoro::Task<ApiResponse> OrderApi::apiOrderHoldGet(const QString &posId) const
{
    // The hold places the order for the counter: a connection closed after the POS server acted
    // must not have the transport send it again.
    ApiRequest request = posRequest("GET", QStringLiteral("/api/Order/hold"), posId);
    request.sendOnce = true;
    return send(request);
}

QCoro::Task<ApiResponse> OrderApi::apiOrderLockIdGet(const QString &posId, const QString &orderId) const
{
    // The order to lock is named in the path and the kiosk by posId; both are needed to tie the
    // two together.
    return send(posRequest("GET", QStringLiteral("/api/Order/lock/") + orderId, posId));
}

QCoro::Task<ApiResponse> OrderApi::apiOrderUnlockGet(const QString &posId) const
{
    // Unlike the lock call, this names no order: posId is all the server gets to tell which lock
    // is meant.
    return send(posRequest("GET", QStringLiteral("/api/Order/unlock"), posId));
}

QCoro::Task<ApiResponse> OrderApi::apiOrderVoidPost(const QString &posId, const QString &orderId,
                                                    const QString &voidBy) const
{
    // The reason is a fixed text and the authorizing person is left out, so voidBy is the only
    // name sent with the void.
    return send(posRequest("POST", QStringLiteral("/api/Order/void"), posId,
                           {{QStringLiteral("order_id"), orderId},
                            {QStringLiteral("void_by"), voidBy},
                            {QStringLiteral("authorized_by"), std::monostate{}},
                            {QStringLiteral("void_reason"), QStringLiteral("Customer left")}}));
}

QCoro::Task<ApiResponse> OrderApi::apiDetailsPost(const QString &posId, const QString &staff, qint64 menuId,
                                                  qint64 itemId) const
{
    // Adds an item by its menu and item ids, with no item value. The key "Seat" is written with a
    // capital, unlike the other keys, and has to match what the server expects.
    return send(posRequest("POST", QStringLiteral("/api/Details"), posId,
                           {{QStringLiteral("staff"), staff},
                            {QStringLiteral("menu_id"), menuId},
                            {QStringLiteral("item_id"), itemId},
                            {QStringLiteral("item_value"), std::monostate{}},
                            {QStringLiteral("Seat"), qint64(0)}}));
}

QCoro::Task<ApiResponse> OrderApi::apiDetailsDelete(const QString &posId, const QStringList &detailIds,
                                                    const QString &deleteBy) const
{
    ApiRequest r = posRequest("DELETE", QStringLiteral("/api/Details"), posId);
    // Made as an array explicitly, so that an empty id list is sent as [] and not as null.
    rec::Json ids = rec::Json::array();
    for (const QString &id : detailIds)
        ids.push_back(id.toStdString());
    rec::Json body = rec::Json::object();
    // Ids go in the body here, not the query, since there can be several. For ids "7" and "9"
    // deleted by "Ann" the body holds detailIDs ["7","9"], deleteBy "Ann" and the fixed
    // deleteReason. The ids stay strings even when they look like numbers.
    body["detailIDs"] = std::move(ids);
    body["deleteBy"] = deleteBy.toStdString();
    body["deleteReason"] = "Not a right one";
    r.body = std::move(body);
    return send(std::move(r));
}

QCoro::Task<ApiResponse> OrderApi::apiDetailsNotePost(const QString &posId, const QString &detailId,
                                                      const QString &note) const
{
    return send(posRequest("POST", QStringLiteral("/api/Details/note"), posId,
                           {{QStringLiteral("detail_id"), detailId}, {QStringLiteral("note"), note}}));
}

QCoro::Task<ApiResponse> OrderApi::apiDetailsQuantityPost(const QString &posId, const QString &detailId,
                                                          qint64 quantity) const
{
    // The quantity is sent as given, with no range check, so the caller decides which numbers make
    // sense.
    return send(posRequest("POST", QStringLiteral("/api/Details/quantity"), posId,
                           {{QStringLiteral("detail_id"), detailId}, {QStringLiteral("quantity"), quantity}}));
}

QCoro::Task<ApiResponse> OrderApi::apiDetailsVariantPost(const QString &posId, const QString &detailId,
                                                         qint64 variantId) const
{
    return send(posRequest("POST", QStringLiteral("/api/Details/variant"), posId,
                           {{QStringLiteral("detail_id"), detailId}, {QStringLiteral("variant_id"), variantId}}));
}

QCoro::Task<ApiResponse> OrderApi::apiDetailsSendAllPost(const QString &posId, bool includePacker) const
{
    // The packer choice is passed whether true or false, while "synchronous" is left out and so
    // remains the server's choice.
    return send(posRequest("POST", QStringLiteral("/api/Details/send/all"), posId,
                           {{QStringLiteral("include_packer"), includePacker},
                            {QStringLiteral("synchronous"), std::monostate{}}}));
}

QCoro::Task<ApiResponse> OrderApi::apiModifierTogglePost(const QString &posId, const QString &detailId,
                                                         qint64 modifierId) const
{
    // Toggling is sent with is_combo fixed to false; the quantity and delete calls below let the
    // caller choose it.
    return send(posRequest("POST", QStringLiteral("/api/Modifier/toggle"), posId,
                           {{QStringLiteral("detail_id"), detailId},
                            {QStringLiteral("modifier_id"), modifierId},
                            {QStringLiteral("is_combo"), false}}));
}

QCoro::Task<ApiResponse> OrderApi::apiModifierQuantityPost(const QString &posId, const QString &detailId,
                                                           qint64 modifierId, bool isCombo, qint64 quantity) const
{
    return send(posRequest("POST", QStringLiteral("/api/Modifier/quantity"), posId,
                           {{QStringLiteral("detail_id"), detailId},
                            {QStringLiteral("modifier_id"), modifierId},
                            {QStringLiteral("is_combo"), isCombo},
                            {QStringLiteral("quantity"), quantity}}));
}

QCoro::Task<ApiResponse> OrderApi::apiModifierDelete(const QString &posId, const QString &detailId,
                                                     qint64 modifierId, bool isCombo) const
{
    // A DELETE whose parameters are all in the query, unlike apiDetailsDelete(), which needs a
    // body for its list.
    return send(posRequest("DELETE", QStringLiteral("/api/Modifier"), posId,
                           {{QStringLiteral("detail_id"), detailId},
                            {QStringLiteral("modifier_id"), modifierId},
                            {QStringLiteral("is_combo"), isCombo}}));
}

QCoro::Task<ApiResponse> OrderApi::apiComboDetailPost(const QString &posId, const QString &detailId,
                                                      const QString &comboSectionId, qint64 itemId,
                                                      std::optional<double> itemValue) const
{
    // An itemValue of 2.5 is passed on as item_value, and an absent one leaves the parameter out,
    // which is not the same as passing 0.
    return send(posRequest("POST", QStringLiteral("/api/ComboDetail"), posId,
                           {{QStringLiteral("detail_id"), detailId},
                            {QStringLiteral("combo_section_id"), comboSectionId},
                            {QStringLiteral("item_id"), itemId},
                            {QStringLiteral("item_value"), optionalDecimal(itemValue)}}));
}

QCoro::Task<ApiResponse> OrderApi::apiComboDetailDelete(const QString &posId, const QString &detailId,
                                                        const QString &comboDetailId) const
{
    // Takes two ids: the order detail and the combo detail within it. The variant and modifier
    // calls below address their target by the same pair.
    return send(posRequest("DELETE", QStringLiteral("/api/ComboDetail"), posId,
                           {{QStringLiteral("detail_id"), detailId},
                            {QStringLiteral("combo_detail_id"), comboDetailId}}));
}

QCoro::Task<ApiResponse> OrderApi::apiComboDetailVariantPost(const QString &posId, const QString &detailId,
                                                             const QString &comboDetailId, qint64 variantId) const
{
    return send(posRequest("POST", QStringLiteral("/api/ComboDetail/variant"), posId,
                           {{QStringLiteral("detail_id"), detailId},
                            {QStringLiteral("combo_detail_id"), comboDetailId},
                            {QStringLiteral("variant_id"), variantId}}));
}

QCoro::Task<ApiResponse> OrderApi::apiComboDetailModifierPost(const QString &posId, const QString &detailId,
                                                              const QString &comboDetailId, qint64 modifierId) const
{
    // The target is given by combo_detail_id, so no is_combo flag is sent, unlike in the
    // /api/Modifier calls.
    return send(posRequest("POST", QStringLiteral("/api/ComboDetail/modifier"), posId,
                           {{QStringLiteral("detail_id"), detailId},
                            {QStringLiteral("combo_detail_id"), comboDetailId},
                            {QStringLiteral("modifier_id"), modifierId}}));
}
