// The login check on a real X display while the store's data loads: its activity indicator is
// drawn and turns.

#include "xdisplay.h"

#include "core/clock.h"
#include "services/settings/settingskeys.h"
#include "services/settings/sputil.h"
#include "support/testsettings.h"
#include "ui/appshell.h"
#include "ui/fullscreen.h"
#include "ui/kioskui.h"

#include <QCoroTask>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

// Runs the shell with a store-data loader that sleeps for minutes, so the login check stays on
// screen while it is examined. The single test shows the root in a full-screen view, waits for the
// indicator item, and turns its scene rectangle into a fixed crop of the window. Polling grabs of
// that crop first find dark pixels, then a frame unlike the one kept.
class TestLoginIndicatorX : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { KioskUi::prepareApplication(); }

    void theIndicatorTurnsWhileTheDataLoads()
    {
        // Settings, shell and view are declared in this order so that the view is destroyed first
        // and the settings last.
        TestSettings settings;
        SpUtil::putString(SettingsKeys::localServerIP, QStringLiteral("127.0.0.1"));
        SpUtil::putString(SettingsKeys::branchId, QStringLiteral("b1"));
        SpUtil::putString(SettingsKeys::companyId, QStringLiteral("c1"));
        AppShell shell;
        // A load of the store's data that takes its time.
        shell.setStoreSettingsLoader([]() -> QCoro::Task<> { co_await KioskTimer::sleep(std::chrono::minutes(5)); });
        QQuickView view;
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        KioskUi::prepareEngine(*view.engine());
        shell.start();
        view.setSource(KioskUi::rootUrl());
        QCOMPARE(view.status(), QQuickView::Ready);
        FullScreen::show(view);
        QVERIFY(QTest::qWaitForWindowExposed(&view, kPatienceMs));

        QQuickItem *indicator = nullptr;
        // The lookup is repeated on each poll, and a null result just means another try until the
        // patience limit.
        QTRY_VERIFY_WITH_TIMEOUT(
            (indicator = xdisplay::findItem(view.rootObject(), QStringLiteral("loginCheckIndicator"))), kPatienceMs);
        const QRectF drawn(indicator->mapToScene({0, 0}), indicator->mapToScene({indicator->width(), indicator->height()}));
        // Two pixels of margin on each side: an item of 40x40 at 100,200 gives a crop of 44x44 at
        // 98,198.
        const QRect area = drawn.toAlignedRect().adjusted(-2, -2, 2, 2);
        const auto picture = [&view, area] { return view.grabWindow().copy(area); };

        // Drawn: more than white in its place.
        QImage first;
        // Each poll overwrites the kept picture, so it ends as the first frame with a pixel of
        // lightness 199 or less, and the turning check compares against that one.
        QTRY_VERIFY_WITH_TIMEOUT([&] {
            first = picture();
            for (int y = 0; y < first.height(); ++y)
                for (int x = 0; x < first.width(); ++x)
                    if (first.pixelColor(x, y).lightness() < 200)
                        return true;
            return false;
        }(), kPatienceMs);
        view.grabWindow().save(xdisplay::screenshotFolder() + QStringLiteral("/login-check.png"));
        first.scaled(first.size() * 8).save(xdisplay::screenshotFolder() + QStringLiteral("/login-check-indicator.png"));
        // Turning: a later frame draws it otherwise.
        QTRY_VERIFY_WITH_TIMEOUT(picture() != first, kPatienceMs);
    }
};

QTEST_MAIN(TestLoginIndicatorX)
#include "tst_loginindicator_x.moc"
