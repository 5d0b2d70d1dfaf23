// The store records of the data call in both copies: every key each writer writes, full samples
// that come back exactly as sent, the keys the copies spell or type differently, type errors with
// their paths, the branch's trip through the settings store, and the records that nest each other.

#include "records/localApi.h"
#include "records/localApiGen.h"
#include "tst_records_store_support.h"

#include <QTest>

using namespace storetest;

namespace {

// Takes a plain C string so that rows can pass literals. samplesRoundTrip() holds QStrings and
// goes through qPrintable, whose temporary buffer lives until the call ends, so the pointer must
// not be kept beyond it.
Json storeSample(const char *name)
{
    return sample("store/samples.json", QLatin1String(name));
}

// Expected in two places: for a branch read from {} and for one read with null lists. The raw
// string pieces join without a blank between them, because the comparison is on exact text; a
// changed key order or spelling in the writer fails here.
const char *const kEmptyBranch =
    R"({"id":null,"companyID":null,"name":null,"street":null,"city":null,"state":null,)"
    R"("country":null,"zip":null,"website":null,"email":null,"phone":null,"fax":null,"imageID":null,)"
    R"("status":null,"isParent":null,"isDeleted":null,"doAutoCloseout":null,"autoCloseOutTime":null,)"
    R"("isThisBranch":null,"openDays":[],"adImages":[]})";

// permissionsList is the one list of a staff record, hence [] where the other keys have null.
const char *const kEmptyStaff =
    R"({"id":null,"companyID":null,"branchID":null,"nickName":null,"firstName":null,"lastName":null,)"
    R"("fileID":null,"posPin":null,"employeeCard":null,"isUsingFingerprint":null,"active":null,)"
    R"("isDeleted":null,"isNeedClockIn":null,"isSuperUser":null,"isSelfOrderUser":null,"permissionsList":[]})";

// Shows the two kinds of nesting side by side: membership and branch are single records and are
// written as null when absent, while phoneNumbers and addresses are lists and are written as [].
const char *const kEmptyCustomer =
    R"({"id":null,"companyID":null,"fName":null,"lName":null,"birthday":null,"gender":null,"imageID":null,)"
    R"("membershipID":null,"branchID":null,"points":null,"email":null,"createDate":null,"visits":null,)"
    R"("spending":null,"notes":null,"isDeleted":null,"lastActive":null,"membership":null,"branch":null,)"
    R"("phoneNumbers":[],"addresses":[]})";

// tableType is a single nested record, so null; orderList is a list, so [].
const char *const kEmptyTable =
    R"({"id":null,"name":null,"sectionId":null,"tableTypeId":null,"sectionObjectId":null,"width":null,)"
    R"("height":null,"x":null,"y":null,"rotation":null,"color":null,"tableStatus":null,"seatTime":null,)"
    R"("seats":null,"tableType":null,"orderList":[]})";

} // namespace

