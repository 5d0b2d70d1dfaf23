/*
 * Fills the printer drop-down and stores the choice made in it. start() launches its loads without
 * awaiting them: on the USB platform one lists the attached devices, and in either case one asks
 * the store's server for its self-order printers. The choices and the chosen value are
 * process-wide, so loadPrinter() still completes its work on them when the tab is gone, while
 * loadUsbPrinters() gives up. platform() decides which load fills the choices and which settings a
 * choice writes.
 */
#include "settingprinterpagestate.h"

#include "services/logging/logservice.h"
#include "services/rest/orderapi.h"
#include "services/settings/baseurl.h"
#include "services/settings/globalhelper.h"
#include "services/settings/settingskeys.h"
#include "services/settings/sputil.h"
#include "ui/loadingview.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

namespace {

SettingPrinterPageState::Platform buildPlatform()
{
#if defined(Q_OS_ANDROID)
    return SettingPrinterPageState::Platform::UsbPrinters;
#else
    return SettingPrinterPageState::Platform::StorePrinters;
#endif
}

std::optional<SettingPrinterPageState::Platform> &platformOverride()
{
    static std::optional<SettingPrinterPageState::Platform> platform;
    return platform;
}

SettingPrinterPageState::UsbDeviceSource &usbDevices()
{
    static SettingPrinterPageState::UsbDeviceSource source;
    return source;
}

void toast(const QString &message)
{
    LoadingView::showToast(message, LoadingView::Center);
}

} // namespace

SettingPrinterPageState::Platform SettingPrinterPageState::platform()
{
    return platformOverride().value_or(buildPlatform());
}

void SettingPrinterPageState::setPlatform(Platform platform)
{
    platformOverride() = platform;
}

void SettingPrinterPageState::resetPlatform()
{
    platformOverride().reset();
}

void SettingPrinterPageState::setUsbDeviceSource(UsbDeviceSource source)
{
    usbDevices() = std::move(source);
}

QList<Choice> &SettingPrinterPageState::items()
{
    static QList<Choice> list;
    return list;
}

std::optional<QString> &SettingPrinterPageState::chosen()
{
    static std::optional<QString> value;
    return value;
}

void SettingPrinterPageState::resetProcessState()
{
    items().clear();
    chosen().reset();
}

SettingPrinterPageState::SettingPrinterPageState(QObject *parent) : QObject(parent)
{
}

void SettingPrinterPageState::start()
{
    // Without a server address neither load runs, the USB listing included, and loaded() is not
    // emitted.
    if (!BaseUrl::checkLocalServer())
        return;
    if (platform() == Platform::UsbPrinters)
        loadUsbPrinters();
    loadPrinter();
}

void SettingPrinterPageState::offerUsbPrinters(const QList<Choice> &choices)
{
    if (!choices.isEmpty())
        items() = choices;
    const QString stored = SpUtil::getString(SettingsKeys::androidPrinter);
    if (!stored.isEmpty())
        chosen() = stored;
    emit changed();
}

QCoro::Task<> SettingPrinterPageState::loadUsbPrinters()
{
    QPointer<SettingPrinterPageState> self(this);
    QList<QVariantMap> devices;
    // Calling an empty std::function throws, so without a source the device list stays empty and
    // the stored printer is still shown as chosen.
    if (usbDevices())
        devices = co_await usbDevices()();
    // The tab may have been destroyed during the wait, and offerUsbPrinters() emits a signal on
    // it.
    if (!self)
        co_return;
    QList<Choice> choices;
    for (const QVariantMap &device : devices) {
        // The whole property map becomes the choice's value. QJsonObject keeps its keys sorted, so
        // a device that reports the same properties again gives the same text and matches the
        // stored choice.
        const QString properties =
            QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(device)).toJson(QJsonDocument::Compact));
        choices.append({device.value(QStringLiteral("productName")).toString(), properties});
    }
    offerUsbPrinters(choices);
}

QCoro::Task<> SettingPrinterPageState::loadPrinter()
{
    // Taken before the first suspension: after it, "this" may dangle, so members are reached only
    // through this pointer once it has been checked.
    QPointer<SettingPrinterPageState> self(this);
    const QString storedId = SpUtil::getString(SettingsKeys::printerId);
    ApiResponse reply = co_await OrderApi::create().apiDataGetInitData(GlobalHelper::branchId(), GlobalHelper::companyId(),
                                                                       GlobalHelper::posId());

    std::optional<localApi::InitData> data;
    // The first two branches leave data empty and so go on to the not-found exit below; a body
    // that cannot be read is logged and leaves at once. Each exit emits loaded() while the tab
    // exists.
    if (reply.failed()) {
        toast(*reply.failure);
    } else if (reply.status != 200) {
        toast(reply.bodyText);
    } else {
        data = reply.takeRecord<localApi::InitData>();
        if (!data) {
            // Nothing to show the staff that they could act on; the server's log gets the reason.
            LogService::error(QStringLiteral("printer setup: store data -- ") + reply.readError.value_or(QString()));
            if (self)
                emit self->loaded();
            co_return;
        }
    }
    if (!data) {
        toast(QString::fromLatin1(kNotFound));
        if (self)
            emit self->loaded();
        co_return;
    }

    std::vector<localApi::Printer> selfOrder;
    for (const localApi::Printer &printer : data->printers) {
        // A printer that lacks the flag counts as not meant for self order.
        if (printer.selfOrderPrinter.value_or(false))
            selfOrder.push_back(printer);
    }
    // Set even when the list is empty, which tells "read, but none found" from "not read yet". It
    // also keeps printers without an id, which are not offered below.
    if (self)
        self->m_printers = selfOrder;
    // Only a printer with an id can be chosen; one without a name is shown by its id.
    QList<Choice> offered;
    for (const localApi::Printer &printer : selfOrder) {
        if (printer.id && !printer.id->isEmpty())
            offered.append({printer.name.value_or(*printer.id), *printer.id});
    }
    if (offered.isEmpty()) {
        toast(QString::fromLatin1(kNotFound));
        if (self)
            emit self->loaded();
        co_return;
    }

    const Platform current = platform();
    if (current == Platform::StorePrinters)
        items() = offered;
    // With nothing stored, the first offered printer becomes the default: one with id "7" and no
    // name stores "7" as both id and name. On the USB platform these keys are filled as well, but
    // chosen() is left alone because there it holds a device's JSON text, not a printer id.
    if (storedId.isEmpty()) {
        SpUtil::putString(SettingsKeys::printerId, offered.first().value);
        SpUtil::putString(SettingsKeys::printerName, offered.first().label);
        if (current == Platform::StorePrinters)
            chosen() = offered.first().value;
    } else if (current == Platform::StorePrinters) {
        chosen() = storedId;
    }
    if (self) {
        emit self->changed();
        emit self->loaded();
    }
}

void SettingPrinterPageState::choose(const QString &value)
{
    switch (platform()) {
    case Platform::UsbPrinters:
        SpUtil::putString(SettingsKeys::androidPrinter, value);
        break;
    case Platform::StorePrinters: {
        // The name as the choice shows it: the list of the last load may be gone by now.
        const Choice *choice = findChoice(items(), value);
        // A value that is not among the choices is still stored as the id, with an empty name.
        SpUtil::putString(SettingsKeys::printerId, value);
        SpUtil::putString(SettingsKeys::printerName, choice ? choice->label : QString());
        break;
    }
    }
    chosen() = value;
    emit changed();
}
