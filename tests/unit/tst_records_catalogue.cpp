// Reading and writing the menu catalogue records: every key of every record in both copies (from a
// fixture of full samples), the records nested in each, and each departure: keys read in one
// spelling and written in another, writer orders, fields of one copy only, the combo item's
// attached menu item, and prices sent without a fraction.

#include "records/allrecords.h"
#include "records/localApi.h"
#include "records/localApiGen.h"
#include "support/recordtesting.h"

#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace recordtest;

namespace {

// The requires expression is false when T has no member of that name, instead of failing to
// compile, so the same test can be put to both copies.
template<class T>
constexpr bool hasFactory = requires { &T::fromJsonFactory; };

// Nothing was read, yet all keys are written: single values as null and lists as []. The order is
// the writer's own, with image standing between the lists, and the comparisons are on text, so a
// key added to the record has to be added here at its place.
const char *const kModelItemFromEmpty =
    R"({"id":null,"companyID":null,"branchID":null,"isParent":null,"parentId":null,"notes":null,)"
    R"("description":null,"onlineVisible":null,"localVisible":null,"isOpenItem":null,"orderIndex":null,)"
    R"("menuCategoryID":null,"salesCategoryID":null,"imageID":null,"colorCode":null,"defaultPrice":null,)"
    R"("isUsingNote":null,"isUsingPickUpDate":null,"isMultiPrice":null,"isSoldOut":null,)"
    R"("isUsingDesignFee":null,"barcode":null,"sku":null,"active":null,"isDeleted":null,)"
    R"("inventoryType":null,"isLinkedToCompostion":null,"isForSelfOrder":null,"useScale":null,)"
    R"("unitType":null,"isFullScreenModifiers":null,"nameList":[],"modifierGroups":[],"printers":[],)"
    R"("image":null,"variantGroups":[],"promotionList":[],"priceList":[],"taxes":[],"comboSections":[],)"
    R"("type":null})";

// This differs from the model copy's text in three keys that the generated item does not have:
// isSoldOut, comboSections and type.
const char *const kGenItemFromEmpty =
    R"({"id":null,"companyID":null,"branchID":null,"isParent":null,"parentId":null,"notes":null,)"
    R"("description":null,"onlineVisible":null,"localVisible":null,"isOpenItem":null,"orderIndex":null,)"
    R"("menuCategoryID":null,"salesCategoryID":null,"imageID":null,"colorCode":null,"defaultPrice":null,)"
    R"("isUsingNote":null,"isUsingPickUpDate":null,"isMultiPrice":null,)"
    R"("isUsingDesignFee":null,"barcode":null,"sku":null,"active":null,"isDeleted":null,)"
    R"("inventoryType":null,"isLinkedToCompostion":null,"isForSelfOrder":null,"useScale":null,)"
    R"("unitType":null,"isFullScreenModifiers":null,"nameList":[],"modifierGroups":[],"printers":[],)"
    R"("image":null,"variantGroups":[],"promotionList":[],"priceList":[],"taxes":[]})";

// The constant serves twice: as the text expected from the writer and, in the row after that, as
// input to the reader, where its first two keys are not recognised.
const char *const kModelLinkWithIds =
    R"({"menuID":3,"menuItemID":7,"orderIndex":null,"parentMenuId":null,"menuCategoryId":null,)"
    R"("menuItem":null,"prices":[],"multiPrice":null,"defaultPrice":null})";

// The text starts after the id and ends with a comma, so a test puts its own id in front and the
// four lists behind. One row uses it twice, for a promotion nested in another.
const char *const kEmptyPromotionHead =
    R"("companyID":null,"type":null,"startDate":null,"endDate":null,"isSchedule":null,"buyAmt":null,)"
    R"("getAmt":null,"isDollar":null,"pValue":null,"isDeleted":null,"description":null,)";

} // namespace

