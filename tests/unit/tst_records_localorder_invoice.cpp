// The invoices of a local order in both copies: invoices, their lines and adjustments, payments
// and card transactions. Every key each writer writes, the values the model copy reads under
// another key (and loses on a round trip), where the copies differ, and the card-payment body that
// copyWith builds from an empty transaction.

#include "records/extensions/creditcardtransaction.h"
#include "records/localApi.h"
#include "records/localApiGen.h"
#include "tst_records_localorder_support.h"

#include <QTest>

using namespace localordertest;

namespace {

// Text that writing an invoice read from an empty object must give. It is compared as a whole
// string, so the order of the keys counts as well as their spelling: a new field has to be added
// here at the place where the writer puts it. Absent single values are written as null and absent
// lists as [], and no key is skipped. Odd spellings such as "gratutityAmount" are the keys really
// written and must stay as they are.
const char *const kEmptyModelInvoice =
    R"({"_id":null,"id":null,"invoiceNumber":null,"companyID":null,"branchID":null,"orderID":null,)"
    R"("numOfGuest":null,"invoiceTime":null,"created":null,"closeTime":null,"orderStatus":null,)"
    R"("orderBy":null,"serverName":null,"createdBy":null,"createdByName":null,"customerID":null,)"
    R"("tipsAmt":null,"gratutityAmount":null,"cashTipValue":null,"serviceChargeAmt":null,"taxID":null,)"
    R"("totalTaxAmt":null,"totalDiscountAmt":null,"orderDiscountAmt":null,"totalSurchargeAmt":null,)"
    R"("subTotalAmt":null,"totalAmt":null,"totalCost":null,"paidAmt":null,"changeAmt":null,)"
    R"("depositAmt":null,"balanceAmt":null,"deliveryFee":null,"isLastCheck":null,"orderTypeID":null,)"
    R"("orderSeqNum":null,"terminal":null,"voidReasonId":null,"isReprint":null,"printCount":null,)"
    R"("pickupLocation":null,"toGoTime":null,"isCakeOrder":null,"customerPhone":null,)"
    R"("customerAddress":null,"customerName":null,"tableID":null,"tableName":null,"note":null,)"
    R"("splitTotal":null,"splitIndex":null,"splitType":null,"isOnlineOrder":null,"version":null,)"
    R"("surchargeList":[],"paymentList":[],"detailsList":[],"discountList":[],"taxList":[],)"
    R"("orderType":null,"lastModified":null})";

// The generated copy of the same record. It writes "invoiceNum", "status", "orderByName" and
// "printedCount" where the model writes "invoiceNumber", "orderStatus", "serverName" and
// "printCount", and it has no "created" and no "gratutityAmount". The two texts are therefore kept
// apart and cannot be derived from each other.
const char *const kEmptyGeneratedInvoice =
    R"({"_id":null,"id":null,"invoiceNum":null,"companyID":null,"branchID":null,"orderID":null,)"
    R"("numOfGuest":null,"invoiceTime":null,"closeTime":null,"status":null,"orderBy":null,)"
    R"("orderByName":null,"createdBy":null,"createdByName":null,"customerID":null,"tipsAmt":null,)"
    R"("cashTipValue":null,"serviceChargeAmt":null,"taxID":null,"totalTaxAmt":null,)"
    R"("totalDiscountAmt":null,"orderDiscountAmt":null,"totalSurchargeAmt":null,"subTotalAmt":null,)"
    R"("totalAmt":null,"totalCost":null,"paidAmt":null,"changeAmt":null,"depositAmt":null,)"
    R"("balanceAmt":null,"deliveryFee":null,"isLastCheck":null,"orderTypeID":null,"orderSeqNum":null,)"
    R"("terminal":null,"voidReasonId":null,"isReprint":null,"printedCount":null,"pickupLocation":null,)"
    R"("toGoTime":null,"isCakeOrder":null,"customerPhone":null,"customerAddress":null,)"
    R"("customerName":null,"tableID":null,"tableName":null,"note":null,"splitTotal":null,)"
    R"("splitIndex":null,"splitType":null,"isOnlineOrder":null,"version":null,"surchargeList":[],)"
    R"("paymentList":[],"detailsList":[],"discountList":[],"taxList":[],"orderType":null,)"
    R"("lastModified":null})";

// The line's single nested record, "orderDetail", is null when absent, while its lists are [].
// "SubtotalAmt" with a capital is this copy's own spelling, beside the lower-case "totalAmt" that
// follows it, so evening out the spelling would break the comparison.
const char *const kEmptyModelInvoiceLine =
    R"({"id":null,"orderDetailsId":null,"invoiceID":null,"companyID":null,"invoiceTime":null,)"
    R"("branchId":null,"orderTypeID":null,"orderType":null,"itemCost":null,"taxAmt":null,)"
    R"("totalDiscountAmt":null,"isUsingDesignFee":null,"designFee":null,"menuGroupId":null,)"
    R"("weight":null,"status":null,"orderDetail":null,"modifierList":[],"discountList":[],"taxList":[],)"
    R"("variantList":[],"promotionList":[],"specialRequestList":[],"comboDetailsList":[],)"
    R"("isNotOriginalOrderType":null,"quantity":null,"price":null,"note":null,"SubtotalAmt":null,)"
    R"("totalAmt":null,"orderIndex":null,"breakLine":null,"menuItemID":null,"menuItemName":null,)"
    R"("variantID":null,"variantName":null,"menuCategoryId":null,"menuCategoryName":null,)"
    R"("salesCategoryId":null,"salesCategoryName":null})";

// Against the model line this copy writes "qty", "comment" and "subtotalAmt" for "quantity",
// "note" and "SubtotalAmt". It leaves out "orderType", "comboDetailsList", "variantID" and
// "variantName".
const char *const kEmptyGeneratedInvoiceLine =
    R"({"id":null,"orderDetailsId":null,"invoiceID":null,"companyID":null,"invoiceTime":null,)"
    R"("branchId":null,"orderTypeID":null,"itemCost":null,"taxAmt":null,"totalDiscountAmt":null,)"
    R"("isUsingDesignFee":null,"designFee":null,"menuGroupId":null,"weight":null,"status":null,)"
    R"("orderDetail":null,"modifierList":[],"discountList":[],"taxList":[],"variantList":[],)"
    R"("promotionList":[],"specialRequestList":[],"isNotOriginalOrderType":null,"qty":null,)"
    R"("price":null,"comment":null,"subtotalAmt":null,"totalAmt":null,"orderIndex":null,)"
    R"("breakLine":null,"menuItemID":null,"menuItemName":null,"menuCategoryId":null,)"
    R"("menuCategoryName":null,"salesCategoryId":null,"salesCategoryName":null})";

// The model writer puts "POSReferenceNumber" first, filled from the id, and does not write "_id".
// That makes 37 keys for 37 fields, although one field appears twice and one not at all. The text
// also serves cardPaymentBody, which expects it from a default-constructed transaction.
const char *const kEmptyModelTransaction =
    R"({"POSReferenceNumber":null,"id":null,"companyID":null,"branchID":null,"paymentId":null,)"
    R"("invoiceId":null,"invoiceNumber":null,"orderIndex":null,"staffId":null,"invoiceType":null,)"
    R"("tableName":null,"serverID":null,"guestNum":null,"saleAmount":null,"totalAmount":null,)"
    R"("creditCardSurchargeCharge":null,"authCode":null,"cardNum":null,"cardType":null,)"
    R"("cardTypeID":null,"ecrRefNum":null,"expDate":null,"isBatchClosed":null,"nameOnCard":null,)"
    R"("refNum":null,"status":null,"statusID":null,"taxAmount":null,"tipAmount":null,)"
    R"("transactionTime":null,"signature":null,"additionalInfo":null,"creditTerminalType":null,)"
    R"("posName":null,"terminalIP":null,"terminalPort":null,"lastModified":null})";

// Here "_id" takes the place of "POSReferenceNumber", and "creditCardSurchargeCharge" is missing
// because the generated record has no such field. The remaining keys match the model's, in the
// same order.
const char *const kEmptyGeneratedTransaction =
    R"({"_id":null,"id":null,"companyID":null,"branchID":null,"paymentId":null,"invoiceId":null,)"
    R"("invoiceNumber":null,"orderIndex":null,"staffId":null,"invoiceType":null,"tableName":null,)"
    R"("serverID":null,"guestNum":null,"saleAmount":null,"totalAmount":null,"authCode":null,)"
    R"("cardNum":null,"cardType":null,"cardTypeID":null,"ecrRefNum":null,"expDate":null,)"
    R"("isBatchClosed":null,"nameOnCard":null,"refNum":null,"status":null,"statusID":null,)"
    R"("taxAmount":null,"tipAmount":null,"transactionTime":null,"signature":null,)"
    R"("additionalInfo":null,"creditTerminalType":null,"posName":null,"terminalIP":null,)"
    R"("terminalPort":null,"lastModified":null})";

// Neither copy of the payment writes an "_id" of its own. The model has "posReferenceNumber",
// "paymentType" and "paymentTypeNote", where the generated copy has the single key "paymentName".
const char *const kEmptyModelPayment =
    R"({"id":null,"invoiceID":null,"posReferenceNumber":null,"staffName":null,"paymentTypeID":null,)"
    R"("orderAmt":null,"paidAmt":null,"tipsAmt":null,"taxAmt":null,"serviceChargeAmt":null,)"
    R"("cardNumber":null,"creditCardTypeId":null,"certificateID":null,"companyID":null,)"
    R"("branchId":null,"invoiceTime":null,"voucherGroupID":null,"isVoided":null,"isDeposit":null,)"
    R"("isCouponRate":null,"couponID":null,"couponAmt":null,"paymentType":null,)"
    R"("paymentTypeNote":null,"customName":null,"customerID":null,"note":null,)"
    R"("creditCardTransactions":[]})";

const char *const kEmptyGeneratedPayment =
    R"({"id":null,"invoiceID":null,"staffName":null,"paymentTypeID":null,"orderAmt":null,)"
    R"("paidAmt":null,"tipsAmt":null,"taxAmt":null,"serviceChargeAmt":null,"cardNumber":null,)"
    R"("creditCardTypeId":null,"certificateID":null,"companyID":null,"branchId":null,)"
    R"("invoiceTime":null,"voucherGroupID":null,"isVoided":null,"isDeposit":null,)"
    R"("isCouponRate":null,"couponID":null,"couponAmt":null,"paymentName":null,"customName":null,)"
    R"("customerID":null,"note":null,"creditCardTransactions":[]})";

// The fourteen values the model invoice reads under other keys, and the same under the keys the
// writers write.
const char *const kInvoiceReadKeys =
    R"("cashierName":"Ann","TipsAmt":1,"ServiceChargeAmt":2,"TotalTaxAmt":3,"TotalDiscountAmt":4,)"
    R"("OrderDiscountAmt":5,"TotalSurchargeAmt":6,"SubtotalAmt":7,"TotalAmt":8,"PaidAmt":9,)"
    R"("ChangeAmt":10,"DepositAmt":11,"BalanceAmt":12,"SeqNum":13)";

// Members without the outer braces, so that they can be joined with others or placed inside a
// larger object. Each number is ten times the one in kInvoiceReadKeys for the same field, and the
// name is Bob instead of Ann. One look at a result then tells which key was read: 1.0 came from
// "TipsAmt", 10.0 from "tipsAmt".
const char *const kInvoiceWrittenKeys =
    R"("createdByName":"Bob","tipsAmt":10,"serviceChargeAmt":20,"totalTaxAmt":30,"totalDiscountAmt":40,)"
    R"("orderDiscountAmt":50,"totalSurchargeAmt":60,"subTotalAmt":70,"totalAmt":80,"paidAmt":90,)"
    R"("changeAmt":100,"depositAmt":110,"balanceAmt":120,"orderSeqNum":130)";

// The names under which both writers write the fourteen values, as the comma-separated list that
// picked() takes. Both invoice copies share it because they differ in what they read here, not in
// what they write.
const char *const kInvoiceKeys =
    "createdByName,tipsAmt,serviceChargeAmt,totalTaxAmt,totalDiscountAmt,orderDiscountAmt,"
    "totalSurchargeAmt,subTotalAmt,totalAmt,paidAmt,changeAmt,depositAmt,balanceAmt,orderSeqNum";

// Makes a whole JSON object from a bare member list such as kInvoiceWrittenKeys. The argument must
// not bring braces of its own, or the result is no longer valid JSON.
QString braced(const char *members)
{
    return QStringLiteral("{%1}").arg(QLatin1String(members));
}

// Writes a transaction that already exists as an object. The table-driven tests go from a type
// name and JSON text, which cannot express the result of copyWith, so the copyWith tests come
// through here.
QString modelTransactionText(const localApi::CreditCardTransaction &transaction)
{
    return dumped(transaction.toJson());
}

} // namespace

