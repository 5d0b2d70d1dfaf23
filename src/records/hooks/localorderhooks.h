#pragma once

#include "records/localApi.h"

namespace localApi {

// The model order and invoice hold their own date-times in the kiosk's local time, whatever zone
// the server wrote them in: a time sent with "Z" or an offset becomes the same instant in local
// time and is written back without a zone. The times of nested records stay as they were sent.
void orderTimesToLocal(Order &order);
void invoiceTimesToLocal(Invoice &invoice);

// The card-payment body carries the transaction's id twice, as "POSReferenceNumber" and then "id".
void writePosReferenceNumberAndId(const CreditCardTransaction &transaction, rec::Json &object);

} // namespace localApi
