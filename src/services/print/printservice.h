#pragma once

// Receipts. The kiosk does not lay out receipts itself: the POS server's print service renders the
// order as one image (Base64 text), and the kiosk prints that image on its own receipt printer —
// on a desktop system the operating system's printer named in the settings ("printerName"), as a
// one-page document; on Android the USB receipt printer stored in the settings ("androidPrinter"),
// as ESC/POS raster commands.
//
// Everything after the start runs in the background and reports only through log lines and
// toasts; nothing is retried. Each receipt makes its own request, document or USB connection.

#include "records/orderApiV2.h"
#include "systemprinters.h"
#include "usbprinterbridge.h"

#include <QByteArray>
#include <QCoroTask>
#include <QImage>
#include <QList>
#include <QString>

#include <memory>

class PrintService
{
public:
    PrintService() = delete;

    // Where _printToPrinter sends the image on this platform.
    enum class Printer { System, Usb, None };
    static constexpr Printer platformPrinter()
    {
#if defined(Q_OS_ANDROID)
        return Printer::Usb;
#elif defined(Q_OS_LINUX) || defined(Q_OS_WIN)
        return Printer::System;
#else
        return Printer::None;
#endif
    }

    // Starts printing the order's receipt and returns at once. The order's creation time is sent
    // as local time. An order without a creation time cannot be printed: it is not sent, the
    // failure is logged, and the answer is false.
    static bool printOrder(orderApiV2::Order order);
    // What printOrder starts, to be awaited: the image request and then the printing.
    static QCoro::Task<> printReceipt(orderApiV2::Order order);

    // The platform's printers. Until one is installed, the operating system's printer service is
    // used; an Android build installs its USB bridge at start-up. Tests install fakes.
    static void setSystemPrinters(std::shared_ptr<SystemPrinters> printers);
    static void setUsbPrinterBridge(std::shared_ptr<UsbPrinterBridge> bridge);

    // The image text on this platform's receipt printer.
    static QCoro::Task<> _printToPrinter(QString imageText);
    static QCoro::Task<> _printToWindowPrinter(QString imageText);
    static QCoro::Task<> _printToAndroidPrinter(QString imageText);

    // The ESC/POS commands that print the image on a 72 mm (576-dot) receipt head, centred, then
    // feed and cut.
    static QByteArray _generatePrintImage(const QImage &image);
    // The commands in pieces the USB bridge takes in one write, in order.
    static QList<QByteArray> _chunkData(const QByteArray &bytes);

    static constexpr int kUsbImageWidth = 572;
    static constexpr qsizetype kUsbChunkSize = 16384;
    static inline const QString kPrinterNotFound = QStringLiteral("Printer not found!!!");
};