class TestCatalogueRecords : public QObject
{
    Q_OBJECT

private slots:
    // Every key of every record, with a value of its kind, reads and writes back unchanged.
    void samplesRoundTrip_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("sample");
        const Json samples = fixture(QStringLiteral("catalogue/samples.json"));
        for (auto it = samples.begin(); it != samples.end(); ++it) {
            const QString name = QString::fromStdString(it.key());
            // Keys beginning with an underscore are not record names and give no rows.
            if (name.startsWith(u'_'))
                continue;
            // A name with a dot already says which copy it belongs to and is tested there alone. A
            // plain name stands for both: a sample called Tax would give the rows localApi.Tax and
            // localApiGen.Tax, which must then have the same keys in the same order.
            const QStringList types = name.contains(u'.')
                                          ? QStringList{name}
                                          : QStringList{u"localApi."_s + name, u"localApiGen."_s + name};
            for (const QString &type : types)
                QTest::newRow(type.toLatin1().constData()) << type << dumped(it.value());
        }
    }

    void samplesRoundTrip()
    {
        QFETCH(QString, type);
        QFETCH(QString, sample);
        // The sample is both input and expected output. The comparison is on text, so the fixture
        // has to list its keys in the order the writer uses, and decimals have to carry a
        // fraction, since 4 would come back as 4.0.
        QCOMPARE(written(type, sample), sample);
    }

    // A nested record or list element is read and written by the record of the table, of the
    // holder's own copy: an empty object there comes back as that record's empty form.
    void nestedRecords_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("isList");
        QTest::addColumn<QString>("nested");

        // ModelOnly marks fields that the generated copy does not have; their rows are made for
        // localApi alone.
        enum Copies { Both, ModelOnly };
        // Holder and nested names are given without their library, which the loop below puts in
        // front of both. That is how a row demands that a localApiGen holder nests a localApiGen
        // record. A combo item's menuItem is not listed, because its reader refuses an object
        // there.
        const struct
        {
            const char *holder;
            const char *key;
            bool isList;
            const char *nested;
            Copies copies;
        } rows[] = {
            {"Menu", "nameList", true, "MenuName", Both},
            {"Menu", "schedules", true, "MenuSchedule", ModelOnly},
            {"Menu", "menuCategories", true, "MapperMenuMenuCategory", Both},
            {"Menu", "menuItems", true, "MapperMenuMenuItem", Both},
            {"MenuSchedule", "timePeriods", true, "TimePeriod", ModelOnly},
            {"MapperMenuMenuCategory", "menuCategory", false, "MenuCategory", Both},
            {"MapperMenuMenuCategory", "items", true, "MapperMenuMenuItem", ModelOnly},
            {"MapperMenuMenuItem", "menuItem", false, "MenuItem", Both},
            {"MapperMenuMenuItem", "prices", true, "MapperMenuMenuItemPrice", ModelOnly},
            {"MenuCategory", "nameList", true, "MenuCategoryName", Both},
            {"MenuCategory", "menuItems", true, "MenuItem", Both},
            {"MenuItem", "nameList", true, "MenuItemName", Both},
            {"MenuItem", "modifierGroups", true, "MapperMenuItemModifierGroup", Both},
            {"MenuItem", "printers", true, "MapperMenuItemPrinter", Both},
            {"MenuItem", "image", false, "Image", Both},
            {"MenuItem", "variantGroups", true, "MapperMenuItemVariantGroup", Both},
            {"MenuItem", "promotionList", true, "MapperPromotionMenuItem", Both},
            {"MenuItem", "priceList", true, "MenuItemPrice", Both},
            {"MenuItem", "taxes", true, "MapperMenuItemTax", Both},
            {"MenuItem", "comboSections", true, "ComboSection", ModelOnly},
            {"MapperMenuItemTax", "tax", false, "Tax", Both},
            {"MapperMenuItemPrinter", "printerMulti", false, "Printer", Both},
            {"MapperMenuItemVariantGroup", "menuItem", false, "MenuItem", Both},
            {"MapperMenuItemVariantGroup", "variantGroup", false, "VariantGroup", Both},
            {"MapperMenuItemModifierGroup", "menuItem", false, "MenuItem", Both},
            {"MapperMenuItemModifierGroup", "modifierGroup", false, "ModifierGroup", Both},
            {"ComboSection", "items", true, "ComboItem", ModelOnly},
            {"ComboItem", "prices", true, "ComboItemPrice", ModelOnly},
            {"Tax", "excludedOrderTypes", true, "MapperTaxOrderType", Both},
            {"MapperTaxOrderType", "orderType", false, "OrderType", Both},
            {"VariantGroup", "variantList", true, "Variant", Both},
            {"VariantGroup", "nameList", true, "VariantGroupName", Both},
            {"Variant", "nameList", true, "VariantName", Both},
            {"ModifierGroup", "nameList", true, "ModifierGroupName", Both},
            {"ModifierGroup", "modifierItems", true, "ModifierItem", Both},
            {"ModifierItem", "image", false, "Image", Both},
            {"ModifierItem", "nameList", true, "ModifierItemName", Both},
            {"SpecialRequestPrefix", "nameList", true, "SpecialRequestPrefixName", Both},
            {"Promotion", "nameList", true, "PromotionName", Both},
            {"Promotion", "dayList", true, "PromotionDay", Both},
            {"Promotion", "menuCategories", true, "MapperPromotionMenuCategory", Both},
            {"Promotion", "menuItems", true, "MapperPromotionMenuItem", Both},
            {"MapperPromotionMenuItem", "promotion", false, "Promotion", Both},
            {"MapperPromotionMenuItem", "menuItem", false, "MenuItem", Both},
            {"MapperPromotionMenuCategory", "promotion", false, "Promotion", Both},
            {"MapperPromotionMenuCategory", "menuCategory", false, "MenuCategory", Both},
            {"InventoryItem", "costPriceList", true, "CostPrice", Both},
            {"Composition", "nameList", true, "CompositionName", Both},
            {"Composition", "componentList", true, "Component", Both},
            {"Component", "costUnits", true, "ComponentCostUnit", Both},
            {"Component", "inventoryItem", false, "InventoryItem", Both},
        };
        for (const auto &row : rows) {
            for (const QString &library : {u"localApi"_s, u"localApiGen"_s}) {
                // For a field the generated copy lacks, the reader would ignore the key and the
                // look-up in the written text would find no nested record, so the row is skipped.
                if (library == u"localApiGen" && row.copies == ModelOnly)
                    continue;
                const QString holder = library + u'.' + QLatin1String(row.holder);
                // The row is named after holder and key, for example localApi.Menu.nameList,
                // because one holder has several rows.
                QTest::addRow("%s.%s", qPrintable(holder), row.key)
                    << holder << QString::fromLatin1(row.key) << row.isList
                    << library + u'.' + QLatin1String(row.nested);
            }
        }
    }

    void nestedRecords()
    {
        QFETCH(QString, type);
        QFETCH(QString, key);
        QFETCH(bool, isList);
        QFETCH(QString, nested);
        // The record is found by its name at run time, so the test body needs no template and one
        // table can cover all the types.
        const rec::RecordType &inner = typeNamed(nested);
        const std::string k = key.toStdString();
        // The expected form is taken from the nested record itself instead of being spelled out,
        // so a new key in that record needs no change here. An empty object also ends the
        // recursion of records that can contain each other, such as a promotion and its item
        // links.
        const Json emptyInner = rec::readAny(inner, Json::object()).toJson();

        // The holder's writer gives the nested part back as the nested record's own empty form.
        const Json given = isList ? Json{{k, Json::array({Json::object(), Json::object()})}}
                                  : Json{{k, Json::object()}};
        // A list gets two elements, so that a reader which stops after the first is noticed. A
        // single nested record gets one.
        const Json expected = isList ? Json::array({emptyInner, emptyInner}) : emptyInner;
        const QString out = written(type, dumped(given));
        // A failed read comes back as text beginning with "error", which is not JSON. Checking it
        // first shows the message, where parsing it in the next line would hide the cause.
        QVERIFY2(!out.startsWith(u"error"), qPrintable(out));
        // Only the nested key is compared; the holder's other keys are covered by the round trip
        // of the samples.
        QCOMPARE(dumped(j(out)[k]), dumped(expected));
    }

    // Each Part's departures and edge cases, read from golden text and written back.
    void departures_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("expected"); // the written text, or "error: " and the message

        // Menus and the menu's item links.
        QTest::newRow("model link reads menuId and menuItemId, writes menuID and menuItemID")
            << "localApi.MapperMenuMenuItem" << R"({"menuId":3,"menuItemId":7})" << kModelLinkWithIds;
        // What the writer has just produced is read again: menuID and menuItemID are not the keys
        // the reader looks for, so 3 and 7 are lost and both come back null. A written model link
        // is therefore no substitute for the server's text.
        QTest::newRow("model link does not read its own spelling back")
            << "localApi.MapperMenuMenuItem" << kModelLinkWithIds
            << R"({"menuID":null,"menuItemID":null,"orderIndex":null,"parentMenuId":null,"menuCategoryId":null,)"
               R"("menuItem":null,"prices":[],"multiPrice":null,"defaultPrice":null})";
        // The input has multiPrice and defaultPrice ahead of prices, and the output has them
        // behind, so the order comes from the writer and not from the text that was read. The
        // input's parentMenuItemId, 11, has no field in this copy and is dropped.
        QTest::newRow("model link writes its prices before multiPrice and defaultPrice")
            << "localApi.MapperMenuMenuItem"
            << R"({"menuId":8,"menuItemId":12,"orderIndex":5,"parentMenuId":7,"menuCategoryId":4,"menuItem":null,)"
               R"("multiPrice":true,"defaultPrice":4.5,"parentMenuItemId":11,"prices":[{"menuId":8,"menuCategoryId":4,)"
               R"("menuItemId":12,"variantId":30,"price":4.5,"isDefault":true,"isActived":false}]})"
            << R"({"menuID":8,"menuItemID":12,"orderIndex":5,"parentMenuId":7,"menuCategoryId":4,"menuItem":null,)"
               R"("prices":[{"menuId":8,"menuCategoryId":4,"menuItemId":12,"variantId":30,"price":4.5,)"
               R"("isDefault":true,"isActived":false}],"multiPrice":true,"defaultPrice":4.5})";
        // The two copies of this link differ in both directions: the generated one reads menuID
        // where the model one reads menuId, and it has parentMenuItemId but no menuCategoryId,
        // prices, multiPrice or defaultPrice. The four keys given here all go unread.
        QTest::newRow("generated link reads only menuID and menuItemID")
            << "localApiGen.MapperMenuMenuItem" << R"({"menuId":3,"menuItemId":7,"menuCategoryId":4,"prices":[{}]})"
            << R"({"menuID":null,"menuItemID":null,"orderIndex":null,"parentMenuId":null,"parentMenuItemId":null,)"
               R"("menuItem":null})";
        QTest::newRow("model menu without schedules writes an empty list")
            << "localApi.Menu" << "{}"
            << R"({"parentId":null,"isParent":null,"onlineVisible":null,"localVisible":null,"active":null,)"
               R"("isDeleted":null,"isForSelfOrder":null,"id":null,"branchID":null,"companyID":null,)"
               R"("orderIndex":null,"colorCode":null,"icon":null,"isUsingSchedule":null,"is3LevelMenu":null,)"
               R"("unicode":null,"nameList":[],"schedules":[],"menuCategories":[],"menuItems":[]})";
        // A key the record does not know is passed over without an error, whatever it holds.
        QTest::newRow("generated menu has no schedules")
            << "localApiGen.Menu" << R"({"schedules":[{"dayOfWeek":"monday"}]})"
            << R"({"parentId":null,"isParent":null,"onlineVisible":null,"localVisible":null,"active":null,)"
               R"("isDeleted":null,"isForSelfOrder":null,"id":null,"branchID":null,"companyID":null,)"
               R"("orderIndex":null,"colorCode":null,"icon":null,"isUsingSchedule":null,"is3LevelMenu":null,)"
               R"("unicode":null,"nameList":[],"menuCategories":[],"menuItems":[]})";
        // The items list exists in the model copy alone. Here the key is ignored, while menuID
        // next to it is read.
        QTest::newRow("generated category link has no items")
            << "localApiGen.MapperMenuMenuCategory" << R"({"menuID":1,"items":[{}]})"
            << R"({"menuID":1,"menuCategoryID":null,"orderIndex":null,"parentMenuId":null,)"
               R"("parentMenuCategoryId":null,"menuCategory":null})";
        // Keys are matched with their case: the two near spellings are true and have no effect,
        // and the exact one is null, so the field stays null.
        QTest::newRow("is3LevelMenu only under that spelling")
            << "localApiGen.Menu" << R"({"is3levelMenu":true,"Is3LevelMenu":true,"is3LevelMenu":null})"
            << R"({"parentId":null,"isParent":null,"onlineVisible":null,"localVisible":null,"active":null,)"
               R"("isDeleted":null,"isForSelfOrder":null,"id":null,"branchID":null,"companyID":null,)"
               R"("orderIndex":null,"colorCode":null,"icon":null,"isUsingSchedule":null,"is3LevelMenu":null,)"
               R"("unicode":null,"nameList":[],"menuCategories":[],"menuItems":[]})";
        // The misspelt name is the key on the wire. Correcting it in the record would stop the
        // field from being read, as the two other spellings here show.
        QTest::newRow("isActived only under that spelling")
            << "localApi.MapperMenuMenuItemPrice" << R"({"isActive":true,"IsActived":true})"
            << R"({"menuId":null,"menuCategoryId":null,"menuItemId":null,"variantId":null,"price":null,)"
               R"("isDefault":null,"isActived":null})";

        // Prices the server always sent with a fraction still read when sent as whole numbers.
        QTest::newRow("link default price 4.5") << "localApi.MapperMenuMenuItem" << R"({"defaultPrice":4.5})"
                                                << R"({"menuID":null,"menuItemID":null,"orderIndex":null,)"
                                                   R"("parentMenuId":null,"menuCategoryId":null,"menuItem":null,)"
                                                   R"("prices":[],"multiPrice":null,"defaultPrice":4.5})";
        // The field is a decimal, so a whole 4 is accepted and written as 4.0. The text changes,
        // the value does not.
        QTest::newRow("link default price 4 reads as 4.0")
            << "localApi.MapperMenuMenuItem" << R"({"defaultPrice":4})"
            << R"({"menuID":null,"menuItemID":null,"orderIndex":null,"parentMenuId":null,"menuCategoryId":null,)"
               R"("menuItem":null,"prices":[],"multiPrice":null,"defaultPrice":4.0})";
        QTest::newRow("link price 4 reads as 4.0")
            << "localApi.MapperMenuMenuItemPrice" << R"({"price":4})"
            << R"({"menuId":null,"menuCategoryId":null,"menuItemId":null,"variantId":null,"price":4.0,)"
               R"("isDefault":null,"isActived":null})";
        QTest::newRow("link price 4.0") << "localApi.MapperMenuMenuItemPrice" << R"({"price":4.0})"
                                        << R"({"menuId":null,"menuCategoryId":null,"menuItemId":null,)"
                                           R"("variantId":null,"price":4.0,"isDefault":null,"isActived":null})";
        QTest::newRow("combo item price 7.5") << "localApi.ComboItem" << R"({"price":7.5})"
                                              << R"({"sectionId":null,"menuItemId":null,"price":7.5,"menuItem":null,)"
                                                 R"("orderIndex":null,"useScale":null,"isOpenItem":null,"prices":[]})";
        // Combo prices follow the same rule as the link prices: 7 is read as a decimal and written
        // as 7.0, just like the 7.0 in the next row.
        QTest::newRow("combo item price 7 reads as 7.0")
            << "localApi.ComboItem" << R"({"price":7})"
            << R"({"sectionId":null,"menuItemId":null,"price":7.0,"menuItem":null,"orderIndex":null,)"
               R"("useScale":null,"isOpenItem":null,"prices":[]})";
        QTest::newRow("combo item price 7.0") << "localApi.ComboItem" << R"({"price":7.0})"
                                              << R"({"sectionId":null,"menuItemId":null,"price":7.0,"menuItem":null,)"
                                                 R"("orderIndex":null,"useScale":null,"isOpenItem":null,"prices":[]})";
        // Two whole numbers are read side by side: the price, a decimal, gains its fraction, and
        // variantId, an integer, stays 31.
        QTest::newRow("combo price 7 reads as 7.0")
            << "localApi.ComboItemPrice" << R"({"price":7,"variantId":31})"
            << R"({"sectionId":null,"menuItemId":null,"price":7.0,"enabled":null,"orderIndex":null,)"
               R"("variantName":null,"variantId":31})";
        // Accepting whole numbers does not extend to text: "7" is refused, not parsed.
        QTest::newRow("price as text") << "localApi.ComboItemPrice" << R"({"price":"7"})"
                                       << "error: price: expected decimal, got text";

        // Items and combos.
        QTest::newRow("model item from an empty object") << "localApi.MenuItem" << "{}" << kModelItemFromEmpty;
        // The three keys are the ones the model item has and this copy lacks. All are ignored, so
        // the result is the same as from an empty object.
        QTest::newRow("generated item from an empty object")
            << "localApiGen.MenuItem" << R"({"comboSections":[{}],"type":1,"isSoldOut":true})" << kGenItemFromEmpty;
        // The spelling without the second "i" is the one that is read. The correct spelling and
        // the capitalised one are unknown keys, and the item stays empty.
        QTest::newRow("isLinkedToCompostion only under that spelling")
            << "localApiGen.MenuItem" << R"({"isLinkedToComposition":true,"IsLinkedToCompostion":true})"
            << kGenItemFromEmpty;
        // Despite the plural name the field holds a single text, so an array of ids is refused.
        QTest::newRow("variantIds is one text") << "localApi.MenuItemPrice" << R"({"variantIds":[30,31]})"
                                                << "error: variantIds: expected text, got array";
        // Two ids of one record are of different kinds: printerID must be text and refuses 4, and
        // parentPrinterId, in the next row, must be an integer and refuses "4".
        QTest::newRow("printerID is text") << "localApi.MapperMenuItemPrinter" << R"({"printerID":4})"
                                           << "error: printerID: expected text, got number";
        QTest::newRow("parentPrinterId is a number") << "localApi.MapperMenuItemPrinter"
                                                     << R"({"parentPrinterId":"4"})"
                                                     << "error: parentPrinterId: expected integer, got text";
        // The two ids are separate fields and neither overwrites the other. The input has id
        // first, and the writer puts _id first.
        QTest::newRow("combo section keeps _id and id apart")
            << "localApi.ComboSection" << R"({"id":"s-1","_id":"6f1c"})"
            << R"({"_id":"6f1c","id":"s-1","menuItemId":null,"minSelections":null,"maxSelections":null,)"
               R"("sectionName":null,"sectionDescription":null,"allowSameOption":null,"orderIndex":null,"items":[]})";
        // When _id is missing it stays null; the value of id is not used in its place.
        QTest::newRow("combo section with only id")
            << "localApi.ComboSection" << R"({"id":"s-1"})"
            << R"({"_id":null,"id":"s-1","menuItemId":null,"minSelections":null,"maxSelections":null,)"
               R"("sectionName":null,"sectionDescription":null,"allowSameOption":null,"orderIndex":null,"items":[]})";
        QTest::newRow("combo section id is text") << "localApi.ComboSection" << R"({"id":5})"
                                                  << "error: id: expected text, got number";
        // Null is the one value this reader allows for menuItem. The item is known by menuItemId,
        // here 13, until the menu item itself is attached in code.
        QTest::newRow("combo item with a null menu item")
            << "localApi.ComboItem" << R"({"menuItemId":13,"menuItem":null})"
            << R"({"sectionId":null,"menuItemId":13,"price":null,"menuItem":null,"orderIndex":null,)"
               R"("useScale":null,"isOpenItem":null,"prices":[]})";
        // The object would be a valid menu item elsewhere, and the reader still refuses it here
        // rather than ignoring it. An unknown key is passed over, but this known one must be null
        // or missing.
        QTest::newRow("combo item with a menu item object")
            << "localApi.ComboItem" << R"({"menuItemId":13,"menuItem":{"id":13}})"
            << "error: menuItem: expected null (the item is attached after reading), got object";
        QTest::newRow("combo item with a menu item id")
            << "localApi.ComboItem" << R"({"menuItem":13})"
            << "error: menuItem: expected null (the item is attached after reading), got number";
        // The first element is fine and the second is not, so the path names items[1]. No partial
        // section is returned with the good element in it.
        QTest::newRow("combo item's menu item fails a whole section")
            << "localApi.ComboSection" << R"({"items":[{"menuItem":null},{"menuItem":{}}]})"
            << "error: items[1].menuItem: expected null (the item is attached after reading), got object";

        // Tax rates.
        QTest::newRow("tax rate 8 reads as 8.0")
            << "localApi.Tax" << R"({"rate":8,"branchID":"b-1"})"
            << R"({"id":null,"taxSectionId":null,"name":null,"description":null,"taxNumber":null,"branchId":null,)"
               R"("companyId":null,"rate":8.0,"isParent":null,"parentId":null,"isEnabled":null,"orderIndex":null,)"
               R"("inclusiveTax":null,"excludedOrderTypes":[]})";
        // A rate that already has a fraction keeps its text, and the generated copy behaves as the
        // model copy does for this record.
        QTest::newRow("tax rate 8.25")
            << "localApiGen.Tax" << R"({"rate":8.25})"
            << R"({"id":null,"taxSectionId":null,"name":null,"description":null,"taxNumber":null,"branchId":null,)"
               R"("companyId":null,"rate":8.25,"isParent":null,"parentId":null,"isEnabled":null,"orderIndex":null,)"
               R"("inclusiveTax":null,"excludedOrderTypes":[]})";
        // The key is branchId in this record, with a small d, and its value has to be text.
        QTest::newRow("tax branchId is text") << "localApi.Tax" << R"({"branchId":1})"
                                              << "error: branchId: expected text, got number";
        QTest::newRow("tax rate as text") << "localApi.Tax" << R"({"rate":"8"})"
                                          << "error: rate: expected decimal, got text";
        // The link may come without its order type: taxId is kept and orderType is written as
        // null.
        QTest::newRow("excluded order type with a null order type")
            << "localApi.MapperTaxOrderType" << R"({"taxId":2,"orderType":null})"
            << R"({"taxId":2,"orderTypeId":null,"parentTaxId":null,"parentOrderTypeId":null,"orderType":null})";
        // The nested record is written by its own writer: id moves ahead of color, the missing
        // name appears as null, and the unknown key extra is gone.
        QTest::newRow("excluded order type with its order type")
            << "localApiGen.MapperTaxOrderType" << R"({"orderType":{"color":"#fff","id":1,"extra":0}})"
            << R"({"taxId":null,"orderTypeId":null,"parentTaxId":null,"parentOrderTypeId":null,)"
               R"("orderType":{"id":1,"name":null,"color":"#fff"}})";
        QTest::newRow("tax section with only an id") << "localApi.TaxSection" << R"({"id":1})"
                                                     << R"({"id":1,"serviceTaxPerc":null})";
        // The percentage is a decimal like the tax rate, so 10 comes back as 10.0.
        QTest::newRow("tax section percentage 10") << "localApiGen.TaxSection" << R"({"serviceTaxPerc":10})"
                                                   << R"({"id":null,"serviceTaxPerc":10.0})";

        // Variants, modifiers and prefixes.
        QTest::newRow("model modifier group writes allowSameOption after isDisplayAmt")
            << "localApi.ModifierGroup" << "{}"
            << R"({"id":null,"parentId":null,"branchId":null,"companyID":null,"minSelections":null,)"
               R"("maxSelections":null,"icon":null,"color":null,"isDisplayAmt":null,"allowSameOption":null,)"
               R"("unicode":null,"isSelfOrder":null,"isDeleted":null,"isParent":null,"isActive":null,)"
               R"("orderIndex":null,"type":null,"nameList":[],"modifierItems":[]})";
        // The key is unknown to the generated copy and is dropped, so the written text goes from
        // isDisplayAmt straight on to unicode.
        QTest::newRow("generated modifier group has no allowSameOption")
            << "localApiGen.ModifierGroup" << R"({"allowSameOption":true})"
            << R"({"id":null,"parentId":null,"branchId":null,"companyID":null,"minSelections":null,)"
               R"("maxSelections":null,"icon":null,"color":null,"isDisplayAmt":null,)"
               R"("unicode":null,"isSelfOrder":null,"isDeleted":null,"isParent":null,"isActive":null,)"
               R"("orderIndex":null,"type":null,"nameList":[],"modifierItems":[]})";
        QTest::newRow("modifier group type is text") << "localApi.ModifierGroup" << R"({"type":1})"
                                                     << "error: type: expected text, got number";
        // Both prices are decimals and each gains its fraction: 2 gives 2.0 and 3 gives 3.0.
        QTest::newRow("modifier price 2 reads as 2.0")
            << "localApi.ModifierItem" << R"({"price":2,"price2":3})"
            << R"({"id":null,"branchId":null,"modifierGroupID":null,"price":2.0,"price2":3.0,"isMandatory":null,)"
               R"("isDefault":null,"enabled":null,"isDeleted":null,"orderIndex":null,"isParent":null,)"
               R"("parentId":null,"noteRequired":null,"imageID":null,"image":null,"nameList":[]})";
        // Integers are strict in these records: even 2.0, which has a whole value, is refused
        // because of how it is written. The account records differ, since they cut 3.7 to 3.
        // Decimals are lenient the other way round and accept a plain 2.
        QTest::newRow("modifier order index 2.0") << "localApi.ModifierItem" << R"({"orderIndex":2.0})"
                                                  << "error: orderIndex: expected integer, got a number with a "
                                                     "fraction or exponent";
        // The image's id and the image itself are independent: imageID keeps its 5 although there
        // is no image to go with it.
        QTest::newRow("modifier with a null image")
            << "localApiGen.ModifierItem" << R"({"imageID":5,"image":null})"
            << R"({"id":null,"branchId":null,"modifierGroupID":null,"price":null,"price2":null,"isMandatory":null,)"
               R"("isDefault":null,"enabled":null,"isDeleted":null,"orderIndex":null,"isParent":null,)"
               R"("parentId":null,"noteRequired":null,"imageID":5,"image":null,"nameList":[]})";
        // A modifier item has the field enabled and a variant has isEnabled, so the key must not
        // be carried over from one to the other. Here enabled is ignored and isEnabled stays null.
        QTest::newRow("variant reads isEnabled, not enabled")
            << "localApi.Variant" << R"({"id":30,"enabled":true})"
            << R"({"id":30,"isParent":null,"parentId":null,"branchId":null,"variantGroupID":null,"isEnabled":null,)"
               R"("companyID":null,"isDeleted":null,"orderIndex":null,"nameList":[]})";
        // The branch key differs from record to record: this one has branchID, while a modifier
        // item and a variant have branchId. The other spelling leaves the field null without an
        // error.
        QTest::newRow("prefix reads branchID, not branchId")
            << "localApiGen.SpecialRequestPrefix" << R"({"branchId":"b-1"})"
            << R"({"id":null,"companyID":null,"branchID":null,"type":null,"enabled":null,"orderIndex":null,)"
               R"("nameList":[]})";

        // Promotions and sales categories.
        QTest::newRow("promotion lists after description")
            << "localApi.Promotion" << R"({"id":60})"
            << QString(uR"({"id":60,)"_s + QLatin1String(kEmptyPromotionHead)
                       + uR"("nameList":[],"dayList":[],"menuCategories":[],"menuItems":[]})"_s);
        // A time without a zone stays without one and gains milliseconds. A time with an offset is
        // converted to UTC: 12:00 at +02:00 becomes 10:00 and ends in Z. The written text can
        // therefore differ from the text read although the moment is the same.
        QTest::newRow("promotion start without a zone or fraction")
            << "localApiGen.Promotion" << R"({"startDate":"2024-03-01T10:15:00","endDate":"2024-03-31T12:00:00+02:00"})"
            << R"({"id":null,"companyID":null,"type":null,"startDate":"2024-03-01T10:15:00.000",)"
               R"("endDate":"2024-03-31T10:00:00.000Z","isSchedule":null,"buyAmt":null,"getAmt":null,)"
               R"("isDollar":null,"pValue":null,"isDeleted":null,"description":null,"nameList":[],"dayList":[],)"
               R"("menuCategories":[],"menuItems":[]})";
        // The field needs a date together with the time, so a time of day alone is refused.
        QTest::newRow("promotion day with a bare time of day")
            << "localApi.PromotionDay" << R"({"startTime":"10:15"})"
            << "error: startTime: expected an ISO 8601 date-time";
        QTest::newRow("promotion value 10 reads as 10.0")
            << "localApi.Promotion" << R"({"pValue":10})"
            << R"({"id":null,"companyID":null,"type":null,"startDate":null,"endDate":null,"isSchedule":null,)"
               R"("buyAmt":null,"getAmt":null,"isDollar":null,"pValue":10.0,"isDeleted":null,"description":null,)"
               R"("nameList":[],"dayList":[],"menuCategories":[],"menuItems":[]})";
        // The buy amount is an integer, unlike pValue in the row above, so 1.5 is an error and is
        // not cut to 1.
        QTest::newRow("promotion buy amount 1.5") << "localApi.Promotion" << R"({"buyAmt":1.5})"
                                                  << "error: buyAmt: expected integer, got a number with a "
                                                     "fraction or exponent";
        // A link that carries ids alone is complete in itself: the records they point to are
        // written as null, not looked up.
        QTest::newRow("promotion item link with ids only")
            << "localApi.MapperPromotionMenuItem" << R"({"promotionID":3,"menuItemID":7})"
            << R"({"promotionID":3,"menuItemID":7,"parentPromotionId":null,"parentMenuItemId":null,)"
               R"("promotion":null,"menuItem":null})";
        // The chain goes from the category link to promotion 3, through its item link, to
        // promotion 4, and each level is written in full. The inner link closes with its own null
        // menuItem before the outer one writes menuCategory, so the order of the closing pieces
        // matters.
        QTest::newRow("promotion link holding a promotion with its own links")
            << "localApiGen.MapperPromotionMenuCategory"
            << R"({"promotionID":3,"promotion":{"id":3,"menuItems":[{"promotionID":4,"promotion":{"id":4}}]}})"
            << QString(uR"({"promotionID":3,"menuCategoryID":null,"parentPromotionId":null,)"_s
                       + uR"("parentMenuCategoryId":null,"promotion":{"id":3,)"_s + QLatin1String(kEmptyPromotionHead)
                       + uR"("nameList":[],"dayList":[],"menuCategories":[],"menuItems":[{"promotionID":4,)"_s
                       + uR"("menuItemID":null,"parentPromotionId":null,"parentMenuItemId":null,"promotion":{"id":4,)"_s
                       + QLatin1String(kEmptyPromotionHead)
                       + uR"("nameList":[],"dayList":[],"menuCategories":[],"menuItems":[]},"menuItem":null}]},)"_s
                       + uR"("menuCategory":null})"_s);
        // This record uses the branchID spelling as well, so the branchId sent here is ignored and
        // only the id 9 survives.
        QTest::newRow("sales category reads branchID, not branchId")
            << "localApi.SalesCategory" << R"({"id":9,"branchId":"b-1"})"
            << R"({"id":9,"branchID":null,"companyID":null,"name":null,"isDeleted":null,"isParent":null,)"
               R"("parentId":null})";

        // Inventory items and compositions.
        QTest::newRow("inventory item without cost prices")
            << "localApi.InventoryItem" << R"({"id":70})"
            << R"({"id":70,"barcode":null,"itemCode":null,"saleToStockUnitRatio":null,"stockUnitType":null,)"
               R"("saleUnitType":null,"isDeleted":null,"companyID":null,"branchID":null,"vendorID":null,)"
               R"("inventoryGroupID":null,"menuItemID":null,"orderIndex":null,"costPriceList":[]})";
        // A stock of 0 is a value and not an unset field: it is written as 0.0, whereas the
        // quantities that were not sent are null.
        QTest::newRow("cost price quantities as whole numbers")
            << "localApiGen.CostPrice" << R"({"currentStockQty":12,"lowStockQty":0})"
            << R"({"id":null,"stockUnitCost":null,"saleUnitCost":null,"currentStockQty":12.0,"currentSaleQty":null,)"
               R"("branchID":null,"inventoryItemID":null,"lowStockQty":0.0,"maxStockQty":null,)"
               R"("targetStockQty":null,"actualStockQty":null,"isAlert":null,"lastReportedDamaged":null})";
        // Ids follow the strict integer rule too, so 4.0 fails although it equals 4.
        QTest::newRow("cost price inventory item id 4.0")
            << "localApi.CostPrice" << R"({"inventoryItemID":4.0})"
            << "error: inventoryItemID: expected integer, got a number with a fraction or exponent";
        // This record writes its company as companyId, whereas an inventory item has companyID.
        // The key sent here is ignored.
        QTest::newRow("composition reads companyId, not companyID")
            << "localApi.Composition" << R"({"companyID":"c-1"})"
            << R"({"id":null,"companyId":null,"compositionGroupID":null,"orderIndex":null,"description":null,)"
               R"("menuItemID":null,"menuCategoryID":null,"isDeleted":null,"nameList":[],"componentList":[]})";
        // One of the two keys matches: componentId is read as 81 and variantID is not, which
        // leaves variantId null.
        QTest::newRow("cost unit reads variantId, not variantID")
            << "localApiGen.ComponentCostUnit" << R"({"componentId":81,"variantID":30})"
            << R"({"componentId":81,"variantId":null,"costUnit":null})";
        // The two nested parts differ when missing: the list costUnits is written as [], and the
        // single inventoryItem as null.
        QTest::newRow("component without an inventory item")
            << "localApi.Component" << R"({"id":81})"
            << R"({"id":81,"compositionID":null,"inventoryItemID":null,"costUnits":[],"inventoryItem":null})";
        // The failing 1 lies four levels down. The path gathers a key for each level and an index
        // for each list, and none of the records around the bad value is returned.
        QTest::newRow("a failure deep in a component fails the composition")
            << "localApi.Composition" << R"({"componentList":[{"inventoryItem":{"costPriceList":[{"isAlert":1}]}}]})"
            << "error: componentList[0].inventoryItem.costPriceList[0].isAlert: expected truth value, got number";
    }

    void departures()
    {
        QFETCH(QString, type);
        QFETCH(QString, json);
        QFETCH(QString, expected);
        // A successful read gives the record's text and a failed one gives "error: " and the
        // message, so one column and one comparison cover both.
        QCOMPARE(written(type, json), expected);
    }

    // The option screen attaches a loaded item to a combo item; the writer then writes the item
    // in full, which the reader refuses.
    void attachedComboMenuItemIsWrittenInFull()
    {
        auto combo = localApi::ComboItem::fromJson(j(uR"({"sectionId":"s-1","menuItemId":13})"_s));
        QVERIFY(!combo.menuItem);
        // Assigning in code bypasses the reader's rule that menuItem must be null. The empty item
        // is enough, since it is written with its full set of keys.
        combo.menuItem = localApi::MenuItem::fromJson(Json::object());
        const QString text = dumped(combo.toJson());
        QCOMPARE(text, uR"({"sectionId":"s-1","menuItemId":13,"price":null,"menuItem":)"_s
                           + QLatin1String(kModelItemFromEmpty)
                           + uR"(,"orderIndex":null,"useScale":null,"isOpenItem":null,"prices":[]})"_s);
        // The text is the writer's own output, so a combo item with an attached item does not
        // survive a round trip. Code that wants to read it back has to leave the item unattached.
        QVERIFY_THROWS_EXCEPTION(rec::ReadError, localApi::ComboItem::fromJson(j(text)));
    }

    // Links hold items that hold links, as deep as the data goes.
    void groupLinkHoldsAFullItem()
    {
        const QString text =
            uR"({"menuItemID":1,"modifierGroupID":40,"menuItem":{"id":1,"modifierGroups":[{"menuItemID":1,)"_s
            uR"("modifierGroupID":41,"menuItem":{"id":2,"variantGroups":[{"variantGroupID":20,)"_s
            uR"("variantGroup":{"id":20,"variantList":[{"id":30}]}}]}}]}})"_s;
        // The text goes from the link to item 1, by modifier group link 41 to item 2, and by
        // variant group 20 to variant 30. The two checks below each follow that path from the
        // outermost record.
        const auto link = localApi::MapperMenuItemModifierGroup::fromJson(j(text));
        const localApi::MenuItem &inner = *link.menuItem->modifierGroups[0].menuItem;
        QCOMPARE(*inner.id, 2);
        QCOMPARE(*inner.variantGroups[0].variantGroup->variantList[0].id, 30);

        // Written and read again, the nesting is the same.
        const auto again = localApi::MapperMenuItemModifierGroup::fromJson(link.toJson());
        // Equality here is by content, at all depths: two separately read links are equal. The
        // account records differ, since there a record equals itself alone.
        QVERIFY(again == link);
        QCOMPARE(dumped(again.toJson()), dumped(link.toJson()));
    }

    // Each occurrence of an item is a record of its own.
    void repeatedItemsAreSeparateRecords()
    {
        auto category = localApi::MenuCategory::fromJson(
            j(uR"({"id":4,"menuItems":[{"id":12,"nameList":[{"localName":"Burger"}]},)"_s
              uR"({"id":12,"nameList":[{"localName":"Burger"}]}]})"_s));
        QCOMPARE(category.menuItems.size(), 2u);
        // The two items are equal in content, which makes the next step meaningful: the change
        // must show up in one of them and not in the other.
        QVERIFY(category.menuItems[0] == category.menuItems[1]);
        // Item 0 is renamed through its own name list. If the two occurrences shared storage, the
        // second one would be called Cheeseburger as well.
        category.menuItems[0].nameList[0].localName = u"Cheeseburger"_s;
        QCOMPARE(*category.menuItems[1].nameList[0].localName, u"Burger"_s);
    }

    // The option screens sort a group's modifiers in place; a later write lists them so.
    void sortedModifiersAreWrittenInTheirNewOrder()
    {
        auto group = localApi::ModifierGroup::fromJson(
            j(uR"({"id":40,"modifierItems":[{"id":2,"orderIndex":5},{"id":1,"orderIndex":1}]})"_s));
        // The reference is essential: items() gives access to the list inside the group, and with
        // a plain auto the sort would work on a copy and leave the group as it was.
        auto &items = group.modifierItems.items();
        // The comparison reads orderIndex without checking it, so all the modifiers must have one,
        // as both do here. The indices 5 and 1 put the modifier with id 1 first.
        std::sort(items.begin(), items.end(), [](const localApi::ModifierItem &a, const localApi::ModifierItem &b) {
            return *a.orderIndex < *b.orderIndex;
        });
        // The writer follows the order of the list in memory and does not look at orderIndex, so
        // the text has to be taken after the sort.
        const Json out = group.toJson();
        QCOMPARE(out["modifierItems"][0]["id"].get<int>(), 1);
        QCOMPARE(out["modifierItems"][1]["id"].get<int>(), 2);
    }

    // Only the generated copies are entered in the decoder registry.
    void generatedCopiesHaveFactories()
    {
        // These are checked by the compiler, so giving a model record a factory stops this test
        // from building instead of failing at run time.
        static_assert(!hasFactory<localApi::MenuItem> && !hasFactory<localApi::ComboItem>);
        static_assert(hasFactory<localApiGen::MenuItem>);
        // The factory returns an AnyRecord, which does not show the record's type. The caller has
        // to name it through as, and the check comes before the result is used.
        const rec::AnyRecord item = localApiGen::MenuItem::fromJsonFactory(j(uR"({"id":12})"_s));
        QVERIFY(item.as<localApiGen::MenuItem>());
        QCOMPARE(*item.as<localApiGen::MenuItem>()->id, 12);
        const rec::AnyRecord unit = localApiGen::ComponentCostUnit::fromJsonFactory(j(uR"({"costUnit":1})"_s));
        // The cost unit was sent as 1 and is a decimal, so the whole number rule holds for records
        // made by a factory too.
        QCOMPARE(*unit.as<localApiGen::ComponentCostUnit>()->costUnit, 1.0);
    }
};

// This main creates a QCoreApplication without any GUI. The class is declared in a source file
// with Q_OBJECT, so the moc output included next has to come after it.
QTEST_GUILESS_MAIN(TestCatalogueRecords)
#include "tst_records_catalogue.moc"
