// The fixed tables of the decoder registry: every entry, in order, reads its own type.

#include "services/rest/jsondecoder.h"

#include <QTest>

namespace {

// Compares the decoder tables, entry by entry, with the names written out here. Two tests each
// hand a table and its list to checkTable(), which checks the size, the order of the names and
// that an entry's reader builds a record of the entry's own type. The mapping from
// generatedMapping() is checked more lightly, by its size and its two ends. It is shared and can
// grow, so its test has to come before anything that adds to it. A type added to a table, or moved
// within it, needs the same change at the same place in the list.
const QStringList kOrderApiTable = {
        "orderApi.CardOrder", "orderApi.CreditCardTransaction", "orderApi.FloorTable",
        "orderApi.ModifierDetailsOLD", "orderApi.ModifierRequestObject",
        "orderApi.ModifierUpdateRequest", "orderApi.Order", "orderApi.OrderDetailsDiscountOLD",
        "orderApi.OrderDetailsOLD", "orderApi.OrderDetailsPromotionOLD",
        "orderApi.OrderDetailsVariantOld", "orderApi.OrderDiscountOLD", "orderApi.OrderInvoiceOLD",
        "orderApi.OrderOLD", "orderApi.OrderSurchargeOLD", "orderApi.OrderTransferDetailRequest",
        "orderApi.Payout", "orderApi.ProblemDetails", "orderApi.PromotionRequest",
        "orderApi.TaxItemOLD",
};

// The 148 names stand in the table's own order, which is not alphabetical, so they must not be
// sorted. Order, CardOrder, CreditCardTransaction and Payout also occur in the other list, and
// only the part before the dot keeps those types apart. The first name here is also the expected
// front of the shared mapping.
const QStringList kLocalApiTable = {
        "localApiGen.Menu", "localApiGen.MenuCategory", "localApiGen.MenuItem",
        "localApiGen.ModifierGroup", "localApiGen.VariantGroup", "localApiGen.SalesCategory",
        "localApiGen.SpecialRequestPrefix", "localApiGen.Composition", "localApiGen.InventoryItem",
        "localApiGen.Promotion", "localApiGen.Tax", "localApiGen.TaxSection",
        "localApiGen.MenuName", "localApiGen.MapperMenuMenuCategory",
        "localApiGen.MapperMenuMenuItem", "localApiGen.MenuCategoryName",
        "localApiGen.MenuItemName", "localApiGen.MapperMenuItemModifierGroup",
        "localApiGen.MapperMenuItemPrinter", "localApiGen.MapperMenuItemVariantGroup",
        "localApiGen.MapperPromotionMenuItem", "localApiGen.MenuItemPrice",
        "localApiGen.MapperMenuItemTax", "localApiGen.ModifierGroupName",
        "localApiGen.ModifierItem", "localApiGen.Variant", "localApiGen.VariantGroupName",
        "localApiGen.SpecialRequestPrefixName", "localApiGen.CompositionName",
        "localApiGen.Component", "localApiGen.CostPrice", "localApiGen.PromotionName",
        "localApiGen.PromotionDay", "localApiGen.MapperPromotionMenuCategory",
        "localApiGen.MapperTaxOrderType", "localApiGen.ModifierItemName", "localApiGen.VariantName",
        "localApiGen.ComponentCostUnit", "localApiGen.StaffType", "localApiGen.Staff",
        "localApiGen.Shift", "localApiGen.VoidReason", "localApiGen.PayoutCategory",
        "localApiGen.MapperCompanyPaymentType", "localApiGen.PaymentTypeSort",
        "localApiGen.CustomPaymentType", "localApiGen.MapperCompanyOrderType", "localApiGen.Image",
        "localApiGen.Company", "localApiGen.Branch", "localApiGen.TimeRange",
        "localApiGen.Certificate", "localApiGen.FloorSection", "localApiGen.FloorSectionTableType",
        "localApiGen.MapperStaffStaffType", "localApiGen.MapperBranchOrderDetailDisplayFormat",
        "localApiGen.OrderType", "localApiGen.BranchOpenDay", "localApiGen.MapperBranchAdImage",
        "localApiGen.FloorSectionTable", "localApiGen.FloorSectionDecoration",
        "localApiGen.OrderDetailDisplayFormat", "localApiGen.MapperFloorTableOrder",
        "localApiGen.OrderAndFloorMapper", "localApiGen.Customer", "localApiGen.Membership",
        "localApiGen.CustomerPhone", "localApiGen.CustomerAddress", "localApiGen.CommonResponse",
        "localApiGen.InitData", "localApiGen.PosDisplaySetting", "localApiGen.PosOtherSetting",
        "localApiGen.PosHomeSetting", "localApiGen.PosDeliverySetting", "localApiGen.TipsSetting",
        "localApiGen.PrinterSetting", "localApiGen.SelfOrderSetting",
        "localApiGen.SurchargeSetting", "localApiGen.DiscountSetting",
        "localApiGen.AttendanceSettings", "localApiGen.VirtualReceipt", "localApiGen.SalesReceipt",
        "localApiGen.PackerReceipt", "localApiGen.KitchenReceipt", "localApiGen.LabelFormat",
        "localApiGen.CloseOutReportSetting", "localApiGen.Printer", "localApiGen.Suggestions",
        "localApiGen.MapperPosLanguage", "localApiGen.KioskADImage",
        "localApiGen.MapperSurchargeSettingOrderType",
        "localApiGen.MapperSurchargeSettingPaymentType",
        "localApiGen.MapperDiscountSettingOrderType",
        "localApiGen.MapperDiscountSettingPaymentType", "localApiGen.MapperPrinterLanguage",
        "localApiGen.MapperPrinterOrderType", "localApiGen.CardInvoice",
        "localApiGen.CardInvoiceDetails", "localApiGen.MapperCardInvoicePaymentType",
        "localApiGen.CreditCardTransaction", "localApiGen.CardOrder",
        "localApiGen.CardOrderDetails", "localApiGen.CloseOutParams", "localApiGen.TerminalPara",
        "localApiGen.Order", "localApiGen.OrderSurcharge", "localApiGen.OrderTaxItem",
        "localApiGen.OrderDiscount", "localApiGen.OrderDetails", "localApiGen.OrderDetailsTaxItem",
        "localApiGen.OrderDetailsDiscount", "localApiGen.ModifierDetails",
        "localApiGen.OrderDetailsVariant", "localApiGen.OrderDetailsPromotion",
        "localApiGen.SpecialRequestOrderDetails", "localApiGen.SpecialRequestModifier",
        "localApiGen.OrderInvoice", "localApiGen.Invoice", "localApiGen.InvoiceSurcharge",
        "localApiGen.MapperInvoicePaymentType", "localApiGen.InvoiceDetails",
        "localApiGen.InvoiceDiscount", "localApiGen.InvoiceTaxItem",
        "localApiGen.InvoiceModifierDetails", "localApiGen.InvoiceDetailsDiscount",
        "localApiGen.InvoiceDetailsTaxItem", "localApiGen.InvoiceDetailsVariant",
        "localApiGen.InvoiceDetailsPromotion", "localApiGen.SpecialRequestInvoiceDetails",
        "localApiGen.SpecialRequestInvoiceModifier", "localApiGen.OnlineOrderMessage",
        "localApiGen.OnlineOrder", "localApiGen.OnlineAddress", "localApiGen.OnlineCustomer",
        "localApiGen.OnlineOrderItems", "localApiGen.OnlineTime", "localApiGen.OnlinePayment",
        "localApiGen.OnlineFees", "localApiGen.OnlineModifier", "localApiGen.OnlinePromotion",
        "localApiGen.OnlineTax", "localApiGen.OnlineVariant", "localApiGen.OnlineCreditCard",
        "localApiGen.OnlineOrderStatusUpdate", "localApiGen.ScheduledOrder",
        "localApiGen.CombineOrderPara", "localApiGen.Payout", "localApiGen.ClockInOutPara",
};

// Walks the table and the list side by side, so a swapped or renamed entry fails at the first
// index that differs. A failed QCOMPARE or QVERIFY returns from this helper only, not from the
// test that called it, so lines placed after the call would still run.
void checkTable(const JsonDecoderMappings &table, const QStringList &expected)
{
    // The size has to be checked first. The loop indexes the table by the length of the list, so a
    // shorter table would be read past its end, and surplus entries in a longer one would not be
    // reached at all.
    QCOMPARE(table.size(), std::size_t(expected.size()));
    for (qsizetype i = 0; i < expected.size(); ++i) {
        const auto &e = table.entries()[std::size_t(i)];
        // The comparison respects case: the list has OrderDetailsVariantOld, although most of its
        // neighbours end in OLD.
        QCOMPARE(QString::fromLatin1(e.type->name), expected[i]);
        // The reader builds a record of its entry's type, which writes back as an object.
        const rec::AnyRecord record = e.reader(rec::Json::object());
        // Compares the type descriptors themselves, not their names. An entry that pairs one type
        // with the reader of another passes the name check above and fails here.
        QCOMPARE(record.type(), e.type);
        // The input had no keys, so this also has to hold for a record in which no field was read.
        QVERIFY(record.toJson().is_object());
    }
}

} // namespace

