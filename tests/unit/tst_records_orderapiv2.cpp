// The live order model as the order service sends it and the kiosk sends it back: keys read under
// one spelling and written under another, the combo line's own reader and nine-key writer, lists
// that are always present, the order's equality without its promotions, the deletion body, and one
// whole realistic order (tests/fixtures/records/order-v2.json) against its written form.

#include "records/orderApiV2.h"
#include "support/recordtesting.h"

#include <QTest>

using namespace recordtest;

namespace {

// An order holding one seat with one line, which holds the given combo line.
QString orderWithCombo(const QString &combo)
{
    // The nesting fixes the path of the combo line:
    // seatList[0].detailsList[0].comboDetailsList[0]. Error texts expected for input built here
    // have to start with exactly that path.
    return QStringLiteral(R"({"seatList":[{"detailsList":[{"comboDetailsList":[%1]}]}]})").arg(combo);
}

// This is the complete written order, from id to the closing brace, with two places to fill. %1 is
// the JSON text of the order type, quotes included, and %2 stands in six places, one for each
// list, so a single argument sets them all to [] or all to null. The text is compared whole, so a
// new key has to go in at its place in the sequence.
const char *const kEmptyOrderHead =
    R"({"id":null,"sequenceNumber":null,"orderNumber":null,"numOfGuest":null,"orderType":%1,)"
    R"("orderStatus":null,"serverName":null,"terminal":null,"isTaxExempt":null,"printCount":null,)"
    R"("isReprint":null,"originPlatform":null,"originOrderNumber":null,"completedBy":null,"tableName":null,)"
    R"("taxExemptID":null,"voidedByName":null,"authorizedVoidName":null,"voidReason":null,"note":null,)"
    R"("combinedFromTables":null,"serviceChargeRate":null,"gratuityRate":null,"depositAmount":null,)"
    R"("orderDiscountAmount":null,"paidAmount":null,"tipsAmount":null,"gratutityAmount":null,)"
    R"("totalAmount":null,"subtotalAmount":null,"deliveryFee":null,"changeAmount":null,)"
    R"("serviceChargeAmount":null,"balanceAmount":null,"totalCost":null,"totalTaxAmount":null,)"
    R"("totalDiscountAmount":null,"totalSurchargeAmount":null,"taxList":%2,"discountList":%2,)"
    R"("surchargeList":%2,"created":null,"lastModified":null,"orderGroupID":null,"timeDue":null,)"
    R"("originPayment":null,"originStatus":null,"origin":null,"combinedTables":null,"combinedOrders":null,)"
    R"("promotionCode":null,"isCustom":null,"customerEmail":null,"customerID":null,"customerName":null,)"
    R"("customerPhone":null,"customerAddress":null,"seatList":%2,"paymentList":%2,"promotionList":%2})";

} // namespace

// As usual in Qt Test, each slot ending in _data fills the table for the slot of the same name
// without that ending. Most pairs compare the full written JSON text, so they check key order and
// null values together with the data.
class TestRecordsOrderApiV2 : public QObject
{
    Q_OBJECT

private slots:
    void emptyOrder_data()
    {
        // The flag tells the test slot where its order comes from: true reads it from {}, false
        // builds it in code. The two differ in their lists, which reading fills in as empty and
        // building leaves absent.
        QTest::addColumn<bool>("read");
        QTest::addColumn<QString>("written");
        // Read from {}: all 60 keys, the six lists as empty arrays.
        QTest::newRow("read from an empty object") << true << QString::fromLatin1(kEmptyOrderHead).arg("null", "[]");
        // The kiosk's starting order: an empty order type and nothing else, its lists absent.
        QTest::newRow("the empty order built in code") << false
                                                       << QString::fromLatin1(kEmptyOrderHead).arg(R"("")", "null");
    }

