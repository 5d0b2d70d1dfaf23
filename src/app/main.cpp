// The kiosk application: one full-screen window showing the screens of libkiosk.
//
// KIOSK_WINDOW_SIZE=540x960 gives a window of that size instead of full screen, for development.
// KIOSK_LAN_PROBE_ADDRESS=127.0.0.1 makes the setup tabs probe around that address instead of the
// machine's network (see LanProbe); the demo sets it.
// KIOSK_LOAD_PROBE=1 logs the start-up's and the data loads' moments (see LoadProbe).

#include "core/loadprobe.h"
#include "services/order/openordermark.h"
#include "services/settings/globalhelper.h"
#include "services/settings/settingsfolderlock.h"
#include "services/settings/sputil.h"
#include "ui/appshell.h"
#include "ui/fullscreen.h"
#include "ui/kioskui.h"
#include "ui/orderidleactions.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickView>

#include <cstdio>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// Blocks of 256 KB and more get a mapping of their own, given back to the system when freed.
// Left to itself glibc raises that threshold to the largest block freed so far (up to 32 MB), and
// with it the size of free memory it keeps at the heap's top: after the first orders the store
// data's reply, the decoded pictures and the screens' large buffers then come from the heaps and
// stay there once freed. The kiosk's highest memory over 50 orders is about 29 MB lower with it
// (docs/architecture.md, "Memory").
void keepLargeBlocksMapped()
{
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
}

} // namespace

int main(int argc, char *argv[])
{
    LoadProbe::markStart();
    keepLargeBlocksMapped();
    // The touch keyboard of the text fields is Qt Virtual Keyboard.
    if (qEnvironmentVariableIsEmpty("QT_IM_MODULE"))
        qputenv("QT_IM_MODULE", "qtvirtualkeyboard");

    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("self-order-kiosk"));
    QGuiApplication::setApplicationVersion(QStringLiteral(KIOSK_VERSION));

    // Translations at the device's locale.
    KioskUi::prepareApplication();
    LoadProbe::mark("fonts-ready");

    // The settings store opens before anything reads it.
    if (!SpUtil::openNow())
        qWarning("The settings store could not be opened; the kiosk runs with empty settings.");
    // Held until the process ends. A second kiosk on these settings ends here, before it has
    // written, sent or settled anything.
    SettingsFolderLock folderLock(SpUtil::fileName());
    if (!folderLock.take()) {
        std::fprintf(stderr, "%s\n", qPrintable(folderLock.refusal()));
        return SettingsFolderLock::kRefusedExitStatus;
    }
    GlobalHelper::setVersionNumber(QGuiApplication::applicationVersion());

    AppShell shell;
    shell.setVirtualKeyboard(true);
    OrderIdleActions::install(shell.idleActions());
    // What the kiosk left behind when it last stopped is settled during the first login check.
    shell.setStoreSettingsLoader(OpenOrderMark::loadStoreDataSettlingLeftovers);

    QQuickView view;
    view.setTitle(QStringLiteral("Self-order kiosk"));
    view.setColor(Qt::black);
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    KioskUi::prepareEngine(*view.engine());
    LoadProbe::watch(view);
    QObject::connect(view.engine(), &QQmlEngine::quit, &app, &QGuiApplication::quit);
    // Every touch restarts the idle timer and goes on to the screens.
    shell.watchTouches(&view);

    // The login check's data call waits for the first frame, so the loading screen shows first.
    shell.holdFirstReloadFor(view);
    shell.start();
    view.setSource(KioskUi::rootUrl());
    if (view.status() == QQuickView::Error)
        return 1;
    LoadProbe::mark("root-loaded");

    if (const auto size = KioskUi::windowSizeFromEnvironment()) {
        view.resize(*size);
        view.show();
    } else {
        FullScreen::show(view);
    }
    const int status = QGuiApplication::exec();
    // A value the store's writer still holds (written "soon") reaches the disk before the process
    // ends, while the lock still keeps a second kiosk off these settings.
    SpUtil::close();
    return status;
}
