// The printer service's order model: lists that are never absent, surcharges carried as discount
// records, keys the records do not declare, equality, and one whole order with invoices and
// payments (tests/fixtures/records/orderapi/printer-order.json) against its written form.

#include "records/printerApi.h"
#include "support/recordtesting.h"

#include <QTest>

using namespace recordtest;

namespace {

// Compared as one whole string, so the order of the keys counts as much as their values. A field
// that was not set is written as null, not left out, while the seven lists come out as []. Keys
// must be spelt exactly as the writer spells them, "gratutityAmount" included.
const char *const kEmptyOrderDTO =
    R"({"id":null,"orderNumber":null,"numOfGuest":null,"orderType":null,"orderStatus":null,"serverName":null,)"
    R"("terminal":null,"isTaxExempt":null,"printCount":null,"isReprint":null,"customerEmail":null,)"
    R"("customerID":null,"customerName":null,"customerPhone":null,"customerAddress":null,"completedBy":null,)"
    R"("tableName":null,"taxExemptID":null,"voidedByName":null,"authorizedVoidName":null,"voidReason":null,)"
    R"("note":null,"timeDue":null,"originPayment":null,"originStatus":null,"originPlatform":null,"origin":null,)"
    R"("combinedTables":null,"combinedOrders":null,"originOrderNumber":null,"depositAmt":null,)"
    R"("orderDiscountAmt":null,"paidAmt":null,"tipsAmt":null,"gratutityAmount":null,"totalAmt":null,)"
    R"("subtotalAmt":null,"deliveryFee":null,"changeAmt":null,"serviceChargeAmt":null,"balanceAmt":null,)"
    R"("totalCost":null,"totalTaxAmt":null,"totalDiscountAmt":null,"totalSurchargeAmt":null,"taxList":[],)"
    R"("discountList":[],"surchargeList":[],"seatList":[],"detailsList":[],"invoiceList":[],"promotionList":[],)"
    R"("created":null})";

} // namespace

// Qt Test runs each private slot as a test. A slot whose name ends in _data fills the table for
// the slot it is named after, which then runs once per row, so the two must be renamed together.
class TestRecordsPrinterApi : public QObject
{
    Q_OBJECT

private slots:
    void emptyOrder_data()
    {
        QTest::addColumn<QString>("json"); // "" for an order built in code
        QTest::newRow("read from an empty object") << QString("{}");
        // An explicit null for a list must end up the same as a missing key: both are read as an
        // empty list and written as [].
        QTest::newRow("lists sent as null")
            << QString(R"({"taxList":null,"discountList":null,"surchargeList":null,"seatList":null,)"
                       R"("detailsList":null,"invoiceList":null,"promotionList":null})");
        QTest::newRow("built in code") << QString();
    }

    void emptyOrder()
    {
        QFETCH(QString, json);
        // QString() in the last row is empty and picks the default-constructed order, which never
        // passes through the reader. The "{}" row is two characters long and does go through it.
        // All rows share one expected text, so the defaults of the type and those of the reader
        // cannot drift apart.
        const auto order = json.isEmpty() ? printerApi::OrderDTO{} : printerApi::OrderDTO::fromJson(j(json));
        QCOMPARE(dumped(order.toJson()), QString::fromLatin1(kEmptyOrderDTO));
    }

    void nestedListsNeverNull()
    {
        // Covers lists below the top level in three ways: sent as null inside a seat, left out
        // inside a combo line and its modifier, and, for the invoice further down, never read at
        // all.
        const Json out = printerApi::OrderDTO::fromJson(
                             j(R"({"seatList":[{"detailsList":null}],)"
                               R"("detailsList":[{"comboDetailsList":[{"modifierList":[{"id":"M"}]}]}]})"))
                             .toJson();
        QCOMPARE(dumped(out["seatList"]), R"([{"seat":null,"name":null,"detailsList":[]}])");
        QCOMPARE(dumped(out["detailsList"][0]["comboDetailsList"][0]["modifierList"]),
                 R"([{"id":"M","orderDetailsID":null,"modifierItemID":null,"modifierGroupID":null,"quantity":null,)"
                 R"("subtotalAmt":null,"orderIndex":null,"specialRequestList":[]}])");
        QCOMPARE(dumped(out["detailsList"][0]["comboDetailsList"][0]["specialRequestList"]), "[]");
        QCOMPARE(dumped(printerApi::InvoiceDTO{}.toJson()["paymentList"]), "[]");
    }

    void surchargesAreDiscountRecords()
    {
        const auto order = printerApi::OrderDTO::fromJson(
            j(R"({"surchargeList":[{"name":"Card fee","rate":1.5,"amt":1,"discountType":"percentage",)"
              R"("amount":9,"surchargeID":"s-1"}]})"));
        // "amount" and "surchargeID" are sent but do not come back, because the discount record
        // declares neither. "amt" is a decimal, so the 1 that was sent returns as 1.0.
        QCOMPARE(dumped(order.toJson()["surchargeList"]),
                 R"([{"name":"Card fee","rate":1.5,"amt":1.0,"discountType":"percentage"}])");
    }