// The class is defined in a source file, so the .moc file included at the end is needed to supply
// its meta-object code. Qt Test runs each private slot as a test and calls the slot of the same
// name plus _data first to fill its rows.
class TestRecordsStore : public QObject
{
    Q_OBJECT

private slots:
    // Every key of each writer, in order, from a record read from {}: absent values as null, lists
    // as empty arrays.
    void emptyObject_data()
    {
        // Columns have to be added before the first row, and each row must stream its values in
        // this order and with these types. The names are what QFETCH looks up in the test
        // function.
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("expected");

        // A record name without a prefix: one expectation stands for both localApi and
        // localApiGen. Where the copies write different keys, or a row concerns one copy alone,
        // the row is added by newRow with the full prefixed name.
        bothCopies("Company", "{}",
                   R"({"id":null,"companyName":null,"headquarter":null,"street":null,"city":null,"state":null,)"
                   R"("country":null,"zip":null,"website":null,"fName":null,"lName":null,"email":null,)"
                   R"("phone":null,"fax":null,"imageID":null})");
        bothCopies("Branch", "{}", kEmptyBranch);
        bothCopies("BranchOpenDay", "{}",
                   R"({"branchId":null,"day":null,"end":null,"id":null,"start":null,"isEnabled":null})");
        bothCopies("MapperBranchAdImage", "{}", R"({"branchId":null,"imageId":null,"image":null})");
        bothCopies("Image", "{}",
                   R"({"id":null,"imageUrl":null,"imageName":null,"oriImageName":null,"companyID":null,"type":null})");
        bothCopies("Certificate", "{}", R"({"id":null,"companyID":null})");
        bothCopies("OrderType", "{}", R"({"id":null,"name":null,"color":null})");
        bothCopies("MapperCompanyOrderType", "{}",
                   R"({"companyID":null,"orderTypeID":null,"isEnabled":null,"orderType":null})");
        bothCopies("OrderDetailDisplayFormat", "{}", R"({"id":null,"name":null})");
        bothCopies("MapperBranchOrderDetailDisplayFormat", "{}",
                   R"({"orderDetailDisplayFormatId":null,"posDisplaySettingId":null,"orderTypeId":null,)"
                   R"("orderDetailDisplayFormat":null})");
        bothCopies("Staff", "{}", kEmptyStaff);
        bothCopies("MapperStaffStaffType", "{}", R"({"staffId":null,"staffTypeId":null,"staffType":null})");
        // A row for the model alone. The generated staff type drops paymentPermissions, as the
        // read error rows further down show.
        QTest::newRow("model PaymentPermissions")
            << "localApi.PaymentPermissions" << "{}" << R"({"staffTypeId":null,"paymentTypeId":null})";
        bothCopies("Shift", "{}",
                   R"({"id":null,"start":null,"end":null,"title":null,"color":null,"allDay":null,)"
                   R"("customValue":null,"staffTypeID":null,"staffID":null,"branchID":null,"shiftTypeID":null})");
        bothCopies("TimeRange", "{}",
                   R"({"id":null,"parentId":null,"isParent":null,"branchId":null,"companyId":null,"name":null,)"
                   R"("start":null,"end":null,"orderIndex":null})");
        bothCopies("FloorSection", "{}",
                   R"({"id":null,"companyId":null,"branchId":null,"name":null,"width":null,"height":null,)"
                   R"("orderIndex":null,"color":null,"tableList":[],"decorationList":[]})");
        bothCopies("FloorSectionDecoration", "{}",
                   R"({"id":null,"name":null,"sectionId":null,"sectionObjectId":null,"width":null,"height":null,)"
                   R"("x":null,"y":null,"rotation":null,"color":null})");
        bothCopies("FloorSectionTable", "{}", kEmptyTable);
        bothCopies("FloorSectionTableType", "{}", R"({"id":null,"companyID":null,"branchID":null,"name":null})");
        // Needs a row per copy because two keys differ: the model writes tableName and staffName
        // in the places where the generated copy writes tableId and staffId. The other fourteen
        // keys and their order are the same.
        QTest::newRow("model MapperFloorTableOrder")
            << "localApi.MapperFloorTableOrder" << "{}"
            << R"({"companyID":null,"branchID":null,"tableName":null,"orderId":null,"tableType":null,)"
               R"("seatTime":null,"releaseTime":null,"seatDuration":null,"seqNum":null,"orderNum":null,)"
               R"("staffName":null,"amountDue":null,"partySize":null,"isLocked":null,"tableStatus":null,)"
               R"("floorTable":null})";
        QTest::newRow("generated MapperFloorTableOrder")
            << "localApiGen.MapperFloorTableOrder" << "{}"
            << R"({"companyID":null,"branchID":null,"tableId":null,"orderId":null,"tableType":null,)"
               R"("seatTime":null,"releaseTime":null,"seatDuration":null,"seqNum":null,"orderNum":null,)"
               R"("staffId":null,"amountDue":null,"partySize":null,"isLocked":null,"tableStatus":null,)"
               R"("floorTable":null})";
        // Both members are nested records, so an empty pair writes two nulls and does not build an
        // empty order or mapper.
        QTest::newRow("generated OrderAndFloorMapper")
            << "localApiGen.OrderAndFloorMapper" << "{}" << R"({"order":null,"mapper":null})";
        bothCopies("Customer", "{}", kEmptyCustomer);
        bothCopies("Membership", "{}", R"({"id":null,"companyID":null,"name":null,"customers":[]})");
        bothCopies("CustomerPhone", "{}", R"({"id":null,"customerID":null,"phone":null,"extention":null})");
        bothCopies("CustomerAddress", "{}",
                   R"({"id":null,"customerID":null,"street":null,"city":null,"state":null,"postalCode":null,)"
                   R"("latitude":null,"longitude":null})");
        bothCopies("MapperCompanyPaymentType", "{}", R"({"companyID":null,"paymentTypeID":null,"isEnabled":null})");
        bothCopies("PaymentTypeSort", "{}",
                   R"({"branchID":null,"companyID":null,"name":null,"icon":null,"unicode":null,"typeID":null,)"
                   R"("index":null})");
        bothCopies("CustomPaymentType", "{}", R"({"name":null,"icon":null,"unicode":null,"index":null})");
        bothCopies("PayoutCategory", "{}",
                   R"({"branchId":null,"companyId":null,"id":null,"isDeleted":null,"name":null,)"
                   R"("isSystemRequired":null,"isTips":null,"isParent":null,"parentId":null})");
        bothCopies("VoidReason", "{}",
                   R"({"id":null,"name":null,"isDeleted":null,"isParent":null,"parentId":null})");
        // Absent and null lists read alike; keys nobody declares are dropped.
        bothCopies("Branch", R"({"openDays":null,"adImages":null,"openDay":[{}]})", kEmptyBranch);
        bothCopies("Staff", R"({"permissionsList":null})", kEmptyStaff);
        // The same null input has two outcomes: the two lists come out as [], while membership and
        // branch stay null. A reader that made an empty record out of null would write a nested
        // object here.
        bothCopies("Customer", R"({"phoneNumbers":null,"addresses":null,"membership":null,"branch":null})",
                   kEmptyCustomer);
        bothCopies("FloorSectionTable", R"({"orderList":null,"tableType":null})", kEmptyTable);
    }

    void emptyObject()
    {
        QFETCH(QString, type);
        QFETCH(QString, json);
        QFETCH(QString, expected);
        // Compares the whole output text, so a key added to a writer, removed from it or moved
        // within it needs the matching change in the expected string.
        QCOMPARE(written(type, json), expected);
    }

    // Full samples come back key for key: every key is read in the spelling it is written in,
    // nested records and lists included.
    void samplesRoundTrip_data()
    {
        // Input and expectation are named separately so that a copy with fewer fields can be
        // checked against a shorter sample. For the other rows both names are the same.
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("sampleName");
        QTest::addColumn<QString>("expectedName");

        QTest::newRow("model branch") << "localApi.Branch" << "branch" << "branch";
        QTest::newRow("generated branch") << "localApiGen.Branch" << "branch" << "branch";
        QTest::newRow("model customer") << "localApi.Customer" << "customer" << "customer";
        QTest::newRow("generated customer") << "localApiGen.Customer" << "customer" << "customer";
        // Run for the generated copy alone. The sample's table mappings hold an orderId, and the
        // model reads that id from orderID but writes it as orderId, so the model could not give
        // this sample back unchanged.
        QTest::newRow("generated floor section")
            << "localApiGen.FloorSection" << "floorSectionGenerated" << "floorSectionGenerated";
        QTest::newRow("model staff type") << "localApi.StaffType" << "staffType" << "staffType";
        // The generated copy has the first 41 fields only; the model's 23 further keys are dropped.
        QTest::newRow("generated staff type drops the model's keys")
            << "localApiGen.StaffType" << "staffType" << "staffTypeGenerated";
        // The model reads a link's ids as staffID and staffTypeID and writes them as staffId and
        // staffTypeId. A staff record whose links carry ids therefore comes back unchanged through
        // the generated copy but not through the model.
        QTest::newRow("generated staff") << "localApiGen.Staff" << "staffGenerated" << "staffGenerated";
    }

