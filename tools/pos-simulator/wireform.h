#pragma once

// The form in which the POS server sends its records.
//
// The kiosk's record writers produce what the kiosk sends back, which is not what the server
// sends: a modifier arrives with "detailsID" and "quantity" and goes back as "orderDetailsID" and
// "qty"; a combo line arrives with its section, owner line, names and amounts and goes back with
// nine keys only; a locked order arrives with "TotalAmt" and goes back as "totalAmt". Replying with
// toJson() would hand the kiosk an order it reads without modifier quantities or combo sections.
// So the simulator writes every record under the keys its reader reads (the field tables' read
// keys), including the fields the writer leaves out.

#include "records/engine/record.h"
#include "records/localApi.h"
#include "records/orderApiV2.h"

namespace possim::wire {

// One record under its read keys; nested records and lists in it are written by their own
// writers (the callers below replace the ones whose keys differ).
rec::Json readForm(const rec::RecordType &type, const void *record);

template<class R>
rec::Json readForm(const R &record)
{
    return readForm(R::recordType(), &record);
}

// A live order as the order service sends it.
rec::Json order(const orderApiV2::Order &order);

// An order as the order-locking call sends it (a local order of the model copy).
rec::Json lockedOrder(const localApi::Order &order);

} // namespace possim::wire
