// JSON objects keep their keys in the order given and find any key directly, however many there
// are: the parse of a large object against nlohmann's ordered_json on the same text, and the
// look-up table kept true through the changes the kiosk makes to objects.

#include "records/engine/json.h"

#include <QTest>

#include <string>

namespace {

// An object of n keys "k0".."k(n-1)" with the values 0..n-1, written in reverse order, and with the
// given keys repeated at the end with new values.
std::string objectText(int n, const std::vector<int> &repeated = {})
{
    std::string text = "{";
    for (int i = n - 1; i >= 0; --i)
        text += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + (i ? "," : "");
    for (const int r : repeated)
        text += ",\"k" + std::to_string(r) + "\":\"again\"";
    return text + "}";
}

} // namespace

class TestJsonObject : public QObject
{
    Q_OBJECT

private slots:
    void parsesAsOrderedJsonDoes_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("small") << QByteArray(objectText(5).c_str());
        QTest::newRow("just below the table") << QByteArray(objectText(32).c_str());
        QTest::newRow("just above the table") << QByteArray(objectText(33).c_str());
        QTest::newRow("many keys") << QByteArray(objectText(3000).c_str());
        QTest::newRow("repeated keys, small") << QByteArray(objectText(4, {1, 3}).c_str());
        QTest::newRow("repeated keys, large") << QByteArray(objectText(500, {0, 250, 499, 250}).c_str());
        QTest::newRow("nested large objects")
            << QByteArray(("{\"z\":" + objectText(100) + ",\"a\":[" + objectText(40, {7}) + "]}").c_str());
        QTest::newRow("empty key and unicode keys") << QByteArray(R"({"":1,"總":2,"a\u0000b":3,"":4})");
    }

    void parsesAsOrderedJsonDoes()
    {
        QFETCH(QByteArray, text);
        const rec::Json ours = rec::parse(text.toStdString());
        const nlohmann::ordered_json theirs = nlohmann::ordered_json::parse(text.toStdString());
        QCOMPARE(QByteArray::fromStdString(rec::dump(ours)), QByteArray::fromStdString(theirs.dump()));
        // Every key is found, with the value the text gave it last.
        for (auto it = theirs.begin(); it != theirs.end(); ++it) {
            QVERIFY2(ours.contains(it.key()), it.key().c_str());
            QCOMPARE(QByteArray::fromStdString(ours.at(it.key()).dump()), QByteArray::fromStdString(it.value().dump()));
        }
        QVERIFY(!ours.contains("absent"));
    }

    void lookUpsHoldThroughChanges_data()
    {
        QTest::addColumn<int>("size");
        QTest::newRow("small") << 10;
        QTest::newRow("large") << 200;
    }

    void lookUpsHoldThroughChanges()
    {
        QFETCH(int, size);
        rec::Json object = rec::parse(objectText(size));
        const auto key = [](int i) { return "k" + std::to_string(i); };

        // Erasing shifts the later keys; each is still found, in its order.
        QCOMPARE(object.erase(key(size / 2)), std::size_t(1));
        QCOMPARE(object.erase("absent"), std::size_t(0));
        object.erase(object.begin());
        QCOMPARE(object.size(), std::size_t(size - 2));
        int expected = size - 2; // the reverse order, without the first key and the middle one
        for (auto it = object.begin(); it != object.end(); ++it, --expected) {
            if (expected == size / 2)
                --expected;
            QCOMPARE(QString::fromStdString(it.key()), QString::fromStdString(key(expected)));
            QCOMPARE(QString::fromStdString(object.find(it.key()).key()), QString::fromStdString(key(expected)));
        }
        QVERIFY(!object.contains(key(size / 2)) && !object.contains(key(size - 1)));

        // Keys added by the kiosk's own writes go to the end and are found at once.
        object["added"] = 1;
        object.emplace("k0", "not again"); // present: left alone
        QVERIFY(object.back() == rec::Json(1));
        QVERIFY(object.at("k0") == rec::Json(0));
        QVERIFY(object.at("added") == rec::Json(1));

        // A copy finds its keys too, and changes to it leave the original alone.
        rec::Json copy = object;
        copy.erase("k1");
        copy["k1"] = "back";
        QVERIFY(copy.at("k1") == rec::Json("back"));
        QVERIFY(object.at("k1") == rec::Json(1));
        QCOMPARE(QByteArray::fromStdString(rec::dump(rec::parse(rec::dump(copy)))), QByteArray::fromStdString(rec::dump(copy)));

        object.clear();
        QVERIFY(!object.contains("k1"));
        object["k1"] = 2;
        QVERIFY(object.at("k1") == rec::Json(2));
    }
};

QTEST_GUILESS_MAIN(TestJsonObject)
#include "tst_jsonobject.moc"
