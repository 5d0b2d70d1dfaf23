/*
 * Converts the date-times of an order or invoice to local time in place, through one shared
 * helper, and writes a card transaction's id under two keys.
 */
#include "localorderhooks.h"

#include <initializer_list>

namespace localApi {

namespace {

void toLocal(std::initializer_list<std::optional<rec::DateTime> *> times)
{
    // The list holds pointers to the record's own fields, so assigning changes the record itself;
    // an absent time stays absent.
    for (std::optional<rec::DateTime> *time : times) {
        if (*time)
            *time = (*time)->toLocal();
    }
}

} // namespace

void orderTimesToLocal(Order &order)
{
    toLocal({&order.created, &order.toGoTime, &order.lastModified, &order.timeDue, &order.addedTime});
}

void invoiceTimesToLocal(Invoice &invoice)
{
    toLocal({&invoice.invoiceTime, &invoice.created, &invoice.closeTime, &invoice.toGoTime,
             &invoice.lastModified});
}

void writePosReferenceNumberAndId(const CreditCardTransaction &transaction, rec::Json &object)
{
    const rec::Json id = rec::Kind<std::optional<QString>>::write(transaction.id);
    object["POSReferenceNumber"] = id;
    object["id"] = id;
}

} // namespace localApi
