// The settings records of the data call and its root record, in both copies: every key each
// writer writes, full samples, the fields only the model copy has, the keys whose type differs
// between the copies, the self-order setting's plain receipt options, the printer's unwritten
// "printToLocal", the reply envelope's untyped data, and a whole data-call body
// (tests/fixtures/records/settings/initdata.json).

#include "records/localApi.h"
#include "records/localApiGen.h"
#include "tst_records_store_support.h"

#include <QTest>

using namespace storetest;

namespace {

// Both the input and the expected side of samples() are fetched here by name, so a record and its
// written form can sit next to each other in one fixture file.
Json settingsSample(const QString &name)
{
    return sample("settings/samples.json", name);
}

// The test class has a slot of the same name. Inside the class an unqualified call would find that
// slot, which returns nothing, so the tests call this function as ::dataCallBody().
Json dataCallBody()
{
    return fixture(QStringLiteral("settings/initdata.json"));
}

// The root record read from {}: 36 lists as empty arrays, 11 records and 2 flags as null.
const char *const kEmptyInitData =
    R"({"menus":[],"menuCategories":[],"menuItems":[],"modificationGroups":[],"variantGroups":[],)"
    R"("salesCategories":[],"specialRequestPrefixes":[],"staffTypes":[],"staffs":[],"shifts":[],)"
    R"("compositions":[],"inventoryItems":[],"posDisplaySetting":null,"posOtherSetting":null,)"
    R"("posHomeSetting":[],"posDeliverySetting":null,"tipsSetting":null,"printerSetting":null,)"
    R"("selfOrderSetting":null,"surchargeSetting":[],"discountSetting":[],"clockInOutSettings":null,)"
    R"("virtualReceipts":[],"salesReceipt":[],"packerReceipt":[],"kitchenReceipt":[],"labelFormat":[],)"
    R"("closeOutReportSetting":[],"voidReasons":[],"payoutCategories":[],"paymentTypes":[],)"
    R"("paymentTypesBranch":[],"paymentTypesCustom":[],"orderTypes":[],"images":[],"company":null,)"
    R"("branches":[],"promotions":[],"taxes":[],"taxSection":null,"printers":[],"shiftSlots":[],)"
    R"("certificates":[],"floorSections":[],"floorSectionTableTypes":[],)"
    R"("surchargeSuggestionSettingSurcharge":null,"surchargeSuggestionSettingDiscount":null,)"
    R"("isRewardCompany":null,"isOnlineOrderBranch":null})";

// Expected for two inputs, {} and explicit nulls for both lists, so the two must give the same
// text. Only the model copy writes this form; the generated one has its own, shorter text in the
// table below.
const char *const kEmptyModelSelfOrder =
    R"({"companyID":null,"imageID":null,"showStayToGo":null,"enableRewards":null,"acceptCashPmt":null,)"
    R"("acceptCitconPmt":null,"receiptAfterPay":null,"kioskADImagesList":[],"displayCustomerName":null,)"
    R"("directSendKitchen":null,"receiptOptions":[]})";

// Here the keys end in "Id" ("branchId", "companyId"), while the printer's text below has
// "branchID". The spelling changes from record to record and the readers tell the two apart, so a
// key cannot be copied from one expected text into another without checking.
const char *const kEmptyPosOther =
    R"({"id":null,"branchId":null,"companyId":null,"allowPayout":null,"autoLogout":null,)"
    R"("resetOrderNum":null,"themeColor":null,"timeClock":null,"languages":[],"branchIds":[]})";

// "printToLocal" is absent on purpose: neither copy writes it, though the model copy reads it.
// "virtualReceipt" is a single nested record and so stays null when unset, unlike the two lists
// after it.
const char *const kEmptyPrinter =
    R"({"id":null,"branchID":null,"name":null,"virtualReceiptID":null,"copies":null,)"
    R"("selfOrderPrinter":null,"virtualReceipt":null,"languages":[],"orderTypes":[]})";

} // namespace

// Most tests here are tables whose "type" column names a copy and a record, such as
// "localApi.Printer" or "localApiGen.Printer". The helpers turn that text into a concrete type, so
// one test body serves all records, and a row can expect something different of each copy.
class TestRecordsSettings : public QObject
{
    Q_OBJECT

private slots:
    // Every key of each writer, in order, from a record read from {} (or with lists given as null).
    void emptyObject_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("expected");

