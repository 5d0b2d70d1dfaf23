// The account service's replies: the loyalty member look-up and sign-up, and the staff login. Their
// readers fill a record in place and take loosely typed values; their writers leave out what is
// unset and send lists of untyped values back empty. Replies are converted by type name through
// JsonConvert, as the loyalty and login screens do (fixtures in tests/fixtures/records/account).

#include "records/convert.h"
#include "services/rest/jsonconvert.h"
#include "support/recordtesting.h"

#include <QTest>

using namespace recordtest;

namespace {

// The record converted by type name, written back; or "error: " and the failure's message.
template<class T>
QString converted(const QString &json)
{
    // Only a ReadError becomes text. Another exception leaves the function and fails the calling
    // test, so an unexpected kind of failure cannot pass for an expected message.
    try {
        const std::optional<T> record = JsonConvert::fromJsonAsT<T>(j(json));
        return record ? dumped(record->toJson()) : QStringLiteral("nothing");
    } catch (const rec::ReadError &e) {
        return QStringLiteral("error: ") + QString::fromStdString(e.what());
    }
}

// A customer with only the given keys, inside a look-up reply.
QString lookupOf(const QString &customer)
{
    // The customer sits two "data" levels deep, which is why the error paths of such replies begin
    // with "data.data.". The text is pasted in as it stands, so it must be valid JSON by itself.
    return QStringLiteral(R"({"code":0,"data":{"code":0,"data":%1}})").arg(customer);
}

// This is the middle of a written customer: it follows the id, stops before phoneNumbers and ends
// with a comma, so that a test can add the list keys or go straight on to the rest. The text is
// compared whole, so the order of the keys matters.
const char *const kCustomerKeysWithoutLists =
    R"("companyID":null,"fName":null,"lName":null,"birthday":null,"gender":null,"customerMembershipID":null,)"
    R"("branchID":null,"email":null,"createDate":null,"firstVisit":null,"visits":null,"notes":null,)"
    R"("isDeleted":null,"imageID":null,"lastActive":null,"lastBranchID":null,"lastOrderDate":null,)"
    R"("vipCardID":null,"customerLoginID":null,"spending":null,"spendingCount":null,"branch":null,)"
    R"("lastBranch":null,)";

// The closing brace is left to the caller, which either ends the branch here or first adds
// openDays and adImages. The id is text although the tests send the number 17.
const char *const kBranchFrom17 =
    R"({"id":"17","companyID":null,"name":null,"street":null,"city":null,"state":null,"country":null,"zip":null,)"
    R"("website":null,"email":null,"phone":null,"fax":null,"imageID":null,"status":null,"isParent":null,)"
    R"("isDeleted":null,"doAutoCloseOut":null,"autoCloseOutTime":null,"poPrefix":null,"image":null,)"
    R"("latitude":null,"longitude":null)";

} // namespace

class TestRecordsAccount : public QObject
{
    Q_OBJECT

private slots:
    // ---- loyalty member look-up and sign-up

    void lookupWithoutCustomer()
    {
        // The reply holds an envelope inside an envelope, and the customer would be the inner
        // "data". Here that is null, so the outer data is set and the inner one is not.
        const auto reply = JsonConvert::fromJsonAsT<MemberConfirmModelEntity>(
            j(R"({"code": 0, "message": null, "data": {"code": 0, "data": null}})"));
        QVERIFY(reply);
        QCOMPARE(*reply->code, 0);
        QVERIFY(reply->message.is_null());
        QVERIFY(reply->data);
        QVERIFY(!reply->data->data);
        // An unset message is written as null, even the inner one that the reply did not have,
        // while an unset data leaves no key at all.
        QCOMPARE(dumped(reply->toJson()), R"({"code":0,"message":null,"data":{"code":0,"message":null}})");
    }

    void customerValues_data()
    {
        QTest::addColumn<QString>("customer");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("written");

        // The fraction is dropped, not rounded: 3.9 gives 3. The next row shows the direction for
        // negative numbers, where -2.7 gives -2 and rounding down would give -3.
        QTest::newRow("an integer is cut to its whole part") << R"({"visits":3.9})" << "visits" << "3";
        QTest::newRow("toward zero") << R"({"spending":-2.7})" << "spending" << "-2";
        // The customer's id and fName accept a number or a truth value and keep its text form. The
        // customerID and phone of the same record are stricter and accept text alone, as the
        // failure table below shows.
        QTest::newRow("text takes a number's text form") << R"({"id":57})" << "id" << R"("57")";
        QTest::newRow("text takes a truth value's text form") << R"({"fName":true})" << "fName" << R"("true")";
        // The birthday may hold a value of another shape, even an object, and it is written back
        // with its structure whole.
        QTest::newRow("untyped values are held as they come") << R"({"birthday":{"y":1990}})" << "birthday"
                                                             << R"({"y":1990})";
        QTest::newRow("a string field takes a string") << R"({"customerID":"57"})" << "customerID" << R"("57")";
        QTest::newRow("truth value") << R"({"isDeleted":false})" << "isDeleted" << "false";
    }

