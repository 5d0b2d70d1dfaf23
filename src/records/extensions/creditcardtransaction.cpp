/*
 * Builds the changed transaction by copying the whole one, then passing each field with its
 * counterpart in the changes through a small helper that overwrites only where a change holds a
 * value. The calls do not depend on each other, so their order has no effect on the result.
 */
#include "creditcardtransaction.h"

namespace localApi {

namespace {

// Both parameters share one T, so a field and its change must be optionals of the same type; a
// mismatched pair does not compile.
template<class T>
void take(std::optional<T> &field, const std::optional<T> &change)
{
    // Tests whether a value is present, not what it is: over a field of 5.0, a change of 0.0 gives
    // 0.0, while an empty optional leaves 5.0.
    if (change)
        field = change;
}

} // namespace

CreditCardTransaction copyWith(const CreditCardTransaction &transaction,
                               const CreditCardTransactionChanges &changes)
{
    CreditCardTransaction copy = transaction;
    // Fields are paired by hand: one added to both structs also needs a line here, or its change
    // is silently dropped.
    take(copy._id, changes._id);
    take(copy.id, changes.id);
    take(copy.companyID, changes.companyID);
    take(copy.branchID, changes.branchID);
    take(copy.paymentId, changes.paymentId);
    take(copy.invoiceId, changes.invoiceId);
    take(copy.invoiceNumber, changes.invoiceNumber);
    take(copy.orderIndex, changes.orderIndex);
    take(copy.staffId, changes.staffId);
    take(copy.invoiceType, changes.invoiceType);
    take(copy.tableName, changes.tableName);
    take(copy.serverID, changes.serverID);
    take(copy.guestNum, changes.guestNum);
    take(copy.saleAmount, changes.saleAmount);
    take(copy.totalAmount, changes.totalAmount);
    take(copy.creditCardSurchargeCharge, changes.creditCardSurchargeCharge);
    take(copy.authCode, changes.authCode);
    take(copy.cardNum, changes.cardNum);
    take(copy.cardType, changes.cardType);
    take(copy.cardTypeID, changes.cardTypeID);
    take(copy.ecrRefNum, changes.ecrRefNum);
    take(copy.expDate, changes.expDate);
    take(copy.isBatchClosed, changes.isBatchClosed);
    take(copy.nameOnCard, changes.nameOnCard);
    take(copy.refNum, changes.refNum);
    take(copy.status, changes.status);
    take(copy.statusID, changes.statusID);
    take(copy.taxAmount, changes.taxAmount);
    take(copy.tipAmount, changes.tipAmount);
    take(copy.transactionTime, changes.transactionTime);
    take(copy.signature, changes.signature);
    take(copy.additionalInfo, changes.additionalInfo);
    take(copy.creditTerminalType, changes.creditTerminalType);
    take(copy.posName, changes.posName);
    take(copy.terminalIP, changes.terminalIP);
    take(copy.terminalPort, changes.terminalPort);
    take(copy.lastModified, changes.lastModified);
    return copy;
}

} // namespace localApi