    void samplesRoundTrip()
    {
        QFETCH(QString, type);
        QFETCH(QString, sampleName);
        QFETCH(QString, expectedName);
        const Json input = storeSample(qPrintable(sampleName));
        // Both sides are parsed and then dumped the same way, so the layout of the sample file
        // does not matter, but a lost key or a changed value does.
        QCOMPARE(dumped(readAs(type, input).toJson()), dumped(storeSample(qPrintable(expectedName))));
    }

    // Keys the copies spell or type differently, keys that differ only in letter case, and the
    // values a reader takes in a form its writer changes.
    void keys_data()
    {
        // The keys column is a comma-separated list of the output keys to look at, which keeps the
        // expected text short. A listed key that the writer does not write is left out of the
        // result, so a row can also show that a spelling is not written.
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("expected");

        // Lists both spellings, so that the rows would also show a copy that wrote the capitalised
        // ids or wrote each id twice.
        const QString linkKeys = QStringLiteral("staffId,staffTypeId,staffID,staffTypeID");
        QTest::newRow("model link reads the capitalised ids")
            << "localApi.MapperStaffStaffType" << R"({"staffID":7,"staffTypeID":3})" << linkKeys
            << R"({"staffId":7,"staffTypeId":3})";
        // The model reader has no fallback to the other spelling: the ids are taken as absent and
        // become null without an error.
        QTest::newRow("model link ignores the spelling it writes")
            << "localApi.MapperStaffStaffType" << R"({"staffId":7,"staffTypeId":3})" << linkKeys
            << R"({"staffId":null,"staffTypeId":null})";
        QTest::newRow("generated link reads the spelling it writes")
            << "localApiGen.MapperStaffStaffType" << R"({"staffId":7,"staffTypeId":3})" << linkKeys
            << R"({"staffId":7,"staffTypeId":3})";
        QTest::newRow("generated link ignores the capitalised ids")
            << "localApiGen.MapperStaffStaffType" << R"({"staffID":7,"staffTypeID":3})" << linkKeys
            << R"({"staffId":null,"staffTypeId":null})";

        // Holds both spellings with different values, so the result tells which key was read: o-1
        // can have come from orderID alone and o-2 from orderId alone. The name and id pairs work
        // the same way.
        const char *mapping =
            R"({"orderID":"o-1","orderId":"o-2","tableName":"P1","tableId":"t-1","staffName":"Kim","staffId":4})";
        // This order does not decide the order of the result. The list starts with orderId, yet
        // the model's expected text starts with tableName, because the picked keys stay in the
        // order in which the writer puts them.
        const QString mappingKeys = QStringLiteral("orderId,orderID,tableName,tableId,staffName,staffId");
        QTest::newRow("model table mapping: names, and the order id read as orderID")
            << "localApi.MapperFloorTableOrder" << mapping << mappingKeys
            << R"({"tableName":"P1","orderId":"o-1","staffName":"Kim"})";
        QTest::newRow("generated table mapping: ids")
            << "localApiGen.MapperFloorTableOrder" << mapping << mappingKeys
            << R"({"tableId":"t-1","orderId":"o-2","staffId":4})";
        // In the model a mapping holds the table status as text while a table holds it as an
        // integer, as the table row below shows, so a status cannot be carried from one to the
        // other without a conversion. The generated copy uses an integer in both.
        QTest::newRow("model table mapping: status as text")
            << "localApi.MapperFloorTableOrder" << R"({"tableStatus":"2"})" << "tableStatus" << R"({"tableStatus":"2"})";
        QTest::newRow("generated table mapping: status as integer")
            << "localApiGen.MapperFloorTableOrder" << R"({"tableStatus":2})" << "tableStatus" << R"({"tableStatus":2})";
        QTest::newRow("model table: status as integer")
            << "localApi.FloorSectionTable" << R"({"tableStatus":2})" << "tableStatus" << R"({"tableStatus":2})";
        QTest::newRow("generated table: status as integer")
            << "localApiGen.FloorSectionTable" << R"({"tableStatus":2})" << "tableStatus" << R"({"tableStatus":2})";

        // The copies disagree on the type and neither converts, so JSON with a shiftTypeID can be
        // read by one copy or the other but not by both. The read error rows check the opposite
        // direction.
        QTest::newRow("model shift type as text")
            << "localApi.Shift" << R"({"shiftTypeID":"7"})" << "shiftTypeID" << R"({"shiftTypeID":"7"})";
        QTest::newRow("generated shift type as integer")
            << "localApiGen.Shift" << R"({"shiftTypeID":7})" << "shiftTypeID" << R"({"shiftTypeID":7})";

        QTest::newRow("model staff type: pages as integer")
            << "localApi.StaffType" << R"({"accessOrdersPage":2})" << "accessOrdersPage" << R"({"accessOrdersPage":2})";
        // The generated staff type does not declare this key, so nothing is left to pick and the
        // result is an empty object, not a null value.
        QTest::newRow("generated staff type: no pages")
            << "localApiGen.StaffType" << R"({"accessOrdersPage":2})" << "accessOrdersPage" << "{}";
        QTest::newRow("model staff type: null payment permissions")
            << "localApi.StaffType" << R"({"paymentPermissions":null})" << "paymentPermissions"
            << R"({"paymentPermissions":[]})";
        // The field is a decimal: the integer 10 is accepted and comes back as 10.0. The reverse
        // is refused, since integer fields do not take 3.0.
        QTest::newRow("staff type discount from an integer")
            << "localApi.StaffType" << R"({"employeeDiscount":10})" << "employeeDiscount" << R"({"employeeDiscount":10.0})";

        // Keys are matched by exact letter case and the spelling differs between records: a
        // company and a branch use imageID, a branch image uses imageId. The rows down to the
        // payout category send the other spelling and expect null, so tidying up the spelling of
        // one record would stop it reading its data.
        QTest::newRow("company ignores imageId")
            << "localApi.Company" << R"({"imageId":5})" << "imageID,imageId" << R"({"imageID":null})";
        QTest::newRow("branch ignores imageId")
            << "localApiGen.Branch" << R"({"imageId":5})" << "imageID,imageId" << R"({"imageID":null})";
        QTest::newRow("branch image ignores imageID")
            << "localApi.MapperBranchAdImage" << R"({"imageID":5})" << "imageID,imageId" << R"({"imageId":null})";
        QTest::newRow("company order type ignores orderTypeId")
            << "localApi.MapperCompanyOrderType" << R"({"orderTypeId":2})" << "orderTypeID,orderTypeId"
            << R"({"orderTypeID":null})";
        // The id and the nested record are read independently and nothing reconciles them: 2 stays
        // beside an order type whose own id is 5. Code that uses the record has to choose which of
        // the two it goes by.
        QTest::newRow("company order type keeps an id that disagrees with its order type")
            << "localApiGen.MapperCompanyOrderType" << R"({"orderTypeID":2,"orderType":{"id":5,"name":"To go"}})"
            << "orderTypeID,orderType" << R"({"orderTypeID":2,"orderType":{"id":5,"name":"To go","color":null}})";
        QTest::newRow("display format entry ignores orderTypeID")
            << "localApi.MapperBranchOrderDetailDisplayFormat" << R"({"orderTypeID":2})" << "orderTypeId,orderTypeID"
            << R"({"orderTypeId":null})";
        QTest::newRow("shift ignores staffId and branchId")
            << "localApi.Shift" << R"({"staffId":4,"branchId":"b-1"})" << "staffID,branchID,staffId,branchId"
            << R"({"staffID":null,"branchID":null})";
        QTest::newRow("time range ignores branchID")
            << "localApiGen.TimeRange" << R"({"branchID":"b-1"})" << "branchId,branchID" << R"({"branchId":null})";
        QTest::newRow("phone extension only as extention")
            << "localApi.CustomerPhone" << R"({"extension":"12"})" << "extention,extension" << R"({"extention":null})";
        QTest::newRow("branch payment type ignores branchId")
            << "localApi.PaymentTypeSort" << R"({"branchId":"b-1"})" << "branchID,branchId" << R"({"branchID":null})";
        QTest::newRow("payout category ignores companyID")
            << "localApiGen.PayoutCategory" << R"({"companyID":"c-1"})" << "companyId,companyID" << R"({"companyId":null})";

        // Covers zero and a negative value as well: 0 must become 0.0 and not null, and -3 becomes
        // -3.0. Rotation is left out because it is an integer field in the same record.
        QTest::newRow("decimals from integers")
            << "localApi.FloorSectionDecoration" << R"({"width":120,"height":0,"x":-3,"y":7})" << "width,height,x,y"
            << R"({"width":120.0,"height":0.0,"x":-3.0,"y":7.0})";
        QTest::newRow("customer amounts from integers")
            << "localApiGen.Customer" << R"({"points":12,"spending":3})" << "points,spending"
            << R"({"points":12.0,"spending":3.0})";
        QTest::newRow("address coordinates from integers")
            << "localApi.CustomerAddress" << R"({"latitude":34,"longitude":-118})" << "latitude,longitude"
            << R"({"latitude":34.0,"longitude":-118.0})";
        // A contrast to the decimal rows above: an integer field is written back without a decimal
        // part.
        QTest::newRow("index as integer")
            << "localApi.CustomPaymentType" << R"({"index":2})" << "index" << R"({"index":2})";

        // The reader accepts a blank in place of the T and fills in missing seconds; the writer
        // then uses one form with milliseconds. Without an offset in the input there is none in
        // the output, so the value stays a wall-clock time.
        QTest::newRow("close-out time with a blank and no seconds")
            << "localApi.Branch" << R"({"autoCloseOutTime":"2024-03-01 23:30"})" << "autoCloseOutTime"
            << R"({"autoCloseOutTime":"2024-03-01T23:30:00.000"})";
        // 23:30 at two hours ahead of UTC is 21:30 in UTC, written with a Z. The instant is kept,
        // but the original offset cannot be recovered from the output.
        QTest::newRow("close-out time with an offset is held in UTC")
            << "localApi.Branch" << R"({"autoCloseOutTime":"2024-03-01T23:30:00+02:00"})" << "autoCloseOutTime"
            << R"({"autoCloseOutTime":"2024-03-01T21:30:00.000Z"})";
        // A date alone is read as midnight of that day. A time of day alone is refused, as the
        // read error rows show, because it names no day.
        QTest::newRow("time range start from a date alone")
            << "localApi.TimeRange" << R"({"start":"2024-03-01"})" << "start,end"
            << R"({"start":"2024-03-01T00:00:00.000","end":null})";
        // An imageId of 4 does not bring an image record into being; the nested image stays null
        // until the JSON supplies one.
        QTest::newRow("branch image without an image")
            << "localApiGen.MapperBranchAdImage" << R"({"branchId":"b-1","imageId":4})" << "image" << R"({"image":null})";
    }