    void customerValues()
    {
        QFETCH(QString, customer);
        QFETCH(QString, key);
        QFETCH(QString, written);
        const auto reply = JsonConvert::fromJsonAsT<MemberConfirmModelEntity>(j(lookupOf(customer)));
        // Only the key under test is picked from the written customer, so a row need not spell out
        // the other keys.
        QCOMPARE(dumped(reply->data->data->toJson()[key.toStdString()]), written);
    }

    void wrongKindFailsTheConversion_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("error");

        // The message starts with the path to the offending value, here just the key at the top
        // level. An integer field cuts a fraction but does not parse text, not even "0".
        QTest::newRow("a string under code") << R"({"code":"0"})" << "code: expected integer, got text";
        QTest::newRow("a number under a string field") << lookupOf(R"({"customerID":57})")
                                                       << "data.data.customerID: expected text, got number";
        QTest::newRow("a number under the customer's phone") << lookupOf(R"({"phone":5551234567})")
                                                             << "data.data.phone: expected text, got number";
        QTest::newRow("data that is not an object") << R"({"data":[]})" << "data: expected object, got array";
        QTest::newRow("phone numbers that are not an array") << lookupOf(R"({"phoneNumbers":{}})")
                                                             << "data.data.phoneNumbers: expected array, got object";
        // A list element adds its index to the path, counted from 0.
        QTest::newRow("a phone number that is not an object") << lookupOf(R"({"phoneNumbers":["555"]})")
                                                              << "data.data.phoneNumbers[0]: expected object, got text";
        QTest::newRow("addresses that are not an array") << lookupOf(R"({"addresses":"1 Elm St"})")
                                                         << "data.data.addresses: expected array, got text";
        // Numbers are not taken as truth values: 1 fails rather than reading as true.
        QTest::newRow("a truth value given as 1") << lookupOf(R"({"isDeleted":1})")
                                                  << "data.data.isDeleted: expected truth value, got number";
        // The reply itself is of the wrong kind, so there is no path and the message begins with
        // "expected".
        QTest::newRow("a reply that is not an object") << "[1]" << "expected object, got array";
    }

    void wrongKindFailsTheConversion()
    {
        QFETCH(QString, json);
        QFETCH(QString, error);
        // The converter's prefix is added here, so the table holds the bare messages.
        QCOMPARE(converted<MemberConfirmModelEntity>(json), QStringLiteral("error: ") + error);
    }

    void customerWriter_data()
    {
        QTest::addColumn<QString>("customer");
        QTest::addColumn<QString>("written");

        // A written customer is head, then phoneNumbers and addresses if they are set, then tail.
        // The rows below differ in that middle part alone.
        const QString head = QStringLiteral(R"({"id":"c1",)") + QString::fromLatin1(kCustomerKeysWithoutLists);
        // The tail includes invoices as null: unlike phoneNumbers and addresses, this key is
        // written even when nothing was read for it.
        const QString tail = R"("image":null,"customerMembership":null,"customerLogin":null,"invoices":null,"phone":null,"customerID":null})";
        QTest::newRow("lists unset: their keys are left out") << R"({"id":"c1"})" << head + tail;
        // A null list counts as unset, the same as a missing key, whereas [] counts as set and is
        // written.
        QTest::newRow("lists null: still unset") << R"({"id":"c1","phoneNumbers":null,"addresses":null})" << head + tail;
        // Two addresses go in, an object and a text, and an empty list comes out. The key shows
        // that the list was set, but its contents do not survive a write.
        QTest::newRow("addresses set: written empty")
            << R"({"id":"c1","addresses":[{"street":"1 Elm St"},"PO Box 4"]})" << head + R"("addresses":[],)" + tail;
        QTest::newRow("phone numbers set, and empty")
            << R"({"id":"c1","phoneNumbers":[],"addresses":[]})" << head + R"("phoneNumbers":[],"addresses":[],)" + tail;
        // The input key "extension" is not one the reader knows, so its 9 is dropped and
        // "extention" is written as null. Elements of this list are records and are written in
        // full, unlike addresses.
        QTest::newRow("phone numbers, written with all five keys")
            << R"({"id":"c1","phoneNumbers":[{"phone":"555","extension":"9"}]})"
            << head + R"("phoneNumbers":[{"id":null,"customerID":null,"companyID":null,"phone":"555","extention":null}],)" + tail;
    }

    void customerWriter()
    {
        QFETCH(QString, customer);
        QFETCH(QString, written);
        MemberConfirmModelDataData record;
        // The reader is called on the record itself, without JsonConvert and the two envelopes, so
        // the expected text is the bare customer.
        record.fromJson(j(customer));
        QCOMPARE(dumped(record.toJson()), written);
    }

    void phoneNumberExtention()
    {
        // The service's spelling is the only one read and written.
        MemberConfirmModelDataDataPhoneNumber phone;
        // Three conversions meet here: the id 5012.0 becomes the integer 5012, customerID and
        // phone become text, and the extention keeps its object. A number is accepted for this
        // phone, while the customer's own phone refuses one.
        phone.fromJson(j(R"({"id":5012.0,"customerID":90211,"phone":5551234567,"extention":{"ext":12}})"));
        QCOMPARE(dumped(phone.toJson()),
                 R"({"id":5012,"customerID":"90211","companyID":null,"phone":"5551234567","extention":{"ext":12}})");
    }

    void signUpReply()
    {
        // A sign-up reply has one envelope instead of two, so it is converted with the type that
        // is the inner envelope of a look-up. Its data is the customer directly.
        const auto reply = JsonConvert::fromJsonAsT<MemberConfirmModelData>(
            j(R"({"code":0,"message":200,"data":{"customerID":"90211","phone":"5551234567","fName":"Jane"}})"));
        QVERIFY(reply);
        // The message is a text field that takes the number 200 as "200".
        QCOMPARE(*reply->message, QStringLiteral("200"));
        QCOMPARE(*reply->data->customerID, QStringLiteral("90211"));
        QCOMPARE(*reply->data->fName, QStringLiteral("Jane"));
        // A record nobody has read into writes code and message as null and leaves out data.
        QCOMPARE(dumped(MemberConfirmModelData().toJson()), R"({"code":null,"message":null})");
    }

    void lookupReply()
    {
        const auto reply = JsonConvert::fromJsonAsT<MemberConfirmModelEntity>(fixture(QStringLiteral("account/member-lookup.json")));
        QVERIFY(reply);
        // The reference points into reply, so reply has to stay alive while customer is used.
        const MemberConfirmModelDataData &customer = *reply->data->data;
        QCOMPARE(*customer.id, QStringLiteral("90211"));
        QCOMPARE(*customer.fName, QStringLiteral("Jane"));
        QCOMPARE(*customer.phoneNumbers[0].phone, QStringLiteral("5551234567"));
        QCOMPARE(*customer.phoneNumbers[0].customerID, QStringLiteral("90211"));
        QCOMPARE(*customer.spending, 412);
        // In memory the addresses are complete, with street and zip. The written text below has
        // "addresses":[] for the same record, so a written customer cannot stand in for the one
        // that was read.
        QCOMPARE(dumped(customer.addresses), R"([{"street":"1 Elm St","zip":"02139"}])");
        // The nested lastBranch object is written whole, and the dates keep the exact text they
        // came with, such as .37 for the fraction. Only the lists of untyped values lose their
        // contents.
        QCOMPARE(dumped(reply->toJson()),
                 R"({"code":0,"message":"Success","data":{"code":0,"message":"Customer found","data":{"id":"90211",)"
                 R"("companyID":"8f2b6c1e","fName":"Jane","lName":"Doe","birthday":"1990-05-14T00:00:00","gender":null,)"
                 R"("customerMembershipID":null,"branchID":"b-7","email":"jane@example.com",)"
                 R"("createDate":"2023-06-02T14:21:09.37","firstVisit":"2023-06-02T14:21:09.37","visits":14,)"
                 R"("notes":null,"isDeleted":false,"imageID":null,"lastActive":"2024-02-28T12:02:44",)"
                 R"("lastBranchID":"b-7","lastOrderDate":"2024-02-28T12:02:44","vipCardID":null,"customerLoginID":null,)"
                 R"("spending":412,"spendingCount":14,"branch":null,"lastBranch":{"id":"b-7","name":"Main Street"},)"
                 R"("phoneNumbers":[{"id":5012,"customerID":"90211","companyID":"8f2b6c1e","phone":"5551234567",)"
                 R"("extention":null}],"addresses":[],"image":null,"customerMembership":null,"customerLogin":null,)"
                 R"("invoices":[],"phone":"5551234567","customerID":"90211"}}})");
    }

    void memberConversionByName()
    {
        const Json phones = j(R"([{"id":1,"phone":"555"},{"id":2,"phone":"556"}])");
        // The list conversion takes the array itself as its root, without an envelope around it,
        // and gives a record for each element.
        const auto list = JsonConvert::listFromJsonAsT<MemberConfirmModelDataDataPhoneNumber>(phones);
        QVERIFY(list);
        QCOMPARE(list->size(), std::size_t(2));
        QCOMPARE(*(*list)[1].phone, QStringLiteral("556"));

        // Here the type is chosen by a run-time string, so the result cannot carry the record's
        // type. A single object arrives in the member single, and as with the expected type gives
        // access to its fields.
        const JsonConvert::Converted byName =
            JsonConvert::fromJsonAsT(QStringLiteral("MemberConfirmModelDataData"), j(R"({"id":7})"));
        QVERIFY(byName.single);
        QCOMPARE(*byName.single->as<MemberConfirmModelDataData>()->id, QStringLiteral("7"));
    }

    // ---- staff login

    void emptyEnvelope()
    {
        // An object without keys still gives a reply; it is the three fields inside that are
        // unset.
        const auto reply = JsonConvert::fromJsonAsT<LoginResponseEntity>(Json::object());
        QVERIFY(reply);
        QVERIFY(!reply->code && !reply->message && !reply->data);
        QCOMPARE(dumped(reply->toJson()), R"({"code":null,"message":null})");
    }

    void loginValues_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("written"); // or "error: " and the message

        // The login's code is read as loosely as the customer's numbers: 0.0 gives 0, and 3.7 in
        // the next row gives 3. Text is still refused.
        QTest::newRow("code 0.0 reads as 0") << R"({"code":0.0,"message":"ok"})" << R"({"code":0,"message":"ok"})";
        QTest::newRow("code 3.7 reads as 3") << R"({"code":3.7})" << R"({"code":3,"message":null})";
        QTest::newRow("code as text fails") << R"({"code":"0"})" << "error: code: expected integer, got text";
        QTest::newRow("message takes a number's text form") << R"({"message":401})" << R"({"code":null,"message":"401"})";
        QTest::newRow("data that is not an object fails") << R"({"data":"x"})" << "error: data: expected object, got text";
        // This row and the next two fix the three states of the branch list: missing or null
        // leaves the key out, and [] is written as [] between companyID and token.
        QTest::newRow("no branches: the key is left out")
            << R"({"data":{"companyID":"c1","token":"t"}})"
            << R"({"code":null,"message":null,"data":{"companyID":"c1","token":"t"}})";
        QTest::newRow("branches null: still unset")
            << R"({"data":{"availableBranches":null}})"
            << R"({"code":null,"message":null,"data":{"companyID":null,"token":null}})";
        QTest::newRow("branches empty: an empty list")
            << R"({"data":{"availableBranches":[]}})"
            << R"({"code":null,"message":null,"data":{"companyID":null,"availableBranches":[],"token":null}})";
        QTest::newRow("branches not an array fails") << R"({"data":{"availableBranches":{}}})"
                                                     << "error: data.availableBranches: expected array, got object";
        // The closing brace in the last piece ends the branch that the constant leaves open. No
        // openDays or adImages were sent, so neither key appears.
        QTest::newRow("a branch id given as a number")
            << R"({"data":{"availableBranches":[{"id":17}]}})"
            << QStringLiteral(R"({"code":null,"message":null,"data":{"companyID":null,"availableBranches":[)")
                   + QString::fromLatin1(kBranchFrom17) + R"(}],"token":null}})";
        // Two open days and one image go in and two empty lists come out: the keys tell that the
        // lists were set, not what they held.
        QTest::newRow("open days and ad images set: written empty")
            << R"({"data":{"availableBranches":[{"id":17,"openDays":[{"day":1},{"day":2}],"adImages":["a.png"]}]}})"
            << QStringLiteral(R"({"code":null,"message":null,"data":{"companyID":null,"availableBranches":[)")
                   + QString::fromLatin1(kBranchFrom17) + R"(,"openDays":[],"adImages":[]}],"token":null}})";
        QTest::newRow("isParent given as 1 fails") << R"({"data":{"availableBranches":[{"isParent":1}]}})"
                                                   << "error: data.availableBranches[0].isParent: expected truth value, got number";
        // Text that looks like a number is not parsed for a decimal field either, so "39.7" fails.
        QTest::newRow("a latitude as text fails") << R"({"data":{"availableBranches":[{"latitude":"39.7"}]}})"
                                                  << "error: data.availableBranches[0].latitude: expected decimal, got text";
        QTest::newRow("open days not an array fails") << R"({"data":{"availableBranches":[{"openDays":"Mon"}]}})"
                                                      << "error: data.availableBranches[0].openDays: expected array, got text";
    }

    void loginValues()
    {
        QFETCH(QString, json);
        QFETCH(QString, written);
        // The converter returns either the written reply or the error text, so one comparison
        // serves both kinds of row.
        QCOMPARE(converted<LoginResponseEntity>(json), written);
    }

    void loginReply()
    {
        const auto reply = JsonConvert::fromJsonAsT<LoginResponseEntity>(fixture(QStringLiteral("account/login.json")));
        QVERIFY(reply);
        QCOMPARE(*reply->code, 0);
        const LoginResponseData &data = *reply->data;
        QCOMPARE(*data.companyID, QStringLiteral("8f2b6c1e"));
        QCOMPARE(*data.token, QStringLiteral("eyJhbGciOiJIUzI1NiJ9.e30.sig"));
        QCOMPARE(data.availableBranches.size(), std::size_t(2));
        const LoginResponseDataAvailableBranch &main = data.availableBranches[0];
        QCOMPARE(*main.id, QStringLiteral("b-7"));
        QCOMPARE(*main.name, QStringLiteral("Main Street"));
        QCOMPARE(*main.zip, QStringLiteral("62701"));
        // Both open days are there after reading, although the text compared next has
        // "openDays":[]. The image object, by contrast, is written with its contents.
        QCOMPARE(main.openDays.size(), std::size_t(2));
        QCOMPARE(dumped(main.toJson()),
                 R"({"id":"b-7","companyID":"8f2b6c1e","name":"Main Street","street":"12 Main St",)"
                 R"("city":"Springfield","state":"IL","country":"US","zip":"62701","website":null,)"
                 R"("email":"main@example.com","phone":"2175550100","fax":null,"imageID":33,"status":1,"isParent":true,)"
                 R"("isDeleted":false,"doAutoCloseOut":true,"autoCloseOutTime":"03:00","poPrefix":null,)"
                 R"("image":{"id":33,"imageUrl":"logo.png"},"latitude":39.7817,"longitude":-89.6501,"openDays":[],)"
                 R"("adImages":[]})");
        const LoginResponseDataAvailableBranch &airport = data.availableBranches[1];
        QCOMPARE(*airport.status, 1);
        QCOMPARE(*airport.latitude, 40.0);
        // A list that was never set tells so through is_null, which differs from being set and
        // empty. The writer uses the same difference to decide on the key.
        QVERIFY(airport.openDays.is_null());
    }

    void branchListByName()
    {
        // The ids come as text and as a number within one list; the 9 is read as "9", as in a
        // login reply.
        const auto list = JsonConvert::listFromJsonAsT<LoginResponseDataAvailableBranch>(
            j(R"([{"id":"b-7","name":"Main"},{"id":9,"name":"Airport"}])"));
        QVERIFY(list);
        QCOMPARE(list->size(), std::size_t(2));
        QCOMPARE(*(*list)[1].id, QStringLiteral("9"));
    }

    void readingFillsTheGivenRecord()
    {
        LoginResponseEntity reply;
        // The field is filled beforehand to show what a null in the JSON does to it: nothing.
        // Reading into a used record therefore keeps the old message, and a null cannot clear it.
        reply.message = QStringLiteral("kept");
        LoginResponseEntity &same = reply.fromJson(j(R"({"code":2,"message":null})"));
        // The addresses are compared, which shows that fromJson returns the record it was called
        // on and not a copy.
        QCOMPARE(&same, &reply);
        QCOMPARE(*reply.code, 2);
        QCOMPARE(*reply.message, QStringLiteral("kept"));
    }

    void loginRecordsCompareByIdentity()
    {
        const Json json = j(R"({"code":0,"data":{"token":"t"}})");
        const auto a = JsonConvert::fromJsonAsT<LoginResponseEntity>(json);
        const auto b = JsonConvert::fromJsonAsT<LoginResponseEntity>(json);
        // Both replies come from the same JSON and have equal contents, yet they are unequal: a
        // record equals itself alone, and so do the records nested in it. Comparing contents takes
        // the written text instead.
        QVERIFY(*a == *a);
        QVERIFY(!(*a == *b));
        QVERIFY(!(*a->data == *b->data));
    }
};

QTEST_GUILESS_MAIN(TestRecordsAccount)
#include "tst_records_account.moc"