    void emptyOrder()
    {
        QFETCH(bool, read);
        QFETCH(QString, written);
        // Only orderType is named in the initialiser, so everything else keeps its default. It is
        // set to an empty text, which is written as "" and stays distinct from the null of an
        // order type that was never given.
        const orderApiV2::Order order = read ? orderApiV2::Order::fromJson(Json::object())
                                             : orderApiV2::Order{.orderType = QString("")};
        QCOMPARE(dumped(order.toJson()), written);
    }

    void orderEquality_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("equal");

        // One seat with one line, L1 with quantity 1, is put into the rows below through %1, so
        // the two sides of a row differ only where the row says so.
        const QString seat = R"({"seat":1,"detailsList":[{"id":"L1","quantity":1}]})";
        // Promotions are left out of equality, and the test slot then also requires equal hashes,
        // so they must be left out of the hash as well. Adding promotionList to just one of the
        // two would break this row. Code that watches for changed orders will not notice a change
        // in promotions alone.
        QTest::newRow("promotions alone differ")
            << QString(R"({"id":"o1","promotionList":[{"name":"A","amount":1.0}]})")
            << QString(R"({"id":"o1","promotionList":[]})") << true;
        // One argument fills both places of %1, which gives two identical seats. The lists then
        // differ only in length, and that has to be enough.
        QTest::newRow("one more seat") << QString(R"({"id":"o1","seatList":[%1]})").arg(seat)
                                       << QString(R"({"id":"o1","seatList":[%1,%1]})").arg(seat) << false;
        // The difference lies three levels down, in a line of a seat of the order, so equality has
        // to compare the contents of the nested lists and not merely their sizes.
        QTest::newRow("another quantity deep in a line")
            << QString(R"({"seatList":[%1]})").arg(seat)
            << QString(R"({"seatList":[{"seat":1,"detailsList":[{"id":"L1","quantity":2}]}]})") << false;
        QTest::newRow("another created") << QString(R"({"created":"2024-03-01T10:15:00"})")
                                         << QString(R"({"created":"2024-03-01T10:15:01"})") << false;
        // The same wall-clock time, once as UTC and once as local time, is not the same value.
        QTest::newRow("created in UTC and in local time") << QString(R"({"created":"2024-03-01T10:15:00Z"})")
                                                          << QString(R"({"created":"2024-03-01T10:15:00"})") << false;
        // Amounts are decimals, so 8 and 8.0 are read into the same value. Integer fields are
        // stricter and refuse a number written with a fraction.
        QTest::newRow("an amount sent as 8 and as 8.0") << QString(R"({"totalAmount":8})")
                                                        << QString(R"({"totalAmount":8.0})") << true;
    }

    void orderEquality()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, equal);
        const auto x = orderApiV2::Order::fromJson(j(a));
        const auto y = orderApiV2::Order::fromJson(j(b));
        QCOMPARE(x == y, equal);
        // Unequal records may in general share a hash, so the second branch is a check on these
        // rows and not a rule for all orders. It shows that the hash reaches each field that
        // differs here, down to the quantity of a nested line. A new unequal row has to meet it
        // too.
        if (equal)
            QCOMPARE(x.hashCode(), y.hashCode());
        else
            QVERIFY(x.hashCode() != y.hashCode());
    }

    void misspeltGratuityAmount()
    {
        // The order's own key is "gratutityAmount"; the payment's spelling is not read on an order.
        QCOMPARE(*orderApiV2::Order::fromJson(j(R"({"gratutityAmount":1.5})")).gratutityAmount, 1.5);
        // The payment's spelling is ignored on an order without an error, so the amount would be
        // lost silently if a sender used it. The field is simply left without a value.
        QVERIFY(!orderApiV2::Order::fromJson(j(R"({"gratuityAmount":1.5})")).gratutityAmount);
        // A payment does use gratuityAmount, so the spelling can't be unified across the two
        // records. The amount is sent as 2 and written as 2.0, since decimals are written with a
        // fraction.
        const auto payment = orderApiV2::PaymentDetail::fromJson(j(R"({"gratuityAmount":2})"));
        QCOMPARE(dumped(payment.toJson()),
                 R"({"paymentTime":null,"paymentType":null,"paymentTypeNote":null,"orderAmount":null,)"
                 R"("paidAmount":null,"taxAmount":null,"tipsAmount":null,"gratuityAmount":2.0,)"
                 R"("serviceChargeAmount":null,"isDeposit":null})");
    }

    void listsAlwaysPresent_data()
    {
        QTest::addColumn<QString>("json"); // "" for a record built in code
        QTest::addColumn<QString>("written");

        // All three rows must come to this one text: the list is [] whether the key was missing,
        // was null, or the seat never came from JSON.
        const QString seatWritten = R"({"seat":null,"name":null,"updateTime":null,"detailsList":[]})";
        QTest::newRow("seat read without its lines") << QString("{}") << seatWritten;
        QTest::newRow("seat read with null lines") << QString(R"({"detailsList":null})") << seatWritten;
        // The null QString marks the row without JSON. No valid JSON text is empty, so the marker
        // can't be mistaken for input.
        QTest::newRow("seat built in code") << QString() << seatWritten;
    }

    void listsAlwaysPresent()
    {
        QFETCH(QString, json);
        QFETCH(QString, written);
        // A seat built in code already has its list present, unlike an order built in code, whose
        // lists are written as null. The default therefore differs from record to record and can't
        // be assumed.
        const auto seat = json.isEmpty() ? orderApiV2::OrderSeat{} : orderApiV2::OrderSeat::fromJson(j(json));
        QCOMPARE(dumped(seat.toJson()), written);
    }

    // The three ways of getting a line must all give the same text, so the expected form stands
    // once in the test slot and not in the table.
    void lineListsAlwaysPresent_data()
    {
        QTest::addColumn<QString>("json"); // "" for a line built in code
        QTest::newRow("read without the six list keys") << QString("{}");
        QTest::newRow("read with the six lists null")
            << QString(R"({"comboDetailsList":null,"taxList":null,"discountList":null,"specialRequestList":null,)"
                       R"("promotionList":null,"modifierList":null})");
        QTest::newRow("built in code") << QString();
    }

    void lineListsAlwaysPresent()
    {
        QFETCH(QString, json);
        const auto line = json.isEmpty() ? orderApiV2::OrderDetail{} : orderApiV2::OrderDetail::fromJson(j(json));
        // The six lists stand in the middle of the line, between sendTime and deletedReason, and
        // not at the end. All of them are [] even for a line built in code.
        QCOMPARE(dumped(line.toJson()),
                 R"({"id":null,"orderType":null,"menuID":null,"menuItemID":null,"menuCategory":null,)"
                 R"("salesCategory":null,"variantID":null,"quantity":null,"splitCount":null,"weight":null,)"
                 R"("note":null,"breakLine":null,"menuName":null,"variantName":null,"menuItemName":null,)"
                 R"("price":null,"priceOverride":null,"subtotalAmount":null,"taxAmount":null,"totalAmount":null,)"
                 R"("addedBy":null,"itemCost":null,"totalDiscountAmount":null,"addedTime":null,"sendStatus":null,)"
                 R"("sendTime":null,"comboDetailsList":[],"taxList":[],"discountList":[],"specialRequestList":[],)"
                 R"("promotionList":[],"modifierList":[],"deletedReason":null,"deletedBy":null,"splitRatio":null,)"
                 R"("updateTime":null})");
    }

    // Each row sends a price, because the reader refuses a combo line without one. Each expected
    // text has the same nine keys, with null or [] where nothing was sent.
    void comboLineWriter_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("written");

        // The price is sent as 4 and written as 4.0, so the text that goes out differs from the
        // one that came in although the amount is the same.
        QTest::newRow("price alone, sent as an integer")
            << QString(R"({"price":4})")
            << QString(R"({"id":null,"menuItemID":null,"variantID":null,"quantity":null,"note":null,"price":4.0,)"
                       R"("subtotalAmt":null,"specialRequestList":[],"modifierList":[]})");
        // The subtotal changes its key on the way through: 2.5 is read from subtotalAmount and
        // written as subtotalAmt.
        QTest::newRow("subtotal comes as subtotalAmount, goes as subtotalAmt")
            << QString(R"({"price":1.0,"subtotalAmount":2.5})")
            << QString(R"({"id":null,"menuItemID":null,"variantID":null,"quantity":null,"note":null,"price":1.0,)"
                       R"("subtotalAmt":2.5,"specialRequestList":[],"modifierList":[]})");
        // The written spelling is not accepted as input. Reading a combo line back from its own
        // written form therefore loses the subtotal, and 2.5 turns into null. Use the record
        // itself, not its JSON, to copy a line.
        QTest::newRow("subtotalAmt is not read")
            << QString(R"({"price":1.0,"subtotalAmt":2.5})")
            << QString(R"({"id":null,"menuItemID":null,"variantID":null,"quantity":null,"note":null,"price":1.0,)"
                       R"("subtotalAmt":null,"specialRequestList":[],"modifierList":[]})");
        // Everything the server sends beyond the nine keys stays behind, not even as null.
        QTest::newRow("every key the server sends")
            << QString(R"({"id":"C1","orderDetailsID":"L1","comboSectionID":"S1","orderIndex":2,"menuItemID":201,)"
                       R"("menuCategory":{"name":"Sides","id":8},"salesCategory":"Food","variantID":21,"quantity":1,)"
                       R"("weight":0.5,"note":"no salt","variantName":"Medium","menuItemName":"Fries","price":0,)"
                       R"("priceOverride":1,"subtotalAmount":1.5,"taxAmount":0.1,"totalAmount":1.6,)"
                       R"("taxList":[{"taxID":1}],"specialRequestList":[{"id":"R1","quantity":1}],)"
                       R"("modifierList":[{"id":"M1","detailsID":"C1","quantity":2}]})")
            << QString(R"({"id":"C1","menuItemID":201,"variantID":21,"quantity":1,"note":"no salt","price":0.0,)"
                       R"("subtotalAmt":1.5,"specialRequestList":[{"orderDetailsID":null,"id":"R1","name":null,)"
                       R"("qty":1,"totalAmount":null,"price":null,"prefix":null,"requestID":null}],)"
                       R"("modifierList":[{"id":"M1","name":null,"orderDetailsID":"C1","modifierItemID":null,)"
                       R"("modifierGroupID":null,"menuItemQty":null,"qty":2,"totalAmount":null,"orderIndex":null,)"
                       R"("specialRequestList":[]}]})");
    }

    // The row with every key also follows the nested records. The special request's quantity of 1
    // goes out as qty, the modifier's detailsID "C1" as orderDetailsID and its quantity of 2 as
    // qty. The modifier was sent without special requests and still gets an empty list for them.
    void comboLineWriter()
    {
        QFETCH(QString, json);
        QFETCH(QString, written);
        QCOMPARE(dumped(orderApiV2::ComboOrderDetail::fromJson(j(json)).toJson()), written);
    }

    void comboLineBuiltInCodeHasItsListsAbsent()
    {
        // Reading demands a price and fills in the lists; building in code does neither. Such a
        // line is written with a null price, which the reader would refuse, and with null lists
        // where a line that was read has [].
        QCOMPARE(dumped(orderApiV2::ComboOrderDetail{}.toJson()),
                 R"({"id":null,"menuItemID":null,"variantID":null,"quantity":null,"note":null,"price":null,)"
                 R"("subtotalAmt":null,"specialRequestList":null,"modifierList":null})");
    }

    // The ids are compared as text so that "" can stand for an id that is absent. The names are
    // compared as JSON text, which is why an absent name is "null" and a present one carries its
    // quotes.
    void comboCategories_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("menuCategoryID"); // "" when absent
        QTest::addColumn<QString>("menuCategoryName"); // JSON text of the held value
        QTest::addColumn<QString>("salesCategoryID");
        QTest::addColumn<QString>("salesCategoryName");

        // The two categories list their keys in opposite order, name first in one and id first in
        // the other, and both are read alike.
        QTest::newRow("objects with name and id")
            << QString(R"({"menuCategory":{"name":"Sides","id":8},"salesCategory":{"id":2,"name":"Food"}})")
            << "8" << R"("Sides")" << "2" << R"("Food")";
        // A category may also come as plain text. It is then taken as the name, and no id is made
        // up for it.
        QTest::newRow("bare texts are names") << QString(R"({"menuCategory":"Sides","salesCategory":"Food"})") << ""
                                              << R"("Sides")" << "" << R"("Food")";
        QTest::newRow("null and absent") << QString(R"({"menuCategory":null})") << "" << "null" << "" << "null";
        QTest::newRow("object without id") << QString(R"({"menuCategory":{"name":"Sides"}})") << "" << R"("Sides")"
                                           << "" << "null";
        // A null id inside the object counts as absent and is not an error, unlike an id of the
        // wrong kind, which fails the read.
        QTest::newRow("object with a null id and no name") << QString(R"({"salesCategory":{"id":null}})") << ""
                                                           << "null" << "" << "null";
        // The name is not checked for its kind: an object such as {"en":"Sides"} is held
        // unchanged. Code that shows the name has to be ready for something other than text.
        QTest::newRow("a name is held as it comes")
            << QString(R"({"menuCategory":{"name":{"en":"Sides"},"id":8}})") << "8" << R"({"en":"Sides"})" << ""
            << "null";
    }

    void comboCategories()
    {
        QFETCH(QString, json);
        QFETCH(QString, menuCategoryID);
        QFETCH(QString, menuCategoryName);
        QFETCH(QString, salesCategoryID);
        QFETCH(QString, salesCategoryName);

        Json object = j(json);
        // The reader needs a price, so one is added here for all rows and the table can stay
        // limited to the categories.
        object["price"] = 1.0;
        const auto combo = orderApiV2::ComboOrderDetail::fromJson(object);
        // An id of 0 would give "0" and an absent one gives an empty text, so the two stay apart
        // in the comparison.
        const auto idText = [](const std::optional<qint64> &id) { return id ? QString::number(*id) : QString(); };
        QCOMPARE(idText(combo.menuCategoryID), menuCategoryID);
        QCOMPARE(dumped(combo.menuCategoryName), menuCategoryName);
        QCOMPARE(idText(combo.salesCategoryID), salesCategoryID);
        QCOMPARE(dumped(combo.salesCategoryName), salesCategoryName);
    }

    void comboEqualityTakesFieldsItDoesNotWrite()
    {
        // b differs from a only in comboSectionID and c only in menuCategory. Neither key is among
        // the nine that are written.
        const auto a = orderApiV2::ComboOrderDetail::fromJson(j(R"({"price":1,"comboSectionID":"S1","menuCategory":"A"})"));
        const auto b = orderApiV2::ComboOrderDetail::fromJson(j(R"({"price":1,"comboSectionID":"S2","menuCategory":"A"})"));
        const auto c = orderApiV2::ComboOrderDetail::fromJson(j(R"({"price":1,"comboSectionID":"S1","menuCategory":"B"})"));
        // The written texts are the same although the records are not equal, so comparing the JSON
        // of two combo lines is no substitute for comparing the lines.
        QCOMPARE(dumped(a.toJson()), dumped(b.toJson()));
        QVERIFY(!(a == b));
        QVERIFY(!(a == c));
        // This is the counterpart to the two checks above: with the same section and category the
        // lines are equal, even though the price is written once as 1 and once as 1.0.
        QVERIFY(a == orderApiV2::ComboOrderDetail::fromJson(j(R"({"price":1.0,"comboSectionID":"S1","menuCategory":"A"})")));
    }

    void modifierKeys()
    {
        // The input carries two decoys. orderDetailsID "X" and qty 9 use the written names, while
        // the values to be read are in detailsID and quantity. The nested special request is
        // different: its qty is read from qty.
        const auto m = orderApiV2::ModifierDetail::fromJson(
            j(R"({"id":"M1","detailsID":"L1","quantity":2,"subtotalAmount":3.0,"orderDetailsID":"X","qty":9,)"
              R"("specialRequestList":[{"modifierID":"M1","id":"R1","qty":1,"totalAmt":0,"prefixID":2}]})"));
        // Getting "X" here, or 9 on the next line, would mean that the reader had taken the
        // written name in place of the incoming one.
        QCOMPARE(*m.orderDetailsID, QStringLiteral("L1"));
        QCOMPARE(*m.qty, 2);
        QCOMPARE(*m.subtotalAmount, 3.0); // read, never written
        // A modifier's special request has its own set of keys, with modifierID, totalAmt and
        // prefixID, where the request on a combo line has orderDetailsID, totalAmount and prefix.
        // The two records can't share a writer. subtotalAmount does not appear in the text
        // although the record holds 3.0.
        QCOMPARE(dumped(m.toJson()),
                 R"({"id":"M1","name":null,"orderDetailsID":"L1","modifierItemID":null,"modifierGroupID":null,)"
                 R"("menuItemQty":null,"qty":2,"totalAmount":null,"orderIndex":null,"specialRequestList":[)"
                 R"({"modifierID":"M1","id":"R1","name":null,"qty":1,"totalAmt":0.0,"price":null,"prefixID":2,)"
                 R"("requestID":null}]})");
        // The subtotal, though never written, still tells two modifiers apart.
        const auto other = orderApiV2::ModifierDetail::fromJson(j(R"({"id":"M1","detailsID":"L1","quantity":2,"subtotalAmount":4.0})"));
        QVERIFY(!(m == other));
    }

    // The quantity is read under one name and written under another, so the second row shows what
    // happens to a request that is read from its own written form: the quantity of 2 is dropped
    // and comes out as null, without an error.
    void specialRequestQuantity_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("written");
        QTest::newRow("read from quantity, written as qty")
            << QString(R"({"id":"R1","quantity":2})")
            << QString(R"({"orderDetailsID":null,"id":"R1","name":null,"qty":2,"totalAmount":null,"price":null,)"
                       R"("prefix":null,"requestID":null})");
        QTest::newRow("qty is not read")
            << QString(R"({"id":"R1","qty":2})")
            << QString(R"({"orderDetailsID":null,"id":"R1","name":null,"qty":null,"totalAmount":null,"price":null,)"
                       R"("prefix":null,"requestID":null})");
    }

    void specialRequestQuantity()
    {
        QFETCH(QString, json);
        QFETCH(QString, written);
        QCOMPARE(dumped(orderApiV2::SpecialRequest::fromJson(j(json)).toJson()), written);
    }

    // Each row has a single fault, so the message can't depend on which field is read first. The
    // path in front of the colon leads from the order to the faulty field, with list positions
    // counted from zero.
    void wrongKindFailsTheWholeOrder_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("error");

        QTest::newRow("promotion id sent as a number") << QString(R"({"promotionList":[{"promotionID":3}]})")
                                                       << "promotionList[0].promotionID: expected text, got number";
        // This prefix is the path that orderWithCombo() builds, so the two have to be changed
        // together.
        const QString combo = "seatList[0].detailsList[0].comboDetailsList[0].";
        // Price is the key a combo line can't do without. This row leaves it out and the next
        // sends null, and both get the same message.
        QTest::newRow("combo line without price") << orderWithCombo(R"({"id":"C1"})")
                                                  << combo + "price: required, but absent or null";
        QTest::newRow("combo line with a null price") << orderWithCombo(R"({"price":null})")
                                                      << combo + "price: required, but absent or null";
        // Text is not converted, even when it holds nothing but a digit.
        QTest::newRow("combo price as text") << orderWithCombo(R"({"price":"4"})") << combo + "price: expected decimal, got text";
        // The path goes one step further, into the category object, since the fault lies in its id
        // and not in the category as a whole.
        QTest::newRow("combo category id as text") << orderWithCombo(R"({"price":1,"menuCategory":{"id":"8"}})")
                                                   << combo + "menuCategory.id: expected integer, got text";
        QTest::newRow("combo category id with a fraction")
            << orderWithCombo(R"({"price":1,"salesCategory":{"id":2.5}})")
            << combo + "salesCategory.id: expected integer, got a number with a fraction or exponent";
        // A category has two accepted forms, so the message names both. A bare number is not taken
        // as an id, even though the id inside the object is a number.
        QTest::newRow("combo category as a number") << orderWithCombo(R"({"price":1,"menuCategory":8})")
                                                    << combo + "menuCategory: expected object or text, got number";
        QTest::newRow("combo category as an array") << orderWithCombo(R"({"price":1,"salesCategory":["Food"]})")
                                                    << combo + "salesCategory: expected object or text, got array";
        // Three lists deep, the error still names every position on the way, and one wrong
        // quantity in a modifier's request is enough to refuse the order.
        QTest::newRow("a modifier's special request of the wrong kind")
            << orderWithCombo(R"({"price":1,"modifierList":[{"specialRequestList":[{"qty":"1"}]}]})")
            << combo + "modifierList[0].specialRequestList[0].qty: expected integer, got text";
        // The entry itself is of the wrong kind, so the path ends at the list position and no
        // field name follows.
        QTest::newRow("a seat that is not an object") << QString(R"({"seatList":["1"]})")
                                                      << "seatList[0]: expected object, got text";
        // On an ordinary line menuCategory takes text only. The object form belongs to combo
        // lines, so the same key needs a different reader at each level.
        QTest::newRow("a line's category is text, not an object")
            << QString(R"({"seatList":[{"detailsList":[{"menuCategory":{"name":"A"}}]}]})")
            << "seatList[0].detailsList[0].menuCategory: expected text, got object";
        // Here the fault is in the outermost value, where there is no path yet, so the message has
        // neither a prefix nor a colon.
        QTest::newRow("a reply that is not an object") << QString("[]") << "expected object, got array";
    }

    void wrongKindFailsTheWholeOrder()
    {
        QFETCH(QString, json);
        QFETCH(QString, error);
        // The message is taken from reading a complete order, because a fault in any nested record
        // is meant to stop the whole read and not just to skip that entry.
        QCOMPARE(readError<orderApiV2::Order>(json), error);
    }

    void deleteItemRequestBody()
    {
        // One combo modifier (modifier item 12) on the combo line C7.
        Json body = Json::array();
        // The body is an array even for a single item. Both deletedBy and deleteReason are set to
        // an empty text on purpose: they are written as "", whereas leaving them out of the
        // initialiser would write null.
        body.push_back(orderApiV2::DeleteItemRequest{.itemID = QStringLiteral("12"),
                                                     .itemType = QStringLiteral("combo_modifier"),
                                                     .detailParentID = QStringLiteral("C7"),
                                                     .deletedBy = QString(""),
                                                     .deleteReason = QString("")}
                           .toJson());
        QCOMPARE(dumped(body),
                 R"([{"itemID":"12","itemType":"combo_modifier","detailParentID":"C7","deletedBy":"","deleteReason":""}])");
        // A request with nothing set is still written with all five keys, each as null.
        QCOMPARE(dumped(orderApiV2::DeleteItemRequest{}.toJson()),
                 R"({"itemID":null,"itemType":null,"detailParentID":null,"deletedBy":null,"deleteReason":null})");
    }

    void factoryReadsAnOrder()
    {
        // The factory returns a record whose type is no longer visible in the signature, so it has
        // to be asked for as an Order before its fields can be reached. The pointer is checked
        // first, because the lines after it dereference it.
        const rec::AnyRecord any = orderApiV2::Order::fromJsonFactory(j(R"({"id":"o1","seatList":[{"seat":1}]})"));
        const orderApiV2::Order *order = any.as<orderApiV2::Order>();
        QVERIFY(order);
        QCOMPARE(*order->id, QStringLiteral("o1"));
        QCOMPARE(order->seatList.size(), 1u);
        // A fault in the JSON leaves the factory as a rec::ReadError, just as it would leave
        // fromJson. The caller doesn't get an empty record to test for, so it has to be ready for
        // the exception.
        QVERIFY_THROWS_EXCEPTION(rec::ReadError, orderApiV2::Order::fromJsonFactory(j(R"({"id":1})")));
    }

    void realisticOrder()
    {
        const Json sent = fixture(QStringLiteral("order-v2.json"));
        const auto order = orderApiV2::Order::fromJson(sent);

        // The number of seats is checked before any seat is taken by index. QCOMPARE leaves the
        // function on a mismatch, so the accesses to seats 0 and 1 below are not reached with a
        // shorter list. The same goes for the two lines of the first seat.
        QCOMPARE(order.seatList.size(), 2u);
        const auto &seat = order.seatList[0];
        QCOMPARE(seat.detailsList.size(), 2u);
        const auto &combo = seat.detailsList[0].comboDetailsList[0];
        QCOMPARE(*combo.menuCategoryID, 8);
        QCOMPARE(dumped(combo.menuCategoryName), R"("Sides")");
        // The field has the written name, but its value came in as subtotalAmount.
        QCOMPARE(*combo.subtotalAmt, 1.5);
        QCOMPARE(*combo.modifierList[0].qty, 2);
        // The modifier's link to its combo line is sent as detailsID and held as orderDetailsID.
        // Together with the qty above, this follows the renamed keys at full nesting depth.
        QCOMPARE(*combo.modifierList[0].orderDetailsID, QStringLiteral("C-1"));
        QCOMPARE(*combo.modifierList[0].specialRequestList[0].requestID, 31);
        QCOMPARE(*seat.detailsList[0].comboDetailsList[1].specialRequestList[0].qty, 1);
        QCOMPARE(*seat.detailsList[1].promotionList[0].name, QStringLiteral("Salad Tuesday"));
        const auto &dessert = order.seatList[1].detailsList[0];
        // Presence is asked separately from emptiness because a list can be in either state: a
        // combo line built in code, for one, has its lists absent. Here the list must be there and
        // hold nothing.
        QVERIFY(dessert.modifierList.isPresent() && dessert.modifierList.empty());
        // The two times keep the way they were sent, created without a zone and lastModified as
        // UTC. This matters beyond display, since equality treats the same clock time in UTC and
        // in local time as two values.
        QVERIFY(!order.created->isUtc());
        QVERIFY(order.lastModified->isUtc());
        // The promotions are counted here because the comparison of two orders further down leaves
        // them out and would pass even if they were missing.
        QCOMPARE(order.promotionList.size(), 1u);

        // What the kiosk sends back, as the print body: combo lines cut to nine keys, modifiers and
        // requests under their written names, amounts with a fraction, times in the written form.
        QCOMPARE(dumped(order.toJson()), dumped(fixture(QStringLiteral("order-v2.written.json"))));

        // A second read of the same JSON gives a separate record with the same content. It must be
        // equal to the first and have the same hash, so equality here goes by value and not by
        // identity.
        const auto again = orderApiV2::Order::fromJson(sent);
        QVERIFY(order == again);
        QCOMPARE(order.hashCode(), again.hashCode());
    }
};

// This generates a main of its own, so the class is built as a separate test program. It runs
// without a GUI, and the moc output is included after it because the Q_OBJECT class is defined in
// this source file.
QTEST_GUILESS_MAIN(TestRecordsOrderApiV2)
#include "tst_records_orderapiv2.moc"
