// The first-version order records: the order-type codes, lists that are always present, the
// records without fields that equal only themselves, the keys whose spelling or kind differs from
// record to record, and one whole order with a line of every kind of entry
// (tests/fixtures/records/orderapi/order-old.json) against its written form.

#include "records/orderApi.h"
#include "support/recordtesting.h"

#include <QTest>

using namespace recordtest;

namespace {

// A record without fields: reads anything, writes {}, equals only itself, hashes like its kind.
template<class T>
void checkRecordWithoutFields(const char *qualifiedName)
{
    // The object mixes text, an array and a nested null, so a reader that took an interest in any
    // of these keys would show it either in the written form or in the hash compared below. The
    // record is read twice from the same object to get two separate records with identical input.
    const Json object = j(R"({"id":"x","qty":[1,2],"nested":{"a":null}})");
    const T a = T::fromJson(object);
    const T b = T::fromJson(object);
    QCOMPARE(dumped(a.toJson()), QStringLiteral("{}"));
    // Equality here is identity, not content: a and b come from the same JSON, yet only a == a
    // holds. A test that expects two such records to match after reading the same text will
    // therefore fail.
    QVERIFY(a == a);
    QVERIFY(!(a == b));
    // Equal hashes for unequal records are allowed, since a hash only has to agree where equality
    // does. The next line reads from an empty object and still expects the same hash, which shows
    // that the hash does not depend on the input.
    QCOMPARE(a.hashCode(), b.hashCode());
    QCOMPARE(T::fromJson(Json::object()).hashCode(), a.hashCode());
    // Both sides become QByteArray so that the characters are compared and not the addresses of
    // two strings.
    QCOMPARE(QByteArray(T::recordType().name), QByteArray(qualifiedName));
}

} // namespace