    void kinds_data()
    {
        QTest::addColumn<QString>("json");
        // An empty error means that the read must succeed.
        QTest::addColumn<QString>("error");
        QTest::newRow("a whole number in a decimal") << QString(R"({"totalAmt":12})") << "";
        QTest::newRow("a fraction in an integer") << QString(R"({"numOfGuest":2.5})")
                                                  << "numOfGuest: expected integer, got a number with a fraction or exponent";
        // Whether a number counts as an integer depends on how it is written, not on its value:
        // 2.0 is refused just like 2.5. The other direction is lenient, as the row with 12 in a
        // decimal field shows.
        QTest::newRow("2.0 in an integer") << QString(R"({"numOfGuest":2.0})")
                                           << "numOfGuest: expected integer, got a number with a fraction or exponent";
        // Indexes in error paths start at 0. The empty object before "I-2" is a valid invoice, so
        // the error names entry 1.
        QTest::newRow("a list entry that is not an object") << QString(R"({"invoiceList":[{},"I-2"]})")
                                                            << "invoiceList[1]: expected object, got text";
        QTest::newRow("deep in an invoice's payment")
            << QString(R"({"invoiceList":[{"paymentList":[{"isDeposit":"no"}]}]})")
            << "invoiceList[0].paymentList[0].isDeposit: expected truth value, got text";
        QTest::newRow("a code is plain text") << QString(R"({"orderStatus":3})") << "orderStatus: expected text, got number";
    }

    void kinds()
    {
        QFETCH(QString, json);
        QFETCH(QString, error);
        QCOMPARE(readError<printerApi::OrderDTO>(json), error);
    }

    // A decimal does not remember that it was sent as an integer, so 12 is written back as 12.0
    // and the output need not match the input character by character.
    void wholeNumberIsWrittenAsDecimal()
    {
        QCOMPARE(dumped(printerApi::OrderDTO::fromJson(j(R"({"totalAmt":12})")).toJson()["totalAmt"]), "12.0");
    }

    void wholeOrder()
    {
        const Json sent = fixture(QStringLiteral("orderapi/printer-order.json"));
        const auto order = printerApi::OrderDTO::fromJson(sent);
        QCOMPARE(order.invoiceList[0].paymentList.size(), std::size_t(1));
        // Walks through five nested lists without checking their sizes, then dereferences the
        // optional id. The fixture therefore needs at least one entry at each level and a
        // requestID at the end.
        QCOMPARE(*order.seatList[0].detailsList[0].comboDetailsList[0].modifierList[0].specialRequestList[0].requestID, 31);
        // "paymentList" beside the invoices is not the order's: it is dropped, on reading and writing.
        QCOMPARE(dumped(order.toJson()), dumped(fixture(QStringLiteral("orderapi/printer-order.written.json"))));
    }

    void equality_data()
    {
        QTest::addColumn<bool>("swapLines");
        QTest::addColumn<bool>("equal");
        QTest::newRow("read twice from the same text") << false << true;
        QTest::newRow("the same lines in another order") << true << false;
    }

    void equality()
    {
        QFETCH(bool, swapLines);
        QFETCH(bool, equal);
        Json sent = fixture(QStringLiteral("orderapi/printer-order.json"));
        // The added line guarantees two entries to swap. It goes in before the copy is made, so
        // both orders hold the same lines and differ at most in their sequence.
        sent["detailsList"].push_back(j(R"({"id":"L-2","quantity":2})"));
        Json other = sent;
        if (swapLines)
            std::swap(other["detailsList"][0], other["detailsList"][1]);
        const auto a = printerApi::OrderDTO::fromJson(sent);
        const auto b = printerApi::OrderDTO::fromJson(other);
        QCOMPARE(a == b, equal);
        // Hashes are compared for equal orders only, since unequal ones are allowed to collide.
        if (equal)
            QCOMPARE(a.hashCode(), b.hashCode());
    }

    void invoiceNeverEqualsOrder()
    {
        // Every key they share holds the same value; the types still differ.
        const Json shared = j(R"({"id":"X","numOfGuest":1,"totalAmt":5.0,"note":"n"})");
        // The wrapper lets records of two different types meet in one comparison.
        const auto invoice = rec::AnyRecord::of(printerApi::InvoiceDTO::fromJson(shared));
        const auto order = rec::AnyRecord::of(printerApi::OrderDTO::fromJson(shared));
        QVERIFY(!(invoice == order));
        // Asks for more than equality needs: for this input the hashes must differ too, although
        // every shared key has the same value.
        QVERIFY(invoice.hashCode() != order.hashCode());
    }

    void factoryReadsAnOrder()
    {
        const rec::AnyRecord any = printerApi::OrderDTO::fromJsonFactory(j(R"({"id":"o1"})"));
        // The result of as() is checked first because the next line dereferences it, and a failed
        // QVERIFY leaves the test at once.
        QVERIFY(any.as<printerApi::OrderDTO>());
        QCOMPARE(*any.as<printerApi::OrderDTO>()->id, QStringLiteral("o1"));
    }
};

// Supplies main() with a QCoreApplication, so no display is needed. The .moc include after it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestRecordsPrinterApi)
#include "tst_records_printerapi.moc"
