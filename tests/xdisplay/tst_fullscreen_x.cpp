// The kiosk started as installed (no KIOSK_WINDOW_SIZE) on an X server without a window manager:
// its window covers the whole screen, and the screen shows the screens, not black.

#include "xdisplay.h"

#include "support/testwait.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

class TestFullScreenX : public QObject
{
    Q_OBJECT

private:
    // The geometry of the kiosk's top-level window as the X server has it, once it is mapped.
    std::optional<QRect> kioskWindow()
    {
        const auto ids = xdisplay::run(QStringLiteral("xdotool"),
                                       {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                        QStringLiteral("--name"), QStringLiteral("^Self-order kiosk$")});
        if (!ids || ids->trimmed().isEmpty())
            return std::nullopt;
        const QString id = ids->split(QLatin1Char('\n'), Qt::SkipEmptyParts).first().trimmed();
        const auto info = xdisplay::run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id});
        if (!info)
            return std::nullopt;
        const auto number = [&info](const char *label) {
            const QRegularExpression re(QStringLiteral("%1:\\s+(-?\\d+)").arg(QLatin1String(label)));
            return re.match(*info).captured(1).toInt();
        };
        return QRect(number("Absolute upper-left X"), number("Absolute upper-left Y"), number("Width"),
                     number("Height"));
    }

private slots:
    void initTestCase()
    {
        if (const QString tool = xdisplay::missingTool(); !tool.isEmpty())
            QFAIL(qPrintable(tool + QStringLiteral(" is not installed (scripts/setup-debian installs it)")));
    }

    void coversTheWholeScreenWithoutAWindowManager()
    {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // Every peer of the kiosk on loopback, where nothing answers.
        QTemporaryDir settings;
        QDir().mkpath(settings.path() + QStringLiteral("/kiosk"));
        QFile store(settings.path() + QStringLiteral("/kiosk/self-order-kiosk.conf"));
        QVERIFY(store.open(QIODevice::WriteOnly));
        store.write("[General]\nlocalServerIP=127.0.0.1\ncloudApiServer=http://127.0.0.1:9/\n"
                    "qrPaymentServer=http://127.0.0.1:9/\nmessageServer=http://127.0.0.1:9/\n"
                    "onlineOrderServer=http://127.0.0.1:9/\n");
        store.close();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("KIOSK_WINDOW_SIZE"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), settings.path());
        QProcess kiosk;
        kiosk.setProcessEnvironment(environment);
        kiosk.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        kiosk.start(QStringLiteral(KIOSK_BINARY_DIR "/src/app/self-order-kiosk"), {});
        QVERIFY2(kiosk.waitForStarted(), qPrintable(kiosk.errorString()));

        // The waits follow the kiosk's own start-up, however slow the machine: they end when it
        // shows what is asked, or when it is no longer running.
        const auto running = [&kiosk] { return kiosk.state() == QProcess::Running; };

        std::optional<QRect> window;
        // Until the window is mapped and has the size it keeps.
        QVERIFY(waitUntil([&] { return !running() || ((window = kioskWindow()) && *window == screen); }));
        QVERIFY2(running(), "the kiosk ended before its window covered the screen");
        QCOMPARE(*window, screen);

        // And the screen shows the login screen over it, not the black of an empty root (once its
        // entry transition has ended: two grabs alike).
        QImage shot;
        QImage previous;
        const auto drawnAndStill = [&] {
            previous = shot;
            shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
            QSet<QRgb> colours;
            for (int y = 0; y < shot.height(); y += 37)
                for (int x = 0; x < shot.width(); x += 37)
                    colours.insert(shot.pixel(x, y));
            return colours.size() > 50 && shot == previous;
        };
        QVERIFY(waitUntil([&] { return !running() || drawnAndStill(); }));
        QVERIFY2(running(), "the kiosk ended before it drew its first screen");
        shot.save(xdisplay::screenshotFolder() + QStringLiteral("/fullscreen-bare-x.png"));

        kiosk.terminate();
        if (!kiosk.waitForFinished(5000)) {
            kiosk.kill();
            kiosk.waitForFinished(5000);
        }
    }
};

QTEST_MAIN(TestFullScreenX)
#include "tst_fullscreen_x.moc"
