#include "systemprinters.h"

#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

namespace {

class QtSystemPrinters final : public SystemPrinters
{
public:
    QStringList printerNames() override { return QPrinterInfo::availablePrinterNames(); }

    bool print(const QString &printerName, const ReceiptPage &page) override
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setPrinterName(printerName);
        // Qt falls back to a PDF file when it cannot use the printer; that must not pass as printed.
        if (printer.outputFormat() != QPrinter::NativeFormat || printer.printerName() != printerName)
            return false;
        printer.setDocName(QStringLiteral("Receipt"));
        printer.setFullPage(true);
        printer.setResolution(ReceiptPage::kResolution);
        printer.setPageLayout(page.pageLayout());
        QPainter painter;
        if (!painter.begin(&printer))
            return false;
        page.paint(painter);
        return painter.end() && printer.printerState() != QPrinter::Error;
    }
};

} // namespace

std::shared_ptr<SystemPrinters> SystemPrinters::operatingSystem()
{
    return std::make_shared<QtSystemPrinters>();
}