        bothCopies("InitData", "{}", kEmptyInitData);
        // Nulls for two lists, a record and a flag must give the same text as {}: "menus" and
        // "branches" become [], while "company" and "isRewardCompany" stay null.
        bothCopies("InitData", R"({"menus":null,"branches":null,"company":null,"isRewardCompany":null})", kEmptyInitData);
        // The envelope's data has no declared type, so unlike a declared list it stays null when
        // absent.
        bothCopies("CommonResponse", "{}", R"({"code":null,"message":null,"data":null})");
        QTest::newRow("model SelfOrderSetting") << "localApi.SelfOrderSetting" << "{}" << kEmptyModelSelfOrder;
        QTest::newRow("model SelfOrderSetting, null lists")
            << "localApi.SelfOrderSetting" << R"({"kioskADImagesList":null,"receiptOptions":null})" << kEmptyModelSelfOrder;
        // The generated writer does not write null for the four options it lacks; it leaves their
        // keys out. That is why the two copies cannot share one expected text for this record.
        QTest::newRow("generated SelfOrderSetting")
            << "localApiGen.SelfOrderSetting" << "{}"
            << R"({"companyID":null,"imageID":null,"showStayToGo":null,"enableRewards":null,"acceptCashPmt":null,)"
               R"("receiptAfterPay":null,"kioskADImagesList":[]})";
        bothCopies("KioskADImage", "{}",
                   R"({"id":null,"uid":null,"url":null,"name":null,"status":null,"message":null,)"
                   R"("oriImageName":null,"type":null})");
        // Left without its closing brace so that both copies can build on it. The model row
        // appends seven more keys and the brace, the generated row only the brace. "branchIds" has
        // to stay last in this part, because the model writes the payment adjustment after it.
        const QString tips =
            R"({"id":null,"branchId":null,"companyId":null,"tipsThreshold":null,"isTipBeforeTax":null,)"
            R"("tip1Perc":null,"tip2Perc":null,"tip3Perc":null,"tip4Perc":null,"tip1Amt":null,"tip2Amt":null,)"
            R"("tip3Amt":null,"tip4Amt":null,"creditCardTipRate":null,"serviceChargeCondition":null,)"
            R"("serviceChargePercentage":null,"gratutityCondition":null,"gratutityPercentage":null,"branchIds":[])";
        QTest::newRow("model TipsSetting")
            << "localApi.TipsSetting" << "{}"
            << tips + R"(,"paymentAdjustmentType":null,"ccSurchargeDisplayName":null,"cashDiscountDisplayName":null,)"
                      R"("ccSurchargeValue":null,"ccSurchargeFlag":null,"cashDiscountValue":null,"cashDiscountFlag":null})";
        // Reads a null list instead of {}, so this one row also covers null turning into [].
        QTest::newRow("generated TipsSetting") << "localApiGen.TipsSetting" << R"({"branchIds":null})" << tips + "}";
        // Discount and surcharge settings write the same ten keys in the same order, so one text
        // serves both. The copies disagree on the type of "index", which cannot show here because
        // null fits either type; keys_data() and readErrors_data() cover that difference.
        const char *rule =
            R"({"id":null,"companyId":null,"branchId":null,"name":null,"rate":null,"rateType":null,"auto":null,)"
            R"("index":null,"orderTypes":[],"paymentTypes":[]})";
        bothCopies("DiscountSetting", "{}", rule);
        bothCopies("SurchargeSetting", R"({"orderTypes":null,"paymentTypes":null})", rule);
        // Each of these link records holds two ids, and the first key names the kind of rule it
        // belongs to: "discountSettingId" in one pair, "surchargeSettingId" in the other.
        bothCopies("MapperDiscountSettingOrderType", "{}", R"({"discountSettingId":null,"orderTypeId":null})");
        bothCopies("MapperDiscountSettingPaymentType", "{}", R"({"discountSettingId":null,"paymentTypeId":null})");
        bothCopies("MapperSurchargeSettingOrderType", "{}", R"({"surchargeSettingId":null,"orderTypeId":null})");
        bothCopies("MapperSurchargeSettingPaymentType", "{}", R"({"surchargeSettingId":null,"paymentTypeId":null})");
        // "iD2" is the exact key, with a small i and a capital D; a row in keys_data() shows that
        // "ID2" and "id2" are not read.
        bothCopies("Suggestions", "{}",
                   R"({"iD2":null,"branchID":null,"companyID":null,"amt1":null,"amt2":null,"amt3":null,"amt4":null,)"
                   R"("amt5":null,"perc1":null,"perc2":null,"perc3":null,"perc4":null,"perc5":null,"isDiscount":null})");
        bothCopies("PosOtherSetting", "{}", kEmptyPosOther);
        bothCopies("PosOtherSetting", R"({"languages":null,"branchIds":null})", kEmptyPosOther);
        bothCopies("MapperPosLanguage", "{}", R"({"posOtherSettingId":null,"languageId":null})");
        // Both endings occur within this one record: "branchID" but "typeId".
        bothCopies("PosHomeSetting", "{}", R"({"id":null,"branchID":null,"typeId":null,"x":null,"y":null,"color":null})");
        bothCopies("PosDeliverySetting", "{}",
                   R"({"branchID":null,"defaultPickupPrepTime":null,"defaultDeliveryPrepTime":null,)"
                   R"("defaultDeliveryFee":null})");
        bothCopies("AttendanceSettings", "{}",
                   R"({"id":null,"clockInWithoutShift":null,"printReportAtClockOut":null,"autoClockOut":null,)"
                   R"("autoClockOutTime":null,"gracePeriod":null})");
        bothCopies("Printer", "{}", kEmptyPrinter);
        bothCopies("Printer", R"({"languages":null,"orderTypes":null,"virtualReceipt":null})", kEmptyPrinter);
        bothCopies("VirtualReceipt", "{}",
                   R"({"id":null,"companyID":null,"name":null,"salesReceiptID":null,"kitchenReceiptID":null,)"
                   R"("closeOutReportID":null,"labelFormatID":null,"packerReceiptID":null,"receiptTypeID":null,)"
                   R"("orderIndex":null})");
        bothCopies("MapperPrinterLanguage", "{}", R"({"printerID":null,"languageID":null,"orderIndex":null})");
        bothCopies("MapperPrinterOrderType", "{}", R"({"printerID":null,"orderTypeID":null})");
        bothCopies("PrinterSetting", "{}",
                   R"({"branchID":null,"printerNumSlip":null,"reqGiftCardSignature":null,"autoSalesReceipt":null,)"
                   R"("ccInSalesReceipt":null,"ccReceiptPrintAction":null})");
        // Reads an id instead of an empty object, so the text also shows a set value in its place
        // among the nulls.
        bothCopies("LabelFormat", R"({"id":"lf-1"})",
                   R"({"id":"lf-1","companyId":null,"showHeader":null,"orderNumberSize":null,"showLogo":null,)"
                   R"("showOrderTime":null,"orderTimeSize":null,"showNumberOfOrder":null,"dividedLine":null,)"
                   R"("showBody":null,"itemAbbreviate":null,"languageLayout":null,"showPrice":null,)"
                   R"("modifierAbbreviate":null,"seprateModifier":null,"showOrderType":null,"customerInfo":null,)"
                   R"("showItemNotes":null})");
        bothCopies("KitchenReceipt", "{}",
                   R"({"id":null,"companyID":null,"showHeader":null,"headerSpace":null,"showOrderNumber":null,)"
                   R"("orderNumberSize":null,"showOrderType":null,"orderTypeSize":null,"showNumberOfPpl":null,)"
                   R"("showTable":null,"showOrderTime":null,"orderTimeSize":null,"showCashierInfo":null,)"
                   R"("cashierInfoSize":null,"showOneQty":null,"showAbbreviate":null,"orderItemSize":null,)"
                   R"("dividedLine":null,"footerSpace":null,"cutOneByOne":null,"separateModification":null,)"
                   R"("modificationSize":null,"splitSameItems":null,"showPrice":null,"orderRemark":null,)"
                   R"("orderRemarkSize":null})");
    }

    void emptyObject()
    {
        QFETCH(QString, type);
        QFETCH(QString, json);
        QFETCH(QString, expected);
        // The record is read from the JSON and written back, and the whole text is compared. A
        // missing key, an extra key or a changed order each fails the row.
        QCOMPARE(written(type, json), expected);
    }

    // Full samples: every key read in the spelling it is written in, in the writer's order; the
    // generated copy drops what only the model copy has.
    void samples_data()
    {
        QTest::addColumn<QString>("type");
        // When the sample and expected names are the same, the record must come back unchanged.
        // When they differ, the expected sample shows what this copy does not write.
        QTest::addColumn<QString>("sampleName");
        QTest::addColumn<QString>("expectedName");

        QTest::newRow("model self-order setting") << "localApi.SelfOrderSetting" << "selfOrderSetting" << "selfOrderSetting";
        QTest::newRow("generated self-order setting loses four options")
            << "localApiGen.SelfOrderSetting" << "selfOrderSetting" << "selfOrderSettingGenerated";
        QTest::newRow("model tips") << "localApi.TipsSetting" << "tipsSetting" << "tipsSetting";
        QTest::newRow("generated tips lose the payment adjustment")
            << "localApiGen.TipsSetting" << "tipsSetting" << "tipsSettingGenerated";
        // The discount needs a separate input for each copy, because "index" is an integer to the
        // model and a truth value to the generated copy. An input with "index" set can be read by
        // only one of them.
        QTest::newRow("model discount") << "localApi.DiscountSetting" << "discountSetting" << "discountSetting";
        QTest::newRow("generated discount")
            << "localApiGen.DiscountSetting" << "discountSettingGenerated" << "discountSettingGenerated";
        QTest::newRow("model surcharge") << "localApi.SurchargeSetting" << "surchargeSetting" << "surchargeSetting";
        QTest::newRow("suggestions") << "localApiGen.Suggestions" << "suggestions" << "suggestions";
        QTest::newRow("model display") << "localApi.PosDisplaySetting" << "posDisplaySetting" << "posDisplaySetting";
        QTest::newRow("generated display") << "localApiGen.PosDisplaySetting" << "posDisplaySetting" << "posDisplaySetting";
        QTest::newRow("other") << "localApi.PosOtherSetting" << "posOtherSetting" << "posOtherSetting";
        QTest::newRow("home") << "localApiGen.PosHomeSetting" << "posHomeSetting" << "posHomeSetting";
        QTest::newRow("delivery") << "localApi.PosDeliverySetting" << "posDeliverySetting" << "posDeliverySetting";
        QTest::newRow("attendance") << "localApiGen.AttendanceSettings" << "attendanceSettings" << "attendanceSettings";
        // Both copies must give the same written form, for different reasons: the model reads
        // "printToLocal" and keeps it without writing it, while the generated copy never reads it.
        QTest::newRow("model printer leaves printToLocal out") << "localApi.Printer" << "printer" << "printerWritten";
        QTest::newRow("generated printer ignores printToLocal") << "localApiGen.Printer" << "printer" << "printerWritten";
        QTest::newRow("printer setting") << "localApi.PrinterSetting" << "printerSetting" << "printerSetting";
        QTest::newRow("model sales receipt") << "localApi.SalesReceipt" << "salesReceipt" << "salesReceipt";
        QTest::newRow("generated sales receipt") << "localApiGen.SalesReceipt" << "salesReceipt" << "salesReceipt";
        QTest::newRow("model packer receipt") << "localApi.PackerReceipt" << "packerReceipt" << "packerReceipt";
        QTest::newRow("generated packer receipt") << "localApiGen.PackerReceipt" << "packerReceipt" << "packerReceipt";
        QTest::newRow("kitchen receipt") << "localApi.KitchenReceipt" << "kitchenReceipt" << "kitchenReceipt";
        QTest::newRow("model close-out report")
            << "localApi.CloseOutReportSetting" << "closeOutReportSetting" << "closeOutReportSetting";
        QTest::newRow("generated close-out report")
            << "localApiGen.CloseOutReportSetting" << "closeOutReportSetting" << "closeOutReportSetting";
        QTest::newRow("label format") << "localApiGen.LabelFormat" << "labelFormat" << "labelFormat";
    }

    void samples()
    {
        QFETCH(QString, type);
        QFETCH(QString, sampleName);
        QFETCH(QString, expectedName);
        const rec::AnyRecord read = readAs(type, settingsSample(sampleName));
        // The expected sample is parsed and dumped like the result, so spacing in the fixture file
        // does not count.
        QCOMPARE(dumped(read.toJson()), dumped(settingsSample(expectedName)));
        // Written and read again, it is the same record (the printer's unwritten flag aside).
        if (sampleName != QLatin1String("printer") || type.startsWith(QLatin1String("localApiGen.")))
            QVERIFY(readAs(type, read.toJson()) == read);
    }

    // Keys one copy reads and the other ignores or types differently, keys that differ only in
    // letter case, and values a reader takes in a form its writer changes.
    void keys_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("json");
        // Names the keys to look at, separated by commas. The expected text holds those the writer
        // wrote, in the writer's order and not in the order asked for; {} means that none of them
        // was written. Asking for a key in two spellings shows which one the record uses.
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("expected");

        // This row and the next send "index" in the type each copy expects. Swapping the two
        // values gives a read error in both, as readErrors_data() shows.
        QTest::newRow("model rule index as integer")
            << "localApi.DiscountSetting" << R"({"index":1})" << "index" << R"({"index":1})";
        QTest::newRow("generated rule index as truth value")
            << "localApiGen.SurchargeSetting" << R"({"index":true})" << "index" << R"({"index":true})";
        // All four keys belong to the model copy only. The generated reader skips them without an
        // error, and its writer leaves them out entirely.
        QTest::newRow("generated self-order ignores the model's options")
            << "localApiGen.SelfOrderSetting"
            << R"({"acceptCitconPmt":true,"displayCustomerName":true,"directSendKitchen":true,"receiptOptions":[{}]})"
            << "acceptCitconPmt,displayCustomerName,directSendKitchen,receiptOptions" << "{}";
        // Four keys are asked for and two come back. "companyID" and "imageID" are written as null
        // because the values arrived under "companyId" and "imageId", which count as unknown keys.
        QTest::newRow("self-order ignores companyId and imageId")
            << "localApi.SelfOrderSetting" << R"({"companyId":"c","imageId":1})" << "companyID,imageID,companyId,imageId"
            << R"({"companyID":null,"imageID":null})";
        // Integers are accepted for decimals and written with a fraction part: 15 becomes 15.0.
        // The result lists "tipsThreshold" before "tip1Perc" although they were asked for the
        // other way round, because the writer's order decides.
        QTest::newRow("tips from integers")
            << "localApi.TipsSetting" << R"({"tip1Perc":15,"tipsThreshold":20,"ccSurchargeValue":3})"
            << "tip1Perc,tipsThreshold,ccSurchargeValue" << R"({"tipsThreshold":20.0,"tip1Perc":15.0,"ccSurchargeValue":3.0})";
        // The keys are "gratutityCondition" and "gratutityPercentage", in that spelling. Values
        // sent under "gratuity..." are dropped without an error, so both fields stay null.
        QTest::newRow("tips read the gratuity only as gratutity")
            << "localApi.TipsSetting" << R"({"gratuityCondition":1,"gratuityPercentage":2})"
            << "gratutityCondition,gratutityPercentage,gratuityCondition,gratuityPercentage"
            << R"({"gratutityCondition":null,"gratutityPercentage":null})";
        QTest::newRow("tips ignore companyID and branchID")
            << "localApiGen.TipsSetting" << R"({"companyID":"c","branchID":"b"})" << "companyId,branchId,companyID,branchID"
            << R"({"branchId":null,"companyId":null})";
        QTest::newRow("generated tips ignore the adjustment")
            << "localApiGen.TipsSetting" << R"({"paymentAdjustmentType":0,"cashDiscountFlag":1})"
            << "paymentAdjustmentType,cashDiscountFlag" << "{}";
        QTest::newRow("suggestions read iD2 only as spelt")
            << "localApi.Suggestions" << R"({"ID2":1,"id2":2,"branchId":"b","companyId":"c"})"
            << "iD2,ID2,id2,branchID,companyID,branchId,companyId" << R"({"iD2":null,"branchID":null,"companyID":null})";
        QTest::newRow("display ignores branchID")
            << "localApi.PosDisplaySetting" << R"({"branchID":"b"})" << "branchId,branchID" << R"({"branchId":null})";
        QTest::newRow("home ignores branchId and typeID")
            << "localApiGen.PosHomeSetting" << R"({"branchId":"b","typeID":3})" << "branchID,typeId,branchId,typeID"
            << R"({"branchID":null,"typeId":null})";
        QTest::newRow("delivery fee from an integer")
            << "localApi.PosDeliverySetting" << R"({"defaultDeliveryFee":5})" << "defaultDeliveryFee"
            << R"({"defaultDeliveryFee":5.0})";
        // This id is text, even when it looks like a number, and keeps its quotes when written.
        // Sent as a bare 7 it is refused.
        QTest::newRow("attendance id as digits")
            << "localApi.AttendanceSettings" << R"({"id":"7"})" << "id" << R"({"id":"7"})";
        // The reader accepts a space between date and time. The writer uses a "T" and adds seconds
        // and milliseconds, so 23:59 becomes 23:59:00.000. No time zone was given and none is
        // added.
        QTest::newRow("attendance time in the writer's form")
            << "localApi.AttendanceSettings" << R"({"autoClockOutTime":"2024-03-01 23:59"})" << "autoClockOutTime"
            << R"({"autoClockOutTime":"2024-03-01T23:59:00.000"})";
        // Only "seprateModifier" is asked for, and its null proves that neither of the two similar
        // keys sent was taken for it.
        QTest::newRow("label format reads seprateModifier only as spelt")
            << "localApi.LabelFormat" << R"({"separateModifier":true,"SeprateModifier":true})" << "seprateModifier"
            << R"({"seprateModifier":null})";
        QTest::newRow("label format ignores companyID")
            << "localApiGen.LabelFormat" << R"({"companyID":"c"})" << "companyId,companyID" << R"({"companyId":null})";
        QTest::newRow("close-out report ignores keys in another case")
            << "localApi.CloseOutReportSetting" << R"({"Review":true,"companyId":"c"})" << "review,Review,companyID,companyId"
            << R"({"companyID":null,"review":null})";
        // A layout record takes only its own keys. "tableSize" and "showLogo" are not among the
        // kitchen receipt's, so they vanish instead of being passed through.
        QTest::newRow("kitchen receipt ignores the sales keys")
            << "localApi.KitchenReceipt" << R"({"tableSize":2,"showLogo":true})" << "tableSize,showLogo" << "{}";
        QTest::newRow("model printer reads printToLocal but does not write it")
            << "localApi.Printer" << R"({"printToLocal":true})" << "printToLocal" << "{}";
        // The options are kept as plain JSON, so keys that no record declares survive, along with
        // nested lists, an inner null and the order of the keys. Typed records would drop such
        // keys.
        QTest::newRow("receipt options kept whole")
            << "localApi.SelfOrderSetting" << R"({"receiptOptions":[{"receiptOption":2,"x":[{"y":null}],"a":1.5}]})"
            << "receiptOptions" << R"({"receiptOptions":[{"receiptOption":2,"x":[{"y":null}],"a":1.5}]})";
        QTest::newRow("envelope data held as sent")
            << "localApiGen.CommonResponse" << R"({"code":5,"message":"x","data":[1,{"a":2}]})" << "code,message,data"
            << R"({"code":5,"message":"x","data":[1,{"a":2}]})";
        // Zero is a value of its own: it is written as 0, while the message and data that were not
        // sent come out as null.
        QTest::newRow("envelope success code alone")
            << "localApi.CommonResponse" << R"({"code":0})" << "code,message,data" << R"({"code":0,"message":null,"data":null})";
        QTest::newRow("envelope data as text") << "localApi.CommonResponse" << R"({"data":"ok"})" << "data" << R"({"data":"ok"})";
        // A false in the data must survive as false. Code that took it for missing data would
        // write null here.
        QTest::newRow("envelope data as truth value")
            << "localApi.CommonResponse" << R"({"data":false})" << "data" << R"({"data":false})";
    }

    void keys()
    {
        QFETCH(QString, type);
        QFETCH(QString, json);
        QFETCH(QString, keys);
        QFETCH(QString, expected);
        // Reads the JSON as the given type, writes it again and keeps only the keys asked for. A
        // row thus checks reader and writer together without spelling out the entire record.
        QCOMPARE(picked(type, json, keys), expected);
    }

    void readErrors_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("error"); // "" when the read succeeds

        // Shared ending of the integer errors; each row puts the path in front. It also applies to
        // numbers such as 1.0 and 5.0, whose value is whole but which are written with a fraction.
        const QString fraction = QStringLiteral("expected integer, got a number with a fraction or exponent");

        QTest::newRow("envelope code as digits")
            << "localApi.CommonResponse" << R"({"code":"0"})" << "code: expected integer, got text";
        QTest::newRow("envelope code with a fraction") << "localApiGen.CommonResponse" << R"({"code":0.5})" << "code: " + fraction;
        QTest::newRow("envelope message as number")
            << "localApi.CommonResponse" << R"({"message":5})" << "message: expected text, got number";

        QTest::newRow("self-order flag as text")
            << "localApi.SelfOrderSetting" << R"({"showStayToGo":"true"})" << "showStayToGo: expected truth value, got text";
        QTest::newRow("self-order image id as text")
            << "localApiGen.SelfOrderSetting" << R"({"imageID":"1"})" << "imageID: expected integer, got text";
        QTest::newRow("receipt options not a list")
            << "localApi.SelfOrderSetting" << R"({"receiptOptions":{"receiptOption":1}})"
            << "receiptOptions: expected array, got object";
        // The options have no declared fields, yet each entry must still be an object. The empty
        // object at index 0 passes, so the error names index 1.
        QTest::newRow("receipt option as number")
            << "localApi.SelfOrderSetting" << R"({"receiptOptions":[{},1]})" << "receiptOptions[1]: expected object, got number";
        QTest::newRow("receipt option as text")
            << "localApi.SelfOrderSetting" << R"({"receiptOptions":["print"]})" << "receiptOptions[0]: expected object, got text";
        // A null entry is refused, although null for the whole list is accepted and read as an
        // empty list.
        QTest::newRow("null receipt option")
            << "localApi.SelfOrderSetting" << R"({"receiptOptions":[null]})" << "receiptOptions[0]: expected object, got null";
        QTest::newRow("advertisement image type as text")
            << "localApi.SelfOrderSetting" << R"({"kioskADImagesList":[{"type":"1"}]})"
            << "kioskADImagesList[0].type: expected integer, got text";
        QTest::newRow("advertisement url as number")
            << "localApiGen.KioskADImage" << R"({"url":5})" << "url: expected text, got number";

        QTest::newRow("tips id as text") << "localApi.TipsSetting" << R"({"id":"5"})" << "id: expected integer, got text";
        QTest::newRow("tips threshold as text")
            << "localApiGen.TipsSetting" << R"({"tipsThreshold":"20"})" << "tipsThreshold: expected decimal, got text";
        QTest::newRow("adjustment type with a fraction")
            << "localApi.TipsSetting" << R"({"paymentAdjustmentType":1.0})" << "paymentAdjustmentType: " + fraction;
        QTest::newRow("before tax as 1")
            << "localApi.TipsSetting" << R"({"isTipBeforeTax":1})" << "isTipBeforeTax: expected truth value, got number";
        // The same rule holds for lists of text: "b-1" is fine and the null after it is reported
        // at index 1. The list itself may be null.
        QTest::newRow("null branch id")
            << "localApi.TipsSetting" << R"({"branchIds":["b-1",null]})" << "branchIds[1]: expected text, got null";
        QTest::newRow("branch id as number")
            << "localApiGen.TipsSetting" << R"({"branchIds":[1]})" << "branchIds[0]: expected text, got number";
        QTest::newRow("branch ids not a list")
            << "localApi.PosOtherSetting" << R"({"branchIds":"b-1"})" << "branchIds: expected array, got text";

        // This row and the next are the counterpart of the two "index" rows in keys_data(): each
        // copy refuses the type the other one expects. The two rows after them show that a null or
        // missing index is fine in both.
        QTest::newRow("model rule index as truth value")
            << "localApi.DiscountSetting" << R"({"index":true})" << "index: expected integer, got truth value";
        QTest::newRow("generated rule index as integer")
            << "localApiGen.DiscountSetting" << R"({"index":1})" << "index: expected truth value, got number";
        QTest::newRow("model rule without index") << "localApi.SurchargeSetting" << R"({"index":null})" << "";
        QTest::newRow("generated rule without index") << "localApiGen.SurchargeSetting" << R"({"name":"x"})" << "";
        QTest::newRow("rule order type id as text")
            << "localApi.SurchargeSetting" << R"({"orderTypes":[{"orderTypeId":"2"}]})"
            << "orderTypes[0].orderTypeId: expected integer, got text";
        QTest::newRow("rule payment types element not an object")
            << "localApiGen.DiscountSetting" << R"({"paymentTypes":[[]]})" << "paymentTypes[0]: expected object, got array";
        QTest::newRow("auto as text") << "localApi.DiscountSetting" << R"({"auto":"no"})" << "auto: expected truth value, got text";
        QTest::newRow("suggestion id with a fraction") << "localApi.Suggestions" << R"({"iD2":2.5})" << "iD2: " + fraction;

        QTest::newRow("card types as a list")
            << "localApi.PosDisplaySetting" << R"({"creditCardTypes":[]})" << "creditCardTypes: expected truth value, got array";
        // The path goes through a list entry and then a record nested in it, joining the names
        // with dots and adding the index in brackets.
        QTest::newRow("display format inside the display setting")
            << "localApiGen.PosDisplaySetting" << R"({"orderDetailDisplayFormats":[{"orderDetailDisplayFormat":{"name":1}}]})"
            << "orderDetailDisplayFormats[0].orderDetailDisplayFormat.name: expected text, got number";
        QTest::newRow("prep time with a fraction")
            << "localApi.PosDeliverySetting" << R"({"defaultDeliveryPrepTime":5.0})" << "defaultDeliveryPrepTime: " + fraction;
        QTest::newRow("language id as text")
            << "localApi.PosOtherSetting" << R"({"languages":[{"languageId":"en"}]})"
            << "languages[0].languageId: expected integer, got text";

        QTest::newRow("attendance id as number") << "localApi.AttendanceSettings" << R"({"id":7})" << "id: expected text, got number";
        // An empty text is not treated like null: it must be a date-time and fails, whereas the
        // null row below succeeds and leaves the time unset.
        QTest::newRow("attendance empty time")
            << "localApiGen.AttendanceSettings" << R"({"autoClockOutTime":""})" << "autoClockOutTime: expected an ISO 8601 date-time";
        // The value has to carry a date as well. A time of day alone is refused, despite the name
        // of the key.
        QTest::newRow("attendance time of day alone")
            << "localApi.AttendanceSettings" << R"({"autoClockOutTime":"23:59"})" << "autoClockOutTime: expected an ISO 8601 date-time";
        QTest::newRow("attendance null time") << "localApi.AttendanceSettings" << R"({"autoClockOutTime":null})" << "";

        QTest::newRow("copies with a fraction") << "localApi.Printer" << R"({"copies":2.5})" << "copies: " + fraction;
        QTest::newRow("copies as digits") << "localApiGen.Printer" << R"({"copies":"2"})" << "copies: expected integer, got text";
        QTest::newRow("self-order printer as number")
            << "localApi.Printer" << R"({"selfOrderPrinter":1})" << "selfOrderPrinter: expected truth value, got number";
        // The model copy checks the type of "printToLocal" even though it never writes the flag.
        // In the generated row below, the same wrong value does no harm because the key is unknown
        // there.
        QTest::newRow("model printToLocal as text")
            << "localApi.Printer" << R"({"printToLocal":"yes"})" << "printToLocal: expected truth value, got text";
        QTest::newRow("generated printer ignores printToLocal") << "localApiGen.Printer" << R"({"printToLocal":"yes"})" << "";
        QTest::newRow("languages not a list")
            << "localApi.Printer" << R"({"languages":{}})" << "languages: expected array, got object";
        QTest::newRow("null order type of a printer")
            << "localApiGen.Printer" << R"({"orderTypes":[null]})" << "orderTypes[0]: expected object, got null";
        QTest::newRow("virtual receipt not an object")
            << "localApi.Printer" << R"({"virtualReceipt":"vr-1"})" << "virtualReceipt: expected object, got text";
        QTest::newRow("virtual receipt type as text")
            << "localApi.Printer" << R"({"virtualReceipt":{"receiptTypeID":"1"}})" << "virtualReceipt.receiptTypeID: expected integer, got text";

        QTest::newRow("header space with a fraction") << "localApi.SalesReceipt" << R"({"headerSpace":2.0})" << "headerSpace: " + fraction;
        QTest::newRow("logo flag as 1")
            << "localApiGen.SalesReceipt" << R"({"showLogo":1})" << "showLogo: expected truth value, got number";
        QTest::newRow("header text as number")
            << "localApi.PackerReceipt" << R"({"headerText":5})" << "headerText: expected text, got number";
        // "orderRemark" is a switch in the receipt layout, not the remark itself, so text is
        // refused.
        QTest::newRow("order remark as a remark")
            << "localApi.PackerReceipt" << R"({"orderRemark":"no onions"})" << "orderRemark: expected truth value, got text";
        QTest::newRow("cut one by one as text")
            << "localApi.KitchenReceipt" << R"({"cutOneByOne":"true"})" << "cutOneByOne: expected truth value, got text";
        QTest::newRow("order type size with a fraction")
            << "localApiGen.KitchenReceipt" << R"({"orderTypeSize":1.5})" << "orderTypeSize: " + fraction;
        QTest::newRow("kitchen company as number")
            << "localApi.KitchenReceipt" << R"({"companyID":7})" << "companyID: expected text, got number";
        QTest::newRow("close-out flag as text")
            << "localApi.CloseOutReportSetting" << R"({"review":"true"})" << "review: expected truth value, got text";
        QTest::newRow("close-out flag as 1")
            << "localApiGen.CloseOutReportSetting" << R"({"taxInfo":1})" << "taxInfo: expected truth value, got number";
        QTest::newRow("label size with a fraction")
            << "localApi.LabelFormat" << R"({"orderNumberSize":12.5})" << "orderNumberSize: " + fraction;
        QTest::newRow("label size as text")
            << "localApiGen.LabelFormat" << R"({"orderNumberSize":"12"})" << "orderNumberSize: expected integer, got text";
    }

    void readErrors()
    {
        QFETCH(QString, type);
        QFETCH(QString, json);
        QFETCH(QString, error);
        // The whole message must match, path included. Rows with an empty error require the read
        // to succeed, which keeps the strict rows honest about values that are allowed.
        QCOMPARE(readError(type, json), error);
    }

    void equality_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("equal");

        // The flag counts in the comparison although it is not written. Two model printers can
        // therefore write the same text and still be unequal, so the written form cannot stand in
        // for comparing the records.
        QTest::newRow("model printers differ in printToLocal")
            << "localApi.Printer" << R"({"id":"p","printToLocal":true})" << R"({"id":"p","printToLocal":false})" << false;
        QTest::newRow("generated printers ignore printToLocal")
            << "localApiGen.Printer" << R"({"id":"p","printToLocal":true})" << R"({"id":"p"})" << true;
        QTest::newRow("printer languages in another order")
            << "localApi.Printer" << R"({"languages":[{"languageID":1},{"languageID":2}]})"
            << R"({"languages":[{"languageID":2},{"languageID":1}]})" << false;
        // Plain JSON is compared by content: the order of keys within an option does not matter
        // and 2 equals 2.0. As the row expects equality, the hashes must agree as well, so hashing
        // may not depend on key order or on how a number was written.
        QTest::newRow("same receipt options")
            << "localApi.SelfOrderSetting" << R"({"receiptOptions":[{"receiptOption":1,"a":[1,2]},{"receiptOption":2}]})"
            << R"({"receiptOptions":[{"a":[1,2.0],"receiptOption":1},{"receiptOption":2}]})" << true;
        QTest::newRow("receipt options in another order")
            << "localApi.SelfOrderSetting" << R"({"receiptOptions":[{"receiptOption":1},{"receiptOption":2}]})"
            << R"({"receiptOptions":[{"receiptOption":2},{"receiptOption":1}]})" << false;
        // Missing options and an empty list are the same record once read, because the reader
        // turns the first into the second.
        QTest::newRow("receipt options absent and empty")
            << "localApi.SelfOrderSetting" << "{}" << R"({"receiptOptions":[]})" << true;
        QTest::newRow("model tips differ in the cash discount flag")
            << "localApi.TipsSetting" << R"({"cashDiscountFlag":0})" << R"({"cashDiscountFlag":1})" << false;
        // Two different inputs, yet equal records: the generated copy drops the key on reading, so
        // nothing is left to differ.
        QTest::newRow("generated tips have no cash discount flag")
            << "localApiGen.TipsSetting" << R"({"cashDiscountFlag":0})" << R"({"cashDiscountFlag":1})" << true;
        QTest::newRow("branch ids absent, null and empty")
            << "localApi.PosOtherSetting" << R"({"branchIds":null})" << R"({"branchIds":[]})" << true;
        QTest::newRow("languages in another order")
            << "localApiGen.PosOtherSetting" << R"({"languages":[{"languageId":1},{"languageId":2}]})"
            << R"({"languages":[{"languageId":2},{"languageId":1}]})" << false;
        QTest::newRow("rule order types in another order")
            << "localApi.DiscountSetting" << R"({"orderTypes":[{"orderTypeId":1},{"orderTypeId":2}]})"
            << R"({"orderTypes":[{"orderTypeId":2},{"orderTypeId":1}]})" << false;
        QTest::newRow("close-out reports differ in the last flag")
            << "localApi.CloseOutReportSetting" << R"({"id":"co","review":true})" << R"({"id":"co","review":false})" << false;
        QTest::newRow("layouts differ in one field")
            << "localApiGen.KitchenReceipt" << R"({"orderRemarkSize":1})" << R"({"orderRemarkSize":2})" << false;
        QTest::newRow("same envelope") << "localApi.CommonResponse" << R"({"code":5,"message":"x","data":[1,{"a":2}]})"
                                       << R"({"code":5,"message":"x","data":[1,{"a":2}]})" << true;
        // Within untyped data the order of a list counts; the row below shows that the order of
        // keys in an object does not.
        QTest::newRow("envelope data in another order")
            << "localApi.CommonResponse" << R"({"data":[1,{"a":2}]})" << R"({"data":[{"a":2},1]})" << false;
        QTest::newRow("envelope data maps by content")
            << "localApiGen.CommonResponse" << R"({"data":{"a":1,"b":2}})" << R"({"data":{"b":2,"a":1}})" << true;
        QTest::newRow("root: menus in another order")
            << "localApi.InitData" << R"({"menus":[{"id":1},{"id":2}]})" << R"({"menus":[{"id":2},{"id":1}]})" << false;
        // The only difference lies four levels down, in staffs, permissionsList, staffType and
        // then "payout". The comparison has to follow the nested records by value to see it.
        QTest::newRow("root: a staff member deep inside")
            << "localApiGen.InitData" << R"({"staffs":[{"permissionsList":[{"staffType":{"payout":true}}]}]})"
            << R"({"staffs":[{"permissionsList":[{"staffType":{"payout":false}}]}]})" << false;
        // The same record sits under two different fields, one per side. The roots must be
        // unequal, but their hashes may coincide, since joining the fields by exclusive-or does
        // not say which field a value came from. That is why the test never demands different
        // hashes.
        QTest::newRow("root: the two suggestion records are separate")
            << "localApi.InitData" << R"({"surchargeSuggestionSettingSurcharge":{"iD2":1}})"
            << R"({"surchargeSuggestionSettingDiscount":{"iD2":1}})" << false;
    }

    void equality()
    {
        QFETCH(QString, type);
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, equal);
        const rec::AnyRecord first = readAs(type, a);
        const rec::AnyRecord second = readAs(type, b);
        QCOMPARE(first == second, equal);
        // Equal records hash alike; unequal ones may too (fields are joined by exclusive-or, so
        // the same value in either of two like fields gives the same hash).
        if (equal)
            QCOMPARE(first.hashCode(), second.hashCode());
    }

    // Only records whose copies write the same keys fit in this table. Tips and self-order
    // settings would fail, because the model writes more keys for them. The root is read from {}
    // here, so its self-order and tips records are null and cannot bring in that difference.
    void copiesNeverCompareEqual_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("json");

        QTest::newRow("root") << "InitData" << "{}";
        QTest::newRow("envelope") << "CommonResponse" << R"({"code":0})";
        QTest::newRow("printer") << "Printer" << R"({"id":"p-1","languages":[{"languageID":1}]})";
        QTest::newRow("display") << "PosDisplaySetting" << R"({"id":2,"branchIds":["b"]})";
        QTest::newRow("attendance") << "AttendanceSettings" << R"({"id":"1","autoClockOutTime":"2024-03-01T23:00:00Z"})";
        QTest::newRow("sales receipt") << "SalesReceipt" << R"({"id":"sr","headerSpace":1})";
        QTest::newRow("label format") << "LabelFormat" << R"({"id":"lf"})";
    }

    // Read from the same JSON the two copies write the same text, yet never compare equal.
    void copiesNeverCompareEqual()
    {
        QFETCH(QString, record);
        QFETCH(QString, json);
        expectCopiesWriteAlikeButDiffer(record, json);
    }

    // The model root built in code (the menu screen's placeholder) holds null in all 49 fields,
    // lists included, and writes them as null; it is not the record read from {}. The generated
    // root is built only by its reader, and one built in code has its lists.
    void rootBuiltInCode()
    {
        const localApi::InitData placeholder;
        // Lists of the model root can hold null as a state separate from empty. Only its reader
        // fills them in, so code handed a root that was built and not read must expect null in
        // them.
        QVERIFY(placeholder.menus.isNull() && placeholder.printers.isNull() && placeholder.staffs.isNull());
        // Derives the expected text from the empty root instead of repeating it. Each [] in that
        // text is one of the 36 lists; replacing them all with null, next to the 13 fields that
        // are null already, gives the 49 nulls.
        const QString allNull = QString::fromLatin1(kEmptyInitData).replace(QLatin1String("[]"), QLatin1String("null"));
        QCOMPARE(dumped(placeholder.toJson()), allNull);
        // A null list and an empty list do not compare equal, so the placeholder can be told apart
        // from a root that was read from an empty object.
        QVERIFY(!(placeholder == localApi::InitData::fromJson(Json::object())));

        // In the generated root the lists start out empty, so building it in code and reading it
        // from {} give the same text and equal records.
        const localApiGen::InitData generated;
        QCOMPARE(dumped(generated.toJson()), QString::fromLatin1(kEmptyInitData));
        QVERIFY(generated == localApiGen::InitData::fromJson(Json::object()));
    }

    // A self-order setting built in code still writes its receipt options as a list.
    void selfOrderSettingBuiltInCode()
    {
        // Only one field is set; the others keep their defaults. The model's setting thus differs
        // from the model's root, whose lists are null when built in code.
        const localApi::SelfOrderSetting built{.showStayToGo = true};
        QCOMPARE(picked("localApi.SelfOrderSetting", dumped(built.toJson()), "showStayToGo,receiptOptions"),
                 R"({"showStayToGo":true,"receiptOptions":[]})");
        // Looks at the writer's output directly. The check above sends the text through the reader
        // again, and the reader turns a null list into [], so by itself it would pass even if the
        // writer had written null.
        QCOMPARE(dumped(built.toJson()["receiptOptions"]), "[]");
    }

    // A whole data-call body: both copies read it, the values the kiosk looks at arrive where it
    // looks, and a write read back gives the same record.
    void dataCallBody_data()
    {
        QTest::addColumn<QString>("type");
        QTest::newRow("model") << "localApi.InitData";
        QTest::newRow("generated") << "localApiGen.InitData";
    }

    void dataCallBody()
    {
        QFETCH(QString, type);
        const rec::AnyRecord read = readAs(type, ::dataCallBody());
        const Json out = read.toJson();
        // Equality shows that writing lost nothing the record holds. The next line adds that a
        // second write gives the same text, so the written form is stable.
        QVERIFY(readAs(type, out) == read);
        QCOMPARE(dumped(readAs(type, out).toJson()), dumped(out));
        // No root field has this key, so it must not appear in what is written.
        QVERIFY(!out.contains("serverVersion"));
        // Tells the two kinds of unset field apart in a full body: a list is written as [], and a
        // single record, on the next line, as null.
        QCOMPARE(dumped(out["modificationGroups"]), "[]");
        QCOMPARE(dumped(out["surchargeSuggestionSettingDiscount"]), "null");
        QCOMPARE(dumped(out["taxSection"]), R"({"id":1,"serviceTaxPerc":8.25})");
        QCOMPARE(dumped(out["company"]["imageID"]), "41");
        // The expected text is JSON inside a raw string, so the doubled backslashes are JSON
        // escapes. The path itself has single backslashes.
        QCOMPARE(dumped(out["images"][1]["imageUrl"]), R"("images\\logo\\harbour.png")");
        // Fields that were not set are written out as null next to the set ones, and
        // "selfOrderPrinter" keeps its false instead of turning into null.
        QCOMPARE(dumped(out["printers"][1]), R"({"id":"p-2","branchID":null,"name":"Kitchen","virtualReceiptID":null,)"
                                             R"("copies":null,"selfOrderPrinter":false,"virtualReceipt":null,)"
                                             R"("languages":[],"orderTypes":[]})");
    }

    // What the kiosk's code reads of the model root.
    void whatTheKioskReads()
    {
        // Uses the typed fields of the model copy instead of its JSON, so a renamed field or a
        // changed type breaks this test at compile time.
        const auto data = localApi::InitData::fromJson(::dataCallBody());

        // Guards the reference taken on the next line: a failed QVERIFY leaves the test before the
        // empty optional is dereferenced. The tips setting is guarded the same way.
        QVERIFY(data.selfOrderSetting);
        const auto &self = *data.selfOrderSetting;
        QCOMPARE(self.showStayToGo, std::optional<bool>(true));
        // Comparing with an optional that holds false separates "sent as false" from "not sent".
        // The next line checks the other state: directSendKitchen has no value at all, since an
        // optional holding false would fail that check.
        QCOMPARE(self.acceptCitconPmt, std::optional<bool>(false));
        QVERIFY(!self.directSendKitchen);
        // The options are plain JSON here, not records, so they are compared as text and code has
        // to look up "receiptOption" by key.
        QCOMPARE(dumped(self.receiptOptions), R"([{"receiptOption":0},{"receiptOption":2}])");
        QCOMPARE(*self.kioskADImagesList[0].url, QStringLiteral("https://img.example.test/a.png"));

        QVERIFY(data.tipsSetting);
        QCOMPARE(*data.tipsSetting->tip1Perc, 15.0);
        // The zero must arrive as a value that was set. An unset tip, such as tip4Perc just below,
        // has no value and must not be read as 0.
        QCOMPARE(*data.tipsSetting->paymentAdjustmentType, 0);
        QVERIFY(!data.tipsSetting->tip4Perc);

        // The company points to its picture by id: 41 here matches the id of the second image on
        // the next line, so the picture is found by comparing ids and not by its position.
        QCOMPARE(*data.company->imageID, 41);
        QCOMPARE(*data.images[1].id, 41);
        QCOMPARE(*data.branches[1].id, QStringLiteral("b-1"));
        QCOMPARE(*data.branches[1].phone, QStringLiteral("555-0100"));

        // Three staff members carry a nick name like the kiosk's; only the exact spelling counts.
        QCOMPARE(*data.staffs[0].nickName, QStringLiteral("self order"));
        QCOMPARE(*data.staffs[1].nickName, QStringLiteral("Self order"));
        QCOMPARE(*data.staffs[1].id, 7);
        QCOMPARE(*data.staffs[1].permissionsList[0].staffType->name, QStringLiteral("Kiosk"));
        // This permission is a number, not a truth value, so it is compared with 1.
        QCOMPARE(*data.staffTypes[0].accessOrdersPage, 1);
        QCOMPARE(data.staffTypes[0].paymentPermissions.size(), 1u);

        QCOMPARE(data.printers.size(), 3u);
        // The three printers cover the three states of the flag: true, false and not set. Code
        // that looks for the self-order printer has to handle the third one too.
        QCOMPARE(data.printers[0].selfOrderPrinter, std::optional<bool>(true));
        QCOMPARE(data.printers[1].selfOrderPrinter, std::optional<bool>(false));
        QVERIFY(!data.printers[2].selfOrderPrinter);
    }

    // A wrong JSON type anywhere in the tree fails the whole root, in both copies.
    void rootReadErrors_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("error");

        QTest::newRow("null staff") << R"({"staffs":[null]})" << "staffs[0]: expected object, got null";
        // A field that holds one record refuses a list, and the rows for "posHomeSetting" and
        // "labelFormat" show the reverse. Both of those are lists despite their singular names.
        QTest::newRow("self-order setting as a list")
            << R"({"selfOrderSetting":[]})" << "selfOrderSetting: expected object, got array";
        QTest::newRow("reward flag as text")
            << R"({"isRewardCompany":"true"})" << "isRewardCompany: expected truth value, got text";
        QTest::newRow("home settings as one object")
            << R"({"posHomeSetting":{}})" << "posHomeSetting: expected array, got object";
        QTest::newRow("label formats as one object") << R"({"labelFormat":{}})" << "labelFormat: expected array, got object";
        QTest::newRow("attendance as a list")
            << R"({"clockInOutSettings":[]})" << "clockInOutSettings: expected object, got array";
        // Ids do not share one type across the tree: a menu's id is an integer and refuses "1",
        // while the id of a table type, in the floor plan row below, is text and refuses 1.
        QTest::newRow("a catalogue record") << R"({"menus":[{"id":"1"}]})" << "menus[0].id: expected integer, got text";
        QTest::newRow("tax section") << R"({"taxSection":{"id":"1"}})" << "taxSection.id: expected integer, got text";
        QTest::newRow("order type inside a catalogue tax")
            << R"({"taxes":[{"excludedOrderTypes":[{"orderType":{"name":5}}]}]})"
            << "taxes[0].excludedOrderTypes[0].orderType.name: expected text, got number";
        QTest::newRow("deep in the floor plan")
            << R"({"floorSections":[{"tableList":[{"tableType":{"id":1}}]}]})"
            << "floorSections[0].tableList[0].tableType.id: expected text, got number";
        // The empty printer before it is valid, since no field is required, so the path starts at
        // printers[1] and goes on into the nested receipt.
        QTest::newRow("printer of the root")
            << R"({"printers":[{},{"virtualReceipt":{"orderIndex":"1"}}]})"
            << "printers[1].virtualReceipt.orderIndex: expected integer, got text";
        // The wrong type is at the top level, so there is no path and the message starts directly
        // with what was expected.
        QTest::newRow("a root from a list") << "[]" << "expected object, got array";
    }

    void rootReadErrors()
    {
        QFETCH(QString, json);
        QFETCH(QString, error);
        // Both copies must give the same message, so a row may only use fields that have the same
        // type in each. The "index" of a discount, for example, could not be tested here.
        QCOMPARE(readError("localApi.InitData", json), error);
        QCOMPARE(readError("localApiGen.InitData", json), error);
    }
};

// Defines a main() of its own, as the printer test does, so the two test files have to be built as
// separate programs.
QTEST_GUILESS_MAIN(TestRecordsSettings)
#include "tst_records_settings.moc"
