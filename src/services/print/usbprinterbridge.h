#pragma once

// The USB receipt printer of an Android kiosk, as the platform reaches it.
//
// The kiosk talks to the printer only through this interface: the platform's implementation
// lists the attached USB devices, opens one by its vendor and product id, and writes raw bytes
// (ESC/POS) to it. Tests install a recording fake.

#include "records/engine/record.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

class UsbPrinterBridge
{
public:
    virtual ~UsbPrinterBridge() = default;

    // The attached devices, one JSON object each. The printer setup tab stores the object of the
    // chosen device under "androidPrinter"; it carries at least "vendorId", "productId",
    // "manufacturer" and "productName" as texts.
    virtual QCoro::Task<QList<rec::Json>> getUsbDeviceList() = 0;

    // Opens the device; true when it is connected and ready for writes.
    virtual QCoro::Task<bool> connect(int vendorId, int productId) = 0;

    // Writes the bytes to the connected device and finishes when they are out. Answers the
    // platform's message when the write failed.
    virtual QCoro::Task<std::optional<QString>> write(QByteArray bytes) = 0;
};
