// The POS server's own order and its lines, in both copies: every key each writer writes, values
// the model copy reads under another key than it writes (and so loses on a round trip), the keys
// and kinds in which the copies differ, the model order's times turned into local time, and the
// reply of the order-locking call (tests/fixtures/records/localorder/lockedorder.json).

#include "records/localApi.h"
#include "records/localApiGen.h"
#include "tst_records_localorder_support.h"

#include <QTest>

using namespace localordertest;

namespace {

// The tests compare this text character for character with what the writer gives, so the place of
// a key counts as much as its name. The adjacent literals are joined with nothing between them,
// and each separating comma therefore sits inside a piece. A field added to the record needs its
// key here at the place where the writer puts it. The 69 keys are also counted in
// lockedOrderReply().
const char *const kEmptyModelOrder =
    R"({"_id":null,"id":null,"orderNumber":null,"seqNum":null,"companyID":null,"branchID":null,)"
    R"("orderTypeID":null,"orderStatus":null,"numOfGuest":null,"createdBy":null,"promotionCode":null,)"
    R"("serverName":null,"voidedBy":null,"voidedByName":null,"authorizedVoid":null,"authorizedVoidName":null,)"
    R"("completedBy":null,"customerID":null,"created":null,"toGoTime":null,"tipsPercentage":null,)"
    R"("serviceChargePercentage":null,"tipsAmt":null,"gratutityAmount":null,"serviceChargeAmt":null,)"
    R"("deliveryFee":null,"subtotalAmt":null,"totalAmt":null,"balanceAmt":null,"totalCost":null,)"
    R"("paidAmt":null,"changeAmt":null,"totalTaxAmt":null,"totalDiscountAmt":null,"orderDiscountAmt":null,)"
    R"("totalSurchargeAmt":null,"depositAmt":null,"voidReasonId":null,"isCakeOrder":null,)"
    R"("pickupLocation":null,"note":null,"terminal":null,"customerPhone":null,"customerAddress":null,)"
    R"("customerName":null,"customerEmail":null,"tableID":null,"tableName":null,"combinedFromTables":null,)"
    R"("isReprint":null,"printCount":null,"isTaxExempt":null,"taxExemptID":null,"isOnlineOrder":null,)"
    R"("onlineOrderStatus":null,"version":null,"surchargeList":[],"taxList":[],"discountList":[],)"
    R"("detailsList":[],"invoiceList":[],"branch":null,"orderType":null,"createdStaff":null,)"
    R"("customer":null,"voidReason":null,"lastModified":null,"timeDue":null,"addedTime":null})";

// This has 62 keys against the model order's 69. It lacks promotionCode, gratutityAmount,
// balanceAmt, combinedFromTables, invoiceList, timeDue and addedTime, and six others have another
// name, such as orderNum for orderNumber and checkInTime for created.
const char *const kEmptyGeneratedOrder =
    R"({"_id":null,"id":null,"orderNum":null,"seqNum":null,"companyID":null,"branchID":null,)"
    R"("orderTypeID":null,"orderStatus":null,"numOfGuest":null,"createdBy":null,"createdByName":null,)"
    R"("voidedBy":null,"voidedByName":null,"authorizedVoid":null,"authorizedVoidName":null,)"
    R"("completedBy":null,"customerID":null,"checkInTime":null,"toGoTime":null,"tipsPercentage":null,)"
    R"("serviceChargePercentage":null,"tipsAmt":null,"serviceChargeAmt":null,"deliveryFee":null,)"
    R"("subtotalAmt":null,"totalAmt":null,"totalCost":null,"paidAmt":null,"changeAmt":null,)"
    R"("totalTaxAmt":null,"totalDiscountAmt":null,"orderDiscountAmt":null,"totalSurchargeAmt":null,)"
    R"("depositAmt":null,"voidReasonId":null,"isCakeOrder":null,"pickupLocation":null,"note":null,)"
    R"("terminal":null,"customerPhone":null,"customerAddress":null,"customerName":null,)"
    R"("customerEmail":null,"tableID":null,"tableName":null,"isReprint":null,"printedCount":null,)"
    R"("taxExempt":null,"taxID":null,"isOnlineOrder":null,"onlineOrderStatus":null,"version":null,)"
    R"("surchargeList":[],"taxList":[],"discountList":[],"detailsList":[],"branch":null,)"
    R"("orderType":null,"createdStaff":null,"customer":null,"voidReason":null,"lastModified":null})";

// The model line writes 47 keys and the generated one 42. Only the model has orderType,
// comboDetailsList, variantID, variantName and addedTime. The amounts appear here in camel case
// because this is the writer's side; the reader wants them capitalised, as the rows of keys_data()
// show.
const char *const kEmptyModelLine =
    R"({"id":null,"orderID":null,"companyID":null,"orderTypeID":null,"orderType":null,"seat":null,)"
    R"("addedBy":null,"canceledBy":null,"modifiedBy":null,"deletedReason":null,"priceOverride":null,)"
    R"("itemCost":null,"isOpenItem":null,"printedTime":null,"taxAmt":null,"totalDiscountAmt":null,)"
    R"("isCakeOrder":null,"isUsingDesignFee":null,"designFee":null,"menuID":null,"weight":null,)"
    R"("sendStatus":null,"deletedBy":null,"taxList":[],"discountList":[],"modifierList":[],)"
    R"("variantList":[],"promotionList":[],"specialRequestList":[],"comboDetailsList":[],)"
    R"("isNotOriginalOrderType":null,"quantity":null,"price":null,"note":null,"subtotalAmt":null,)"
    R"("totalAmt":null,"orderIndex":null,"breakLine":null,"menuItemID":null,"menuItemName":null,)"
    R"("menuCategoryId":null,"menuCategoryName":null,"salesCategoryId":null,"salesCategoryName":null,)"
    R"("variantID":null,"variantName":null,"addedTime":null})";

// Four keys differ in name only from the model line: menuGroupId for menuID, status for
// sendStatus, qty for quantity and comment for note. The others stand in the same relative order
// in both copies.
const char *const kEmptyGeneratedLine =
    R"({"id":null,"orderID":null,"companyID":null,"orderTypeID":null,"seat":null,"addedBy":null,)"
    R"("canceledBy":null,"modifiedBy":null,"deletedReason":null,"priceOverride":null,"itemCost":null,)"
    R"("isOpenItem":null,"printedTime":null,"taxAmt":null,"totalDiscountAmt":null,"isCakeOrder":null,)"
    R"("isUsingDesignFee":null,"designFee":null,"menuGroupId":null,"weight":null,"status":null,)"
    R"("deletedBy":null,"taxList":[],"discountList":[],"modifierList":[],"variantList":[],)"
    R"("promotionList":[],"specialRequestList":[],"isNotOriginalOrderType":null,"qty":null,"price":null,)"
    R"("comment":null,"subtotalAmt":null,"totalAmt":null,"orderIndex":null,"breakLine":null,)"
    R"("menuItemID":null,"menuItemName":null,"menuCategoryId":null,"menuCategoryName":null,)"
    R"("salesCategoryId":null,"salesCategoryName":null})";

// A combo line is close to a model line but not the same: it has orderDetailsID and comboSectionID
// in place of the order, company and order type ids, addedTime where the line has printedTime, and
// menuGroupId rather than menuID. It has no comboDetailsList, so combo lines do not nest.
const char *const kEmptyComboLine =
    R"({"id":null,"orderDetailsID":null,"comboSectionID":null,"orderType":null,"seat":null,)"
    R"("addedBy":null,"canceledBy":null,"modifiedBy":null,"deletedReason":null,"priceOverride":null,)"
    R"("itemCost":null,"isOpenItem":null,"addedTime":null,"taxAmt":null,"totalDiscountAmt":null,)"
    R"("isCakeOrder":null,"isUsingDesignFee":null,"designFee":null,"menuGroupId":null,"weight":null,)"
    R"("sendStatus":null,"deletedBy":null,"taxList":[],"discountList":[],"modifierList":[],)"
    R"("variantList":[],"promotionList":[],"specialRequestList":[],"isNotOriginalOrderType":null,)"
    R"("quantity":null,"price":null,"note":null,"subtotalAmt":null,"totalAmt":null,"orderIndex":null,)"
    R"("breakLine":null,"menuItemID":null,"menuItemName":null,"menuCategoryId":null,)"
    R"("menuCategoryName":null,"salesCategoryId":null,"salesCategoryName":null,"variantID":null,)"
    R"("variantName":null})";

// The thirteen amounts the model order reads capitalised, each with its own value.
const char *const kCapitalisedOrderAmounts =
    R"("SeqNum":7,"TipsAmt":1,"ServiceChargeAmt":2,"SubtotalAmt":3,"TotalAmt":12.5,"BalanceAmt":4,)"
    R"("PaidAmt":5,"ChangeAmt":6,"TotalTaxAmt":7,"TotalDiscountAmt":8,"OrderDiscountAmt":9,)"
    R"("TotalSurchargeAmt":10,"DepositAmt":11)";

// The same thirteen keys in camel case, each with a value that differs from its capitalised twin,
// so the result shows which spelling was read: a total of 12.5 came from "TotalAmt" and one of 3
// from "totalAmt". Both fragments lack the outer braces so that they can be joined or set into a
// larger object.
const char *const kCamelCaseOrderAmounts =
    R"("seqNum":70,"tipsAmt":10,"serviceChargeAmt":20,"subtotalAmt":30,"totalAmt":3,"balanceAmt":40,)"
    R"("paidAmt":50,"changeAmt":60,"totalTaxAmt":70,"totalDiscountAmt":80,"orderDiscountAmt":90,)"
    R"("totalSurchargeAmt":100,"depositAmt":110)";

// These are the names to keep from the written record, without spaces. A name the writer does not
// write is left out of the result rather than shown as null, which lets one list serve both copies
// although the generated order has no balanceAmt.
const char *const kOrderAmountKeys =
    "seqNum,tipsAmt,serviceChargeAmt,subtotalAmt,totalAmt,balanceAmt,paidAmt,changeAmt,totalTaxAmt,"
    "totalDiscountAmt,orderDiscountAmt,totalSurchargeAmt,depositAmt";

} // namespace

