#pragma once

// The "Printers" tab of the settings dialog (`SettingPrinterPage`): the kiosk's receipt printer.
//
// Every start loads the store's data from the local POS server (only while a server address is
// stored) and takes the printers marked for self order. What the drop-down offers depends on the
// platform:
// - on the desktops (Linux, Windows): the store's self-order printers; a choice stores the
//   printer's id as "printerId" and, as "printerName", the name the choice shows (a printer without
//   an id is not offered, one without a name shows its id). "printerName" is the operating
//   system's printer that receipts go to (on Linux the CUPS queue of that name);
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

    enum class Platform { StorePrinters, UsbPrinters };
    // This build's platform; tests choose another (resetPlatform() goes back).
    static Platform platform();
    static void setPlatform(Platform platform);
    static void resetPlatform();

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

    // The choice of a value.
    Q_INVOKABLE void choose(const QString &value);

signals:
    void changed();
    // A load has ended (tests wait for it).
    void loaded();

private:
    // Offers the USB printers (an empty list keeps the choices there are) and shows the stored
    // one, when one is.
    void offerUsbPrinters(const QList<Choice> &choices);

    std::optional<std::vector<localApi::Printer>> m_printers;
};