// Qt Test runs the private slots in the order of their declaration, and the first one relies on
// that. New tests belong below it.
class TestDecoderTables : public QObject
{
    Q_OBJECT

private slots:
    void generatedMappingStartsWithBothTables()
    {
        // Before any call has added to it (this test runs first in its own process).
        JsonDecoderMappings &shared = generatedMapping();
        // The 148 names of kLocalApiTable and the 20 of kOrderApiTable make 168. The number is
        // written out, so it has to change together with the lists.
        QCOMPARE(shared.size(), std::size_t(168));
        // With the total right, a local name in front and an order name at the back show that the
        // local table was put in before the order table. The entries in between are not looked at
        // here; the two tests below check each table in full.
        QCOMPARE(QString::fromLatin1(shared.entries().front().type->name), kLocalApiTable.first());
        QCOMPARE(QString::fromLatin1(shared.entries().back().type->name), kOrderApiTable.last());
    }

    void firstVersionOrderRecords()
    {
        // The call is the last statement of the test, so an early return from the helper leaves
        // nothing running on a failed check.
        checkTable(orderApiJsonDecoderMappings(), kOrderApiTable);
    }

    void generatedDataRecords()
    {
        // One record is built per entry, 148 in all, so a reader that cannot cope with an empty
        // object shows up here.
        checkTable(localApiJsonDecoderMappings(), kLocalApiTable);
    }
};

QTEST_GUILESS_MAIN(TestDecoderTables)
#include "tst_decodertables.moc"
