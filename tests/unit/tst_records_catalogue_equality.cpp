// Equality and hash of the catalogue records in both copies: every field takes part, lists
// compare in order, nested records compare deeply, and records of different types (the two copies
// of one record included) never equal each other.

#include "records/allrecords.h"
#include "records/localApi.h"
#include "records/localApiGen.h"
#include "support/recordtesting.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace recordtest;

namespace {

// The samples of the read and write tests: one full record of every catalogue type, by type name.
QList<std::pair<QString, Json>> samples()
{
    const Json all = fixture(QStringLiteral("catalogue/samples.json"));
    QList<std::pair<QString, Json>> out;
    for (auto it = all.begin(); it != all.end(); ++it) {
        const QString name = QString::fromStdString(it.key());
        if (name.startsWith(u'_'))
            continue;
        if (name.contains(u'.')) {
            out.append({name, it.value()});
        } else {
            out.append({u"localApi."_s + name, it.value()});
            out.append({u"localApiGen."_s + name, it.value()});
        }
    }
    // The model menu link reads other keys than it writes, so it has no sample there.
    out.append({u"localApi.MapperMenuMenuItem"_s,
                j(uR"({"menuId":8,"menuItemId":12,"orderIndex":5,"parentMenuId":7,"menuCategoryId":4,)"_s
                  uR"("menuItem":null,"prices":[],"multiPrice":true,"defaultPrice":4.5})"_s)});
    return out;
}

// Another value of the same kind: a number moved, a truth value flipped, a text changed (a
// date-time by a year), an absent record given, an empty list given an element and a full one
// emptied.
Json changed(const Json &value)
{
    switch (value.type()) {
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
        return value.get<qint64>() + 1;
    case Json::value_t::number_float:
        return value.get<double>() + 0.5;
    case Json::value_t::boolean:
        return !value.get<bool>();
    case Json::value_t::string: {
        const std::string text = value.get<std::string>();
        if (rec::DateTime::parseIso(text))
            return "2025" + text.substr(4);
        return text + "x";
    }
    case Json::value_t::null:
        return Json::object();
    case Json::value_t::array:
        return value.empty() ? Json::array({Json::object()}) : Json::array();
    case Json::value_t::object:
        return Json::object();
    default:
        return value;
    }
}

} // namespace

