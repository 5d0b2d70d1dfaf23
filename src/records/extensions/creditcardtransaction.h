#pragma once

// A card transaction with some fields replaced: how the card payment builds its request body.

#include "records/localApi.h"

namespace localApi {

// One optional value per field of the transaction, in the record's own order, so that a call
// reads like the record: copyWith(transaction, {.companyID = ..., .status = u"Approved"_s}).
struct CreditCardTransactionChanges
{
    std::optional<QString> _id;
    std::optional<QString> id;
    std::optional<QString> companyID;
    std::optional<QString> branchID;
    std::optional<QString> paymentId;
    std::optional<QString> invoiceId;
    std::optional<QString> invoiceNumber;
    std::optional<qint64> orderIndex;
    std::optional<qint64> staffId;
    std::optional<qint64> invoiceType;
    std::optional<QString> tableName;
    std::optional<qint64> serverID;
    std::optional<qint64> guestNum;
    std::optional<double> saleAmount;
    std::optional<double> totalAmount;
    std::optional<double> creditCardSurchargeCharge;
    std::optional<QString> authCode;
    std::optional<QString> cardNum;
    std::optional<QString> cardType;
    std::optional<qint64> cardTypeID;
    std::optional<QString> ecrRefNum;
    std::optional<QString> expDate;
    std::optional<bool> isBatchClosed;
    std::optional<QString> nameOnCard;
    std::optional<QString> refNum;
    std::optional<QString> status;
    std::optional<qint64> statusID;
    std::optional<double> taxAmount;
    std::optional<double> tipAmount;
    std::optional<rec::DateTime> transactionTime;
    std::optional<QString> signature;
    std::optional<QString> additionalInfo;
    std::optional<QString> creditTerminalType;
    std::optional<QString> posName;
    std::optional<QString> terminalIP;
    std::optional<QString> terminalPort;
    std::optional<rec::DateTime> lastModified;
};

// A new transaction in which every field given in `changes` takes that value and every other field
// keeps the receiver's. An empty change never empties a field; the receiver is left as it was.
CreditCardTransaction copyWith(const CreditCardTransaction &transaction,
                               const CreditCardTransactionChanges &changes);

} // namespace localApi
