#pragma once

// Whether two copies of an order look the same to the guest: what the order screens show of it,
// nothing else. The POS server changes what the guest does not see with every answer (times,
// counters) and may list the lines in another order than they were added (the screens sort them
// themselves); none of that is a change the guest must be told of, nor one that stops a payment.

#include "records/orderApiV2.h"

namespace OrderAsShown {

// The order's amounts, status and promotion code, and the first seat's lines with their choices,
// each line found by its id wherever it stands (a line without an id at its own place): its item,
// size, quantity, price, note, special requests, modifiers (by item, with their quantities) and
// combo lines (by id, with theirs).
bool same(const orderApiV2::Order &a, const orderApiV2::Order &b);

} // namespace OrderAsShown
