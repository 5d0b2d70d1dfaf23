// The records the generated copy alone has: card sales, online orders, payouts, scheduled orders,
// order-invoice pairs and the parameter records of server operations. Every key each writer
// writes, the kinds of the like-named fields that differ from record to record, nested orders and
// invoices of the generated copy, and whole records surviving a round trip.

#include "records/localApiGen.h"
#include "tst_records_localorder_support.h"

#include <QTest>

using namespace localordertest;

namespace {

// The fullest online order of these tests, used for the round trip and for the checks on nested
// members. It mixes the cases a reader meets: explicit nulls (`address2`, `priceOveride`), whole
// numbers in decimal fields (`tips` is 3), a time with "Z", one without a zone and a bare date.
// The second item leaves out its modifiers, taxes, promotion and variance. nestedRecordsAreRead
// looks items and fees up by position, so reordering the lists or dropping a field it reads breaks
// that test.
const char *const kWholeOnlineOrder =
    R"({"id":"oo-1","branchId":"b1","companyId":"c1",)"
    R"("deliveryAddress":{"address1":"1 Main Street","address2":null,"city":"Springfield","state":"IL","zipcode":"62701"},)"
    R"("customer":{"customerID":"cu-1","firstName":"Alex","lastName":"Doe","phone":"5550100","email":"alex@example.com"},)"
    R"("lastModifiedDate":"2024-05-01T03:00:00Z","createdDate":"2024-05-01T02:59:00.250","locationCoord":[39.78,-89.65],)"
    R"("orderId":"W-77","orderItems":[{"id":101,"modifiers":[{"id":55,"name":"Extra cheese","quantity":1,"price":1.5}],)"
    R"("name":"Classic Burger","remark":"well done","basePrice":9.5,"priceOveride":null,)"
    R"("promotion":{"name":"Lunch","promotionCode":"L1","amount":1,"buyAmount":1,"getAmount":0},"quantity":2,)"
    R"("taxes":[{"id":1,"amount":0.96,"description":"State","name":"State tax","percentage":8.75}],)"
    R"("variance":{"id":12,"name":"Regular","price":0}},{"id":210,"name":"Cola","quantity":1,"basePrice":2}],)"
    R"("orderType":"delivery","status":"new","pickUpDate":"2024-05-01","pickUpTime":{"hour":12,"minute":30},)"
    R"("payment":{"creditCardToken":{"value":"tok_test","cvv":"000","cardholder_Name":"ALEX DOE","exp_Date":"12/28",)"
    R"("type":"visa"},"orderID":"W-77","type":"card"},"tips":3,"total":26.68,"remark":"ring twice","refId":"R-9",)"
    R"("deliveryFee":4.99,"additionalFees":[{"name":"Bag","amount":0.1},{"name":"Service","amount":1}]})";


} // namespace