// Qt Test runs each private slot as a test and pairs a slot with the one of the same name plus
// _data. The _data slot fills the table first, then the test slot runs once for each row. Renaming
// one of a pair without the other separates the rows from their test.
class TestRecordsOrderApi : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives an order's JSON, the enumerator it must read as, and the JSON text written
    // back for that one key. The rows fall into two groups: codes that survive the round trip, and
    // inputs that collapse into swaggerGeneratedUnknown.
    void orderType_data()
    {
        QTest::addColumn<QString>("json");
        // The enumerator travels as int, and orderType() casts the field the same way before
        // comparing.
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("written"); // the "orderType" value written back

        using orderApi::OrderType;
        // The written column holds JSON text, so the quotes belong to the value: "4" reads as
        // value_4 and goes back as the four-code in quotes, not as a number.
        QTest::newRow("4") << QString(R"({"orderType":"4"})") << int(OrderType::value_4) << "\"4\"";
        QTest::newRow("1") << QString(R"({"orderType":"1"})") << int(OrderType::value_1) << "\"1\"";
        QTest::newRow("5") << QString(R"({"orderType":"5"})") << int(OrderType::value_5) << "\"5\"";
        // An unknown code is lost in the round trip: "9" reads as the unknown value, and that
        // value writes null, not "9".
        QTest::newRow("9") << QString(R"({"orderType":"9"})") << int(OrderType::swaggerGeneratedUnknown) << "null";
        QTest::newRow("0") << QString(R"({"orderType":"0"})") << int(OrderType::swaggerGeneratedUnknown) << "null";
        QTest::newRow("empty text") << QString(R"({"orderType":""})") << int(OrderType::swaggerGeneratedUnknown)
                                    << "null";
        QTest::newRow("a word") << QString(R"({"orderType":"dine in"})") << int(OrderType::swaggerGeneratedUnknown)
                                << "null";
        // The match is exact. A leading blank is enough to make " 1" unknown, although "1" on its
        // own is value_1.
        QTest::newRow("not trimmed") << QString(R"({"orderType":" 1"})") << int(OrderType::swaggerGeneratedUnknown)
                                     << "null";
        QTest::newRow("null") << QString(R"({"orderType":null})") << int(OrderType::swaggerGeneratedUnknown) << "null";
        // An absent key and an explicit null give the same value, so a reader of the record can't
        // tell which one was sent.
        QTest::newRow("absent") << QString("{}") << int(OrderType::swaggerGeneratedUnknown) << "null";
    }

    void orderType()
    {
        QFETCH(QString, json);
        QFETCH(int, value);
        QFETCH(QString, written);
        const auto order = orderApi::OrderOLD::fromJson(j(json));
        QCOMPARE(int(order.orderType), value);
        // Only the value is looked at here; that the key stands in the written order even when it
        // is null is checked by emptyOrder().
        QCOMPARE(dumped(order.toJson()["orderType"]), written);
    }

    void orderTypeConversions()
    {
        // The conversions are called directly, without an order around them. A default Json is
        // null, and null maps to the unknown value and back, so null survives both directions
        // while an unknown text doesn't.
        QVERIFY(orderApi::orderTypeFromJson(Json("3")) == orderApi::OrderType::value_3);
        QVERIFY(orderApi::orderTypeFromJson(Json()) == orderApi::OrderType::swaggerGeneratedUnknown);
        QCOMPARE(dumped(orderApi::orderTypeToJson(orderApi::OrderType::value_2)), QStringLiteral("\"2\""));
        QCOMPARE(dumped(orderApi::orderTypeToJson(orderApi::OrderType::swaggerGeneratedUnknown)), QStringLiteral("null"));
        // The display text carries the type's name and the enumerator's name, whereas the JSON
        // form is the bare code: value_4 gives "OrderType.value_4" here but "4" in JSON. The two
        // must not be swapped when building a request.
        QCOMPARE(orderApi::toString(orderApi::OrderType::value_4), QStringLiteral("OrderType.value_4"));
        QCOMPARE(orderApi::toString(orderApi::OrderType::swaggerGeneratedUnknown),
                 QStringLiteral("OrderType.swaggerGeneratedUnknown"));
        // Only text and null are taken; a number fails the whole order.
        QCOMPARE(readError<orderApi::OrderOLD>(R"({"orderType":3})"), "orderType: expected text, got number");
    }

    // Both rows must give the same written order, so the table has no column for the result. The
    // second row names all four lists with null, to show that null is treated like a missing key.
    void emptyOrder_data()
    {
        QTest::addColumn<QString>("json");
        QTest::newRow("no lists") << QString("{}");
        QTest::newRow("null lists")
            << QString(R"({"surchargeList":null,"taxList":null,"discountList":null,"detailsList":null})");
    }

    void emptyOrder()
    {
        QFETCH(QString, json);
        // The comparison is on the whole text, so the order of the keys counts as well as their
        // presence. Plain fields without a value are written as null, while the four lists become
        // [] even when they were sent as null. A new field in the record has to be added here at
        // its place in the sequence.
        QCOMPARE(dumped(orderApi::OrderOLD::fromJson(j(json)).toJson()),
                 R"({"id":null,"orderNum":null,"orderType":null,"seqNum":null,"orderTypeID":null,"orderStatus":null,)"
                 R"("numOfGuest":null,"customerID":null,"checkInTime":null,"tipsPercentage":null,)"
                 R"("serviceChargePercentage":null,"tipsAmt":null,"serviceChargeAmt":null,"deliveryFee":null,)"
                 R"("subtotalAmt":null,"totalAmt":null,"totalCost":null,"paidAmt":null,"changeAmt":null,)"
                 R"("totalTaxAmt":null,"totalDiscountAmt":null,"orderDiscountAmt":null,"totalSurchargeAmt":null,)"
                 R"("isCakeOrder":null,"pickupLocation":null,"note":null,"terminal":null,"customerPhone":null,)"
                 R"("customerAddress":null,"customerName":null,"customerEmail":null,"tableID":null,"tableName":null,)"
                 R"("isReprint":null,"printedCount":null,"taxExempt":null,"taxID":null,"surchargeList":[],)"
                 R"("taxList":[],"discountList":[],"detailsList":[]})");
    }

    // A line read from nothing still writes its full set of keys, with its five lists as [] at the
    // end.
    void emptyLine()
    {
        // The line's fields start with isNotOriginalOrderType; id is sixteenth.
        QCOMPARE(dumped(orderApi::OrderDetailsOLD::fromJson(Json::object()).toJson()),
                 R"({"isNotOriginalOrderType":null,"qty":null,"price":null,"comment":null,"subtotalAmt":null,)"
                 R"("totalAmt":null,"orderTime":null,"breakLine":null,"priceOverride":null,"menuItemID":null,)"
                 R"("menuItemName":null,"menuCategoryId":null,"menuCategoryName":null,"salesCategoryId":null,)"
                 R"("salesCategoryName":null,"id":null,"orderID":null,"companyID":null,"orderTypeID":null,"seat":null,)"
                 R"("addedBy":null,"canceledBy":null,"modifiedBy":null,"itemCost":null,"isOpenItem":null,)"
                 R"("printedTime":null,"taxAmt":null,"totalDiscountAmt":null,"isCakeOrder":null,)"
                 R"("isUsingDesignFee":null,"designFee":null,"menuGroupId":null,"weight":null,"status":null,)"
                 R"("deletedBy":null,"variantName":null,"taxList":[],"variantList":[],"discountList":[],)"
                 R"("modifierList":[],"promotionList":[]})");
    }

    // The rows cover the two kinds of time that can be sent: one without a zone, which must stay
    // without one, and one with an offset, which is turned into UTC.
    void printedTime_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("written");
        QTest::newRow("absent") << QString("{}") << "null";
        // No zone goes in and none comes out; only the milliseconds are added. Appending a Z here
        // would change the moment that is meant.
        QTest::newRow("local time") << QString(R"({"printedTime":"2023-11-20T18:05:00"})")
                                    << R"("2023-11-20T18:05:00.000")";
        // The offset is minus five hours, so 18:05:00.25 becomes 23:05:00.250 in UTC. The fraction
        // is padded to three digits and the original offset is not kept.
        QTest::newRow("with an offset") << QString(R"({"printedTime":"2023-11-20T18:05:00.25-05:00"})")
                                        << R"("2023-11-20T23:05:00.250Z")";
    }

    void printedTime()
    {
        QFETCH(QString, json);
        QFETCH(QString, written);
        QCOMPARE(dumped(orderApi::OrderDetailsOLD::fromJson(j(json)).toJson()["printedTime"]), written);
    }

    void modifierUpdateRequestWithoutModifiers()
    {
        // A request that names no modifiers is still written with an empty list, not with null and
        // not without the key.
        QCOMPARE(dumped(orderApi::ModifierUpdateRequest::fromJson(j(R"({"detailID":"od-1"})")).toJson()),
                 R"({"detailID":"od-1","modifiers":[]})");
        // The opposite case: the list is filled and detailID is missing, so detailID is written as
        // null. The entry keeps its two integers as integers.
        QCOMPARE(dumped(orderApi::ModifierUpdateRequest::fromJson(j(R"({"modifiers":[{"modifierID":4,"quantity":2}]})")).toJson()),
                 R"({"detailID":null,"modifiers":[{"modifierID":4,"quantity":2}]})");
    }

    void requestAndErrorBodies()
    {
        // The keys are sent in one order and written in another, because the writer follows the
        // record's own sequence: detailID comes first in the input and last in the output.
        QCOMPARE(dumped(orderApi::PromotionRequest::fromJson(j(R"({"detailID":"d","promotionCode":"X","orderID":"o"})")).toJson()),
                 R"({"promotionCode":"X","orderID":"o","detailID":"d"})");
        // traceId is not one of the five keys of this record, so it is dropped without an error,
        // and the three keys that were not sent appear as null.
        QCOMPARE(dumped(orderApi::ProblemDetails::fromJson(
                            j(R"({"title":"Not Found","status":404,"traceId":"00-ab"})")).toJson()),
                 R"({"type":null,"title":"Not Found","status":404,"detail":null,"instance":null})");
    }

    // Keys whose spelling or kind differs between records that look alike.
    void keysOfTheirOwn_data()
    {
        // An expected error is the path to the field, then the kind that was wanted and the kind
        // that came. List positions in the path count from zero.
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("error");
        // The same spelling, taxID, takes text on the order and an integer on an entry of taxList.
        // This row and the next send each of them the other's kind, so sharing one reader between
        // the two would break one of the rows.
        QTest::newRow("the order's taxID is text") << QString(R"({"taxID":1})") << "taxID: expected text, got number";
        QTest::newRow("a tax entry's taxID is an integer") << QString(R"({"taxList":[{"taxID":"1"}]})")
                                                           << "taxList[0].taxID: expected integer, got text";
        QTest::newRow("a line's deletedBy is text")
            << QString(R"({"detailsList":[{"deletedBy":7}]})") << "detailsList[0].deletedBy: expected text, got number";
        QTest::newRow("a line's addedBy is an integer")
            << QString(R"({"detailsList":[{"addedBy":"7"}]})") << "detailsList[0].addedBy: expected integer, got text";
        QTest::newRow("a line promotion's id is an integer")
            << QString(R"({"detailsList":[{"promotionList":[{"promotionID":"6"}]}]})")
            << "detailsList[0].promotionList[0].promotionID: expected integer, got text";
        // Integers are judged by how the number is written, not by its value: 2.0 is refused
        // although it is whole.
        QTest::newRow("numOfGuest refuses a fraction") << QString(R"({"numOfGuest":2.0})")
                                                       << "numOfGuest: expected integer, got a number with a fraction or exponent";
        // An empty error means that the read went through. If NumOfGuest were taken for
        // numOfGuest, the text "x" would be refused as not being an integer, so a lookup that
        // ignores case would fail this row.
        QTest::newRow("keys are not tried in other spellings")
            << QString(R"({"NumOfGuest":"x","menuCategoryID":"x","isBirthdayDiscount":"x","canceledby":"x"})") << "";
    }

    void keysOfTheirOwn()
    {
        QFETCH(QString, json);
        QFETCH(QString, error);
        // Every row is read as a whole order, even when the faulty field sits in a nested record,
        // so the paths start at the order.
        QCOMPARE(readError<orderApi::OrderOLD>(json), error);
    }

    void birthdayDiscountSpellings()
    {
        // An entry in the order's discountList uses isBdayDiscount, while an entry in a line's
        // discountList uses isBirthdayDiscount. Both spellings are sent in both places with
        // opposite values, so reading the wrong key would give false where true is expected.
        const auto order = orderApi::OrderOLD::fromJson(
            j(R"({"discountList":[{"isBdayDiscount":true,"isBirthdayDiscount":false}],)"
              R"("detailsList":[{"discountList":[{"isBdayDiscount":false,"isBirthdayDiscount":true}]}]})"));
        QCOMPARE(*order.discountList[0].isBdayDiscount, true);
        QCOMPARE(*order.detailsList[0].discountList[0].isBirthdayDiscount, true);
    }

    void wholeOrder()
    {
        // The sent and the written form are separate fixtures because reading and writing is not
        // expected to give back the same text. The single values checked first make a failure in
        // nested reading easier to find than a mismatch in one long string.
        const Json sent = fixture(QStringLiteral("orderapi/order-old.json"));
        const auto order = orderApi::OrderOLD::fromJson(sent);
        QVERIFY(order.orderType == orderApi::OrderType::value_2);
        QCOMPARE(*order.detailsList[0].menuCategoryId, 4);
        QCOMPARE(*order.detailsList[0].variantList[0].variantID, 31);
        // The expected file is parsed and dumped like the order itself, so its line breaks and
        // indentation play no part in the comparison.
        QCOMPARE(dumped(order.toJson()), dumped(fixture(QStringLiteral("orderapi/order-old.written.json"))));
    }

    void equality_data()
    {
        // Each row changes the fixture in one place at most, so a wrong result points to the field
        // that equality handles wrongly. The fixture's own order type is "2", which is why both
        // "3" and the unknown "7" must make a difference.
        QTest::addColumn<QString>("orderPatch"); // merged into the order
        QTest::addColumn<QString>("linePatch"); // merged into its first line
        QTest::addColumn<bool>("equal");
        QTest::newRow("the same object") << "{}" << "{}" << true;
        QTest::newRow("one line's qty") << "{}" << R"({"qty":3})" << false;
        QTest::newRow("one line's modifiers") << "{}" << R"({"modifierList":[]})" << false;
        QTest::newRow("the order type code") << R"({"orderType":"3"})" << "{}" << false;
        QTest::newRow("an unknown order type code") << R"({"orderType":"7"})" << "{}" << false;
    }

    void equality()
    {
        QFETCH(QString, orderPatch);
        QFETCH(QString, linePatch);
        QFETCH(bool, equal);
        const Json sent = fixture(QStringLiteral("orderapi/order-old.json"));
        Json other = sent;
        // The patches go into a copy of the JSON before it is read, so the two records differ only
        // through what the reader takes from it. The fixture has to hold at least one line for the
        // second patch to have a target.
        other.update(j(orderPatch));
        other["detailsList"][0].update(j(linePatch));
        const auto a = orderApi::OrderOLD::fromJson(sent);
        const auto b = orderApi::OrderOLD::fromJson(other);
        QCOMPARE(a == b, equal);
        // The hashes are compared only for equal records. Unequal ones may share a hash, so a
        // check in the other direction would claim more than a hash promises.
        if (equal)
            QCOMPARE(a.hashCode(), b.hashCode());
    }

    void unknownOrderTypesAreOneValue()
    {
        // Every text outside "1" to "5" reads as the same value.
        const auto a = orderApi::OrderOLD::fromJson(j(R"({"orderType":"7"})"));
        // The code itself is not kept, so orders with "7", with "x" and with no order type at all
        // become equal. Code that has to tell such orders apart can't do so from the record.
        const auto b = orderApi::OrderOLD::fromJson(j(R"({"orderType":"x"})"));
        const auto c = orderApi::OrderOLD::fromJson(j(R"({})"));
        QVERIFY(a == b && b == c);
        QCOMPARE(a.hashCode(), c.hashCode());
    }

    void recordsWithoutFields()
    {
        // The second argument is the registered name, which includes the namespace prefix but with
        // a dot in place of the C++ colons.
        checkRecordWithoutFields<orderApi::Order>("orderApi.Order");
        checkRecordWithoutFields<orderApi::CardOrder>("orderApi.CardOrder");
        checkRecordWithoutFields<orderApi::CreditCardTransaction>("orderApi.CreditCardTransaction");
        checkRecordWithoutFields<orderApi::FloorTable>("orderApi.FloorTable");
        checkRecordWithoutFields<orderApi::OrderInvoiceOLD>("orderApi.OrderInvoiceOLD");
        checkRecordWithoutFields<orderApi::OrderTransferDetailRequest>("orderApi.OrderTransferDetailRequest");
        checkRecordWithoutFields<orderApi::Payout>("orderApi.Payout");
        // Each is a type of its own: the same (empty) content never makes two kinds alike.
        QVERIFY(orderApi::Order::recordType().classHash != orderApi::Payout::recordType().classHash);
    }

    // Every record of the version has a factory that answers a record of its own type.
    void factories()
    {
        // One empty object serves all the factories, because none of the records listed here has a
        // key it can't do without.
        const Json empty = Json::object();
        // All the factories share one signature, so plain function pointers can sit in one table
        // next to the name each must answer with. A new record has to be added by hand; the loop
        // checks only what is listed.
        const std::pair<rec::AnyRecord (*)(const Json &), const char *> factories[] = {
            {&orderApi::CardOrder::fromJsonFactory, "orderApi.CardOrder"},
            {&orderApi::CreditCardTransaction::fromJsonFactory, "orderApi.CreditCardTransaction"},
            {&orderApi::FloorTable::fromJsonFactory, "orderApi.FloorTable"},
            {&orderApi::ModifierDetailsOLD::fromJsonFactory, "orderApi.ModifierDetailsOLD"},
            {&orderApi::ModifierRequestObject::fromJsonFactory, "orderApi.ModifierRequestObject"},
            {&orderApi::ModifierUpdateRequest::fromJsonFactory, "orderApi.ModifierUpdateRequest"},
            {&orderApi::Order::fromJsonFactory, "orderApi.Order"},
            {&orderApi::OrderDetailsDiscountOLD::fromJsonFactory, "orderApi.OrderDetailsDiscountOLD"},
            {&orderApi::OrderDetailsOLD::fromJsonFactory, "orderApi.OrderDetailsOLD"},
            {&orderApi::OrderDetailsPromotionOLD::fromJsonFactory, "orderApi.OrderDetailsPromotionOLD"},
            {&orderApi::OrderDetailsVariantOld::fromJsonFactory, "orderApi.OrderDetailsVariantOld"},
            {&orderApi::OrderDiscountOLD::fromJsonFactory, "orderApi.OrderDiscountOLD"},
            {&orderApi::OrderInvoiceOLD::fromJsonFactory, "orderApi.OrderInvoiceOLD"},
            {&orderApi::OrderOLD::fromJsonFactory, "orderApi.OrderOLD"},
            {&orderApi::OrderSurchargeOLD::fromJsonFactory, "orderApi.OrderSurchargeOLD"},
            {&orderApi::OrderTransferDetailRequest::fromJsonFactory, "orderApi.OrderTransferDetailRequest"},
            {&orderApi::Payout::fromJsonFactory, "orderApi.Payout"},
            {&orderApi::ProblemDetails::fromJsonFactory, "orderApi.ProblemDetails"},
            {&orderApi::PromotionRequest::fromJsonFactory, "orderApi.PromotionRequest"},
            {&orderApi::TaxItemOLD::fromJsonFactory, "orderApi.TaxItemOLD"},
        };
        // The name is taken from the record that came back, not from the class the factory belongs
        // to, so a factory that builds the wrong type is caught. QCOMPARE leaves the function on a
        // mismatch, which means the rows after a failing one are not tried.
        for (const auto &[factory, name] : factories)
            QCOMPARE(QByteArray(factory(empty).type()->name), QByteArray(name));
    }
};

// The generated main sets up a core application without a GUI. The moc output is included below it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestRecordsOrderApi)
#include "tst_records_orderapi.moc"