// Most checks are tables: Qt Test calls each slot ending in _data first, then runs the slot of the
// same name once for every row. The record type is given as a string, so one test body can serve
// both copies and all their records. The tests that look at single members use the C++ types
// directly.
class TestRecordsLocalOrder : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // This has to come before any time is read, because the expected local times hold in one
        // zone only. At UTC+9 a toGoTime of 03:30 with offset +02:00 is 01:30 UTC and is expected
        // as 10:30; in the zone of an arbitrary machine the same row would fail.
        useFixedTimeZone();
    }

    // Every key of each writer, in order, from a record read from {}: absent values as null, lists
    // as empty arrays.
    void emptyObject_data()
    {
        // QFETCH finds a column by its name and C++ type, so both must match the test body, and
        // the values of each row must follow in the order of these calls. Plain string literals
        // are accepted for a QString column.
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("expected");

        // The part before the dot picks the copy: "localApi" for the model, "localApiGen" for the
        // generated one. Most records come as such a pair of rows, so a key changed in one copy
        // fails only that copy's row.
        QTest::newRow("model order") << "localApi.Order" << kEmptyModelOrder;
        QTest::newRow("generated order") << "localApiGen.Order" << kEmptyGeneratedOrder;
        // The two discount records differ in one written key, "Amt" here against "amt" in the
        // generated copy. This is one of the two model records, with the order surcharge, whose
        // writer keeps the capital.
        QTest::newRow("model order discount")
            << "localApi.OrderDiscount"
            << R"({"id":null,"orderID":null,"discountID":null,"discountBy":null,"name":null,"rate":null,)"
               R"("Amt":null,"isAmtDiscount":null,"rewardSettingDiscountID":null,"isBdayDiscount":null,)"
               R"("maxDiscount":null})";
        QTest::newRow("generated order discount")
            << "localApiGen.OrderDiscount"
            << R"({"id":null,"orderID":null,"discountID":null,"discountBy":null,"name":null,"rate":null,)"
               R"("amt":null,"isAmtDiscount":null,"rewardSettingDiscountID":null,"isBdayDiscount":null,)"
               R"("maxDiscount":null})";
        // Here the copies disagree on the whole word, "amount" against "amt", and not just on its
        // first letter. The tax of a line, further down, has the same difference.
        QTest::newRow("model order tax")
            << "localApi.OrderTaxItem" << R"({"orderID":null,"taxID":null,"name":null,"taxRate":null,"amount":null})";
        QTest::newRow("generated order tax")
            << "localApiGen.OrderTaxItem" << R"({"orderID":null,"taxID":null,"name":null,"taxRate":null,"amt":null})";
        QTest::newRow("model order surcharge")
            << "localApi.OrderSurcharge"
            << R"({"id":null,"orderID":null,"surchargeSettingID":null,"surchargeBy":null,"name":null,)"
               R"("rate":null,"Amt":null,"isAmtSurcharge":null})";
        QTest::newRow("generated order surcharge")
            << "localApiGen.OrderSurcharge"
            << R"({"id":null,"orderID":null,"surchargeSettingID":null,"surchargeBy":null,"name":null,)"
               R"("rate":null,"amt":null,"isAmtSurcharge":null})";
        QTest::newRow("model line") << "localApi.OrderDetails" << kEmptyModelLine;
        QTest::newRow("generated line") << "localApiGen.OrderDetails" << kEmptyGeneratedLine;
        // Both writers use "qty" and "totalAmt" here, and only prefix and prefixID differ. That
        // the model reads these two values under other names cannot be seen from an empty object;
        // the special request rows of keys_data() cover it.
        QTest::newRow("model line special request")
            << "localApi.SpecialRequestOrderDetails"
            << R"({"orderDetailsID":null,"id":null,"name":null,"qty":null,"totalAmt":null,"price":null,)"
               R"("prefix":null,"requestID":null})";
        QTest::newRow("generated line special request")
            << "localApiGen.SpecialRequestOrderDetails"
            << R"({"orderDetailsID":null,"id":null,"name":null,"qty":null,"totalAmt":null,"price":null,)"
               R"("prefixID":null,"requestID":null})";
        // The promotion records share a single key, promotionID, and even that is a text in the
        // model and an integer in the generated copy. A change to one of them says nothing about
        // the other.
        QTest::newRow("model line promotion")
            << "localApi.OrderDetailsPromotion"
            << R"({"name":null,"promotionType":null,"promotionID":null,"promotionCode":null,"amount":null,)"
               R"("rate":null,"maxValue":null,"buyQuantity":null,"getQuantity":null})";
        QTest::newRow("generated line promotion")
            << "localApiGen.OrderDetailsPromotion"
            << R"({"id":null,"orderDetailsID":null,"promotionID":null,"description":null,"amt":null,)"
               R"("buyQty":null,"getQty":null})";
        QTest::newRow("model line variant")
            << "localApi.OrderDetailsVariant" << R"({"orderDetailsID":null,"variantID":null})";
        QTest::newRow("generated line variant")
            << "localApiGen.OrderDetailsVariant" << R"({"orderDetailsID":null,"variantID":null})";
        // One text serves both copies because their writers agree on every key of a line discount.
        // Their readers do not: the model takes the amount from "Amt" and the generated copy from
        // "amt".
        const char *lineDiscount =
            R"({"id":null,"orderDetailsID":null,"rewardSettingDiscountID":null,"discountID":null,)"
            R"("discountBy":null,"name":null,"rate":null,"amt":null,"isAmtDiscount":null,)"
            R"("rewardPointsUsed":null,"isBirthdayDiscount":null,"maxDiscount":null})";
        QTest::newRow("model line discount") << "localApi.OrderDetailsDiscount" << lineDiscount;
        QTest::newRow("generated line discount") << "localApiGen.OrderDetailsDiscount" << lineDiscount;
        QTest::newRow("model line tax")
            << "localApi.OrderDetailsTaxItem"
            << R"({"orderDetailsID":null,"taxID":null,"name":null,"taxRate":null,"amount":null})";
        QTest::newRow("generated line tax")
            << "localApiGen.OrderDetailsTaxItem"
            << R"({"orderDetailsID":null,"taxID":null,"name":null,"taxRate":null,"amt":null})";
        // The model modifier has a name and a modifierGroupID, which the generated one lacks. Its
        // other keys are written alike in both copies.
        QTest::newRow("model modifier")
            << "localApi.ModifierDetails"
            << R"({"id":null,"name":null,"orderDetailsID":null,"modifierItemID":null,"modifierGroupID":null,)"
               R"("menuItemQty":null,"qty":null,"totalAmt":null,"orderIndex":null,"specialRequestList":[]})";
        QTest::newRow("generated modifier")
            << "localApiGen.ModifierDetails"
            << R"({"id":null,"orderDetailsID":null,"modifierItemID":null,"menuItemQty":null,"qty":null,)"
               R"("totalAmt":null,"orderIndex":null,"specialRequestList":[]})";
        // The special request of a modifier has prefixID in both copies, unlike that of a line,
        // where the model has a prefix. The first key is modifierID here and orderDetailsID there,
        // so the two are separate records in each copy.
        const char *modifierRequest =
            R"({"modifierID":null,"id":null,"name":null,"qty":null,"totalAmt":null,"price":null,)"
            R"("prefixID":null,"requestID":null})";
        QTest::newRow("model modifier special request") << "localApi.SpecialRequestModifier" << modifierRequest;
        QTest::newRow("generated modifier special request")
            << "localApiGen.SpecialRequestModifier" << modifierRequest;
        // This row has no generated partner, because the generated copy has no such record;
        // comboLinesExistOnlyInTheModelCopy() checks that.
        QTest::newRow("combo line") << "localApi.ComboDetails" << kEmptyComboLine;
    }

    void emptyObject()
    {
        QFETCH(QString, type);
        QFETCH(QString, expected);
        // With "{}" no key is present, so each value in the result is the writer's own choice for
        // a missing one. Comparing the whole text catches a key that was added, dropped, renamed
        // or moved.
        QCOMPARE(written(type, QStringLiteral("{}")), expected);
    }

    void comboLinesExistOnlyInTheModelCopy()
    {
        // Looking the type up by its name makes its absence something a test can check while
        // running. Naming a missing C++ type in the code would not compile. If the generated copy
        // gains combo lines, this test fails and the tables here need rows for them.
        QVERIFY(findType(QStringLiteral("localApi.ComboDetails")));
        QVERIFY(!findType(QStringLiteral("localApiGen.ComboDetails")));
    }

    // What the writer writes of the keys named, for values given under the keys of either copy.
    void keys_data()
    {
        // The third column is the comma-separated list of keys to keep. The expected text has them
        // in the order in which the writer writes them, not in the order of the list: the first
        // model row of lineFields names menuGroupId and status first and still starts with menuID.
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("expected");

        // Both spellings are present and the capitalised ones must win: "TotalAmt":12.5 stands
        // beside "totalAmt":3 and the writer gives "totalAmt":12.5. seqNum is an integer and comes
        // out as 7, while the amounts are decimals, so 1 comes out as 1.0.
        QTest::newRow("model order reads capitalised amounts and writes them in camel case")
            << "localApi.Order" << both(kCapitalisedOrderAmounts, kCamelCaseOrderAmounts) << kOrderAmountKeys
            << R"({"seqNum":7,"tipsAmt":1.0,"serviceChargeAmt":2.0,"subtotalAmt":3.0,"totalAmt":12.5,)"
               R"("balanceAmt":4.0,"paidAmt":5.0,"changeAmt":6.0,"totalTaxAmt":7.0,"totalDiscountAmt":8.0,)"
               R"("orderDiscountAmt":9.0,"totalSurchargeAmt":10.0,"depositAmt":11.0})";
        // A spelling the reader does not look for is not an error. The values are dropped without
        // a message and the keys are written as null, so a caller can't tell this from an order
        // that had no amounts.
        QTest::newRow("model order does not read camel-case amounts")
            << "localApi.Order" << QStringLiteral("{%1}").arg(QLatin1String(kCamelCaseOrderAmounts))
            << kOrderAmountKeys
            << R"({"seqNum":null,"tipsAmt":null,"serviceChargeAmt":null,"subtotalAmt":null,"totalAmt":null,)"
               R"("balanceAmt":null,"paidAmt":null,"changeAmt":null,"totalTaxAmt":null,"totalDiscountAmt":null,)"
               R"("orderDiscountAmt":null,"totalSurchargeAmt":null,"depositAmt":null})";
        // The list asks for balanceAmt too, but this writer has no such key, so twelve of the
        // thirteen names come back. The capitalised values in the input leave no trace.
        QTest::newRow("generated order reads camel-case amounts only")
            << "localApiGen.Order" << both(kCapitalisedOrderAmounts, kCamelCaseOrderAmounts) << kOrderAmountKeys
            << R"({"seqNum":70,"tipsAmt":10.0,"serviceChargeAmt":20.0,"subtotalAmt":30.0,"totalAmt":3.0,)"
               R"("paidAmt":50.0,"changeAmt":60.0,"totalTaxAmt":70.0,"totalDiscountAmt":80.0,)"
               R"("orderDiscountAmt":90.0,"totalSurchargeAmt":100.0,"depositAmt":110.0})";

        // Six pairs of names for the same kind of value are put in one object, each with its own
        // value, such as "A12" for orderNumber and "B34" for orderNum. Each copy has to pick its
        // own six and pass over the others without failing.
        const char *renamed =
            R"({"orderNumber":"A12","serverName":"Self order","created":"2024-05-01T10:00:00","printCount":2,)"
            R"("isTaxExempt":true,"taxExemptID":"TX1","orderNum":"B34","createdByName":"Kim",)"
            R"("checkInTime":"2024-05-02T11:00:00","printedCount":3,"taxExempt":false,"taxID":"TX2"})";
        const char *renamedKeys = "orderNumber,serverName,created,printCount,isTaxExempt,taxExemptID,"
                                  "orderNum,createdByName,checkInTime,printedCount,taxExempt,taxID";
        // The creation time has no zone, so turning it into local time leaves the clock at 10:00.
        // The writer adds the three digits of milliseconds that were not in the input.
        QTest::newRow("model order keys of the renamed fields")
            << "localApi.Order" << renamed << renamedKeys
            << R"({"orderNumber":"A12","serverName":"Self order","created":"2024-05-01T10:00:00.000",)"
               R"("printCount":2,"isTaxExempt":true,"taxExemptID":"TX1"})";
        QTest::newRow("generated order keys of the renamed fields")
            << "localApiGen.Order" << renamed << renamedKeys
            << R"({"orderNum":"B34","createdByName":"Kim","checkInTime":"2024-05-02T11:00:00.000",)"
               R"("printedCount":3,"taxExempt":false,"taxID":"TX2"})";

        // The same three keys hold different kinds in the two copies, so an order written by one
        // can't simply be read by the other. The readFailures rows show the message that each
        // reader gives for the other's kind.
        QTest::newRow("model order type, void reason and status are texts")
            << "localApi.Order" << R"({"orderType":"To Go","voidReason":"Customer left","orderStatus":"Void"})"
            << "orderStatus,orderType,voidReason"
            << R"({"orderStatus":"Void","orderType":"To Go","voidReason":"Customer left"})";
        // The inner records follow the same rules as the outer one: the unknown key "x" is
        // dropped, and the fields missing from voidReason, isDeleted, isParent and parentId, are
        // written as null.
        QTest::newRow("generated order type and void reason are records, the status an integer")
            << "localApiGen.Order"
            << R"({"orderType":{"id":2,"name":"To Go","color":"#00ff00","x":1},)"
               R"("voidReason":{"id":4,"name":"Customer left"},"orderStatus":3})"
            << "orderStatus,orderType,voidReason"
            << R"({"orderStatus":3,"orderType":{"id":2,"name":"To Go","color":"#00ff00"},)"
               R"("voidReason":{"id":4,"name":"Customer left","isDeleted":null,"isParent":null,"parentId":null}})";
        // These are the seven fields that only the model order has. The empty result shows both
        // that the reader accepts an input that holds them and that the writer has no keys for
        // them.
        QTest::newRow("model-only order fields are not read by the generated copy")
            << "localApiGen.Order"
            << R"({"promotionCode":"P","gratutityAmount":1,"BalanceAmt":2,"balanceAmt":2,)"
               R"("combinedFromTables":"T1","invoiceList":[{}],"timeDue":"2024-05-01","addedTime":"2024-05-01"})"
            << "promotionCode,gratutityAmount,balanceAmt,combinedFromTables,invoiceList,timeDue,addedTime"
            << "{}";
        // A whole number is accepted where a decimal is wanted, and the written form shows the
        // field's kind: 2 comes back as 2.0. The other direction is refused, as the row with
        // "numOfGuest":2.0 in readFailures_data() shows.
        QTest::newRow("a decimal given as an integer is written with a fraction")
            << "localApi.Order" << R"({"version":2,"tipsPercentage":15})" << "tipsPercentage,version"
            << R"({"tipsPercentage":15.0,"version":2.0})";
        // A list that is null ends up the same as one that is absent, and the difference is lost
        // on writing, as both give []. This holds for the list itself only; a null element inside
        // a list fails the read.
        QTest::newRow("null lists read as empty lists")
            << "localApi.Order" << R"({"detailsList":null,"invoiceList":null})" << "detailsList,invoiceList"
            << R"({"detailsList":[],"invoiceList":[]})";

        // This record reads and writes the amount under the same capitalised key, so the value
        // survives a round trip. The lower-case 5 is ignored and, as the writer has no "amt", is
        // missing from the result.
        QTest::newRow("model order discount keeps \"Amt\"")
            << "localApi.OrderDiscount" << R"({"Amt":2,"amt":5})" << "Amt,amt" << R"({"Amt":2.0})";
        QTest::newRow("model order discount does not read \"amt\"")
            << "localApi.OrderDiscount" << R"({"amt":5})" << "Amt,amt" << R"({"Amt":null})";
        QTest::newRow("generated order discount reads \"amt\" only")
            << "localApiGen.OrderDiscount" << R"({"Amt":2,"amt":5})" << "Amt,amt" << R"({"amt":5.0})";
        // Besides the spelling of the amount, the kind of surchargeBy differs: a text in the model
        // and an integer in the generated copy. For this reason the two rows can't share one
        // input.
        QTest::newRow("model order surcharge keeps \"Amt\"")
            << "localApi.OrderSurcharge" << R"({"Amt":2,"amt":5,"surchargeBy":"Ann"})" << "surchargeBy,Amt,amt"
            << R"({"surchargeBy":"Ann","Amt":2.0})";
        QTest::newRow("generated order surcharge reads \"amt\" and an integer author")
            << "localApiGen.OrderSurcharge" << R"({"Amt":2,"amt":5,"surchargeBy":12})" << "surchargeBy,Amt,amt"
            << R"({"surchargeBy":12,"amt":5.0})";
        // Both names are given with different values, so the 1.5 shows that "amount" was read. The
        // next row gives the same input to the generated copy and must get 9.0.
        QTest::newRow("model order tax reads \"amount\"")
            << "localApi.OrderTaxItem" << R"({"amount":1.5,"amt":9})" << "amount,amt" << R"({"amount":1.5})";
        QTest::newRow("generated order tax reads \"amt\"")
            << "localApiGen.OrderTaxItem" << R"({"amount":1.5,"amt":9})" << "amount,amt" << R"({"amt":9.0})";
        // The rate also shows the decimal rule at work, as 10 is written as 10.0.
        QTest::newRow("model order discount author is a text")
            << "localApi.OrderDiscount" << R"({"discountBy":"manager","rate":10})" << "discountBy,rate"
            << R"({"discountBy":"manager","rate":10.0})";

        // The camel-case values are ten times the capitalised ones, so a total of 9.5 or 95.0
        // tells at once which key a reader used.
        const char *lineKeys = R"({"TotalDiscountAmt":1,"SubtotalAmt":8,"TotalAmt":9.5,)"
                               R"("totalDiscountAmt":10,"subtotalAmt":80,"totalAmt":95})";
        QTest::newRow("model line reads capitalised amounts")
            << "localApi.OrderDetails" << lineKeys << "totalDiscountAmt,subtotalAmt,totalAmt"
            << R"({"totalDiscountAmt":1.0,"subtotalAmt":8.0,"totalAmt":9.5})";
        QTest::newRow("model line does not read camel-case amounts")
            << "localApi.OrderDetails" << R"({"totalDiscountAmt":10,"subtotalAmt":80,"totalAmt":95})"
            << "totalDiscountAmt,subtotalAmt,totalAmt"
            << R"({"totalDiscountAmt":null,"subtotalAmt":null,"totalAmt":null})";
        QTest::newRow("generated line reads camel-case amounts")
            << "localApiGen.OrderDetails" << lineKeys << "totalDiscountAmt,subtotalAmt,totalAmt"
            << R"({"totalDiscountAmt":10.0,"subtotalAmt":80.0,"totalAmt":95.0})";
        // Each of the four renamed line fields appears under both names. The model takes 3 from
        // "quantity" and the generated copy 2 from "qty", and the values are of the kind that the
        // copy in question expects, so neither read fails.
        const char *lineFields = R"({"qty":2,"comment":"no ice","menuGroupId":4,"status":1,)"
                                 R"("quantity":3,"note":"extra hot","menuID":5,"sendStatus":"Sent"})";
        const char *lineFieldKeys = "menuGroupId,menuID,status,sendStatus,quantity,qty,note,comment";
        QTest::newRow("model line fields")
            << "localApi.OrderDetails" << lineFields << lineFieldKeys
            << R"({"menuID":5,"sendStatus":"Sent","quantity":3,"note":"extra hot"})";
        QTest::newRow("generated line fields")
            << "localApiGen.OrderDetails" << lineFields << lineFieldKeys
            << R"({"menuGroupId":4,"status":1,"qty":2,"comment":"no ice"})";
        // Several of these values could not be read under their keys: a list of records with a 5
        // in it fails, and so does a time given as a number. That the read succeeds proves that
        // the keys are skipped and not just left out when writing.
        QTest::newRow("generated line ignores combo lines and model-only keys")
            << "localApiGen.OrderDetails"
            << R"({"comboDetailsList":[5],"orderType":1,"variantID":"x","variantName":2,"addedTime":3})"
            << "comboDetailsList,orderType,variantID,variantName,addedTime" << "{}";
        // A null time is a missing value, not a malformed one, so it passes and stays null.
        QTest::newRow("line price given as an integer")
            << "localApi.OrderDetails" << R"({"price":3,"printedTime":null})" << "printedTime,price"
            << R"({"printedTime":null,"price":3.0})";

        // The model reads "quantity" and "TotalAmt" but writes "qty" and "totalAmt". With 2
        // against 9 and 1.5 against 9.5, the output looks as if it came from the lower-case keys
        // while its values show that it did not.
        const char *request = R"({"quantity":2,"TotalAmt":1.5,"qty":9,"totalAmt":9.5,"prefix":"No","prefixID":4})";
        QTest::newRow("model line special request reads \"quantity\" and \"TotalAmt\"")
            << "localApi.SpecialRequestOrderDetails" << request << "qty,totalAmt,prefixID,prefix"
            << R"({"qty":2,"totalAmt":1.5,"prefix":"No"})";
        // This input is in the very form that the model itself writes, and both values are lost.
        // The round-trip test shows the same loss from start to end.
        QTest::newRow("model line special request does not read \"qty\" or \"totalAmt\"")
            << "localApi.SpecialRequestOrderDetails" << R"({"qty":2,"totalAmt":1.5})" << "qty,totalAmt"
            << R"({"qty":null,"totalAmt":null})";
        QTest::newRow("generated line special request")
            << "localApiGen.SpecialRequestOrderDetails" << request << "qty,totalAmt,prefixID,prefix"
            << R"({"qty":9,"totalAmt":9.5,"prefixID":4})";
        // promotionID is a text here because the model wants one. The generated copy would refuse
        // it, so its row has an input of its own with the integer 12 and otherwise the same
        // values.
        const char *promotion = R"({"promotionID":"12","amount":2,"amt":3,"buyQuantity":1,"buyQty":2,)"
                                R"("promotionCode":"SPRING","description":"Spring"})";
        QTest::newRow("model line promotion")
            << "localApi.OrderDetailsPromotion" << promotion
            << "promotionID,promotionCode,amount,amt,buyQuantity,buyQty,description"
            << R"({"promotionID":"12","promotionCode":"SPRING","amount":2.0,"buyQuantity":1})";
        QTest::newRow("generated line promotion")
            << "localApiGen.OrderDetailsPromotion"
            << R"({"promotionID":12,"amount":2,"amt":3,"buyQuantity":1,"buyQty":2,"promotionCode":"SPRING",)"
               R"("description":"Spring"})"
            << "promotionID,promotionCode,amount,amt,buyQuantity,buyQty,description"
            << R"({"promotionID":12,"description":"Spring","amt":3.0,"buyQty":2})";
        // The model's line discount changes the spelling between reading and writing, unlike its
        // order discount, which keeps "Amt". The two look alike but can't be handled alike.
        QTest::newRow("model line discount reads \"Amt\" and writes \"amt\"")
            << "localApi.OrderDetailsDiscount" << R"({"Amt":2})" << "Amt,amt" << R"({"amt":2.0})";
        QTest::newRow("model line discount does not read \"amt\"")
            << "localApi.OrderDetailsDiscount" << R"({"amt":2})" << "Amt,amt" << R"({"amt":null})";
        QTest::newRow("generated line discount reads \"amt\"")
            << "localApiGen.OrderDetailsDiscount" << R"({"Amt":2,"amt":3,"discountBy":8})"
            << "discountBy,Amt,amt" << R"({"discountBy":8,"amt":3.0})";
        QTest::newRow("model line tax reads \"amount\"")
            << "localApi.OrderDetailsTaxItem" << R"({"amount":1,"amt":2})" << "amount,amt" << R"({"amount":1.0})";
        QTest::newRow("generated line tax reads \"amt\"")
            << "localApiGen.OrderDetailsTaxItem" << R"({"amount":1,"amt":2})" << "amount,amt" << R"({"amt":2.0})";
        // Neither reading nor writing differs between the copies for this record. The pair of rows
        // would show it if one of them drifted away.
        QTest::newRow("model line variant")
            << "localApi.OrderDetailsVariant" << R"({"variantID":3})" << "orderDetailsID,variantID"
            << R"({"orderDetailsID":null,"variantID":3})";
        QTest::newRow("generated line variant")
            << "localApiGen.OrderDetailsVariant" << R"({"variantID":3})" << "orderDetailsID,variantID"
            << R"({"orderDetailsID":null,"variantID":3})";

        // For a modifier even the id of its line is read under a capitalised key. The input has
        // "L1" and "L9", 2 and 9, and 1.5 and 9 under the two spellings, so each of the three
        // fields can be told apart by itself.
        const char *modifier = R"({"OrderDetailsID":"L1","quantity":2,"TotalAmt":1.5,)"
                               R"("orderDetailsID":"L9","qty":9,"totalAmt":9})";
        QTest::newRow("model modifier reads \"OrderDetailsID\", \"quantity\" and \"TotalAmt\"")
            << "localApi.ModifierDetails" << modifier << "orderDetailsID,qty,totalAmt"
            << R"({"orderDetailsID":"L1","qty":2,"totalAmt":1.5})";
        QTest::newRow("model modifier does not read the keys it writes")
            << "localApi.ModifierDetails" << R"({"orderDetailsID":"L9","qty":9,"totalAmt":9})"
            << "orderDetailsID,qty,totalAmt" << R"({"orderDetailsID":null,"qty":null,"totalAmt":null})";
        QTest::newRow("generated modifier reads the keys it writes")
            << "localApiGen.ModifierDetails" << modifier << "orderDetailsID,qty,totalAmt"
            << R"({"orderDetailsID":"L9","qty":9,"totalAmt":9.0})";
        // The change of names does not reach down to this record: in the model too, the special
        // request of a modifier reads "qty" and "totalAmt" as it writes them, and the 5 under
        // "quantity" is ignored. Code that treats both kinds of special request alike would lose
        // one of them.
        QTest::newRow("modifier special request keeps its keys")
            << "localApi.ModifierDetails"
            << R"({"specialRequestList":[{"modifierID":"m","qty":1,"totalAmt":3,"prefixID":2,"quantity":5}]})"
            << "specialRequestList"
            << R"({"specialRequestList":[{"modifierID":"m","id":null,"name":null,"qty":1,"totalAmt":3.0,)"
               R"("price":null,"prefixID":2,"requestID":null}]})";

        // A combo line mixes the two manners. Its three amounts are read capitalised and written
        // in camel case, while "quantity" is both read and written under that name, so the 5 under
        // "qty" plays no part.
        QTest::newRow("combo line reads capitalised amounts and keeps \"quantity\"")
            << "localApi.ComboDetails"
            << R"({"TotalAmt":9.5,"SubtotalAmt":8,"TotalDiscountAmt":1,"quantity":2,"qty":5,"price":4})"
            << "totalDiscountAmt,quantity,qty,price,subtotalAmt,totalAmt"
            << R"({"totalDiscountAmt":1.0,"quantity":2,"price":4.0,"subtotalAmt":8.0,"totalAmt":9.5})";
        QTest::newRow("combo line does not read camel-case amounts")
            << "localApi.ComboDetails" << R"({"totalAmt":9.5,"subtotalAmt":8,"totalDiscountAmt":1})"
            << "totalDiscountAmt,subtotalAmt,totalAmt"
            << R"({"totalDiscountAmt":null,"subtotalAmt":null,"totalAmt":null})";

        // The model order and invoice hold their own times in local time (the tests run at UTC+9);
        // the times of lines, combo lines and invoice lines stay as they were sent.
        QTest::newRow("model order times become local")
            << "localApi.Order"
            << R"({"created":"2024-05-01T03:00:00Z","toGoTime":"2024-05-01T03:30:00+02:00",)"
               R"("lastModified":"2024-05-01T12:00:00","timeDue":"2024-05-01T03:00:00.123456Z",)"
               R"("addedTime":"2024-04-30T20:00:00z"})"
            << "created,toGoTime,lastModified,timeDue,addedTime"
            << R"({"created":"2024-05-01T12:00:00.000","toGoTime":"2024-05-01T10:30:00.000",)"
               R"("lastModified":"2024-05-01T12:00:00.000","timeDue":"2024-05-01T12:00:00.123456",)"
               R"("addedTime":"2024-05-01T05:00:00.000"})";
        // The generated copy does not convert: the time sent with Z keeps its Z, and the one
        // without a zone stays without. A missing Z in the output therefore means local time in
        // the model order but only "no zone was sent" here.
        QTest::newRow("generated order times are kept as sent")
            << "localApiGen.Order" << R"({"checkInTime":"2024-05-01T03:00:00Z","lastModified":"2024-05-01T12:00:00"})"
            << "checkInTime,lastModified"
            << R"({"checkInTime":"2024-05-01T03:00:00.000Z","lastModified":"2024-05-01T12:00:00.000"})";
        // The offset is taken off before the local one is added: 03:00 at -01:00 is 04:00 UTC and
        // so 13:00 local. closeTime has no zone and is left at 03:00. The last value shows that an
        // offset without a colon and a fraction of one digit are also accepted, with .5 written as
        // .500.
        QTest::newRow("model invoice times become local")
            << "localApi.Invoice"
            << R"({"invoiceTime":"2024-05-01T03:00:00Z","created":"2024-05-01T03:00:00-01:00",)"
               R"("closeTime":"2024-05-01T03:00:00","toGoTime":"2024-05-01T00:00:00Z",)"
               R"("lastModified":"2024-05-01T00:00:00.5+0000"})"
            << "invoiceTime,created,closeTime,toGoTime,lastModified"
            << R"({"invoiceTime":"2024-05-01T12:00:00.000","created":"2024-05-01T13:00:00.000",)"
               R"("closeTime":"2024-05-01T03:00:00.000","toGoTime":"2024-05-01T09:00:00.000",)"
               R"("lastModified":"2024-05-01T09:00:00.500"})";
        QTest::newRow("generated invoice times are kept as sent")
            << "localApiGen.Invoice" << R"({"invoiceTime":"2024-05-01T03:00:00Z","closeTime":"2024-05-01T03:00:00"})"
            << "invoiceTime,closeTime"
            << R"({"invoiceTime":"2024-05-01T03:00:00.000Z","closeTime":"2024-05-01T03:00:00.000"})";
    }

    void keys()
    {
        QFETCH(QString, type);
        QFETCH(QString, json);
        QFETCH(QString, keys);
        QFETCH(QString, expected);
        // picked() reads the JSON as the named type, writes it again and keeps just the listed
        // keys. Thus each row covers the reader and the writer together, and the expected text
        // need not repeat the nulls of all the other fields.
        QCOMPARE(picked(type, json, keys), expected);
    }

    void readFailures_data()
    {
        // The third column is the full message: the path to the value, what the field expects and
        // what was found. The texts are compared exactly, so a change of wording in the readers
        // has to be made here as well.
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("error");

        // The next six rows go in pairs. Each gives one copy the kind that the other copy accepts,
        // so an order type, void reason or status sent in the wrong form fails the read instead of
        // being converted or dropped.
        QTest::newRow("model order type as a record") << "localApi.Order" << R"({"orderType":{"id":1}})"
                                                      << "orderType: expected text, got object";
        QTest::newRow("generated order type as a text") << "localApiGen.Order" << R"({"orderType":"To Go"})"
                                                        << "orderType: expected object, got text";
        QTest::newRow("model void reason as a record") << "localApi.Order" << R"({"voidReason":{}})"
                                                       << "voidReason: expected text, got object";
        QTest::newRow("generated void reason as a text") << "localApiGen.Order" << R"({"voidReason":"Customer left"})"
                                                         << "voidReason: expected object, got text";
        QTest::newRow("model status as an integer") << "localApi.Order" << R"({"orderStatus":1})"
                                                    << "orderStatus: expected text, got number";
        QTest::newRow("generated status as a text") << "localApiGen.Order" << R"({"orderStatus":"Open"})"
                                                    << "orderStatus: expected integer, got text";
        // The value is whole, yet it is refused: the way the number is written decides, not what
        // it amounts to. A sender that writes each number with a fraction can't have its orders
        // read.
        QTest::newRow("order integer with a fraction")
            << "localApi.Order" << R"({"numOfGuest":2.0})"
            << "numOfGuest: expected integer, got a number with a fraction or exponent";
        // The path names the element by its index, counted from 0. One bad element fails the whole
        // order; it is not skipped.
        QTest::newRow("order line that is a number") << "localApi.Order" << R"({"detailsList":[5]})"
                                                     << "detailsList[0]: expected object, got number";
        // A text that is not in ISO form and a value that is no text at all give different
        // messages, as this row and the next show. The first names the format and the second the
        // kind that was found.
        QTest::newRow("order time that is no date") << "localApi.Order" << R"({"created":"01/05/2024"})"
                                                    << "created: expected an ISO 8601 date-time";
        QTest::newRow("generated check-in time as a number") << "localApiGen.Order" << R"({"checkInTime":5})"
                                                             << "checkInTime: expected date-time text, got number";
        QTest::newRow("order branch as a text") << "localApi.Order" << R"({"branch":"Main"})"
                                                << "branch: expected object, got text";
        // The first line is an empty object and is valid, so the failure lies at index 1. Each
        // level adds its own key and index to the path, and the message still leads from the order
        // to the one bad number, 1.5, four lists down.
        QTest::newRow("a failure deep in the order fails the order")
            << "localApi.Order"
            << R"({"detailsList":[{},{"comboDetailsList":[{"modifierList":[{"specialRequestList":[{"qty":1.5}]}]}]}]})"
            << "detailsList[1].comboDetailsList[0].modifierList[0].specialRequestList[0].qty: "
               "expected integer, got a number with a fraction or exponent";
        // A number sent as text is not converted, even where it would make a valid integer. The
        // invoice's own reader finds the fault, and the order puts invoiceList[0] before its
        // message.
        QTest::newRow("a failing invoice fails the order")
            << "localApi.Order" << R"({"invoiceList":[{"numOfGuest":"2"}]})"
            << "invoiceList[0].numOfGuest: expected integer, got text";
        QTest::newRow("a failing customer fails the order")
            << "localApiGen.Order" << R"({"customer":{"points":"many"}})"
            << "customer.points: expected decimal, got text";

        // The author of a discount or surcharge is a text in the model and an integer in the
        // generated copy. The four rows from here give each reader the other's kind.
        QTest::newRow("model discount author as an integer") << "localApi.OrderDiscount" << R"({"discountBy":5})"
                                                             << "discountBy: expected text, got number";
        QTest::newRow("generated discount author as a text")
            << "localApiGen.OrderDiscount" << R"({"discountBy":"manager"})" << "discountBy: expected integer, got text";
        QTest::newRow("model surcharge author as an integer") << "localApi.OrderSurcharge" << R"({"surchargeBy":5})"
                                                              << "surchargeBy: expected text, got number";
        QTest::newRow("generated surcharge author as a text")
            << "localApiGen.OrderSurcharge" << R"({"surchargeBy":"Ann"})" << "surchargeBy: expected integer, got text";
        // Ids that are integers follow the same rule as counts, so 3.0 is not taken as 3.
        QTest::newRow("tax id with a fraction")
            << "localApiGen.OrderTaxItem" << R"({"taxID":3.0})"
            << "taxID: expected integer, got a number with a fraction or exponent";

        // Quantities are integers in both copies, although under different keys. A quantity of 2.5
        // is neither rounded nor cut off but ends the read.
        QTest::newRow("model line quantity with a fraction")
            << "localApi.OrderDetails" << R"({"quantity":2.5})"
            << "quantity: expected integer, got a number with a fraction or exponent";
        QTest::newRow("generated line quantity with a fraction")
            << "localApiGen.OrderDetails" << R"({"qty":2.5})"
            << "qty: expected integer, got a number with a fraction or exponent";
        // The id of a line is a text, and a number is not turned into one, just as a text is not
        // turned into a number.
        QTest::newRow("line id as a number") << "localApi.OrderDetails" << R"({"id":7})" << "id: expected text, got number";
        QTest::newRow("line printed time as a number") << "localApiGen.OrderDetails" << R"({"printedTime":5})"
                                                       << "printedTime: expected date-time text, got number";
        // A null element is an error, whereas a null in place of the whole list reads as an empty
        // list.
        QTest::newRow("line tax that is null") << "localApi.OrderDetails" << R"({"taxList":[null]})"
                                               << "taxList[0]: expected object, got null";

        QTest::newRow("model special request prefix as a number")
            << "localApi.SpecialRequestOrderDetails" << R"({"prefix":4})" << "prefix: expected text, got number";
        // The same id is wanted as a text here and as an integer in the next row, so 12 fails in
        // one copy and "12" in the other.
        QTest::newRow("model promotion id as a number") << "localApi.OrderDetailsPromotion" << R"({"promotionID":12})"
                                                        << "promotionID: expected text, got number";
        QTest::newRow("generated promotion id as a text")
            << "localApiGen.OrderDetailsPromotion" << R"({"promotionID":"12"})" << "promotionID: expected integer, got text";
        QTest::newRow("model line discount author as an integer")
            << "localApi.OrderDetailsDiscount" << R"({"discountBy":5})" << "discountBy: expected text, got number";
        QTest::newRow("generated line discount author as a text")
            << "localApiGen.OrderDetailsDiscount" << R"({"discountBy":"manager"})"
            << "discountBy: expected integer, got text";
        QTest::newRow("line tax id with a fraction")
            << "localApi.OrderDetailsTaxItem" << R"({"taxID":1.0})"
            << "taxID: expected integer, got a number with a fraction or exponent";

        QTest::newRow("modifier quantity with a fraction")
            << "localApiGen.ModifierDetails" << R"({"qty":1.5})"
            << "qty: expected integer, got a number with a fraction or exponent";
        QTest::newRow("modifier id as a number") << "localApi.ModifierDetails" << R"({"id":7})"
                                                 << "id: expected text, got number";
        // The elements of an inner list must be objects too. A plain text is not taken as the name
        // of a special request.
        QTest::newRow("modifier special request that is a text")
            << "localApi.ModifierDetails" << R"({"specialRequestList":["x"]})"
            << "specialRequestList[0]: expected object, got text";

        // The text "true" is not taken as a truth value; only a JSON true or false, or a null,
        // leaves the flag readable.
        QTest::newRow("combo open-item flag as a text") << "localApi.ComboDetails" << R"({"isOpenItem":"true"})"
                                                        << "isOpenItem: expected truth value, got text";
        QTest::newRow("combo seat with a fraction")
            << "localApi.ComboDetails" << R"({"seat":2.5})"
            << "seat: expected integer, got a number with a fraction or exponent";
        QTest::newRow("combo time as a number") << "localApi.ComboDetails" << R"({"addedTime":5})"
                                                << "addedTime: expected date-time text, got number";
        // A text that can't be parsed as a time is reported rather than read as a missing time, so
        // null remains the one way to say that there is none.
        QTest::newRow("combo time that is no date") << "localApi.ComboDetails" << R"({"addedTime":"soon"})"
                                                    << "addedTime: expected an ISO 8601 date-time";
    }

    void readFailures()
    {
        QFETCH(QString, type);
        QFETCH(QString, json);
        QFETCH(QString, error);
        // The reader stops at a value it can't use and gives a message; it does not return a
        // half-filled record. Each row has a single fault, so the message can't depend on which
        // field is read first.
        QCOMPARE(readError(type, json), error);
    }

    // Each record read, written, read again and written: what the model copy reads under another
    // key than it writes comes back null; everything else, and every generated field, survives.
    void roundTrip_data()
    {
        // These are the columns of keys_data(), but here the expected text describes the second
        // writing and not the first.
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("expected");

        // The %1 is replaced by one of the two sets of amounts, so the two order rows differ only
        // in spelling. addedTime has no zone, and converting it therefore leaves it at 08:00
        // however often it is read.
        const char *order = R"({"id":"o1","note":"n","version":2,"addedTime":"2024-05-01T08:00:00",%1})";
        // The first read takes 12.5 from "TotalAmt" and the first write puts it under "totalAmt".
        // The second read looks for "TotalAmt" again, finds nothing, and the second write gives
        // null. id, note, version and addedTime have one name for both directions and come
        // through.
        QTest::newRow("model order loses its thirteen capitalised values")
            << "localApi.Order" << QString::fromLatin1(order).arg(QLatin1String(kCapitalisedOrderAmounts))
            << QStringLiteral("id,note,version,addedTime,") + QLatin1String(kOrderAmountKeys)
            << R"({"id":"o1","seqNum":null,"tipsAmt":null,"serviceChargeAmt":null,"subtotalAmt":null,)"
               R"("totalAmt":null,"balanceAmt":null,"paidAmt":null,"changeAmt":null,"totalTaxAmt":null,)"
               R"("totalDiscountAmt":null,"orderDiscountAmt":null,"totalSurchargeAmt":null,"depositAmt":null,)"
               R"("note":"n","version":2.0,"addedTime":"2024-05-01T08:00:00.000"})";
        // The generated copy reads the names it writes, so twelve amounts come back. balanceAmt
        // was in the input and is in the list, but it is no field of this copy and disappears at
        // the first read.
        QTest::newRow("generated order keeps its values")
            << "localApiGen.Order" << QString::fromLatin1(order).arg(QLatin1String(kCamelCaseOrderAmounts))
            << QStringLiteral("id,note,version,") + QLatin1String(kOrderAmountKeys)
            << R"({"id":"o1","seqNum":70,"tipsAmt":10.0,"serviceChargeAmt":20.0,"subtotalAmt":30.0,)"
               R"("totalAmt":3.0,"paidAmt":50.0,"changeAmt":60.0,"totalTaxAmt":70.0,"totalDiscountAmt":80.0,)"
               R"("orderDiscountAmt":90.0,"totalSurchargeAmt":100.0,"depositAmt":110.0,"note":"n","version":2.0})";
        // Within one line, the three amounts are lost and the quantity is kept, because "quantity"
        // is the key in both directions.
        QTest::newRow("model line loses its capitalised amounts")
            << "localApi.OrderDetails" << R"({"TotalDiscountAmt":1,"SubtotalAmt":8,"TotalAmt":9.5,"quantity":2})"
            << "totalDiscountAmt,quantity,subtotalAmt,totalAmt"
            << R"({"totalDiscountAmt":null,"quantity":2,"subtotalAmt":null,"totalAmt":null})";
        // Three of the five fields are lost, the link to the line among them. menuItemQty is read
        // under the name it is written with and keeps its 1.
        QTest::newRow("model modifier loses its line id, quantity and total")
            << "localApi.ModifierDetails" << R"({"id":"m","OrderDetailsID":"L1","quantity":2,"TotalAmt":1.5,"menuItemQty":1})"
            << "id,orderDetailsID,menuItemQty,qty,totalAmt"
            << R"({"id":"m","orderDetailsID":null,"menuItemQty":1,"qty":null,"totalAmt":null})";
        QTest::newRow("generated modifier keeps them")
            << "localApiGen.ModifierDetails" << R"({"id":"m","orderDetailsID":"L1","qty":2,"totalAmt":1.5})"
            << "id,orderDetailsID,qty,totalAmt" << R"({"id":"m","orderDetailsID":"L1","qty":2,"totalAmt":1.5})";
        QTest::newRow("model line special request loses quantity and total")
            << "localApi.SpecialRequestOrderDetails" << R"({"name":"No onions","quantity":2,"TotalAmt":1.5})"
            << "name,qty,totalAmt" << R"({"name":"No onions","qty":null,"totalAmt":null})";
        // Compare the next row: the order's discount keeps its 2.0 since it also writes "Amt".
        // Changing the written key of either record would change which of them survives.
        QTest::newRow("model line discount loses its amount")
            << "localApi.OrderDetailsDiscount" << R"({"name":"Staff","Amt":2})" << "name,amt"
            << R"({"name":"Staff","amt":null})";
        QTest::newRow("model order discount keeps its amount")
            << "localApi.OrderDiscount" << R"({"name":"Staff","Amt":2})" << "name,Amt" << R"({"name":"Staff","Amt":2.0})";
        // The quantity of 2 survives here although that of a modifier or of a line's special
        // request does not, because the combo line writes "quantity" rather than "qty".
        QTest::newRow("combo line loses its capitalised amounts and keeps its quantity")
            << "localApi.ComboDetails" << R"({"TotalAmt":9.5,"SubtotalAmt":8,"TotalDiscountAmt":1,"quantity":2})"
            << "totalDiscountAmt,quantity,subtotalAmt,totalAmt"
            << R"({"totalDiscountAmt":null,"quantity":2,"subtotalAmt":null,"totalAmt":null})";
    }

    void roundTrip()
    {
        QFETCH(QString, type);
        QFETCH(QString, json);
        QFETCH(QString, keys);
        QFETCH(QString, expected);
        // written() makes the first read and writing, and picked() the second, followed by the
        // choice of keys. A value shows up as lost only after both; after one pass it would still
        // be there.
        QCOMPARE(picked(type, written(type, json), keys), expected);
    }

    void generatedRecordsSurviveARoundTripWhole()
    {
        // Every list of the order and of its line has an element, down to the special request of a
        // modifier, so that nested records are tested too and not just empty lists. lastModified
        // ends in a single microsecond, which a writer limited to milliseconds would lose.
        const char *text =
            R"({"_id":"x","id":"o1","orderNum":"A1","seqNum":4,"orderStatus":2,"checkInTime":"2024-05-01T03:00:00Z",)"
            R"("totalAmt":12.5,"taxExempt":false,"orderType":{"id":1,"name":"Dine In","color":null},)"
            R"("taxList":[{"taxID":1,"amt":0.5}],"discountList":[{"discountBy":3,"amt":1}],)"
            R"("surchargeList":[{"surchargeBy":4,"amt":2}],)"
            R"("detailsList":[{"id":"d","qty":2,"comment":"c","status":1,"menuGroupId":3,)"
            R"("modifierList":[{"qty":1,"totalAmt":2,"specialRequestList":[{"qty":1,"prefixID":2}]}],)"
            R"("promotionList":[{"promotionID":5,"amt":1}],"specialRequestList":[{"qty":1,"totalAmt":1,"prefixID":2}],)"
            R"("discountList":[{"amt":1,"discountBy":2}],"taxList":[{"amt":0.5}],"variantList":[{"variantID":1}]}],)"
            R"("voidReason":{"id":1},"lastModified":"2024-05-01T03:00:00.000001Z"})";
        // The whole record is handed over instead of a list of keys, so a loss in any field
        // counts. This can be asked of the generated copy only; a model order with amounts would
        // fail it.
        expectWholeAfterARoundTrip(localApiGen::Order::fromJson(j(text)));
    }

    void nestedTimesAreKeptAsSent()
    {
        // The same time stands at several depths, with Z, with an offset and without a zone. The
        // order and the invoice convert their own times only, so a line's addedTime must not be
        // treated like the order's field of the same name.
        const auto order = localApi::Order::fromJson(j(
            R"({"detailsList":[{"printedTime":"2024-05-01T03:00:00Z","addedTime":"2024-05-01T03:00:00",)"
            R"("comboDetailsList":[{"addedTime":"2024-05-01T03:00:00+01:00"}]}],)"
            R"("invoiceList":[{"detailsList":[{"invoiceTime":"2024-05-01T03:00:00Z"}],)"
            R"("paymentList":[{"invoiceTime":"2024-05-01T03:00:00Z",)"
            R"("creditCardTransactions":[{"transactionTime":"2024-05-01T03:00:00Z"}]}]}]})"));
        const auto &line = order.detailsList[0];
        QCOMPARE(line.printedTime->toIso(), "2024-05-01T03:00:00.000Z");
        QCOMPARE(line.addedTime->toIso(), "2024-05-01T03:00:00.000");
        // The instant is kept, not the spelling: 03:00 at +01:00 comes out as 02:00 with Z. It is
        // not moved to local time, which would have been 11:00.
        QCOMPARE(line.comboDetailsList[0].addedTime->toIso(), "2024-05-01T02:00:00.000Z");
        const auto &invoice = order.invoiceList[0];
        // An invoice converts its own invoiceTime, but the fields of that name in its lines and
        // payments stay in UTC. Code that compares them has to bring them to the same zone first.
        QCOMPARE(invoice.detailsList[0].invoiceTime->toIso(), "2024-05-01T03:00:00.000Z");
        QCOMPARE(invoice.paymentList[0].invoiceTime->toIso(), "2024-05-01T03:00:00.000Z");
        QCOMPARE(invoice.paymentList[0].creditCardTransactions[0].transactionTime->toIso(), "2024-05-01T03:00:00.000Z");
    }

    void equality()
    {
        // The text is parsed twice, so the two orders are separate objects and can be equal only
        // by their contents, the nested lines included.
        const char *twoLines = R"({"id":"o","detailsList":[{"id":"a"},{"id":"b"}]})";
        const auto a = localApi::Order::fromJson(j(twoLines));
        const auto b = localApi::Order::fromJson(j(twoLines));
        QVERIFY(a == b);
        // Equal records must give equal hashes, or a hashed container would not find them again.
        // Nothing is asked of the hashes of unequal records, since those may coincide.
        QCOMPARE(a.hashCode(), b.hashCode());
        // The same two lines in the other order make a different order: lists are compared by
        // position, not as sets.
        QVERIFY(!(a == localApi::Order::fromJson(j(R"({"id":"o","detailsList":[{"id":"b"},{"id":"a"}]})"))));

        // Every field takes part, the model-only ones included.
        QVERIFY(!(a == localApi::Order::fromJson(j(R"({"id":"o","detailsList":[{"id":"a"},{"id":"b"}],"timeDue":"2024-05-01"})"))));
        // A line with one combo line against a line with none: the lists differ in length, and
        // nothing else does.
        QVERIFY(!(localApi::OrderDetails::fromJson(j(R"({"comboDetailsList":[{"id":"x"}]})"))
                  == localApi::OrderDetails::fromJson(j(R"({"comboDetailsList":[]})"))));
        // This builds a modifier that holds nothing but the given list, so a difference between
        // two results can come only from the special requests.
        const auto modifier = [](const char *requests) {
            return localApi::ModifierDetails::fromJson(j(QStringLiteral(R"({"specialRequestList":%1})").arg(QLatin1String(requests))));
        };
        QVERIFY(!(modifier(R"([{"id":"1"},{"id":"2"}])") == modifier(R"([{"id":"2"},{"id":"1"}])")));
        // The position of elements also counts in the lists inside a combo line, which has a
        // comparison of its own.
        QVERIFY(!(localApi::ComboDetails::fromJson(j(R"({"modifierList":[{"id":"1"},{"id":"2"}]})"))
                  == localApi::ComboDetails::fromJson(j(R"({"modifierList":[{"id":"2"},{"id":"1"}]})"))));

        // The same values in the two copies, or in two different records, are never equal.
        QVERIFY(!(readAs(QStringLiteral("localApi.Order"), QStringLiteral("{}"))
                  == readAs(QStringLiteral("localApiGen.Order"), QStringLiteral("{}"))));
        // Both records write exactly the same text for this input, so only the type itself can
        // make them unequal. readAs() takes the type by name, which lets two different types meet
        // in one comparison.
        QVERIFY(!(readAs(QStringLiteral("localApi.OrderDetailsVariant"), QStringLiteral(R"({"variantID":3})"))
                  == readAs(QStringLiteral("localApiGen.OrderDetailsVariant"), QStringLiteral(R"({"variantID":3})"))));
        // Here both records belong to the model copy and have the same id. Having equal values in
        // the fields they share is not enough.
        QVERIFY(!(readAs(QStringLiteral("localApi.OrderDiscount"), QStringLiteral(R"({"id":"1"})"))
                  == readAs(QStringLiteral("localApi.OrderSurcharge"), QStringLiteral(R"({"id":"1"})"))));
    }

    // The reply of the order-locking call, as a POS server sends it.
    void lockedOrderReply()
    {
        // The file is read as a model order, whose reader wants capitalised amounts, a text for
        // the order type and records for the branch and the staff. A value found below thus also
        // confirms the key and kind under which it was sent.
        const auto order = localApi::Order::fromJson(fixture(QStringLiteral("localorder/lockedorder.json")));
        QCOMPARE(*order.orderNumber, QStringLiteral("K-0142"));
        // This and the total come from "SeqNum" and "TotalAmt" in the reply. Under camel-case keys
        // both fields would be empty.
        QCOMPARE(*order.seqNum, 142);
        QCOMPARE(*order.totalAmt, 23.68);
        QCOMPARE(*order.orderType, QStringLiteral("To Go"));
        // The order's own time is local and has no Z. The time of the first line, checked below,
        // is still in UTC: 03:12:50Z is 12:12:50 local, about five seconds after the order was
        // created.
        QCOMPARE(order.created->toIso(), "2024-05-01T12:12:45.120");
        QCOMPARE(*order.branch->name, QStringLiteral("Main Street"));
        QCOMPARE(*order.createdStaff->nickName, QStringLiteral("Self order"));
        QCOMPARE(*order.customer->phoneNumbers[0].phone, QStringLiteral("5550100"));

        // The size is checked before the elements are used, because a failed QCOMPARE leaves the
        // function and the indexing below is then not reached. The cast gives both sides the same
        // type, which QCOMPARE needs.
        QCOMPARE(int(order.detailsList.size()), 2);
        const auto &burger = order.detailsList[0];
        QCOMPARE(*burger.totalAmt, 11.96);
        QCOMPARE(burger.addedTime->toIso(), "2024-05-01T03:12:50.000Z");
        // The modifier got this from "OrderDetailsID", the only key its reader takes for the
        // line's id.
        QCOMPARE(*burger.modifierList[0].orderDetailsID, QStringLiteral("d-1"));
        QCOMPARE(*burger.modifierList[0].specialRequestList[0].name, QStringLiteral("On the side"));
        QCOMPARE(*burger.specialRequestList[0].prefix, QStringLiteral("No"));
        QCOMPARE(*order.detailsList[1].comboDetailsList[0].menuItemName, QStringLiteral("Cola"));
        // An id such as "p-8" could not be read by the generated copy, which wants an integer
        // under this key.
        QCOMPARE(*order.detailsList[1].promotionList[0].promotionID, QStringLiteral("p-8"));

        QCOMPARE(int(order.invoiceList.size()), 1);
        const auto &invoice = order.invoiceList[0];
        QCOMPARE(*invoice.createdByName, QStringLiteral("Self order"));
        // The invoice repeats the order's number, the same 142 as in seqNum above, under a key of
        // its own.
        QCOMPARE(*invoice.orderSeqNum, 142);
        // The invoice's time is local, 12:14:00, while the card transaction checked below has
        // 03:15:10Z, which is 12:15:10 local. Compared as they stand, the two would seem nine
        // hours apart.
        QCOMPARE(invoice.invoiceTime->toIso(), "2024-05-01T12:14:00.000");
        QCOMPARE(*invoice.detailsList[0].orderDetailsId, QStringLiteral("d-1"));
        // The invoice line carries an order line within it, which has the same total as the first
        // line of the order, 11.96.
        QCOMPARE(*invoice.detailsList[0].orderDetail->totalAmt, 11.96);
        const auto &payment = invoice.paymentList[0];
        QCOMPARE(*payment.paidAmt, 26.68);
        QCOMPARE(*payment.creditCardTransactions[0].creditTerminalType, QStringLiteral("pax"));
        QCOMPARE(payment.creditCardTransactions[0].transactionTime->toIso(), "2024-05-01T03:15:10.000");

        // Read twice it is equal to itself; written, it keeps every key of its records once.
        QVERIFY(order == localApi::Order::fromJson(fixture(QStringLiteral("localorder/lockedorder.json"))));
        const Json out = order.toJson();
        // Absent values are written as null, so the count does not depend on what the reply
        // contained. It equals the number of keys in kEmptyModelOrder, and a field added to the
        // order changes both.
        QCOMPARE(int(out.size()), 69);
        // The order has no field of this name, and a key without a field is dropped on reading.
        // Whoever needs it must take it from the reply itself and not from a record written back.
        QVERIFY(!out.contains("lockedBy"));
        // This counts the keys of the deepest record on this path, which shows that nested records
        // too are written in full and not only where they have values.
        QCOMPARE(int(out["invoiceList"][0]["paymentList"][0]["creditCardTransactions"][0].size()), 37);
    }
};

QTEST_GUILESS_MAIN(TestRecordsLocalOrder)

#include "tst_records_localorder.moc"
