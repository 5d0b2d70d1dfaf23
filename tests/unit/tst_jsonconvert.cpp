// Conversion by type name of the card terminal's reply and the generic reply envelope.

#include "records/convert.h"
#include "services/rest/jsonconvert.h"

#include <QTest>

namespace {

// Goes through rec::dump, so comparisons with its result are of exact text: key order, number form
// and null keys all count.
std::string written(const rec::Json &json)
{
    return rec::dump(json);
}

} // namespace

class TestJsonConvert : public QObject
{
    Q_OBJECT

private slots:
    void terminalReplyReadsLoosely()
    {
        // The reader is loose towards text only: the number 42 becomes "42" and true becomes
        // "true" in text fields, and the integer 12 fills a double as 12.0. terminalPort is kept
        // as a raw JSON value, which is why it is compared with rec::Json. A key that is absent
        // leaves its field empty.
        const auto r = JsonConvert::fromJsonAsT<PaymentResponseData>(
            rec::parse(R"({"statusID":0,"totalAmount":12,"terminalPort":"10009","authCode":42,"nameOnCard":true})"));
        QVERIFY(r);
        QCOMPARE(*r->statusID, 0);
        QCOMPARE(*r->totalAmount, 12.0);
        QVERIFY(r->terminalPort == rec::Json("10009"));
        QCOMPARE(*r->authCode, QStringLiteral("42"));
        QCOMPARE(*r->nameOnCard, QStringLiteral("true"));
        QVERIFY(!r->message);
    }

    void terminalReplyWritesAllKeysInReaderOrder()
    {
        // The input names transactionType before saleAmount, but the output below puts saleAmount
        // first: the writer's own order decides. 5.9 is cut to 5, not rounded to 6, and 1 comes
        // back as 1.0 because the amount is a double.
        const auto r = JsonConvert::fromJsonAsT<PaymentResponseData>(
            rec::parse(R"({"statusID":5.9,"transactionType":"SALE","additionalInfo":"x","saleAmount":1})"));
        QCOMPARE(written(r->toJson()),
                 R"({"message":null,"transactionTime":null,"authCode":null,"ecrRefNum":null,"transactionNum":null,)"
                 R"("statusID":5,"totalAmount":null,"tipAmount":null,"taxAmount":null,"saleAmount":1.0,)"
                 R"("signature":null,"cardNum":null,"cardType":null,"nameOnCard":null,"expDate":null,)"
                 R"("terminalIP":null,"terminalPort":null,"transactionType":"SALE","additionalInfo":"x"})");
    }

    // Each row pairs a type name with JSON that must throw. Numbers turn into text, but text does
    // not turn into numbers: "5" is refused for statusID although 5.9 is accepted.
    void wrongKindsFail_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("json");
        QTest::newRow("status as text") << "PaymentResponseData" << R"({"statusID":"5"})";
        QTest::newRow("amount as text") << "PaymentResponseData" << R"({"totalAmount":"1.00"})";
        QTest::newRow("not an object") << "PaymentResponseData" << R"([])";
        QTest::newRow("code as text") << "DemoReponseEntity" << R"({"code":"0"})";
        QTest::newRow("data not an object") << "DemoReponseEntity" << R"({"data":[]})";
        QTest::newRow("enabled as number") << "DemoReponseData" << R"({"enabled":1})";
        // An unknown element type throws here, while an unknown plain name gives an empty result
        // in listsAndUnknownNames().
        QTest::newRow("list of unknown type") << "List<Nothing>" << R"([{}])";
    }

    void wrongKindsFail()
    {
        QFETCH(QString, type);
        QFETCH(QString, json);
        QVERIFY_THROWS_EXCEPTION(rec::ReadError, JsonConvert::fromJsonAsT(type, rec::parse(json.toStdString())));
    }

    void listsAndUnknownNames()
    {
        const auto list = JsonConvert::listFromJsonAsT<PaymentResponseData>(rec::parse(R"([{"statusID":1},{"statusID":2}])"));
        QVERIFY(list);
        QCOMPARE(list->size(), 2u);
        QCOMPARE(*(*list)[1].statusID, 2);

        QVERIFY(!JsonConvert::fromJsonAsT(QStringLiteral("Unknown"), rec::Json::object()).single);
        // A list type given an object is looked up as a name, which is unknown.
        const auto c = JsonConvert::fromJsonAsT(QStringLiteral("List<PaymentResponseData>"), rec::Json::object());
        QVERIFY(!c.single && !c.list);
        // The count and the last name are both pinned, so registering another type means updating
        // this test.
        QCOMPARE(JsonConvert::typeNames().size(), 10);
        QCOMPARE(JsonConvert::typeNames().last(), QStringLiteral("PaymentResponseData"));
    }

    void envelope()
    {
        auto e = JsonConvert::fromJsonAsT<DemoReponseEntity>(rec::parse(R"({"code":0,"message":7})"));
        // The two absent parts are treated differently: data is left out when it was not given,
        // while message and branchID are written as null, as the second case shows.
        QCOMPARE(written(e->toJson()), R"({"code":0,"message":"7"})");
        e = JsonConvert::fromJsonAsT<DemoReponseEntity>(
            rec::parse(R"({"code":1,"data":{"id":3,"companyID":12,"enabled":false}})"));
        QCOMPARE(written(e->toJson()),
                 R"({"code":1,"message":null,"data":{"id":3,"companyID":"12","branchID":null,"enabled":false}})");
        // The written text holds message and branchID as explicit nulls, so equality here shows
        // that null reads back the same as an absent key.
        QVERIFY(*e == *JsonConvert::fromJsonAsT<DemoReponseEntity>(e->toJson()));
    }
};

QTEST_GUILESS_MAIN(TestJsonConvert)
#include "tst_jsonconvert.moc"
