#include "printservice.h"

#include "records/convert.h"
#include "services/logging/logservice.h"
#include "services/rest/printerapi.h"
#include "services/settings/settingskeys.h"
#include "services/settings/sputil.h"
#include "services/messages/messagesink.h"

#include <QBuffer>
#include <QCoroFuture>
#include <QFuture>
#include <QImageReader>
#include <QPromise>
#include <QScopeGuard>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>
#include <optional>
#include <utility>
#include <vector>

using namespace std::chrono_literals;

namespace {

std::shared_ptr<SystemPrinters> &installedSystemPrinters()
{
    static std::shared_ptr<SystemPrinters> printers;
    return printers;
}

std::shared_ptr<UsbPrinterBridge> &installedUsbBridge()
{
    static std::shared_ptr<UsbPrinterBridge> bridge;
    return bridge;
}

// The end of the last USB receipt started. Receipts take turns on the one printer: the chunks of
// two receipts written in between each other would print neither.
QFuture<void> &lastUsbReceipt()
{
    static QFuture<void> last;
    return last;
}

// Plain Base64 only, as the print service sends it; anything else is not an image text.
std::optional<QByteArray> decodeBase64(const QString &text)
{
    auto result = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::Base64Encoding
                                                                      | QByteArray::AbortOnBase64DecodingErrors);
    if (!result)
        return std::nullopt;
    return std::move(result.decoded);
}

// Any format Qt reads, turned upright when the file records an orientation.
QImage decodeImage(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    return reader.read();
}

// The vendor and product id of the stored USB printer, when it names one.
std::optional<std::pair<int, int>> storedUsbPrinter(const QString &stored)
{
    rec::Json json;
    if (!rec::tryParse(stored.toStdString(), json) || !json.is_object())
        return std::nullopt;
    try {
        const AndroidPrinter printer = AndroidPrinter::fromJson(json);
        bool vendorOk = false;
        bool productOk = false;
        const int vendorId = printer.vendorId.value_or(QString()).trimmed().toInt(&vendorOk, 10);
        const int productId = printer.productId.value_or(QString()).trimmed().toInt(&productOk, 10);
        if (!vendorOk || !productOk)
            return std::nullopt;
        return std::pair(vendorId, productId);
    } catch (const rec::ReadError &) {
        return std::nullopt;
    }
}

void showPrinterNotFound()
{
    Messages::showToast(PrintService::kPrinterNotFound, MessageSink::Position::Center, 3000ms, true);
}

// 1 (a dot) for a dark pixel: the luminance of the inverted colour, rounded, above the middle.
// Transparency plays no part.
bool isDot(QRgb pixel)
{
    const double luminance = 0.299 * (255 - qRed(pixel)) + 0.587 * (255 - qGreen(pixel)) + 0.114 * (255 - qBlue(pixel));
    return std::lround(luminance) > 127;
}

} // namespace

void PrintService::setSystemPrinters(std::shared_ptr<SystemPrinters> printers)
{
    installedSystemPrinters() = std::move(printers);
}

void PrintService::setUsbPrinterBridge(std::shared_ptr<UsbPrinterBridge> bridge)
{
    installedUsbBridge() = std::move(bridge);
}

bool PrintService::printOrder(orderApiV2::Order order)
{
    const bool printable = order.created.has_value();
    printReceipt(std::move(order)); // goes on in the background
    return printable;
}

QCoro::Task<> PrintService::printReceipt(orderApiV2::Order order)
{
    if (!order.created) {
        LogService::error(QStringLiteral("print order receipt -- the order has no creation time: ")
                          + order.id.value_or(QString()));
        co_return;
    }
    const QString printerId = SpUtil::getString(SettingsKeys::printerId);
    order.created = order.created->toLocal();

    const ApiResponse r = co_await PrinterApi::create().apiPrintv2OrderImagePost(order, printerId);
    const QString prefix = QStringLiteral("print order receipt API -- ");
    const auto fail = [&prefix](const QString &message) {
        LogService::error(prefix + message);
        Messages::showMessage(message);
    };
    if (r.failed()) {
        LogService::error(prefix + *r.failure);
        Messages::showFailure(r.failureKind, *r.failure);
        co_return;
    }
    if (r.status != 200) {
        fail(r.bodyText);
        co_return;
    }
    const rec::Json body = r.json();
    if (!body.is_string()) {
        fail(QStringLiteral("the receipt image is not a text"));
        co_return;
    }
    co_await _printToPrinter(QString::fromStdString(body.get<std::string>()));
}

QCoro::Task<> PrintService::_printToPrinter(QString imageText)
{
    if constexpr (platformPrinter() == Printer::System)
        co_await _printToWindowPrinter(std::move(imageText));
    else if constexpr (platformPrinter() == Printer::Usb)
        co_await _printToAndroidPrinter(std::move(imageText));
}