    void keys()
    {
        QFETCH(QString, type);
        QFETCH(QString, json);
        QFETCH(QString, keys);
        QFETCH(QString, expected);
        QCOMPARE(picked(type, json, keys), expected);
    }

    // Values of the wrong JSON type fail the whole read, and the message names where.
    void readErrors_data()
    {
        // The error column holds the complete message: the path to the value, a colon and a blank,
        // then the reason. Rewording a message or changing how a path is built affects the rows
        // throughout this table.
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("error"); // "" when the read succeeds

        // Shared by the rows where an integer field meets a number that is not written as a plain
        // integer. The row supplies the path in front.
        const QString fraction = QStringLiteral("expected integer, got a number with a fraction or exponent");
        QTest::newRow("branch id as number") << "localApi.Branch" << R"({"id":1})" << "id: expected text, got number";
        QTest::newRow("image id as text") << "localApiGen.Image" << R"({"id":"1"})" << "id: expected integer, got text";
        // The value 3.0 is whole but still refused: the way the number is written decides, not its
        // value. A sender that formats ids as decimals fails at this point.
        QTest::newRow("image id with a fraction") << "localApi.Image" << R"({"id":3.0})" << "id: " + fraction;
        QTest::newRow("branch flag as number")
            << "localApi.Branch" << R"({"isParent":0})" << "isParent: expected truth value, got number";
        // An empty object is not taken for an empty list, although null is. The two must stay
        // apart, or a wrongly shaped answer would pass as having no opening days.
        QTest::newRow("opening days not a list")
            << "localApi.Branch" << R"({"openDays":{}})" << "openDays: expected array, got object";
        // Null is accepted for the whole list but not for an entry in it, since each entry has to
        // be an object. The index in the path counts from zero.
        QTest::newRow("null branch image")
            << "localApiGen.Branch" << R"({"adImages":[null]})" << "adImages[0]: expected object, got null";
        QTest::newRow("image not an object")
            << "localApi.Branch" << R"({"adImages":[{"image":"a.png"}]})" << "adImages[0].image: expected object, got text";
        QTest::newRow("close-out time not a date")
            << "localApi.Branch" << R"({"autoCloseOutTime":"tonight"})" << "autoCloseOutTime: expected an ISO 8601 date-time";
        // The valid empty entry in front moves the faulty one to index 1, which shows that the
        // path carries the real position and not a fixed 0.
        QTest::newRow("opening time of day alone")
            << "localApi.Branch" << R"({"openDays":[{},{"start":"09:00"}]})" << "openDays[1].start: expected an ISO 8601 date-time";
        QTest::newRow("order type name as number")
            << "localApi.OrderType" << R"({"name":5})" << "name: expected text, got number";
        QTest::newRow("order type enabled as 1")
            << "localApiGen.MapperCompanyOrderType" << R"({"isEnabled":1})" << "isEnabled: expected truth value, got number";
        QTest::newRow("nested order type not an object")
            << "localApi.MapperCompanyOrderType" << R"({"orderType":[]})" << "orderType: expected object, got array";
        QTest::newRow("display format id as text")
            << "localApi.MapperBranchOrderDetailDisplayFormat" << R"({"orderDetailDisplayFormat":{"id":"2"}})"
            << "orderDetailDisplayFormat.id: expected integer, got text";

        QTest::newRow("PIN as number") << "localApi.Staff" << R"({"posPin":1234})" << "posPin: expected text, got number";
        QTest::newRow("null staff type link")
            << "localApiGen.Staff" << R"({"permissionsList":[null]})" << "permissionsList[0]: expected object, got null";
        // Read by both copies on purpose. The model follows paymentPermissions and fails on the
        // number 5; the generated staff type does not declare that key, so the faulty value is
        // never looked at and the read succeeds.
        const char *deepPermission = R"({"permissionsList":[{"staffType":{"paymentPermissions":[5]}}]})";
        QTest::newRow("model payment permission not an object")
            << "localApi.Staff" << deepPermission << "permissionsList[0].staffType.paymentPermissions[0]: expected object, got number";
        QTest::newRow("generated staff type has no payment permissions") << "localApiGen.Staff" << deepPermission << "";
        QTest::newRow("model pages as truth value")
            << "localApi.StaffType" << R"({"accessOrdersPage":true})" << "accessOrdersPage: expected integer, got truth value";
        QTest::newRow("generated staff type ignores pages") << "localApiGen.StaffType" << R"({"accessOrdersPage":true})" << "";
        QTest::newRow("staff type id as text")
            << "localApi.StaffType" << R"({"id":"3"})" << "id: expected integer, got text";

        QTest::newRow("model shift type as integer")
            << "localApi.Shift" << R"({"shiftTypeID":7})" << "shiftTypeID: expected text, got number";
        QTest::newRow("generated shift type as text")
            << "localApiGen.Shift" << R"({"shiftTypeID":"7"})" << "shiftTypeID: expected integer, got text";
        // Null is the one value of this key that suits both copies, since it means absent whatever
        // type the field has.
        QTest::newRow("model shift type null") << "localApi.Shift" << R"({"shiftTypeID":null})" << "";
        QTest::newRow("generated shift type null") << "localApiGen.Shift" << R"({"shiftTypeID":null})" << "";
        QTest::newRow("shift start time of day alone")
            << "localApiGen.Shift" << R"({"start":"10:30"})" << "start: expected an ISO 8601 date-time";
        // The wording differs from the row above: a number is refused for its JSON type, while
        // text is accepted first and then fails when parsed as a date.
        QTest::newRow("shift start as number")
            << "localApi.Shift" << R"({"start":5})" << "start: expected date-time text, got number";
        QTest::newRow("shift id as number") << "localApi.Shift" << R"({"id":5})" << "id: expected text, got number";
        QTest::newRow("time range id as text") << "localApi.TimeRange" << R"({"id":"5"})" << "id: expected integer, got text";
        QTest::newRow("time range end time of day alone")
            << "localApiGen.TimeRange" << R"({"end":"22:00"})" << "end: expected an ISO 8601 date-time";

        // Rotation takes integers alone, unlike width, height, x and y in the same record, which
        // are decimals.
        QTest::newRow("rotation with a fraction")
            << "localApi.FloorSectionDecoration" << R"({"rotation":1.5})" << "rotation: " + fraction;
        QTest::newRow("seats as text")
            << "localApi.FloorSectionTable" << R"({"seats":"4"})" << "seats: expected integer, got text";
        QTest::newRow("table status as text in a table")
            << "localApiGen.FloorSectionTable" << R"({"tableStatus":"2"})" << "tableStatus: expected integer, got text";
        QTest::newRow("model mapping status as integer")
            << "localApi.MapperFloorTableOrder" << R"({"tableStatus":2})" << "tableStatus: expected text, got number";
        QTest::newRow("generated mapping status as text")
            << "localApiGen.MapperFloorTableOrder" << R"({"tableStatus":"2"})" << "tableStatus: expected integer, got text";
        // Each level adds its part while the error passes outwards: a list adds its key and index,
        // a single record its key and a dot. The fraction 2.5 sits in a table inside a mapping
        // inside a table, and the path names each step.
        QTest::newRow("deep in the floor plan")
            << "localApiGen.FloorSection" << R"({"tableList":[{"orderList":[{"floorTable":{"seats":2.5}}]}]})"
            << "tableList[0].orderList[0].floorTable.seats: " + fraction;
        QTest::newRow("decorations not a list")
            << "localApi.FloorSection" << R"({"decorationList":"none"})" << "decorationList: expected array, got text";
        QTest::newRow("order of a mapper pair not an object")
            << "localApiGen.OrderAndFloorMapper" << R"({"order":[]})" << "order: expected object, got array";
        QTest::newRow("mapping of a mapper pair")
            << "localApiGen.OrderAndFloorMapper" << R"({"mapper":{"staffId":"4"}})" << "mapper.staffId: expected integer, got text";

        QTest::newRow("customer id as number") << "localApi.Customer" << R"({"id":1})" << "id: expected text, got number";
        QTest::newRow("membership id as text")
            << "localApiGen.Customer" << R"({"membership":{"id":"2"}})" << "membership.id: expected integer, got text";
        QTest::newRow("phone id as text")
            << "localApi.Customer" << R"({"phoneNumbers":[{"id":"1"}]})" << "phoneNumbers[0].id: expected integer, got text";
        QTest::newRow("address id as text")
            << "localApi.CustomerAddress" << R"({"id":"1"})" << "id: expected integer, got text";
        QTest::newRow("birthday not a date")
            << "localApi.Customer" << R"({"birthday":"17/05/1990"})" << "birthday: expected an ISO 8601 date-time";
        // Passes through a list, two single records and another list, with an empty customer in
        // front so that the index is 1. Losing one part of the path at any level would change this
        // message.
        QTest::newRow("deep through membership and branch")
            << "localApi.Customer" << R"({"membership":{"customers":[{},{"branch":{"openDays":[{"day":"1"}]}}]}})"
            << "membership.customers[1].branch.openDays[0].day: expected integer, got text";

        QTest::newRow("payment type enabled as 1")
            << "localApi.MapperCompanyPaymentType" << R"({"isEnabled":1})" << "isEnabled: expected truth value, got number";
        QTest::newRow("payment type enabled as text")
            << "localApiGen.MapperCompanyPaymentType" << R"({"isEnabled":"true"})" << "isEnabled: expected truth value, got text";
        QTest::newRow("sort index with a fraction") << "localApi.PaymentTypeSort" << R"({"index":2.0})" << "index: " + fraction;
        QTest::newRow("sort index as text")
            << "localApiGen.PaymentTypeSort" << R"({"index":"2"})" << "index: expected integer, got text";
        QTest::newRow("payout parent with a fraction") << "localApi.PayoutCategory" << R"({"parentId":1.5})" << "parentId: " + fraction;
        QTest::newRow("void reason name as truth value")
            << "localApiGen.VoidReason" << R"({"name":true})" << "name: expected text, got truth value";
        // The value at the top has no key, so the message has no path and no colon in front.
        QTest::newRow("a record from an array") << "localApi.VoidReason" << "[]" << "expected object, got array";
    }