class TestCatalogueEquality : public QObject
{
    Q_OBJECT

private slots:
    void readTwiceIsEqual_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("sample");
        for (const auto &[type, sample] : samples())
            QTest::newRow(type.toLatin1().constData()) << type << dumped(sample);
    }

    // Two reads of one object share no list or nested record, yet are equal and hash alike.
    void readTwiceIsEqual()
    {
        QFETCH(QString, type);
        QFETCH(QString, sample);
        const rec::AnyRecord a = readAs(type, sample);
        const rec::AnyRecord b = readAs(type, sample);
        QVERIFY(a == a);
        QVERIFY(a == b);
        QCOMPARE(a.hashCode(), b.hashCode());
        QVERIFY(!(a == rec::AnyRecord()));
    }

    void everyFieldCounts_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("sample");
        QTest::addColumn<QString>("other");
        for (const auto &[type, sample] : samples()) {
            for (auto it = sample.begin(); it != sample.end(); ++it) {
                // Never read from the data; compared below once attached.
                if (type == u"localApi.ComboItem" && it.key() == "menuItem")
                    continue;
                Json other = sample;
                other[it.key()] = changed(it.value());
                QTest::addRow("%s.%s", qPrintable(type), it.key().c_str()) << type << dumped(sample) << dumped(other);
            }
        }
    }

    // Records that differ in any one field, of any kind, are unequal.
    void everyFieldCounts()
    {
        QFETCH(QString, type);
        QFETCH(QString, sample);
        QFETCH(QString, other);
        QVERIFY(!(readAs(type, sample) == readAs(type, other)));
        QVERIFY(!(readAs(type, other) == readAs(type, sample)));
    }

    void differenceDeepInsideAList()
    {
        const QString menu = uR"({"id":8,"schedules":[{"dayOfWeek":"monday","timePeriods":[)"_s
                             uR"({"startTime":"08:00","endTime":"10:00"},{"startTime":"11:00","endTime":"%1"}]}]})"_s;
        const auto a = localApi::Menu::fromJson(j(menu.arg(u"14:00")));
        const auto b = localApi::Menu::fromJson(j(menu.arg(u"14:30")));
        QVERIFY(!(a == b));
        QVERIFY(a == localApi::Menu::fromJson(j(menu.arg(u"14:00"))));

        const QString item =
            uR"({"id":12,"taxes":[{"taxId":2,"tax":{"id":2,"excludedOrderTypes":[{"orderTypeId":%1}]}}]})"_s;
        QVERIFY(!(localApiGen::MenuItem::fromJson(j(item.arg(1))) == localApiGen::MenuItem::fromJson(j(item.arg(2)))));
    }

    void listsCompareInOrder_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("equal");

        const QString first = uR"({"orderTypeID":1,"price":9.5})"_s;
        const QString second = uR"({"orderTypeID":2,"price":10.5})"_s;
        for (const QString &type : {u"localApi.MenuItem"_s, u"localApiGen.MenuItem"_s}) {
            const QByteArray tag = type.toLatin1();
            QTest::addRow("%s, same prices in another order", tag.constData())
                << type << uR"({"priceList":[%1,%2]})"_s.arg(first, second)
                << uR"({"priceList":[%1,%2]})"_s.arg(second, first) << false;
            QTest::addRow("%s, both price lists empty", tag.constData())
                << type << uR"({"priceList":[]})"_s << uR"({"priceList":[]})"_s << true;
            QTest::addRow("%s, an absent list reads as an empty one", tag.constData())
                << type << uR"({"priceList":[]})"_s << uR"({"id":null})"_s << true;
            QTest::addRow("%s, a null list reads as an empty one", tag.constData())
                << type << uR"({"priceList":null})"_s << uR"({})"_s << true;
            QTest::addRow("%s, an element more", tag.constData())
                << type << uR"({"priceList":[%1]})"_s.arg(first) << uR"({"priceList":[%1,%1]})"_s.arg(first)
                << false;
        }
    }

    void listsCompareInOrder()
    {
        QFETCH(QString, type);
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, equal);
        const rec::AnyRecord x = readAs(type, a);
        const rec::AnyRecord y = readAs(type, b);
        QCOMPARE(x == y, equal);
        if (equal)
            QCOMPARE(x.hashCode(), y.hashCode());
    }

    void differentTypesNeverEqual_data()
    {
        QTest::addColumn<QString>("typeA");
        QTest::addColumn<QString>("typeB");
        QTest::addColumn<QString>("json");

        QTest::newRow("modifier group name and prefix name with the same seven values")
            << "localApi.ModifierGroupName" << "localApi.SpecialRequestPrefixName"
            << R"({"id":1,"languageID":1,"localName":"No","onlineName":"No","shortName":"N","orderIndex":0})";
        QTest::newRow("model and generated item from one object")
            << "localApi.MenuItem" << "localApiGen.MenuItem" << R"({"id":12,"nameList":[{"localName":"Burger"}]})";
        QTest::newRow("model and generated tax section, same fields")
            << "localApi.TaxSection" << "localApiGen.TaxSection" << R"({"id":1,"serviceTaxPerc":10.0})";
        QTest::newRow("model and generated cost unit from an empty object")
            << "localApi.ComponentCostUnit" << "localApiGen.ComponentCostUnit" << "{}";
    }

    void differentTypesNeverEqual()
    {
        QFETCH(QString, typeA);
        QFETCH(QString, typeB);
        QFETCH(QString, json);
        QVERIFY(!(readAs(typeA, json) == readAs(typeB, json)));
        QVERIFY(!(readAs(typeB, json) == readAs(typeA, json)));
    }

    // Exchanging the values of two fields makes another record.
    void swappedTimesAreUnequal()
    {
        const auto a = localApi::TimePeriod::fromJson(j(uR"({"startTime":"08:00","endTime":"10:00"})"_s));
        const auto b = localApi::TimePeriod::fromJson(j(uR"({"startTime":"10:00","endTime":"08:00"})"_s));
        QVERIFY(!(a == b));
    }

    // The item that the option screen attaches to a combo item takes part like any field.
    void attachedComboItemCounts()
    {
        const QString text = uR"({"sectionId":"s-1","menuItemId":13,"price":1.5})"_s;
        auto a = localApi::ComboItem::fromJson(j(text));
        auto b = localApi::ComboItem::fromJson(j(text));
        a.menuItem = localApi::MenuItem::fromJson(j(uR"({"id":13})"_s));
        QVERIFY(!(a == b));
        b.menuItem = localApi::MenuItem::fromJson(j(uR"({"id":13})"_s));
        QVERIFY(a == b);
        QCOMPARE(a.hashCode(), b.hashCode());
        b.menuItem->isSoldOut = true;
        QVERIFY(!(a == b));
    }

    // Catalogue lists are never absent, also in a record built in code: it equals one read from an
    // empty object and writes its lists as arrays.
    void recordsBuiltInCodeHaveTheirLists()
    {
        const localApi::Composition built;
        const auto readEmpty = localApi::Composition::fromJson(Json::object());
        QVERIFY(built == readEmpty);
        QCOMPARE(built.hashCode(), readEmpty.hashCode());
        QCOMPARE(dumped(built.toJson()),
                 uR"({"id":null,"companyId":null,"compositionGroupID":null,"orderIndex":null,"description":null,)"_s
                 uR"("menuItemID":null,"menuCategoryID":null,"isDeleted":null,"nameList":[],"componentList":[]})"_s);
        QVERIFY(localApiGen::Menu{} == localApiGen::Menu::fromJson(Json::object()));
    }
};

QTEST_GUILESS_MAIN(TestCatalogueEquality)
#include "tst_records_catalogue_equality.moc"