QCoro::Task<> PrintService::_printToWindowPrinter(QString imageText)
{
    std::shared_ptr<SystemPrinters> printers = installedSystemPrinters();
    if (!printers)
        printers = installedSystemPrinters() = SystemPrinters::operatingSystem();
    const QString printerName = SpUtil::getString(SettingsKeys::printerName);

    // The printer service can take its time (a remote queue, a busy spooler); the screens go on.
    // The work is a named local: GCC 12 destroys a lambda that is a temporary of a co_await
    // expression twice.
    // A receipt that cannot reach the printer named in the settings (no such queue, or the queue
    // refused it) is reported as the print service's failures are: a log line and a message.
    const auto print = [printers, printerName, imageText]() -> std::optional<QString> {
        const QStringList installed = printers->printerNames();
        const std::optional<QByteArray> bytes = decodeBase64(imageText);
        if (!bytes) {
            qWarning("PrintService: the receipt image is not Base64 text; nothing printed");
            return std::nullopt;
        }
        const QImage image = decodeImage(*bytes);
        if (image.isNull()) {
            qWarning("PrintService: the receipt image cannot be decoded; nothing printed");
            return std::nullopt;
        }
        const ReceiptPage page(image);
        if (!installed.contains(printerName))
            return QStringLiteral("no printer named \"%1\"").arg(printerName);
        if (!printers->print(printerName, page))
            return QStringLiteral("the printer \"%1\" refused the receipt").arg(printerName);
        return std::nullopt;
    };
    const QFuture<std::optional<QString>> printed = QtConcurrent::run(print);
    const std::optional<QString> failure = co_await printed;
    if (failure) {
        LogService::error(QStringLiteral("print order receipt API -- ") + *failure);
        Messages::showMessage(Messages::text("callFailure.notPrinted"));
    }
}

QCoro::Task<> PrintService::_printToAndroidPrinter(QString imageText)
{
    const QString stored = SpUtil::getString(SettingsKeys::androidPrinter);
    LogService::info(QStringLiteral("found android printer: ") + stored);
    const std::optional<std::pair<int, int>> ids = storedUsbPrinter(stored);
    if (!ids) {
        qWarning("PrintService: the stored USB printer has no vendor and product id; nothing printed");
        co_return;
    }

    QPromise<void> done;
    done.start();
    const auto finish = qScopeGuard([&done] { done.finish(); });
    const QFuture<void> previous = std::exchange(lastUsbReceipt(), done.future());
    if (previous.isValid() && !previous.isFinished())
        co_await previous;

    const std::shared_ptr<UsbPrinterBridge> bridge = installedUsbBridge();
    bool connected = false;
    if (bridge)
        connected = co_await bridge->connect(ids->first, ids->second);
    if (!connected) {
        showPrinterNotFound();
        co_return;
    }
    LogService::info(QStringLiteral("android printer connected"));

    const std::optional<QByteArray> bytes = decodeBase64(imageText);
    const QImage image = bytes ? decodeImage(*bytes) : QImage();
    if (image.isNull()) {
        qWarning("PrintService: the receipt image cannot be decoded; nothing printed");
        co_return;
    }
    const QList<QByteArray> chunks = _chunkData(_generatePrintImage(image));
    for (const QByteArray &chunk : chunks) {
        const std::optional<QString> failure = co_await bridge->write(chunk);
        if (failure) {
            LogService::error(QStringLiteral("Android printer exception: ") + *failure);
            showPrinterNotFound();
            co_return;
        }
    }
}

QByteArray PrintService::_generatePrintImage(const QImage &source)
{
    if (source.isNull())
        return QByteArray();
    // Not premultiplied: a pixel's colour is read as stored, whatever its alpha.
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    const qint64 sourceWidth = image.width();
    const qint64 sourceHeight = image.height();
    constexpr int width = kUsbImageWidth;
    // Whole-number arithmetic: the truncated proportional values, free of rounding error.
    const int height = int(sourceHeight * width / sourceWidth);

    // Nearest neighbour: each target pixel is the source pixel at the truncated proportional
    // position. Rows past the image are the blank padding of the last band.
    const int bands = height / 24 + 1; // a height of whole bands still gets one blank band
    std::vector<int> sourceColumn(width);
    for (int x = 0; x < width; ++x)
        sourceColumn[x] = int(qint64(x) * sourceWidth / width);
    std::vector<bool> dots(std::size_t(width) * bands * 24, false);
    for (int y = 0; y < height; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(int(qint64(y) * sourceHeight / height)));
        for (int x = 0; x < width; ++x)
            dots[std::size_t(y) * width + x] = isDot(line[sourceColumn[x]]);
    }

    QByteArray out;
    out.reserve(8 + bands * (6 + width * 3) + 13);
    out.append("\x1B\x61\x31", 3); // ESC a '1': centred
    out.append("\x1C\x2E", 2); // FS .: Kanji mode off
    out.append("\x1B\x33\x10", 3); // ESC 3 16: line spacing
    for (int band = 0; band < bands; ++band) {
        // ESC * 33 nL nH: 24-dot double-density columns, n columns.
        out.append("\x1B\x2A\x21", 3);
        out.append(char(width & 0xFF));
        out.append(char(width >> 8));
        for (int x = 0; x < width; ++x) {
            for (int k = 0; k < 3; ++k) {
                unsigned char byte = 0;
                for (int bit = 0; bit < 8; ++bit) {
                    const int y = band * 24 + k * 8 + bit;
                    if (dots[std::size_t(y) * width + x])
                        byte |= 0x80 >> bit;
                }
                out.append(char(byte));
            }
        }
        out.append('\n');
    }
    out.append("\x1B\x32", 2); // ESC 2: default line spacing
    out.append("\x1B\x64\x01", 3); // ESC d 1: print and feed one line
    out.append("\n\n\n\n\n", 5);
    out.append("\x1D\x56\x30", 3); // GS V '0': full cut
    return out;
}

QList<QByteArray> PrintService::_chunkData(const QByteArray &bytes)
{
    QList<QByteArray> chunks;
    for (qsizetype at = 0; at < bytes.size(); at += kUsbChunkSize)
        chunks.append(bytes.mid(at, kUsbChunkSize));
    return chunks;
}