    void readErrors()
    {
        QFETCH(QString, type);
        QFETCH(QString, json);
        QFETCH(QString, error);
        QCOMPARE(readError(type, json), error);
    }

    // The model link reads the ids under the server's capitalised keys but writes the other
    // spelling: read back by the model reader the ids are gone, the generated reader keeps them.
    void modelStaffLinkLosesItsIdsOnARoundTrip()
    {
        const auto link = localApi::MapperStaffStaffType::fromJson(j(R"({"staffID":7,"staffTypeID":3})"));
        const Json out = link.toJson();
        QCOMPARE(dumped(out), R"({"staffId":7,"staffTypeId":3,"staffType":null})");
        const auto again = localApi::MapperStaffStaffType::fromJson(out);
        // The text just written has neither staffID nor staffTypeID, so both fields come back
        // empty and no error is raised. Code that saves a model link and reads it again with the
        // model must not count on the ids.
        QVERIFY(!again.staffId && !again.staffTypeId);
        const auto generated = localApiGen::MapperStaffStaffType::fromJson(out);
        QCOMPARE(*generated.staffId, 7);
        QCOMPARE(*generated.staffTypeId, 3);
    }

    // Likewise the model table mapping's order id ("orderID" read, "orderId" written).
    void modelTableMappingLosesItsOrderIdOnARoundTrip()
    {
        const auto mapping = localApi::MapperFloorTableOrder::fromJson(j(R"({"orderID":"o-1"})"));
        const Json out = mapping.toJson();
        QVERIFY(!localApi::MapperFloorTableOrder::fromJson(out).orderId);
        // The id is present in the written text and is merely under another key, which the
        // generated reader proves by finding it.
        QCOMPARE(*localApiGen::MapperFloorTableOrder::fromJson(out).orderId, QStringLiteral("o-1"));
    }