// Checks the records of the generated copy through their JSON. Tables name a record by its bare
// type, and the test functions put "localApiGen." in front before reading or writing it. Writing
// is compared as exact text, so key spelling, key order, nulls and number form all count; failed
// reads are compared by their full message. Round trips, direct access to nested members and
// equality then cover what single rows can't show. No time zone is set before these tests run, so
// a row must not expect a local time.
class TestRecordsLocalOrderOnline : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before emptyObject and calls the test once for each row, pairing the two
    // by the "_data" ending. A row holds the full output for an empty object: single fields,
    // nested records included, come out as null, and lists come out as [].
    void emptyObject_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("expected");

        QTest::newRow("card order")
            << "CardOrder"
            << R"({"_id":null,"id":null,"companyID":null,"branchID":null,"addedBy":null,"canceledBy":null,)"
               R"("modifiedBy":null,"subtotalAmt":null,"totalAmt":null,"terminal":null,"orderTime":null,)"
               R"("detailsList":[]})";
        // The order line has no `tranType`, while the invoice line further down has one and refers
        // to `cardInvoiceID` in place of `cardOrderID`. The two lines look alike but can't share
        // an expected text.
        QTest::newRow("card order line")
            << "CardOrderDetails"
            << R"({"id":null,"cardOrderID":null,"cardNum":null,"cardType":null,"certificateID":null,"qty":null,)"
               R"("amt":null,"totalAmt":null})";
        QTest::newRow("card invoice")
            << "CardInvoice"
            << R"({"_id":null,"id":null,"cardOrderID":null,"companyID":null,"branchID":null,"addedBy":null,)"
               R"("canceledBy":null,"modifiedBy":null,"subtotalAmt":null,"totalAmt":null,"paidAmt":null,)"
               R"("changeAmt":null,"invoiceTime":null,"terminal":null,"detailsList":[],"paymentList":[],)"
               R"("lastModified":null,"version":null})";
        QTest::newRow("card invoice line")
            << "CardInvoiceDetails"
            << R"({"id":null,"cardInvoiceID":null,"cardNum":null,"cardType":null,"certificateID":null,)"
               R"("tranType":null,"qty":null,"amt":null,"totalAmt":null})";
        QTest::newRow("card invoice payment")
            << "MapperCardInvoicePaymentType"
            << R"({"id":null,"companyID":null,"cardInvoiceID":null,"paymentTypeID":null,"paymentName":null,)"
               R"("amt":null,"orderAmt":null,"taxAmt":null,"serviceChargeAmt":null,"cardNumber":null,)"
               R"("certificateID":null,"customerID":null,"voucherGroupID":null,"isCouponRate":null,)"
               R"("couponID":null,"couponAmt":null,"note":null,"customName":null,"creditCardTransactions":[]})";
        // Key spelling differs between records and must stay exact: this one writes `branchId`,
        // `companyId` and `orderId`, whereas the card records and the payout write `branchID` and
        // `companyID`, and the online payment below writes `orderID`.
        QTest::newRow("online order")
            << "OnlineOrder"
            << R"({"id":null,"branchId":null,"companyId":null,"deliveryAddress":null,"customer":null,)"
               R"("lastModifiedDate":null,"createdDate":null,"locationCoord":[],"orderId":null,"orderItems":[],)"
               R"("orderType":null,"status":null,"pickUpDate":null,"pickUpTime":null,"payment":null,"tips":null,)"
               R"("total":null,"remark":null,"refId":null,"deliveryFee":null,"additionalFees":[]})";
        QTest::newRow("online order item")
            << "OnlineOrderItems"
            << R"({"id":null,"modifiers":[],"name":null,"remark":null,"basePrice":null,"priceOveride":null,)"
               R"("promotion":null,"quantity":null,"taxes":[],"variance":null})";
        QTest::newRow("online modifier") << "OnlineModifier" << R"({"id":null,"name":null,"quantity":null,"price":null})";
        QTest::newRow("online tax")
            << "OnlineTax" << R"({"id":null,"amount":null,"description":null,"name":null,"percentage":null})";
        QTest::newRow("online promotion")
            << "OnlinePromotion"
            << R"({"name":null,"promotionCode":null,"amount":null,"buyAmount":null,"getAmount":null})";
        QTest::newRow("online variant") << "OnlineVariant" << R"({"id":null,"name":null,"price":null})";
        QTest::newRow("online address")
            << "OnlineAddress" << R"({"address1":null,"address2":null,"city":null,"state":null,"zipcode":null})";
        QTest::newRow("online customer")
            << "OnlineCustomer" << R"({"customerID":null,"firstName":null,"lastName":null,"phone":null,"email":null})";
        QTest::newRow("online time") << "OnlineTime" << R"({"hour":null,"minute":null})";
        QTest::newRow("online payment") << "OnlinePayment" << R"({"creditCardToken":null,"orderID":null,"type":null})";
        // The underscores in `cardholder_Name` and `exp_Date` are part of the keys; the other
        // three keys have none.
        QTest::newRow("online card")
            << "OnlineCreditCard" << R"({"value":null,"cvv":null,"cardholder_Name":null,"exp_Date":null,"type":null})";
        QTest::newRow("online fee") << "OnlineFees" << R"({"name":null,"amount":null})";
        QTest::newRow("online status update") << "OnlineOrderStatusUpdate" << R"({"status":null,"duration":null})";
        QTest::newRow("online message")
            << "OnlineOrderMessage"
            << R"({"emails":[],"phone":null,"message":null,"subject":null,"duration":null,"order":null})";
        QTest::newRow("payout")
            << "Payout"
            << R"({"_id":null,"id":null,"companyID":null,"branchID":null,"payoutBy":null,"payoutByName":null,)"
               R"("payoutTime":null,"paymentTypeID":null,"payoutCategoryID":null,"description":null,"payoutTo":null,)"
               R"("amount":null,"modifiedBy":null,"isDeleted":null,"terminal":null,"lastModified":null})";
        // A record nested as a single field is null when absent, as `order` is here and in the
        // next row, while the `invoices` list beside it is empty.
        QTest::newRow("scheduled order") << "ScheduledOrder" << R"({"orderID":null,"sendTime":null,"order":null})";
        QTest::newRow("order with invoices") << "OrderInvoice" << R"({"order":null,"invoices":[]})";
        QTest::newRow("clock in or out") << "ClockInOutPara" << R"({"staffID":null,"flag":null})";
        QTest::newRow("close out") << "CloseOutParams" << R"({"to":null,"closeOutBy":null,"branchID":null})";
        QTest::newRow("combine orders") << "CombineOrderPara" << R"({"orderIDs":[],"combineBy":null})";
        QTest::newRow("terminal") << "TerminalPara" << R"({"terminalID":null,"name":null})";
    }

    void emptyObject()
    {
        // QFETCH finds a column by its name and type, so the variable names must match the
        // addColumn calls of the table.
        QFETCH(QString, type);
        QFETCH(QString, expected);
        // The comparison is on the whole text. A new key, a renamed key or a changed order of keys
        // in a record therefore needs its row changed as well.
        QCOMPARE(written(QStringLiteral("localApiGen.") + type, QStringLiteral("{}")), expected);
        // Pins down that the type exists in the generated copy alone. Giving the model copy a
        // record of the same name makes the row fail here even when the written text is right.
        QVERIFY2(!findType(QStringLiteral("localApi.") + type), "the model copy has no such record");
    }

    // What the writer makes of values read: each row the whole written record.
    void values_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("expected");

        // The input gives "id" before "_id", and the output still has "_id":"A" first and "id":"B"
        // second, so neither the order of the input nor the likeness of the names mixes them up.
        // In the nested line `qty` stays the integer 2 while `amt` 5 becomes 5.0, and the keys the
        // line didn't get are written as null.
        QTest::newRow("card order keeps \"_id\" and \"id\" apart")
            << "CardOrder" << R"({"id":"B","_id":"A","orderTime":"2024-05-01T03:00:00Z","detailsList":[{"qty":2,"amt":5}]})"
            << R"({"_id":"A","id":"B","companyID":null,"branchID":null,"addedBy":null,"canceledBy":null,)"
               R"("modifiedBy":null,"subtotalAmt":null,"totalAmt":null,"terminal":null,)"
               R"("orderTime":"2024-05-01T03:00:00.000Z","detailsList":[{"id":null,"cardOrderID":null,)"
               R"("cardNum":null,"cardType":null,"certificateID":null,"qty":2,"amt":5.0,"totalAmt":null}]})";
        // `version` is a decimal field: the integer 3 is accepted and written as 3.0. The invoice
        // time has no zone and gets none on writing; only the milliseconds ".000" are added.
        QTest::newRow("card invoice version given as an integer")
            << "CardInvoice" << R"({"version":3,"invoiceTime":"2024-05-01T12:00:00"})"
            << R"({"_id":null,"id":null,"cardOrderID":null,"companyID":null,"branchID":null,"addedBy":null,)"
               R"("canceledBy":null,"modifiedBy":null,"subtotalAmt":null,"totalAmt":null,"paidAmt":null,)"
               R"("changeAmt":null,"invoiceTime":"2024-05-01T12:00:00.000","terminal":null,"detailsList":[],)"
               R"("paymentList":[],"lastModified":null,"version":3.0})";
        // One transaction with two keys given is enough to make the writer put out the full key
        // list of the nested record. `creditTerminalType` stays the integer 2, while the payment's
        // own `amt` goes from 1 to 1.0.
        QTest::newRow("card invoice payment holds generated card transactions")
            << "MapperCardInvoicePaymentType" << R"({"amt":1,"creditCardTransactions":[{"_id":"A","creditTerminalType":2}]})"
            << R"({"id":null,"companyID":null,"cardInvoiceID":null,"paymentTypeID":null,"paymentName":null,)"
               R"("amt":1.0,"orderAmt":null,"taxAmt":null,"serviceChargeAmt":null,"cardNumber":null,)"
               R"("certificateID":null,"customerID":null,"voucherGroupID":null,"isCouponRate":null,)"
               R"("couponID":null,"couponAmt":null,"note":null,"customName":null,"creditCardTransactions":[)"
               R"({"_id":"A","id":null,"companyID":null,"branchID":null,"paymentId":null,"invoiceId":null,)"
               R"("invoiceNumber":null,"orderIndex":null,"staffId":null,"invoiceType":null,"tableName":null,)"
               R"("serverID":null,"guestNum":null,"saleAmount":null,"totalAmount":null,"authCode":null,)"
               R"("cardNum":null,"cardType":null,"cardTypeID":null,"ecrRefNum":null,"expDate":null,)"
               R"("isBatchClosed":null,"nameOnCard":null,"refNum":null,"status":null,"statusID":null,)"
               R"("taxAmount":null,"tipAmount":null,"transactionTime":null,"signature":null,)"
               R"("additionalInfo":null,"creditTerminalType":2,"posName":null,"terminalIP":null,)"
               R"("terminalPort":null,"lastModified":null}]})";
        // The coordinate 12 is written as 12.0, next to 3.5 which stays as it is. An address given
        // as null ends up the same as one left out: null in the output.
        QTest::newRow("online order coordinates are decimals")
            << "OnlineOrder" << R"({"locationCoord":[12,3.5],"tips":2,"deliveryAddress":null})"
            << R"({"id":null,"branchId":null,"companyId":null,"deliveryAddress":null,"customer":null,)"
               R"("lastModifiedDate":null,"createdDate":null,"locationCoord":[12.0,3.5],"orderId":null,)"
               R"("orderItems":[],"orderType":null,"status":null,"pickUpDate":null,"pickUpTime":null,)"
               R"("payment":null,"tips":2.0,"total":null,"remark":null,"refId":null,"deliveryFee":null,)"
               R"("additionalFees":[]})";
        // Both spellings are given with different values to show which one is read: `priceOveride`
        // 5 and `variance` with id 1 come back, while `priceOverride` 6 and `variant` with id 2
        // are dropped. Correcting the spelling in the record would lose the values sent under
        // these keys.
        QTest::newRow("online item keeps the server's spellings")
            << "OnlineOrderItems"
            << R"({"id":3,"quantity":2,"basePrice":4,"priceOveride":5,"priceOverride":6,"variance":{"id":1},"variant":{"id":2}})"
            << R"({"id":3,"modifiers":[],"name":null,"remark":null,"basePrice":4.0,"priceOveride":5.0,)"
               R"("promotion":null,"quantity":2,"taxes":[],"variance":{"id":1,"name":null,"price":null}})";
        // The same key `duration` has two kinds: an integer in the status update and a text in the
        // message of the next row. The rows in readFailures_data check that neither record accepts
        // the other's kind.
        QTest::newRow("status update duration is an integer")
            << "OnlineOrderStatusUpdate" << R"({"status":"accepted","duration":15})"
            << R"({"status":"accepted","duration":15})";
        QTest::newRow("message duration is a text")
            << "OnlineOrderMessage" << R"({"duration":"15","emails":["a@example.com","b@example.com"]})"
            << R"({"emails":["a@example.com","b@example.com"],"phone":null,"message":null,"subject":null,)"
               R"("duration":"15","order":null})";
        // Unknown keys cause no error, so a sender may add fields without breaking the read. They
        // are not kept either: `second` is gone after writing.
        QTest::newRow("keys the record does not name are dropped")
            << "OnlineTime" << R"({"second":3,"hour":1,"minute":2})" << R"({"hour":1,"minute":2})";
        // Negative identifiers, quantities and prices pass through unchanged. Code that needs a
        // range has to check it after reading.
        QTest::newRow("ranges are not checked")
            << "OnlineModifier" << R"({"id":-1,"quantity":-2,"price":-1})"
            << R"({"id":-1,"name":null,"quantity":-2,"price":-1.0})";
        // A time with an offset is turned into UTC: 03:00 at +09:00 is 18:00 on the day before,
        // hence the date 2024-04-30. `isDeleted` false is written as false, not as null, so a mark
        // that was given stays distinct from one that was not.
        QTest::newRow("payout with both identifiers")
            << "Payout" << R"({"id":7,"_id":"p-7","amount":20,"isDeleted":false,"payoutTime":"2024-05-01T03:00:00+09:00"})"
            << R"({"_id":"p-7","id":7,"companyID":null,"branchID":null,"payoutBy":null,"payoutByName":null,)"
               R"("payoutTime":"2024-04-30T18:00:00.000Z","paymentTypeID":null,"payoutCategoryID":null,)"
               R"("description":null,"payoutTo":null,"amount":20.0,"modifiedBy":null,"isDeleted":false,)"
               R"("terminal":null,"lastModified":null})";
        // A missing "_id" stays null and is not filled from "id". The two fields for people also
        // differ in kind: `payoutBy` holds the integer 3 and `modifiedBy` the text "Ann".
        QTest::newRow("payout with the integer identifier only")
            << "Payout" << R"({"id":7,"modifiedBy":"Ann","payoutBy":3})"
            << R"({"_id":null,"id":7,"companyID":null,"branchID":null,"payoutBy":3,"payoutByName":null,)"
               R"("payoutTime":null,"paymentTypeID":null,"payoutCategoryID":null,"description":null,)"
               R"("payoutTo":null,"amount":null,"modifiedBy":"Ann","isDeleted":null,"terminal":null,)"
               R"("lastModified":null})";
        QTest::newRow("combine orders")
            << "CombineOrderPara" << R"({"orderIDs":["o1","o2"],"combineBy":4})" << R"({"orderIDs":["o1","o2"],"combineBy":4})";
        // Six digits of a second survive, so an end of day at 23:59:59.999999 is not cut to
        // milliseconds or rounded up into the next day. No zone is added to a time that came
        // without one.
        QTest::newRow("close out")
            << "CloseOutParams" << R"({"to":"2024-05-01T23:59:59.999999","closeOutBy":"Ann"})"
            << R"({"to":"2024-05-01T23:59:59.999999","closeOutBy":"Ann","branchID":null})";
    }

    void values()
    {
        QFETCH(QString, type);
        QFETCH(QString, json);
        QFETCH(QString, expected);
        QCOMPARE(written(QStringLiteral("localApiGen.") + type, json), expected);
    }

    // Each row holds one bad value and the exact message for it. The message starts with the path
    // from the record's root, with list positions counted from 0, followed by the kind expected
    // and, for a wrong kind, the kind found.
    void readFailures_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("error");

        // Kinds are not converted: the text "3" is refused although it spells a number. An integer
        // in the same field is fine, as the values table shows.
        QTest::newRow("card invoice version as a text") << "CardInvoice" << R"({"version":"3"})"
                                                        << "version: expected decimal, got text";
        // A bad value deep in a list fails the read of the whole record, and the path tells which
        // element it was: `detailsList[0].tranType`.
        QTest::newRow("card invoice line type as a text fails the card invoice")
            << "CardInvoice" << R"({"detailsList":[{"tranType":"sale"}]})"
            << "detailsList[0].tranType: expected integer, got text";
        QTest::newRow("card order time that is no date") << "CardOrder" << R"({"orderTime":"today"})"
                                                         << "orderTime: expected an ISO 8601 date-time";
        QTest::newRow("card payment transaction with a text terminal type")
            << "MapperCardInvoicePaymentType" << R"({"creditCardTransactions":[{"creditTerminalType":"pax"}]})"
            << "creditCardTransactions[0].creditTerminalType: expected integer, got text";

        // Null is allowed for a single field, where it means no value, but not for an element of a
        // list of plain values. The path names position 1, since the first coordinate was read
        // without trouble. The lists of e-mails and order identifiers below follow the same rule.
        QTest::newRow("coordinate that is null") << "OnlineOrder" << R"({"locationCoord":[1,null]})"
                                                 << "locationCoord[1]: expected decimal, got null";
        QTest::newRow("coordinate that is a text") << "OnlineOrder" << R"({"locationCoord":["1"]})"
                                                   << "locationCoord[0]: expected decimal, got text";
        QTest::newRow("item quantity with a fraction")
            << "OnlineOrder" << R"({"orderItems":[{"quantity":2.5}]})"
            << "orderItems[0].quantity: expected integer, got a number with a fraction or exponent";
        // The way the number is written decides, not its value: 2.0 equals 2 but is refused for an
        // integer field because it has a fraction part. Decimal fields take both forms.
        QTest::newRow("item quantity written 2.0")
            << "OnlineOrderItems" << R"({"quantity":2.0})"
            << "quantity: expected integer, got a number with a fraction or exponent";
        // Identifiers of online records differ in kind: an item's `id` is an integer and the
        // order's own `id` is a text. This row and the next one swap the kinds and both must fail.
        QTest::newRow("item id as a text") << "OnlineOrderItems" << R"({"id":"101"})" << "id: expected integer, got text";
        QTest::newRow("order id as a number") << "OnlineOrder" << R"({"id":101})" << "id: expected text, got number";
        QTest::newRow("message duration as a number") << "OnlineOrderMessage" << R"({"duration":15})"
                                                      << "duration: expected text, got number";
        QTest::newRow("status update duration as a text") << "OnlineOrderStatusUpdate" << R"({"duration":"15"})"
                                                          << "duration: expected integer, got text";
        // Date fields fail in two ways. A text that can't be parsed gives "expected an ISO 8601
        // date-time", and a value that is no text at all, as in the next row, gives the message
        // with the kind found.
        QTest::newRow("pick-up date that is no date") << "OnlineOrder" << R"({"pickUpDate":"tomorrow"})"
                                                      << "pickUpDate: expected an ISO 8601 date-time";
        QTest::newRow("pick-up date as a number") << "OnlineOrder" << R"({"pickUpDate":5})"
                                                  << "pickUpDate: expected date-time text, got number";
        QTest::newRow("e-mail that is null") << "OnlineOrderMessage" << R"({"emails":[null]})"
                                             << "emails[0]: expected text, got null";
        // The order inside a message is the generated one, whose `orderType` is a nested record.
        // An order that carries the type as plain text, such as "To Go", is therefore refused. The
        // invoices of an order-invoice pair are held to the same shape further down.
        QTest::newRow("message order of the model shape")
            << "OnlineOrderMessage" << R"({"order":{"orderType":"To Go"}})"
            << "order.orderType: expected object, got text";
        QTest::newRow("address as a text") << "OnlineOrder" << R"({"deliveryAddress":"1 Main Street"})"
                                           << "deliveryAddress: expected object, got text";

        // Only true and false count as truth values. Neither 1 nor the text "true" is taken for
        // true, so a sender using those forms gets an error and not a payout with a guessed mark.
        QTest::newRow("payout deletion mark 1") << "Payout" << R"({"isDeleted":1})"
                                                << "isDeleted: expected truth value, got number";
        QTest::newRow("payout deletion mark as a text") << "Payout" << R"({"isDeleted":"true"})"
                                                        << "isDeleted: expected truth value, got text";
        QTest::newRow("payout payment type with a fraction")
            << "Payout" << R"({"paymentTypeID":2.5})"
            << "paymentTypeID: expected integer, got a number with a fraction or exponent";
        QTest::newRow("order id that is null") << "CombineOrderPara" << R"({"orderIDs":["o1",null]})"
                                               << "orderIDs[1]: expected text, got null";
        QTest::newRow("order id that is a number") << "CombineOrderPara" << R"({"orderIDs":[1]})"
                                                   << "orderIDs[0]: expected text, got number";
        QTest::newRow("close-out end that is no date") << "CloseOutParams" << R"({"to":"end of day"})"
                                                       << "to: expected an ISO 8601 date-time";
        QTest::newRow("pair invoice that is a number") << "OrderInvoice" << R"({"invoices":[1]})"
                                                       << "invoices[0]: expected object, got number";
        QTest::newRow("pair invoice of the model shape") << "OrderInvoice" << R"({"invoices":[{"orderType":"Dine In"}]})"
                                                         << "invoices[0].orderType: expected object, got text";
        QTest::newRow("pair order as a text") << "OrderInvoice" << R"({"order":"o1"})"
                                              << "order: expected object, got text";
        // The scheduled order nests an order too, and there `orderStatus` is an integer; a status
        // given as a word fails with the path through `order`.
        QTest::newRow("scheduled order with a text status") << "ScheduledOrder" << R"({"order":{"orderStatus":"Open"}})"
                                                            << "order.orderStatus: expected integer, got text";
    }

    void readFailures()
    {
        QFETCH(QString, type);
        QFETCH(QString, json);
        QFETCH(QString, error);
        // The whole message is compared, so a change in its wording or in how paths are built
        // shows up in every row of the table at once.
        QCOMPARE(readError(QStringLiteral("localApiGen.") + type, json), error);
    }

    // Card data travel in clear in these records: a failed read names where, never what.
    void readErrorsCarryNoCardData()
    {
        // Both card fields are numbers where texts are expected, which makes the read fail on the
        // card data itself. Only the first failure is reported, here `value`.
        const QString error = readError(QStringLiteral("localApiGen.OnlineOrder"),
                                        QStringLiteral(R"({"payment":{"creditCardToken":{"value":4111111111111111,"cvv":737}}})"));
        // An exact comparison is what guards the rule: a message that also quoted the offending
        // value would no longer be equal to this text. Keep it exact, as a check for the path
        // alone would let the digits through.
        QCOMPARE(error, "payment.creditCardToken.value: expected text, got number");
    }

    // These rows are checked without an expected text: the record read from the JSON is handed to
    // a helper that sends it through the round trip. A row is worth most when it fills many
    // fields, since an absent one says little about its member.
    void wholeRecordsSurviveARoundTrip_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("json");

        QTest::newRow("online order") << "OnlineOrder" << kWholeOnlineOrder;
        // Covers three levels of nesting, from invoice to payment to card transaction, and three
        // forms of time: microseconds in UTC, a time without a zone and a bare date.
        QTest::newRow("card invoice")
            << "CardInvoice"
            << R"({"_id":"x","id":"ci","cardOrderID":"co","addedBy":1,"subtotalAmt":10,"totalAmt":10.5,)"
               R"("invoiceTime":"2024-05-01T03:00:00.000001Z","detailsList":[{"id":"l","cardNum":"GC-1","cardType":2,)"
               R"("certificateID":3,"tranType":1,"qty":1,"amt":10,"totalAmt":10}],"paymentList":[{"id":"p",)"
               R"("paymentTypeID":2,"amt":10.5,"isCouponRate":false,"creditCardTransactions":[{"_id":"t","id":"u",)"
               R"("saleAmount":10.5,"transactionTime":"2024-05-01T12:00:00"}]}],"lastModified":"2024-05-01","version":2})";
        // Fills every key of the payout. `payoutTime` and `lastModified` show the same date and
        // clock time, one with "Z" and one without, so losing the difference between UTC and no
        // zone would matter here.
        QTest::newRow("payout")
            << "Payout"
            << R"({"_id":"p","id":7,"companyID":"c","branchID":"b","payoutBy":3,"payoutByName":"Ann",)"
               R"("payoutTime":"2024-05-01T03:00:00Z","paymentTypeID":1,"payoutCategoryID":2,"description":"Ice",)"
               R"("payoutTo":"Supplier","amount":20,"modifiedBy":"Ann","isDeleted":false,"terminal":"T1",)"
               R"("lastModified":"2024-05-01T03:00:00"})";
        // The nested order uses the generated copy's keys, such as `orderNum` and `checkInTime`,
        // and gives `orderType` as an object; the model shape would not even be read.
        QTest::newRow("message with an order")
            << "OnlineOrderMessage"
            << R"({"emails":["a@example.com"],"phone":"5550100","message":"Ready","subject":"Order","duration":"15",)"
               R"("order":{"id":"o","orderNum":"A1","orderStatus":1,"checkInTime":"2024-05-01T03:00:00Z",)"
               R"("detailsList":[{"qty":1,"comment":"c"}],"orderType":{"id":1}}})";
        QTest::newRow("scheduled order")
            << "ScheduledOrder" << R"({"orderID":"o","sendTime":"2024-05-01T03:00:00Z","order":{"id":"o","totalAmt":3}})";
        // The second invoice has nothing but its identifier, so full and nearly empty elements
        // have to survive side by side in one list.
        QTest::newRow("order with invoices")
            << "OrderInvoice"
            << R"({"order":{"id":"o"},"invoices":[{"id":"i1","status":1,"orderType":{"name":"To Go"}},{"id":"i2"}]})";
        QTest::newRow("combine orders") << "CombineOrderPara" << R"({"orderIDs":["a","b"],"combineBy":1})";
    }

    void wholeRecordsSurviveARoundTrip()
    {
        QFETCH(QString, type);
        QFETCH(QString, json);
        expectWholeAfterARoundTrip(readAs(QStringLiteral("localApiGen.") + type, json));
    }

    // Reads records straight through their classes and looks at the members. A round trip alone
    // would not notice two members swapped in the same way by reader and writer; these checks do,
    // for the fields they touch.
    void nestedRecordsAreRead()
    {
        // The checks below dereference optional fields directly, which relies on the constant
        // giving a value for each of them.
        const auto order = localApiGen::OnlineOrder::fromJson(j(kWholeOnlineOrder));
        QCOMPARE(*order.deliveryAddress->city, QStringLiteral("Springfield"));
        QCOMPARE(*order.orderItems[0].variance->name, QStringLiteral("Regular"));
        QCOMPARE(*order.orderItems[0].taxes[0].percentage, 8.75);
        QCOMPARE(*order.pickUpTime->minute, 30);
        QCOMPARE(*order.payment->creditCardToken->cardholder_Name, QStringLiteral("ALEX DOE"));
        // The milliseconds .250 are kept and, as the text had no zone, none appears in the result.
        QCOMPARE(order.createdDate->toIso(), "2024-05-01T02:59:00.250");
        // The fee amount is written as 1 in the JSON and read as the decimal 1.0.
        QCOMPARE(*order.additionalFees[1].amount, 1.0);

        // The JSON keys and the member names differ in the generated order: the key `orderNum`
        // fills the member `orderNumber`, and `checkInTime` fills `created`. The key `orderNumber`
        // with "x" is given as a decoy and must not win over "A1".
        const auto message = localApiGen::OnlineOrderMessage::fromJson(
            j(R"({"order":{"orderNum":"A1","orderNumber":"x","checkInTime":"2024-05-01T03:00:00Z"}})"));
        QCOMPARE(*message.order->orderNumber, QStringLiteral("A1"));
        // The time came with "Z" and must still count as UTC after reading, not be turned into
        // local time.
        QVERIFY(message.order->created->isUtc());
    }

    // Equality has to be strict, since a loose comparison would hide lost or mixed-up values
    // wherever records are compared after a round trip.
    void equality()
    {
        // Wraps a list of items into an order, so that the orders compared below differ in their
        // items alone.
        const auto order = [](const char *items) {
            return localApiGen::OnlineOrder::fromJson(j(QStringLiteral(R"({"orderItems":%1})").arg(QLatin1String(items))));
        };
        QVERIFY(order(R"([{"id":1},{"id":2}])") == order(R"([{"id":1},{"id":2}])"));
        // The same two items in another order make the online orders unequal: lists are compared
        // position by position, not as sets.
        QVERIFY(!(order(R"([{"id":1},{"id":2}])") == order(R"([{"id":2},{"id":1}])")));
        // Only "_id" differs here while "id" is "B" on both sides, which shows that "_id" takes
        // part in the comparison.
        QVERIFY(!(localApiGen::CardOrder::fromJson(j(R"({"_id":"A","id":"B"})"))
                  == localApiGen::CardOrder::fromJson(j(R"({"_id":"B","id":"B"})"))));
        QVERIFY(!(localApiGen::CardInvoice::fromJson(j(R"({"paymentList":[{"id":"1"},{"id":"2"}]})"))
                  == localApiGen::CardInvoice::fromJson(j(R"({"paymentList":[{"id":"2"},{"id":"1"}]})"))));
        // A deletion mark of false is not equal to a mark that was never given.
        QVERIFY(!(localApiGen::Payout::fromJson(j(R"({"isDeleted":false})")) == localApiGen::Payout::fromJson(j("{}"))));

        // Records of different classes with the same values are never equal.
        const char *texts = R"({"address1":"a","customerID":"a"})";
        // Each record takes the one key it knows from the shared text and drops the other. Both
        // then hold "a" in the first of five fields and nothing in the remaining four, so only the
        // class tells them apart.
        QVERIFY(!(readAs(QStringLiteral("localApiGen.OnlineAddress"), QString::fromLatin1(texts))
                  == readAs(QStringLiteral("localApiGen.OnlineCustomer"), QString::fromLatin1(texts))));
        // The same check with integers: both records end up with 1 and 2 in their two fields, read
        // from different keys.
        const char *integers = R"({"staffID":1,"flag":2,"hour":1,"minute":2})";
        QVERIFY(!(readAs(QStringLiteral("localApiGen.ClockInOutPara"), QString::fromLatin1(integers))
                  == readAs(QStringLiteral("localApiGen.OnlineTime"), QString::fromLatin1(integers))));
    }
};

// Provides a main function with a core application and no GUI, so the test runs without a display.
// The include after it brings in the meta-object code that Q_OBJECT needs for a class defined in a
// .cpp file.
QTEST_GUILESS_MAIN(TestRecordsLocalOrderOnline)

#include "tst_records_localorder_online.moc"
