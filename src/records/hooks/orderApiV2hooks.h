#pragma once

#include "records/orderApiV2.h"

namespace orderApiV2 {

// A combo line's "menuCategory" and "salesCategory" each fill a name and an integer id. Order lines
// carry a bare text under the same keys; rather than fail a whole order over a field nothing reads,
// both forms are taken:
//   - an object: its "name" is kept as it comes (any JSON value), its "id" must be an integer
//     (absent or null leaves the id absent);
//   - a text: the text is the name, the id stays absent.
// Null or absent leaves both fields absent; any other kind fails the read like any wrong kind.
void readComboMenuCategory(const rec::Json &object, ComboOrderDetail &record, rec::ReadContext &ctx);
void readComboSalesCategory(const rec::Json &object, ComboOrderDetail &record, rec::ReadContext &ctx);

} // namespace orderApiV2
