#pragma once

// The operating system's printer service: the installed printers, by name, and printing a receipt
// page on one of them without a dialog. On Linux this is CUPS, on Windows the print spooler, both
// through Qt Print Support; a printer is addressed only by the name the service itself listed, and
// the name is handed to the service as data, never to a shell.
//
// The kiosk calls it from worker threads (the service may take its time to answer), two receipts
// possibly at once; an implementation must not need the user-interface thread.

#include "receiptpage.h"

#include <QString>
#include <QStringList>

#include <memory>

class SystemPrinters
{
public:
    virtual ~SystemPrinters() = default;

    // The installed printers' names, as the service lists them.
    virtual QStringList printerNames() = 0;
    // Prints the page on the printer of that name. False when the service refused the job.
    virtual bool print(const QString &printerName, const ReceiptPage &page) = 0;

    // The operating system's printer service through Qt Print Support.
    static std::shared_ptr<SystemPrinters> operatingSystem();
};
