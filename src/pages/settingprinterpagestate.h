#pragma once

// The "Printers" tab of the settings dialog (`SettingPrinterPage`): the kiosk's receipt printer.
//
// Every start loads the store's data from the local POS server (only while a server address is
// stored) and takes the printers marked for self order. What the drop-down offers depends on the
// platform:
// - on Windows (and other desktops without a printer list of their own): the store's self-order
//   printers; a choice stores the printer's id as "printerId" and, as "printerName", the name
//   the choice shows (a printer without an id is not offered, one without a name shows its id);
// - on Linux: the operating system's printers (Qt Print Support's list); a choice stores the
//   printer's name as "printerName", the queue the receipt goes to. The store's printers still
//   give "printerId" (the receipt's layout): the first one is stored while none is;
// - on Android: the USB printers that the USB printer bridge lists; a choice stores the device's
//   properties, as JSON text, as "androidPrinter". The store's printers give "printerId" and
//   "printerName" as on Windows while none is stored.
// The choices and the chosen value are process-wide, so a later opening of the tab shows the last
// ones until a new load replaces them; a load that fails or finds no self-order printer leaves
// them as they were.

#include "choice.h"
#include "records/localApi.h"

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <QCoroTask>

#include <functional>
#include <optional>
#include <vector>
#include <QtQml/qqmlregistration.h>

class SettingPrinterPageState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList choices READ choicesVariant NOTIFY changed)
    Q_PROPERTY(QString chosenValue READ chosenValue NOTIFY changed)
public:
    static constexpr auto kNotFound = "Self order printer not found";

    enum class Platform { StorePrinters, SystemPrinters, UsbPrinters };
    // This build's platform; tests choose another (resetPlatform() goes back).
    static Platform platform();
    static void setPlatform(Platform platform);
    static void resetPlatform();

    // The operating system's printer names (Linux). The application installs Qt Print Support's
    // list; without one the list is empty.
    using SystemPrinterSource = std::function<QStringList()>;
    static void setSystemPrinterSource(SystemPrinterSource source);
    // The USB printer bridge's device list (Android): property maps with at least "productName".
    using UsbDeviceSource = std::function<QCoro::Task<QList<QVariantMap>>()>;
    static void setUsbDeviceSource(UsbDeviceSource source);

    // The process-wide choices and chosen value (`SettingPrinterPage._item`).
    static QList<Choice> &items();
    static std::optional<QString> &chosen();
    // Forgets them (tests).
    static void resetProcessState();

    explicit SettingPrinterPageState(QObject *parent = nullptr);

    QVariantList choicesVariant() const { return choicesToVariant(items()); }
    // The value the drop-down shows as chosen ("" for none).
    QString chosenValue() const { return chosen().value_or(QString()); }
    // The self-order printers of the last load of this tab; absent until one has read the data.
    const std::optional<std::vector<localApi::Printer>> &printers() const { return m_printers; }

    // The tab came into view: the loads, not awaited.
    Q_INVOKABLE void start();
    QCoro::Task<> loadPrinter();
    QCoro::Task<> loadUsbPrinters();
    void loadSystemPrinters();

    // The choice of a value.
    Q_INVOKABLE void choose(const QString &value);

signals:
    void changed();
    // A load has ended (tests wait for it).
    void loaded();

private:
    // Offers the platform's printers (an empty list keeps the choices there are) and shows the
    // value stored under the key, when one is.
    void offer(const QList<Choice> &choices, const QString &storedKey);

    std::optional<std::vector<localApi::Printer>> m_printers;
};
