// The screenshot tour: drives the kiosk offscreen through every screen built so far and writes a
// PNG of each.
//
//   screenshot-tour [output folder]     (default: ./screenshots)
//
// It runs on a settings folder of its own and the controllable clock, and sends nothing anywhere:
// no POS server address is stored, so nothing is called.

#include "core/clock.h"
#include "route/navigator.h"
#include "services/settings/globalhelper.h"
#include "services/settings/sputil.h"
#include "ui/appshell.h"
#include "ui/kioskui.h"
#include "ui/loadingview.h"
#include "ui/translator.h"

#include <QDir>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>

using namespace std::chrono_literals;

namespace {

void settle()
{
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
}

// A stand-in advertisement picture.
QString makePicture(const QString &folder, const QString &name, const QColor &from, const QColor &to)
{
    QImage image(1080, 300, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 1080, 300);
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    painter.fillRect(image.rect(), gradient);
    painter.setPen(Qt::white);
    QFont font(QStringLiteral("Roboto"));
    font.setPixelSize(72);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(image.rect(), Qt::AlignCenter, name);
    painter.end();
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".png");
    image.save(path);
    return QUrl::fromLocalFile(path).toString();
}

class Tour
{
public:
    explicit Tour(QString out) : m_out(std::move(out)) { }

    bool shoot(QQuickView &view, const QString &name)
    {
        settle();
        const QImage image = view.grabWindow();
        const QString path = QDir(m_out).filePath(name + QStringLiteral(".png"));
        if (image.isNull() || !image.save(path)) {
            std::fprintf(stderr, "screenshot-tour: cannot write %s\n", qPrintable(path));
            return false;
        }
        std::printf("%s\n", qPrintable(path));
        ++m_count;
        return true;
    }
    int count() const { return m_count; }

private:
    QString m_out;
    int m_count = 0;
};

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never the user's own settings.
    QTemporaryDir settingsDir;
    qputenv("XDG_CONFIG_HOME", settingsDir.path().toUtf8());
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);

    QGuiApplication app(argc, argv);
    const QString out = QDir(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots")).absolutePath();
    if (!QDir().mkpath(out)) {
        std::fprintf(stderr, "screenshot-tour: cannot create %s\n", qPrintable(out));
        return 1;
    }

    ManualClock clock;
    KioskUi::prepareApplication();
    Translator::instance().setLocale(QStringLiteral("en_US"));
    SpUtil::openNow();
    GlobalHelper::setVersionNumber(QStringLiteral("1.0.0"));

    AppShell shell;
    shell.setAnimations(false);
    QQuickView view;
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(KioskUi::kDesignWidth, KioskUi::kDesignHeight);
    KioskUi::prepareEngine(*view.engine());
    Tour tour(out);

    // The login check, as the kiosk starts.
    shell.start();
    view.setSource(QUrl(QString::fromLatin1(KioskUi::kRootUrl)));
    view.show();
    if (view.status() != QQuickView::Ready)
        return 1;
    tour.shoot(view, QStringLiteral("01-login-check"));

    // The second route table's box for a name it does not know.
    GlobalHelper::setBranchId(QStringLiteral("tour"));
    shell.navigateTo(QStringLiteral("/combo-option"), true);
    tour.shoot(view, QStringLiteral("02-not-found"));

    // The idle dialog, in both languages.
    for (const auto &[locale, name] : {std::pair{"en_US", "03-idle-dialog-en"}, std::pair{"zh_CH", "04-idle-dialog-zh"}}) {
        Translator::instance().setLocale(QString::fromLatin1(locale));
        shell.navigator().pushNamedAndRemoveAll(QStringLiteral("/home"));
        settle();
        shell.initializeTimer();
        clock.advance(AppShell::kIdleTimeout);
        tour.shoot(view, QString::fromLatin1(name));
        shell.navigator().remove(shell.idleDialogRoute(), true);
    }
    Translator::instance().setLocale(QStringLiteral("en_US"));

    // A toast of a failed request.
    LoadingView::showMessage(QStringLiteral("Please check your network."));
    tour.shoot(view, QStringLiteral("05-toast"));
    LoadingView::instance().reset();

    // The shared controls, with stand-in advertisements.
    QTemporaryDir pictures;
    const QStringList top = {makePicture(pictures.path(), QStringLiteral("Top-1"), QColor(0x056584), QColor(0x6CBEBF)),
                             makePicture(pictures.path(), QStringLiteral("Top-2"), QColor(0x2389A9), QColor(0xD1E7E5))};
    const QStringList bottom = {makePicture(pictures.path(), QStringLiteral("Bottom"), QColor(0x4A4A4A), QColor(0x6CBEBF))};
    view.setSource(QUrl(QStringLiteral("qrc:/tour/ControlsSheet.qml")));
    QQuickItem *sheet = view.rootObject();
    if (!sheet)
        return 1;
    sheet->setProperty("topPictures", top);
    sheet->setProperty("bottomPictures", bottom);
    tour.shoot(view, QStringLiteral("06-shared-controls"));

    std::printf("%d screenshots in %s\n", tour.count(), qPrintable(out));
    return tour.count() == 6 ? 0 : 1;
}