    // The chosen branch is kept in the settings store as the JSON text of its writer's output and
    // read back from it; it must come back equal, with its opening days, images and times.
    void branchSurvivesTheSettingsStore_data()
    {
        // A row is JSON text, not a record, so that the first read is part of the test and the
        // stored form can be compared with what that read produced.
        QTest::addColumn<QString>("json");

        QTest::newRow("full sample") << dumped(storeSample("branch"));
        QTest::newRow("empty") << "{}";
        QTest::newRow("close-out in UTC") << R"({"id":"b-2","autoCloseOutTime":"2024-03-01T23:30:00Z"})";
        // The first read turns this into 04:30 UTC on 2 March, so the stored text has a Z and no
        // offset. The record read back is equal because both hold the UTC time.
        QTest::newRow("close-out with an offset") << R"({"id":"b-2","autoCloseOutTime":"2024-03-01T23:30:00-05:00"})";
        // The writer puts out three decimals, so .123456 is stored as .123. The two records can be
        // equal only if the first read already reduced the time to milliseconds; finer digits kept
        // in memory would make the comparison fail.
        QTest::newRow("close-out with microseconds") << R"({"id":"b-2","autoCloseOutTime":"2024-03-01T23:30:00.123456"})";
        // Kept as wall-clock time, so even an hour that a change of clock repeats comes back as sent.
        QTest::newRow("close-out in a repeated hour") << R"({"id":"b-2","autoCloseOutTime":"2024-11-03T01:30:00"})";
        // Holds an image entry without its nested image and an opening day without times, so the
        // nulls inside list entries make the trip too.
        QTest::newRow("image without its record") << R"({"adImages":[{"imageId":3}],"openDays":[{"day":7}]})";
    }