// Qt Test runs the private slots in the order of declaration. A slot whose name ends in _data
// fills the table for the slot of the same name without that ending, which then runs once per row.
// Renaming one of such a pair without the other cuts the test off from its rows. The record under
// test is named in the table by text, "localApi." for the model copy and "localApiGen." for the
// generated one.
class TestRecordsLocalOrderInvoice : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this once before the first test. It has to come first because several rows
    // hold times without a zone, which are read as local time.
    void initTestCase()
    {
        useFixedTimeZone();
    }

    // One row for each record type in each copy. Where the copies write the same text the rows
    // share a local constant; where they differ, even by one capital, each row has its own text.
    void emptyObject_data()
    {
        // Qt Test stores a string literal streamed into a row as a QString. The columns must
        // therefore be declared as QString, and the names must match those that QFETCH uses in the
        // test.
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("expected");

        QTest::newRow("model invoice") << "localApi.Invoice" << kEmptyModelInvoice;
        QTest::newRow("generated invoice") << "localApiGen.Invoice" << kEmptyGeneratedInvoice;
        // The model keeps the capital in "Amt" for invoice discounts and surcharges, while the
        // generated copy writes "amt". JSON keys are case-sensitive, so these are two different
        // keys.
        QTest::newRow("model invoice discount")
            << "localApi.InvoiceDiscount"
            << R"({"id":null,"invoiceID":null,"discountID":null,"discountBy":null,"name":null,"rate":null,)"
               R"("Amt":null,"rewardSettingDiscountID":null,"isBdayDiscount":null,"maxDiscount":null})";
        QTest::newRow("generated invoice discount")
            << "localApiGen.InvoiceDiscount"
            << R"({"id":null,"invoiceID":null,"discountID":null,"discountBy":null,"name":null,"rate":null,)"
               R"("amt":null,"rewardSettingDiscountID":null,"isBdayDiscount":null,"maxDiscount":null})";
        // The taxes differ in another way than the discounts: the model writes "amount" in full
        // and the generated copy "amt". The taxes of an invoice line follow the same split further
        // down, but without an "id" in either copy.
        QTest::newRow("model invoice tax")
            << "localApi.InvoiceTaxItem"
            << R"({"id":null,"invoiceID":null,"taxID":null,"name":null,"taxRate":null,"amount":null})";
        QTest::newRow("generated invoice tax")
            << "localApiGen.InvoiceTaxItem"
            << R"({"id":null,"invoiceID":null,"taxID":null,"name":null,"taxRate":null,"amt":null})";
        QTest::newRow("model invoice surcharge")
            << "localApi.InvoiceSurcharge"
            << R"({"id":null,"orderID":null,"invoiceID":null,"surchargeSettingID":null,"surchargeBy":null,)"
               R"("name":null,"rate":null,"Amt":null,"isAmtSurcharge":null})";
        QTest::newRow("generated invoice surcharge")
            << "localApiGen.InvoiceSurcharge"
            << R"({"id":null,"orderID":null,"invoiceID":null,"surchargeSettingID":null,"surchargeBy":null,)"
               R"("name":null,"rate":null,"amt":null,"isAmtSurcharge":null})";
        QTest::newRow("model invoice line") << "localApi.InvoiceDetails" << kEmptyModelInvoiceLine;
        QTest::newRow("generated invoice line") << "localApiGen.InvoiceDetails" << kEmptyGeneratedInvoiceLine;
        // The modifier is written with "quantity" and "TotalAmt" by the model and with "qty" and
        // "totalAmt" by the generated copy. The special request of an invoice line differs from
        // this: there both copies write "qty" and "totalAmt".
        QTest::newRow("model invoice modifier")
            << "localApi.InvoiceModifierDetails"
            << R"({"id":null,"invoiceDetailsID":null,"modifierItemID":null,"quantity":null,"TotalAmt":null,)"
               R"("specialRequestList":[]})";
        QTest::newRow("generated invoice modifier")
            << "localApiGen.InvoiceModifierDetails"
            << R"({"id":null,"invoiceDetailsID":null,"modifierItemID":null,"qty":null,"totalAmt":null,)"
               R"("specialRequestList":[]})";
        // Both copies write this record with the same keys in the same order, so one text serves
        // two rows. If one copy gains a field, the constant has to be split.
        const char *modifierRequest =
            R"({"modifierID":null,"id":null,"name":null,"qty":null,"totalAmt":null,"price":null,)"
            R"("prefixID":null,"requestID":null})";
        QTest::newRow("model invoice modifier request") << "localApi.SpecialRequestInvoiceModifier" << modifierRequest;
        QTest::newRow("generated invoice modifier request")
            << "localApiGen.SpecialRequestInvoiceModifier" << modifierRequest;
        // This text is shared too, although the copies disagree on the type of "discountBy": null
        // looks the same for a text and an integer. The flag is spelled "isBirthdayDiscount" here
        // but "isBdayDiscount" in the discount of a whole invoice.
        const char *lineDiscount =
            R"({"id":null,"invoiceDetailsID":null,"rewardSettingDiscountID":null,"discountID":null,)"
            R"("discountBy":null,"name":null,"rate":null,"amt":null,"rewardPointsUsed":null,)"
            R"("isBirthdayDiscount":null,"maxDiscount":null})";
        QTest::newRow("model invoice line discount") << "localApi.InvoiceDetailsDiscount" << lineDiscount;
        QTest::newRow("generated invoice line discount") << "localApiGen.InvoiceDetailsDiscount" << lineDiscount;
        QTest::newRow("model invoice line tax")
            << "localApi.InvoiceDetailsTaxItem"
            << R"({"invoiceDetailsID":null,"taxID":null,"name":null,"taxRate":null,"amount":null})";
        QTest::newRow("generated invoice line tax")
            << "localApiGen.InvoiceDetailsTaxItem"
            << R"({"invoiceDetailsID":null,"taxID":null,"name":null,"taxRate":null,"amt":null})";
        QTest::newRow("model invoice line variant")
            << "localApi.InvoiceDetailsVariant" << R"({"invoiceDetailsID":null,"variantID":null})";
        QTest::newRow("generated invoice line variant")
            << "localApiGen.InvoiceDetailsVariant" << R"({"invoiceDetailsID":null,"variantID":null})";
        // The promotion is where the copies are furthest apart. "promotionID" is the one key they
        // have in common, and even that is a text in the model and an integer in the generated
        // copy, as two rows of readFailures_data show.
        QTest::newRow("model invoice line promotion")
            << "localApi.InvoiceDetailsPromotion"
            << R"({"name":null,"promotionType":null,"promotionID":null,"promotionCode":null,"amount":null,)"
               R"("rate":null,"maxValue":null,"buyQuantity":null,"getQuantity":null})";
        QTest::newRow("generated invoice line promotion")
            << "localApiGen.InvoiceDetailsPromotion"
            << R"({"id":null,"invoiceDetailsID":null,"orderDetailsID":null,"promotionID":null,)"
               R"("description":null,"amt":null,"buyQty":null,"getQty":null})";
        // The model writes both "prefixID" and "prefix", the generated copy "prefixID" alone. A
        // prefix text given to the generated record is therefore dropped, which the row for its
        // line request in keys_data checks.
        QTest::newRow("model invoice line special request")
            << "localApi.SpecialRequestInvoiceDetails"
            << R"({"orderDetailsID":null,"invoiceDetailsID":null,"id":null,"name":null,"qty":null,)"
               R"("totalAmt":null,"price":null,"prefixID":null,"prefix":null,"requestID":null})";
        QTest::newRow("generated invoice line special request")
            << "localApiGen.SpecialRequestInvoiceDetails"
            << R"({"orderDetailsID":null,"invoiceDetailsID":null,"id":null,"name":null,"qty":null,)"
               R"("totalAmt":null,"price":null,"prefixID":null,"requestID":null})";
        QTest::newRow("model card transaction") << "localApi.CreditCardTransaction" << kEmptyModelTransaction;
        QTest::newRow("generated card transaction")
            << "localApiGen.CreditCardTransaction" << kEmptyGeneratedTransaction;
        QTest::newRow("model payment") << "localApi.MapperInvoicePaymentType" << kEmptyModelPayment;
        QTest::newRow("generated payment") << "localApiGen.MapperInvoicePaymentType" << kEmptyGeneratedPayment;
    }

    // Reads {} as the named type and compares the written text exactly. A missing key, an extra
    // key, a changed order or an [] that turned into null each fails the row.
    void emptyObject()
    {
        QFETCH(QString, type);
        QFETCH(QString, expected);
        QCOMPARE(written(type, QStringLiteral("{}")), expected);
    }

    // Every row gives a type, the JSON to read, the keys to look at and what must be written for
    // them. Many inputs carry the same value under two spellings with different numbers, so that
    // the expected text proves which spelling was read. Listing a key that a copy does not write
    // is deliberate: its absence from the expected text is part of the check.
    void keys_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("expected");

        // Input with both sets of keys at once. The model takes "TipsAmt":1 and passes over
        // "tipsAmt":10, then writes the value as "tipsAmt":1.0; in the same way
        // "cashierName":"Ann" comes out as "createdByName". Decimal fields gain ".0" when written,
        // while the sequence number is an integer and stays 13.
        QTest::newRow("model invoice reads fourteen values under other keys")
            << "localApi.Invoice" << both(kInvoiceReadKeys, kInvoiceWrittenKeys) << kInvoiceKeys
            << R"({"createdByName":"Ann","tipsAmt":1.0,"serviceChargeAmt":2.0,"totalTaxAmt":3.0,)"
               R"("totalDiscountAmt":4.0,"orderDiscountAmt":5.0,"totalSurchargeAmt":6.0,"subTotalAmt":7.0,)"
               R"("totalAmt":8.0,"paidAmt":9.0,"changeAmt":10.0,"depositAmt":11.0,"balanceAmt":12.0,)"
               R"("orderSeqNum":13})";
        // With the written keys alone, all fourteen values come out null. The row before this one
        // could not tell whether the model falls back on the written key when its own is absent;
        // this one shows that it does not.
        QTest::newRow("model invoice does not read the keys it writes")
            << "localApi.Invoice" << braced(kInvoiceWrittenKeys) << kInvoiceKeys
            << R"({"createdByName":null,"tipsAmt":null,"serviceChargeAmt":null,"totalTaxAmt":null,)"
               R"("totalDiscountAmt":null,"orderDiscountAmt":null,"totalSurchargeAmt":null,"subTotalAmt":null,)"
               R"("totalAmt":null,"paidAmt":null,"changeAmt":null,"depositAmt":null,"balanceAmt":null,)"
               R"("orderSeqNum":null})";
        // The same input as for the model, with the opposite outcome: the values that are ten
        // times larger win, and "createdByName" stays Bob because "cashierName" is ignored.
        QTest::newRow("generated invoice reads the keys it writes")
            << "localApiGen.Invoice" << both(kInvoiceReadKeys, kInvoiceWrittenKeys) << kInvoiceKeys
            << R"({"createdByName":"Bob","tipsAmt":10.0,"serviceChargeAmt":20.0,"totalTaxAmt":30.0,)"
               R"("totalDiscountAmt":40.0,"orderDiscountAmt":50.0,"totalSurchargeAmt":60.0,"subTotalAmt":70.0,)"
               R"("totalAmt":80.0,"paidAmt":90.0,"changeAmt":100.0,"depositAmt":110.0,"balanceAmt":120.0,)"
               R"("orderSeqNum":130})";
        // One object carries both spellings of each renamed field, again with different values,
        // such as "printCount":1 and "printedCount":2. Each copy picks up its own keys and skips
        // those of the other without an error.
        const char *renamed =
            R"({"invoiceNumber":"I1","serverName":"Ann","printCount":1,"orderStatus":"Closed","created":"2024-05-01",)"
            R"("gratutityAmount":2,"invoiceNum":"I2","orderByName":"Bob","printedCount":2,"status":3})";
        const char *renamedKeys =
            "invoiceNumber,serverName,printCount,orderStatus,created,gratutityAmount,invoiceNum,orderByName,"
            "printedCount,status";
        // A date without a time is accepted for "created" and becomes midnight. It is written back
        // without a "Z" because the input named no zone.
        QTest::newRow("model invoice keys of the renamed fields")
            << "localApi.Invoice" << renamed << renamedKeys
            << R"({"invoiceNumber":"I1","created":"2024-05-01T00:00:00.000","orderStatus":"Closed",)"
               R"("serverName":"Ann","gratutityAmount":2.0,"printCount":1})";
        QTest::newRow("generated invoice keys of the renamed fields")
            << "localApiGen.Invoice" << renamed << renamedKeys
            << R"({"invoiceNum":"I2","status":3,"orderByName":"Bob","printedCount":2})";
        // The field "orderType" has the same key in both copies but not the same type: a text
        // here, a record with id, name and color in the generated copy. JSON from one copy
        // therefore fails in the other once the field is filled, as the first rows of
        // readFailures_data check.
        QTest::newRow("model invoice order type is a text")
            << "localApi.Invoice" << R"({"orderType":"Dine In"})" << "orderType" << R"({"orderType":"Dine In"})";
        QTest::newRow("generated invoice order type is a record")
            << "localApiGen.Invoice" << R"({"orderType":{"name":"Dine In"}})" << "orderType"
            << R"({"orderType":{"id":null,"name":"Dine In","color":null}})";
        // A decimal field accepts an integer, and 2 is written as 2.0. The reverse is refused,
        // since an integer field does not take 2.0. That is why "numOfGuest" comes back as a plain
        // 2 here.
        QTest::newRow("invoice decimals given as integers")
            << "localApiGen.Invoice" << R"({"totalAmt":2,"version":2,"numOfGuest":2})" << "numOfGuest,totalAmt,version"
            << R"({"numOfGuest":2,"totalAmt":2.0,"version":2.0})";

        // Both spellings are given and both are asked for. The expected text holds "Amt" alone,
        // which shows that the model neither reads nor writes "amt".
        QTest::newRow("model invoice discount keeps \"Amt\"")
            << "localApi.InvoiceDiscount" << R"({"Amt":2,"amt":3,"discountBy":"Ann"})" << "discountBy,Amt,amt"
            << R"({"discountBy":"Ann","Amt":2.0})";
        QTest::newRow("model invoice surcharge keeps \"Amt\"")
            << "localApi.InvoiceSurcharge" << R"({"Amt":4,"amt":5})" << "Amt,amt" << R"({"Amt":4.0})";
        QTest::newRow("model invoice discount does not read \"amt\"")
            << "localApi.InvoiceDiscount" << R"({"amt":3})" << "Amt,amt" << R"({"Amt":null})";
        // The generated copy holds the author of a discount as an integer, where the model holds a
        // text. The value 7 is therefore written without quotes and without ".0", while the rate
        // of 10 becomes 10.0.
        QTest::newRow("generated invoice discount reads \"amt\" and an integer author")
            << "localApiGen.InvoiceDiscount" << R"({"Amt":2,"amt":3,"discountBy":7,"rate":10})"
            << "discountBy,rate,Amt,amt" << R"({"discountBy":7,"rate":10.0,"amt":3.0})";
        QTest::newRow("generated invoice surcharge reads \"amt\"")
            << "localApiGen.InvoiceSurcharge" << R"({"Amt":4,"amt":5,"surchargeBy":1})" << "surchargeBy,Amt,amt"
            << R"({"surchargeBy":1,"amt":5.0})";
        QTest::newRow("model invoice tax reads \"amount\"")
            << "localApi.InvoiceTaxItem" << R"({"amount":1,"amt":2})" << "amount,amt" << R"({"amount":1.0})";
        QTest::newRow("generated invoice tax reads \"amt\"")
            << "localApiGen.InvoiceTaxItem" << R"({"amount":1,"amt":2})" << "amount,amt" << R"({"amt":2.0})";

        // The model line reads "OrderDetailsID" but writes "orderDetailsId". A1 is thus the value
        // that comes out, and B2, given under the very key that is written, is ignored.
        QTest::newRow("model invoice line reads \"OrderDetailsID\"")
            << "localApi.InvoiceDetails" << R"({"OrderDetailsID":"A1","orderDetailsId":"B2"})" << "orderDetailsId"
            << R"({"orderDetailsId":"A1"})";
        QTest::newRow("model invoice line does not read \"orderDetailsId\"")
            << "localApi.InvoiceDetails" << R"({"orderDetailsId":"B2"})" << "orderDetailsId"
            << R"({"orderDetailsId":null})";
        QTest::newRow("generated invoice line reads \"orderDetailsId\"")
            << "localApiGen.InvoiceDetails" << R"({"OrderDetailsID":"A1","orderDetailsId":"B2"})" << "orderDetailsId"
            << R"({"orderDetailsId":"B2"})";
        // "SubtotalAmt" is both read and written by the model line, so unlike the order line id
        // this value survives a round trip. The generated line does the same with "subtotalAmt".
        QTest::newRow("model invoice line keeps \"SubtotalAmt\" both ways")
            << "localApi.InvoiceDetails" << R"({"SubtotalAmt":5,"subtotalAmt":6})" << "SubtotalAmt,subtotalAmt"
            << R"({"SubtotalAmt":5.0})";
        QTest::newRow("model invoice line does not read \"subtotalAmt\"")
            << "localApi.InvoiceDetails" << R"({"subtotalAmt":6})" << "SubtotalAmt,subtotalAmt"
            << R"({"SubtotalAmt":null})";
        QTest::newRow("generated invoice line reads \"subtotalAmt\"")
            << "localApiGen.InvoiceDetails" << R"({"SubtotalAmt":5,"subtotalAmt":6})" << "SubtotalAmt,subtotalAmt"
            << R"({"subtotalAmt":6.0})";
        // Mixes the keys of both copies. The model takes "quantity" and "note", the generated line
        // "qty" and "comment". The generated result also lacks "orderType", "variantID" and
        // "variantName", because that record has no such fields. The explicit null for
        // "invoiceTime" reads like an absent value and is no error.
        const char *lineFields = R"({"quantity":1,"note":"a","qty":2,"comment":"b","price":3,"invoiceTime":null,)"
                                 R"("orderType":"To Go","variantID":4,"variantName":"Large","comboDetailsList":[]})";
        const char *lineFieldKeys = "invoiceTime,orderType,quantity,qty,price,note,comment,variantID,variantName";
        QTest::newRow("model invoice line fields")
            << "localApi.InvoiceDetails" << lineFields << lineFieldKeys
            << R"({"invoiceTime":null,"orderType":"To Go","quantity":1,"price":3.0,"note":"a","variantID":4,)"
               R"("variantName":"Large"})";
        QTest::newRow("generated invoice line fields")
            << "localApiGen.InvoiceDetails" << lineFields << lineFieldKeys
            << R"({"invoiceTime":null,"qty":2,"price":3.0,"comment":"b"})";

        // Four different numbers for two fields, so that each result can come from one key only.
        // Both copies of the modifier read and write under the same keys, which is why the model's
        // quantity and total survive here, as roundTrip_data checks.
        const char *modifier = R"({"quantity":1,"TotalAmt":2,"qty":3,"totalAmt":4})";
        QTest::newRow("model invoice modifier keeps \"quantity\" and \"TotalAmt\"")
            << "localApi.InvoiceModifierDetails" << modifier << "quantity,TotalAmt,qty,totalAmt"
            << R"({"quantity":1,"TotalAmt":2.0})";
        QTest::newRow("generated invoice modifier keeps \"qty\" and \"totalAmt\"")
            << "localApiGen.InvoiceModifierDetails" << modifier << "quantity,TotalAmt,qty,totalAmt"
            << R"({"qty":3,"totalAmt":4.0})";
        // The model reads this request from "quantity" and "TotalAmt" but writes "qty" and
        // "totalAmt". From the input, 2 and 1.5 therefore come out under the keys that held 3 and
        // 4. The generated copy reads and writes "qty" and "totalAmt", and gives 3 and 4.0.
        const char *request = R"({"quantity":2,"TotalAmt":1.5,"qty":3,"totalAmt":4,"prefix":"No","prefixID":1})";
        QTest::newRow("model invoice line request reads \"quantity\" and \"TotalAmt\"")
            << "localApi.SpecialRequestInvoiceDetails" << request << "qty,totalAmt,prefixID,prefix"
            << R"({"qty":2,"totalAmt":1.5,"prefixID":1,"prefix":"No"})";
        QTest::newRow("model invoice line request does not read \"qty\" or \"totalAmt\"")
            << "localApi.SpecialRequestInvoiceDetails" << R"({"qty":2,"totalAmt":1.5})" << "qty,totalAmt"
            << R"({"qty":null,"totalAmt":null})";
        QTest::newRow("generated invoice line request")
            << "localApiGen.SpecialRequestInvoiceDetails" << request << "qty,totalAmt,prefixID,prefix"
            << R"({"qty":3,"totalAmt":4.0,"prefixID":1})";
        QTest::newRow("model invoice line tax reads \"amount\"")
            << "localApi.InvoiceDetailsTaxItem" << R"({"amount":1,"amt":2})" << "amount,amt" << R"({"amount":1.0})";
        QTest::newRow("generated invoice line tax reads \"amt\"")
            << "localApiGen.InvoiceDetailsTaxItem" << R"({"amount":1,"amt":2})" << "amount,amt" << R"({"amt":2.0})";
        QTest::newRow("invoice line discount amount given as an integer")
            << "localApi.InvoiceDetailsDiscount" << R"({"amt":2,"discountBy":"x"})" << "discountBy,amt"
            << R"({"discountBy":"x","amt":2.0})";
        QTest::newRow("generated invoice line discount author is an integer")
            << "localApiGen.InvoiceDetailsDiscount" << R"({"discountBy":3})" << "discountBy" << R"({"discountBy":3})";

        // The model reads "_id" into a field but leaves it out when writing. The id B is written
        // under two keys, so "POSReferenceNumber" follows "id" and is not a value of its own.
        QTest::newRow("model transaction writes its id twice and no \"_id\"")
            << "localApi.CreditCardTransaction" << R"({"_id":"A","id":"B"})" << "_id,POSReferenceNumber,id"
            << R"({"POSReferenceNumber":"B","id":"B"})";
        QTest::newRow("generated transaction writes \"_id\" and \"id\"")
            << "localApiGen.CreditCardTransaction" << R"({"_id":"A","id":"B"})" << "_id,POSReferenceNumber,id"
            << R"({"_id":"A","id":"B"})";
        // "POSReferenceNumber" is output only. Given alone it fills nothing, and since it is
        // written from the id, both keys come out null.
        QTest::newRow("model transaction does not read \"POSReferenceNumber\"")
            << "localApi.CreditCardTransaction" << R"({"POSReferenceNumber":"X"})" << "POSReferenceNumber,id"
            << R"({"POSReferenceNumber":null,"id":null})";
        QTest::newRow("model transaction terminal type is a text")
            << "localApi.CreditCardTransaction" << R"({"creditTerminalType":"pax","creditCardSurchargeCharge":1})"
            << "creditCardSurchargeCharge,creditTerminalType"
            << R"({"creditCardSurchargeCharge":1.0,"creditTerminalType":"pax"})";
        QTest::newRow("generated transaction terminal type is an integer and it has no surcharge")
            << "localApiGen.CreditCardTransaction" << R"({"creditTerminalType":2,"creditCardSurchargeCharge":1})"
            << "creditCardSurchargeCharge,creditTerminalType" << R"({"creditTerminalType":2})";
        QTest::newRow("transaction amount given as an integer")
            << "localApi.CreditCardTransaction" << R"({"saleAmount":10})" << "saleAmount" << R"({"saleAmount":10.0})";
        // The text has no zone mark and no fraction. The fraction is added as .000 when written,
        // but no "Z" and no offset appears, so the clock time is not shifted.
        QTest::newRow("transaction time without zone or fraction stays local")
            << "localApi.CreditCardTransaction" << R"({"transactionTime":"2024-05-01T13:45:12"})" << "transactionTime"
            << R"({"transactionTime":"2024-05-01T13:45:12.000"})";

        // The model payment reads its four amounts from capitalised keys and writes them in camel
        // case: "OrderAmt":12.5 comes out as "orderAmt":12.5, not as 1. "OrderAmt" is among the
        // keys asked for to show that the capitalised form is not written.
        const char *amounts = R"({"OrderAmt":12.5,"PaidAmt":13,"TipsAmt":1,"TaxAmt":0.5,)"
                              R"("orderAmt":1,"paidAmt":3,"tipsAmt":2,"taxAmt":4})";
        QTest::newRow("model payment reads capitalised amounts")
            << "localApi.MapperInvoicePaymentType" << amounts << "OrderAmt,orderAmt,paidAmt,tipsAmt,taxAmt"
            << R"({"orderAmt":12.5,"paidAmt":13.0,"tipsAmt":1.0,"taxAmt":0.5})";
        QTest::newRow("model payment does not read camel-case amounts")
            << "localApi.MapperInvoicePaymentType" << R"({"orderAmt":12.5})" << "orderAmt" << R"({"orderAmt":null})";
        QTest::newRow("generated payment reads camel-case amounts")
            << "localApiGen.MapperInvoicePaymentType" << amounts << "OrderAmt,orderAmt,paidAmt,tipsAmt,taxAmt"
            << R"({"orderAmt":1.0,"paidAmt":3.0,"tipsAmt":2.0,"taxAmt":4.0})";
        // "posReferenceNumber" is an ordinary field of the model payment, read and written under
        // the same key, unlike the "POSReferenceNumber" of a card transaction. "serviceChargeAmt"
        // and "couponAmt" are also read in camel case by both copies, so they are not among the
        // four amounts with different read keys.
        const char *names = R"({"paymentName":"Visa","posReferenceNumber":"P1","paymentType":"Card",)"
                            R"("paymentTypeNote":"n","serviceChargeAmt":1,"couponAmt":2})";
        const char *nameKeys = "posReferenceNumber,serviceChargeAmt,couponAmt,paymentName,paymentType,paymentTypeNote";
        QTest::newRow("model payment names")
            << "localApi.MapperInvoicePaymentType" << names << nameKeys
            << R"({"posReferenceNumber":"P1","serviceChargeAmt":1.0,"couponAmt":2.0,"paymentType":"Card",)"
               R"("paymentTypeNote":"n"})";
        QTest::newRow("generated payment names")
            << "localApiGen.MapperInvoicePaymentType" << names << nameKeys
            << R"({"serviceChargeAmt":1.0,"couponAmt":2.0,"paymentName":"Visa"})";
        // A list given as null is taken as empty and is written as [], the same as an absent one.
        // Other types are refused: an object in its place is an error in readFailures_data.
        QTest::newRow("payment transactions null read as an empty list")
            << "localApi.MapperInvoicePaymentType" << R"({"creditCardTransactions":null})" << "creditCardTransactions"
            << R"({"creditCardTransactions":[]})";
    }

    // Reads the JSON, writes the record and keeps the listed keys. The result follows the order in
    // which the writer writes, not the order of the list: the renamed-field rows ask for
    // "printCount" before "created" and get them the other way round. Listed keys that were not
    // written are left out.
    void keys()
    {
        QFETCH(QString, type);
        QFETCH(QString, json);
        QFETCH(QString, keys);
        QFETCH(QString, expected);
        QCOMPARE(picked(type, json, keys), expected);
    }

    // The readers do not convert between types, so a wrong type is an error even where a
    // conversion looks obvious, such as "2" for an integer. Each message starts with the path to
    // the field, and the whole message is compared, so rewording one in the reader means changing
    // it here.
    void readFailures_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("error");

        QTest::newRow("model invoice order type as a record") << "localApi.Invoice" << R"({"orderType":{"id":1}})"
                                                              << "orderType: expected text, got object";
        QTest::newRow("generated invoice order type as a text") << "localApiGen.Invoice" << R"({"orderType":"Dine In"})"
                                                                << "orderType: expected object, got text";
        QTest::newRow("generated invoice status as a text") << "localApiGen.Invoice" << R"({"status":"Closed"})"
                                                            << "status: expected integer, got text";
        QTest::newRow("model invoice status as an integer") << "localApi.Invoice" << R"({"orderStatus":3})"
                                                            << "orderStatus: expected text, got number";
        // The number's written form decides, not its value: 2.0 is refused for an integer field
        // although it is a whole number. A sender that formats its counts as decimals cannot be
        // read.
        QTest::newRow("invoice guests with a fraction")
            << "localApi.Invoice" << R"({"numOfGuest":2.0})"
            << "numOfGuest: expected integer, got a number with a fraction or exponent";
        QTest::newRow("invoice split index with a fraction")
            << "localApiGen.Invoice" << R"({"splitIndex":2.0})"
            << "splitIndex: expected integer, got a number with a fraction or exponent";
        // The index in the path counts from zero, so the first entry of the list is reported as
        // detailsList[0].
        QTest::newRow("invoice line that is a number") << "localApi.Invoice" << R"({"detailsList":[5]})"
                                                       << "detailsList[0]: expected object, got number";
        // A text that is no date and a value that is no text give different messages. "noon" is
        // answered with the ISO 8601 wording, while a 5, in the invoice line row below, is
        // reported as a number where date-time text was expected.
        QTest::newRow("invoice time that is no date") << "localApi.Invoice" << R"({"invoiceTime":"noon"})"
                                                      << "invoiceTime: expected an ISO 8601 date-time";
        // An error deep inside is not dropped with its list entry but fails the reading of the
        // whole invoice. The path grows by one step per level: first payment, its first
        // transaction, then the field. A nested list adds an index, while a single nested record
        // such as "orderDetail" in the next row adds its name alone.
        QTest::newRow("a failing card transaction fails the invoice")
            << "localApi.Invoice" << R"({"paymentList":[{"creditCardTransactions":[{"statusID":5.5}]}]})"
            << "paymentList[0].creditCardTransactions[0].statusID: "
               "expected integer, got a number with a fraction or exponent";
        QTest::newRow("a failing order line fails the invoice line")
            << "localApiGen.Invoice" << R"({"detailsList":[{"orderDetail":{"qty":"2"}}]})"
            << "detailsList[0].orderDetail.qty: expected integer, got text";
        QTest::newRow("model discount author as an integer") << "localApi.InvoiceDiscount" << R"({"discountBy":5})"
                                                             << "discountBy: expected text, got number";
        QTest::newRow("generated surcharge author as a text") << "localApiGen.InvoiceSurcharge"
                                                              << R"({"surchargeBy":"Ann"})"
                                                              << "surchargeBy: expected integer, got text";
        QTest::newRow("invoice discount id with a fraction")
            << "localApi.InvoiceDiscount" << R"({"discountID":3.0})"
            << "discountID: expected integer, got a number with a fraction or exponent";

        QTest::newRow("model invoice line quantity with a fraction")
            << "localApi.InvoiceDetails" << R"({"quantity":2.5})"
            << "quantity: expected integer, got a number with a fraction or exponent";
        QTest::newRow("generated invoice line quantity with a fraction")
            << "localApiGen.InvoiceDetails" << R"({"qty":2.5})"
            << "qty: expected integer, got a number with a fraction or exponent";
        QTest::newRow("invoice line modifier that is a number") << "localApi.InvoiceDetails" << R"({"modifierList":[1]})"
                                                                << "modifierList[0]: expected object, got number";
        QTest::newRow("invoice line time as a number") << "localApi.InvoiceDetails" << R"({"invoiceTime":5})"
                                                       << "invoiceTime: expected date-time text, got number";
        // The same key is wanted as a text by one copy and as an integer by the other, so neither
        // 7 nor "7" can be read by both.
        QTest::newRow("model invoice line promotion id as a number")
            << "localApi.InvoiceDetailsPromotion" << R"({"promotionID":7})" << "promotionID: expected text, got number";
        QTest::newRow("generated invoice line promotion id as a text")
            << "localApiGen.InvoiceDetailsPromotion" << R"({"promotionID":"7"})"
            << "promotionID: expected integer, got text";
        QTest::newRow("model invoice line discount author as an integer")
            << "localApi.InvoiceDetailsDiscount" << R"({"discountBy":3})" << "discountBy: expected text, got number";
        QTest::newRow("generated invoice line discount author as a text")
            << "localApiGen.InvoiceDetailsDiscount" << R"({"discountBy":"x"})" << "discountBy: expected integer, got text";
        QTest::newRow("reward points with a fraction")
            << "localApi.InvoiceDetailsDiscount" << R"({"rewardPointsUsed":2.5})"
            << "rewardPointsUsed: expected integer, got a number with a fraction or exponent";
        QTest::newRow("model prefix as a number") << "localApi.SpecialRequestInvoiceDetails" << R"({"prefix":4})"
                                                  << "prefix: expected text, got number";
        QTest::newRow("invoice modifier request that is a text")
            << "localApiGen.InvoiceModifierDetails" << R"({"specialRequestList":["x"]})"
            << "specialRequestList[0]: expected object, got text";

        QTest::newRow("model transaction terminal type as an integer")
            << "localApi.CreditCardTransaction" << R"({"creditTerminalType":2})"
            << "creditTerminalType: expected text, got number";
        QTest::newRow("generated transaction terminal type as a text")
            << "localApiGen.CreditCardTransaction" << R"({"creditTerminalType":"pax"})"
            << "creditTerminalType: expected integer, got text";
        QTest::newRow("transaction status code with a fraction")
            << "localApi.CreditCardTransaction" << R"({"statusID":5.0})"
            << "statusID: expected integer, got a number with a fraction or exponent";
        QTest::newRow("transaction status as a number") << "localApi.CreditCardTransaction" << R"({"status":1})"
                                                        << "status: expected text, got number";
        // A time of day without a date does not count as a date-time, even though it is well
        // formed as a time.
        QTest::newRow("transaction time that is no date") << "localApiGen.CreditCardTransaction"
                                                          << R"({"transactionTime":"13:45"})"
                                                          << "transactionTime: expected an ISO 8601 date-time";

        QTest::newRow("payment type with a fraction")
            << "localApi.MapperInvoicePaymentType" << R"({"paymentTypeID":2.0})"
            << "paymentTypeID: expected integer, got a number with a fraction or exponent";
        // The text "true" is not taken for the truth value true; the flag has to be given without
        // quotes.
        QTest::newRow("payment voided flag as a text") << "localApiGen.MapperInvoicePaymentType"
                                                       << R"({"isVoided":"true"})"
                                                       << "isVoided: expected truth value, got text";
        QTest::newRow("payment transactions as an object") << "localApi.MapperInvoicePaymentType"
                                                           << R"({"creditCardTransactions":{}})"
                                                           << "creditCardTransactions: expected array, got object";
    }

    // Expects the reading to fail with exactly this message.
    void readFailures()
    {
        QFETCH(QString, type);
        QFETCH(QString, json);
        QFETCH(QString, error);
        QCOMPARE(readError(type, json), error);
    }

    // Tells what is left after reading, writing, reading and writing again. A model value is lost
    // when its read key differs from its written key: the first writing moves it to a key that the
    // second reading does not look at.
    void roundTrip_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("expected");

        // "TipsAmt":1 is read, written as "tipsAmt":1.0, and then not found, because the second
        // reading looks for "TipsAmt" again. The result is null. The id and the note use one key
        // in both directions and stay, which shows that the loss is confined to the fourteen.
        QTest::newRow("model invoice loses its fourteen values")
            << "localApi.Invoice" << QStringLiteral(R"({"id":"i","note":"n",%1})").arg(QLatin1String(kInvoiceReadKeys))
            << QStringLiteral("id,note,") + QLatin1String(kInvoiceKeys)
            << R"({"id":"i","createdByName":null,"tipsAmt":null,"serviceChargeAmt":null,"totalTaxAmt":null,)"
               R"("totalDiscountAmt":null,"orderDiscountAmt":null,"totalSurchargeAmt":null,"subTotalAmt":null,)"
               R"("totalAmt":null,"paidAmt":null,"changeAmt":null,"depositAmt":null,"balanceAmt":null,)"
               R"("orderSeqNum":null,"note":"n"})";
        // Starts from the written keys, since those are the ones the generated copy reads. From
        // then on reading and writing use the same names, and further trips change nothing.
        QTest::newRow("generated invoice keeps them")
            << "localApiGen.Invoice" << QStringLiteral(R"({"id":"i","note":"n",%1})").arg(QLatin1String(kInvoiceWrittenKeys))
            << QStringLiteral("id,note,") + QLatin1String(kInvoiceKeys)
            << R"({"id":"i","createdByName":"Bob","tipsAmt":10.0,"serviceChargeAmt":20.0,"totalTaxAmt":30.0,)"
               R"("totalDiscountAmt":40.0,"orderDiscountAmt":50.0,"totalSurchargeAmt":60.0,"subTotalAmt":70.0,)"
               R"("totalAmt":80.0,"paidAmt":90.0,"changeAmt":100.0,"depositAmt":110.0,"balanceAmt":120.0,)"
               R"("orderSeqNum":130,"note":"n"})";
        // "OrderDetailsID" is written as "orderDetailsId" and is not found again, so A1 becomes
        // null. The quantity, the note and "SubtotalAmt" have one spelling in both directions.
        QTest::newRow("model invoice line loses its order line id only")
            << "localApi.InvoiceDetails" << R"({"OrderDetailsID":"A1","SubtotalAmt":5,"quantity":2,"note":"x"})"
            << "orderDetailsId,quantity,note,SubtotalAmt"
            << R"({"orderDetailsId":null,"quantity":2,"note":"x","SubtotalAmt":5.0})";
        // The quantity 2 leaves the first writing as "qty" and the total as "totalAmt", neither of
        // which the model request reads. The modifier in the next row uses one spelling throughout
        // and keeps both values.
        QTest::newRow("model invoice line request loses quantity and total")
            << "localApi.SpecialRequestInvoiceDetails" << R"({"quantity":2,"TotalAmt":1.5,"prefix":"No"})"
            << "qty,totalAmt,prefix" << R"({"qty":null,"totalAmt":null,"prefix":"No"})";
        QTest::newRow("model invoice modifier keeps quantity and total")
            << "localApi.InvoiceModifierDetails" << R"({"quantity":2,"TotalAmt":1.5})" << "quantity,TotalAmt"
            << R"({"quantity":2,"TotalAmt":1.5})";
        // "POSReferenceNumber" is present after the second trip because it is made from the id at
        // each writing, not because it was read back. The time was given in UTC and keeps its "Z".
        QTest::newRow("model transaction loses \"_id\" only")
            << "localApi.CreditCardTransaction" << R"({"_id":"A","id":"B","tipAmount":2,"transactionTime":"2024-05-01T13:45:12Z"})"
            << "POSReferenceNumber,id,tipAmount,transactionTime"
            << R"({"POSReferenceNumber":"B","id":"B","tipAmount":2.0,"transactionTime":"2024-05-01T13:45:12.000Z"})";
        // The four amounts turn null, while the coupon amount, read and written as "couponAmt",
        // stays. The keys compared in this row are those of the payment itself; what becomes of
        // the "_id" inside its transactions is checked in
        // modelTransactionWithAnIdIsUnequalAfterARoundTrip.
        QTest::newRow("model payment loses four amounts, its transactions their \"_id\"")
            << "localApi.MapperInvoicePaymentType"
            << R"({"OrderAmt":1,"PaidAmt":2,"TipsAmt":3,"TaxAmt":4,"couponAmt":5,"creditCardTransactions":[{"_id":"A","id":"B"}]})"
            << "orderAmt,paidAmt,tipsAmt,taxAmt,couponAmt"
            << R"({"orderAmt":null,"paidAmt":null,"tipsAmt":null,"taxAmt":null,"couponAmt":5.0})";
    }

    // written() makes the first trip from JSON to record and back to text, and picked() makes the
    // second on that text. A single trip would not show the losses, because a misplaced value is
    // still present in the first output.
    void roundTrip()
    {
        QFETCH(QString, type);
        QFETCH(QString, json);
        QFETCH(QString, keys);
        QFETCH(QString, expected);
        QCOMPARE(picked(type, written(type, json), keys), expected);
    }

    // Checks the fields of the records themselves, since the written text cannot show a lost
    // "_id".
    void modelTransactionWithAnIdIsUnequalAfterARoundTrip()
    {
        const auto first = localApi::CreditCardTransaction::fromJson(j(R"({"_id":"A","id":"B"})"));
        const auto again = localApi::CreditCardTransaction::fromJson(first.toJson());
        QVERIFY(!again._id);
        // The equality of transactions includes _id, so a record read from its own output differs
        // from the original. Code that compares a stored transaction with one it has just sent or
        // saved has to reckon with this.
        QVERIFY(!(again == first));
        const auto payment = localApi::MapperInvoicePaymentType::fromJson(
            j(R"({"creditCardTransactions":[{"_id":"A","id":"B"}]})"));
        QVERIFY(!localApi::MapperInvoicePaymentType::fromJson(payment.toJson()).creditCardTransactions[0]._id);
    }

    // The counterpart to the losses of the model: the generated copy uses the same keys for
    // reading and writing at every level shown here.
    void generatedRecordsSurviveARoundTripWhole()
    {
        // Fills every nested list with one entry that has at least one value, down to the special
        // request of a modifier, so that a key that goes astray deep inside is noticed too. The
        // transaction time carries microseconds, .000123, to include a fraction finer than the
        // three digits seen in the other expected times.
        const char *text =
            R"({"_id":"x","id":"i","invoiceNum":"I1","status":2,"orderByName":"Ann","createdByName":"Bob",)"
            R"("invoiceTime":"2024-05-01T03:00:00Z","subTotalAmt":1,"orderSeqNum":4,"printedCount":1,)"
            R"("orderType":{"id":1,"name":"Dine In","color":"red"},"discountList":[{"amt":1,"discountBy":2}],)"
            R"("taxList":[{"amt":1}],"surchargeList":[{"amt":1,"surchargeBy":3}],)"
            R"("paymentList":[{"orderAmt":1,"paymentName":"Visa","creditCardTransactions":[{"_id":"t","id":"u",)"
            R"("creditTerminalType":2,"transactionTime":"2024-05-01T03:00:00.000123Z"}]}],)"
            R"("detailsList":[{"orderDetailsId":"d","qty":1,"comment":"c","subtotalAmt":2,)"
            R"("orderDetail":{"qty":1,"comment":"c"},"modifierList":[{"qty":1,"totalAmt":2,)"
            R"("specialRequestList":[{"qty":1,"totalAmt":2}]}],"discountList":[{"amt":1,"discountBy":1}],)"
            R"("taxList":[{"amt":1}],"variantList":[{"variantID":1}],"promotionList":[{"promotionID":1,"amt":1}],)"
            R"("specialRequestList":[{"qty":1,"totalAmt":2,"prefixID":3}]}]})";
        expectWholeAfterARoundTrip(localApiGen::Invoice::fromJson(j(text)));
    }

    // The nested order line belongs to the same copy as the line that holds it. From the same text
    // the model therefore takes "TotalAmt" 2 and "quantity" 4, and the generated copy "totalAmt" 3
    // and "qty" 5.
    void invoiceLineHoldsTheOrderLineOfItsCopy()
    {
        const char *text = R"({"orderDetail":{"TotalAmt":2,"totalAmt":3,"quantity":4,"qty":5,"comboDetailsList":[{}]}})";
        const auto model = localApi::InvoiceDetails::fromJson(j(text));
        QCOMPARE(*model.orderDetail->totalAmt, 2.0);
        QCOMPARE(*model.orderDetail->quantity, 4);
        QCOMPARE(int(model.orderDetail->comboDetailsList.size()), 1);
        const auto generated = localApiGen::InvoiceDetails::fromJson(j(text));
        QCOMPARE(*generated.orderDetail->totalAmt, 3.0);
        QCOMPARE(*generated.orderDetail->qty, 5);
        // A null order line leaves the holder empty rather than giving a record without values, so
        // code must test orderDetail before going through it.
        QVERIFY(!localApi::InvoiceDetails::fromJson(j(R"({"orderDetail":null})")).orderDetail);
    }

    void equality()
    {
        // Builds a modifier from a JSON list of requests. Each call parses afresh, so the
        // comparisons below are between separate records and not between two views of one.
        const auto modifier = [](const char *requests) {
            return localApi::InvoiceModifierDetails::fromJson(
                j(QStringLiteral(R"({"specialRequestList":%1})").arg(QLatin1String(requests))));
        };
        QVERIFY(modifier(R"([{"id":"1"},{"id":"2"}])") == modifier(R"([{"id":"1"},{"id":"2"}])"));
        // Lists are compared entry by entry in order: the same two requests the other way round
        // make the modifiers unequal. The checks that follow ask the same of invoice taxes, line
        // taxes and payment transactions.
        QVERIFY(!(modifier(R"([{"id":"1"},{"id":"2"}])") == modifier(R"([{"id":"2"},{"id":"1"}])")));
        QVERIFY(!(localApiGen::Invoice::fromJson(j(R"({"taxList":[{"id":"a"},{"id":"b"}]})"))
                  == localApiGen::Invoice::fromJson(j(R"({"taxList":[{"id":"b"},{"id":"a"}]})"))));
        QVERIFY(!(localApi::InvoiceDetails::fromJson(j(R"({"taxList":[{"taxID":1},{"taxID":2}]})"))
                  == localApi::InvoiceDetails::fromJson(j(R"({"taxList":[{"taxID":2},{"taxID":1}]})"))));
        const auto payment = [](const char *transactions) {
            return localApi::MapperInvoicePaymentType::fromJson(
                j(QStringLiteral(R"({"creditCardTransactions":%1})").arg(QLatin1String(transactions))));
        };
        // Records that are equal must have equal hash codes, or hashed containers would miss them.
        // Unequal records are not required to have different hashes, so that is not checked.
        QCOMPARE(payment(R"([{"id":"1"},{"id":"2"}])").hashCode(), payment(R"([{"id":"1"},{"id":"2"}])").hashCode());
        QVERIFY(!(payment(R"([{"id":"1"},{"id":"2"}])") == payment(R"([{"id":"2"},{"id":"1"}])")));
        // The model-only surcharge takes part.
        QVERIFY(!(localApi::CreditCardTransaction::fromJson(j(R"({"creditCardSurchargeCharge":1})"))
                  == localApi::CreditCardTransaction::fromJson(j("{}"))));

        // The same id read as the model and as the generated type must not compare equal, although
        // the values match: the type is part of the comparison. The record name is passed to
        // QVERIFY2 so that a failure tells which turn of the loop it was.
        for (const char *record : {"Invoice", "InvoiceDetails", "CreditCardTransaction", "MapperInvoicePaymentType",
                                   "InvoiceTaxItem"}) {
            const QString model = QStringLiteral("localApi.") + QLatin1String(record);
            const QString generated = QStringLiteral("localApiGen.") + QLatin1String(record);
            QVERIFY2(!(readAs(model, QStringLiteral(R"({"id":"1"})")) == readAs(generated, QStringLiteral(R"({"id":"1"})"))),
                     record);
        }
    }

    // The card payment's request body: copyWith on an empty transaction with the values of the sale.
    void cardPaymentBody()
    {
        const localApi::CreditCardTransaction empty;
        // The changes are named by designated initialisers, which C++20 requires in the order in
        // which the members are declared; a new one has to go in at its proper place. Members not
        // named, such as id, paymentId and cardTypeID, count as not given and stay null in the
        // body. Zero, false and the null QString for the signature do count as given: they are
        // written as 0.0, false and "", not as null.
        const auto body = localApi::copyWith(
            empty, {.companyID = QStringLiteral("c1"), .branchID = QStringLiteral("b1"),
                    .invoiceId = QStringLiteral("o1"), .staffId = 17, .tableName = QStringLiteral("Kiosk"),
                    .serverID = 17, .guestNum = 1, .saleAmount = 23.68, .totalAmount = 26.68,
                    .creditCardSurchargeCharge = 0.0, .authCode = QStringLiteral("OK1234"),
                    .cardNum = QStringLiteral("4242"), .cardType = QStringLiteral("VISA"),
                    .ecrRefNum = QStringLiteral("1"), .expDate = QStringLiteral("1228"), .isBatchClosed = false,
                    .nameOnCard = QStringLiteral("ALEX DOE"), .refNum = QStringLiteral("21"),
                    .status = QStringLiteral("Approved"), .statusID = 5, .taxAmount = 1.88, .tipAmount = 3.0,
                    .transactionTime = rec::DateTime::parseIso("2024-05-01T13:45:12"),
                    .signature = QString(), .additionalInfo = QStringLiteral("info"),
                    .creditTerminalType = QStringLiteral("pax"), .posName = QStringLiteral("KIOSK-01"),
                    .terminalIP = QStringLiteral("192.168.1.50"), .terminalPort = QStringLiteral("10009")});
        QCOMPARE(modelTransactionText(body),
                 R"({"POSReferenceNumber":null,"id":null,"companyID":"c1","branchID":"b1","paymentId":null,)"
                 R"("invoiceId":"o1","invoiceNumber":null,"orderIndex":null,"staffId":17,"invoiceType":null,)"
                 R"("tableName":"Kiosk","serverID":17,"guestNum":1,"saleAmount":23.68,"totalAmount":26.68,)"
                 R"("creditCardSurchargeCharge":0.0,"authCode":"OK1234","cardNum":"4242","cardType":"VISA",)"
                 R"("cardTypeID":null,"ecrRefNum":"1","expDate":"1228","isBatchClosed":false,)"
                 R"("nameOnCard":"ALEX DOE","refNum":"21","status":"Approved","statusID":5,"taxAmount":1.88,)"
                 R"("tipAmount":3.0,"transactionTime":"2024-05-01T13:45:12.000","signature":"",)"
                 R"("additionalInfo":"info","creditTerminalType":"pax","posName":"KIOSK-01",)"
                 R"("terminalIP":"192.168.1.50","terminalPort":"10009","lastModified":null})");
        // The source transaction must be untouched by the copy. This also pins that a
        // default-constructed transaction writes the same text as one read from {}.
        QCOMPARE(modelTransactionText(empty), kEmptyModelTransaction);
    }

    // Each of the 37 fields can be given; a forgotten one would stay null here.
    void copyWithTakesEveryField()
    {
        const auto time = rec::DateTime::parseIso("2024-05-01T13:45:12.5Z");
        // The texts run from a to v and the numbers from 1 to 12, so two fields exchanged by
        // mistake show up in the output. The two times share one value and are the exception.
        const auto copy = localApi::copyWith(
            {}, {._id = QStringLiteral("a"), .id = QStringLiteral("b"), .companyID = QStringLiteral("c"),
                 .branchID = QStringLiteral("d"), .paymentId = QStringLiteral("e"), .invoiceId = QStringLiteral("f"),
                 .invoiceNumber = QStringLiteral("g"), .orderIndex = 1, .staffId = 2, .invoiceType = 3,
                 .tableName = QStringLiteral("h"), .serverID = 4, .guestNum = 5, .saleAmount = 6.0,
                 .totalAmount = 7.0, .creditCardSurchargeCharge = 8.0, .authCode = QStringLiteral("i"),
                 .cardNum = QStringLiteral("j"), .cardType = QStringLiteral("k"), .cardTypeID = 9,
                 .ecrRefNum = QStringLiteral("l"), .expDate = QStringLiteral("m"), .isBatchClosed = true,
                 .nameOnCard = QStringLiteral("n"), .refNum = QStringLiteral("o"), .status = QStringLiteral("p"),
                 .statusID = 10, .taxAmount = 11.0, .tipAmount = 12.0, .transactionTime = time,
                 .signature = QStringLiteral("q"), .additionalInfo = QStringLiteral("r"),
                 .creditTerminalType = QStringLiteral("s"), .posName = QStringLiteral("t"),
                 .terminalIP = QStringLiteral("u"), .terminalPort = QStringLiteral("v"), .lastModified = time});
        // The id "b" appears twice in the text below and "a" nowhere, so _id has to be checked on
        // the record itself.
        QCOMPARE(*copy._id, QStringLiteral("a")); // never written by the model writer
        QCOMPARE(modelTransactionText(copy),
                 R"({"POSReferenceNumber":"b","id":"b","companyID":"c","branchID":"d","paymentId":"e",)"
                 R"("invoiceId":"f","invoiceNumber":"g","orderIndex":1,"staffId":2,"invoiceType":3,)"
                 R"("tableName":"h","serverID":4,"guestNum":5,"saleAmount":6.0,"totalAmount":7.0,)"
                 R"("creditCardSurchargeCharge":8.0,"authCode":"i","cardNum":"j","cardType":"k","cardTypeID":9,)"
                 R"("ecrRefNum":"l","expDate":"m","isBatchClosed":true,"nameOnCard":"n","refNum":"o",)"
                 R"("status":"p","statusID":10,"taxAmount":11.0,"tipAmount":12.0,)"
                 R"("transactionTime":"2024-05-01T13:45:12.500Z","signature":"q","additionalInfo":"r",)"
                 R"("creditTerminalType":"s","posName":"t","terminalIP":"u","terminalPort":"v",)"
                 R"("lastModified":"2024-05-01T13:45:12.500Z"})");
    }

    // Covers the receiver's side of copyWith: what is carried over, what is replaced, and that the
    // source does not change.
    void copyWithKeepsWhatIsNotGivenAndLeavesTheReceiver()
    {
        const auto receiver = localApi::CreditCardTransaction::fromJson(
            j(R"({"_id":"A","id":"B","status":"Approved","statusID":5,"tipAmount":1,"lastModified":"2024-05-01T00:00:00Z"})"));
        // Taken before the copy is made, so that the comparison further down would show a change
        // to the receiver.
        const QString before = modelTransactionText(receiver);

        // std::nullopt means "not given", the same as leaving the member out. The status therefore
        // stays "Approved" instead of being cleared, and copyWith cannot be used to set a field
        // back to null. The tip, which is given, changes from 1.0 to 2.5 in the copy alone.
        const auto copy = localApi::copyWith(receiver, {.status = std::nullopt, .tipAmount = 2.5});
        QCOMPARE(*copy.status, QStringLiteral("Approved"));
        QCOMPARE(*copy.tipAmount, 2.5);
        // copyWith carries _id over from the receiver. The writer leaves it out, so this cannot be
        // seen in the written text.
        QCOMPARE(*copy._id, QStringLiteral("A"));
        QVERIFY(copy.lastModified == receiver.lastModified);
        QCOMPARE(modelTransactionText(receiver), before);
        QCOMPARE(*receiver.tipAmount, 1.0);

        // Given no changes, the copy equals the receiver.
        QVERIFY(localApi::copyWith(receiver, {}) == receiver);
    }
};

// Starts the test with a core application and no GUI, so it also runs on a machine without a
// display. The moc file included below is needed because a class with Q_OBJECT is defined in this
// source file and not in a header.
QTEST_GUILESS_MAIN(TestRecordsLocalOrderInvoice)

#include "tst_records_localorder_invoice.moc"