    void branchSurvivesTheSettingsStore()
    {
        QFETCH(QString, json);
        const auto branch = localApi::Branch::fromJson(j(json));
        // rec::dump gives the std::string that rec::parse takes back, so this is the real text
        // form and not a copy of the JSON tree in memory.
        const std::string stored = rec::dump(branch.toJson());
        const auto back = localApi::Branch::fromJson(rec::parse(stored));
        // Three checks that catch different things: equality compares the fields, the hash must
        // agree for equal records, and the second dump shows that storing the branch again would
        // not change the text.
        QVERIFY(back == branch);
        QCOMPARE(back.hashCode(), branch.hashCode());
        QCOMPARE(rec::dump(back.toJson()), stored);
    }

    // Customer and membership, table and mapping contain each other: each level read is a record of
    // its own, and the nesting goes exactly as deep as the JSON.
    void mutualNestingGoesAsDeepAsTheJson()
    {
        const auto customer = localApi::Customer::fromJson(storeSample("customer"));
        // QVERIFY leaves the test function when it fails, so the membership can be followed below
        // without a null check. The size check does the same for the indexing after it.
        QVERIFY(customer.membership);
        const auto &members = customer.membership->customers;
        QCOMPARE(members.size(), 2u);
        QCOMPARE(*members[0].id, QStringLiteral("cu-2"));
        QVERIFY(!members[0].membership);
        QVERIFY(members[1].membership);
        // The second member has a membership of its own, but that one lists no customers. The
        // chain ends there as an empty list, not by pointing back to the outer membership.
        QVERIFY(members[1].membership->customers.empty());
        QCOMPARE(*members[0].phoneNumbers[0].phone, QStringLiteral("555-0142"));

        // Read with the generated copy, because the model would not find the orderId of these
        // mappings.
        const auto section = localApiGen::FloorSection::fromJson(storeSample("floorSectionGenerated"));
        const auto &mapping = section.tableList[0].orderList[0];
        QVERIFY(mapping.floorTable);
        QCOMPARE(mapping.floorTable->orderList.size(), 1u);
        const auto &inner = mapping.floorTable->orderList[0];
        QVERIFY(!inner.floorTable);
        // Both mappings have the same order id, yet they differ because the inner one has no
        // floorTable. Equality goes by the full contents, not by the id.
        QVERIFY(!(inner == mapping));
        QCOMPARE(*inner.orderId, *mapping.orderId);

        // A copy owns its own tree.
        auto copy = customer;
        // Writes two levels down, where sharing would show: if the copy held the same membership
        // as the original, the original's name would change as well.
        copy.membership->customers[0].fName = QStringLiteral("changed");
        QCOMPARE(*customer.membership->customers[0].fName, QStringLiteral("Bo"));
        QVERIFY(!(copy == customer));
    }

    void equality_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("equal");

        // The second text has the same keys in reverse order. Once read, the order is gone, so the
        // records and their hashes agree.
        QTest::newRow("same void reason")
            << "localApi.VoidReason" << R"({"id":1,"name":"Customer left","isDeleted":false,"isParent":true,"parentId":0})"
            << R"({"parentId":0,"isParent":true,"isDeleted":false,"name":"Customer left","id":1})" << true;
        // A truth value has three states here: true, false and absent. Treating null as false in a
        // comparison would make this row fail.
        QTest::newRow("void reason: null is not false")
            << "localApiGen.VoidReason" << R"({"id":1,"isDeleted":null})" << R"({"id":1,"isDeleted":false})" << false;
        // The declared key is posPin; pin is unknown and dropped on reading, so two different
        // values leave no trace in the records.
        QTest::newRow("unknown keys play no part")
            << "localApi.Staff" << R"({"id":7,"pin":"1"})" << R"({"id":7,"pin":"2"})" << true;
        QTest::newRow("opening days in another order")
            << "localApi.Branch" << R"({"openDays":[{"day":1},{"day":2}]})" << R"({"openDays":[{"day":2},{"day":1}]})" << false;
        QTest::newRow("phones in another order")
            << "localApiGen.Customer" << R"({"phoneNumbers":[{"id":1},{"id":2}]})"
            << R"({"phoneNumbers":[{"id":2},{"id":1}]})" << false;
        QTest::newRow("a customer deep in the membership")
            << "localApi.Customer" << R"({"membership":{"customers":[{"id":"a","visits":1}]}})"
            << R"({"membership":{"customers":[{"id":"a","visits":2}]}})" << false;
        QTest::newRow("a table deep in a mapping")
            << "localApiGen.FloorSectionTable" << R"({"orderList":[{"floorTable":{"seats":2}}]})"
            << R"({"orderList":[{"floorTable":{"seats":4}}]})" << false;
        // An absent nested record and a present one with nothing in it are different, even though
        // the second one's fields are all empty.
        QTest::newRow("no membership and an empty one")
            << "localApi.Customer" << "{}" << R"({"membership":{}})" << false;
        // Twelve o'clock at two hours ahead is ten o'clock UTC. Both are held in UTC after
        // reading, so they are equal and must also give the same hash.
        QTest::newRow("the same instant in UTC and with an offset")
            << "localApi.Shift" << R"({"start":"2024-03-01T10:00:00Z"})" << R"({"start":"2024-03-01T12:00:00+02:00"})" << true;
        // Expected to differ on any machine, even one whose own time zone is UTC and where both
        // would name the same instant. Equality therefore has to tell a UTC time from a local one
        // and not just compare instants.
        QTest::newRow("a UTC time and the same wall-clock local time")
            << "localApi.Shift" << R"({"start":"2024-03-01T10:00:00Z"})" << R"({"start":"2024-03-01T10:00:00"})" << false;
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
        // Equal records must have equal hashes, or hashed containers would fail to find them.
        // Different hashes for unequal records are not guaranteed in general; this branch asks for
        // them on the chosen pairs, so a new hash formula could fail here through a mere
        // collision.
        if (equal)
            QCOMPARE(first.hashCode(), second.hashCode());
        else
            QVERIFY(first.hashCode() != second.hashCode());
    }

    // The same JSON read by both copies: the fields agree and both write the same text, yet a model
    // record never equals a generated one.
    void copiesWriteAlikeButNeverCompareEqual_data()
    {
        // The record name has no prefix, since the same JSON is read once by each copy. Rows must
        // therefore keep to keys that both copies read and write alike.
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("json");

        QTest::newRow("branch") << "Branch" << dumped(storeSample("branch"));
        QTest::newRow("customer") << "Customer" << dumped(storeSample("customer"));
        QTest::newRow("company") << "Company" << R"({"id":"c-1","companyName":"Harbour Foods","imageID":41})";
        QTest::newRow("order type list entry")
            << "MapperCompanyOrderType" << R"({"companyID":"c-1","orderTypeID":1,"isEnabled":true,"orderType":{"id":1}})";
        // shiftTypeID is left out because it is text in the model and an integer in the generated
        // copy, so one of the two reads would fail.
        QTest::newRow("shift without a shift type")
            << "Shift" << R"({"id":"s-1","start":"2024-03-01T09:00:00","staffID":7,"allDay":false})";
        QTest::newRow("time range") << "TimeRange" << R"({"id":1,"parentId":0,"name":"Lunch","start":"2024-03-01T11:00:00"})";
        QTest::newRow("payout category") << "PayoutCategory" << R"({"id":3,"name":"Tips","isTips":true})";
        QTest::newRow("void reason") << "VoidReason" << R"({"id":1,"name":"Customer left"})";
        // The link is empty on purpose: with ids in it, each copy would look for another spelling
        // and the two outputs would differ.
        QTest::newRow("staff") << "Staff" << R"({"id":7,"nickName":"Self order","permissionsList":[{}]})";
    }

    void copiesWriteAlikeButNeverCompareEqual()
    {
        QFETCH(QString, record);
        QFETCH(QString, json);
        expectCopiesWriteAlikeButDiffer(record, json);
    }

    // A model staff type built in code: every field null but its payment permissions, which start
    // as an empty list like the lists of every store record.
    void staffTypeBuiltInCode()
    {
        // Designated initialisers have to follow the order in which the members are declared.
        // Members not named here get their default values.
        const localApi::StaffType built{.id = 3, .name = QStringLiteral("Cashier"), .accessOrdersPage = 2};
        QVERIFY(built.paymentPermissions.isPresent());
        // The JSON does not mention paymentPermissions, so this also shows that a list missing
        // from the input and a list left at its default are the same empty list.
        QVERIFY(built == localApi::StaffType::fromJson(j(R"({"id":3,"name":"Cashier","accessOrdersPage":2})")));
    }
};

// Runs the tests with a QCoreApplication, so no display or GUI platform plugin is needed.
QTEST_GUILESS_MAIN(TestRecordsStore)
#include "tst_records_store.moc"
