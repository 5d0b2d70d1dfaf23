// Start-up: the first reload of the store's settings waits until the window has drawn its first
// frame, so the loading screen shows before the data call; a window that never draws holds it
// back one second at most. Reloads after that run at once.

#include "core/clock.h"
#include "support/testsettings.h"
#include "ui/appshell.h"

#include <QCoroTask>
#include <QQuickWindow>
#include <QTest>

using namespace std::chrono_literals;

class TestFirstReload : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSettings> m_settings;
    std::unique_ptr<ManualClock> m_clock;
    std::unique_ptr<AppShell> m_shell;
    int m_loads = 0;

    // Starts a reload and answers whether it has finished once the event loop has run.
    bool reloadFinishes(QCoro::Task<> &task)
    {
        task = m_shell->reloadStoreSettings();
        QCoreApplication::processEvents();
        return task.isReady();
    }

private slots:
    void init()
    {
        m_settings = std::make_unique<TestSettings>();
        m_clock = std::make_unique<ManualClock>();
        m_shell = std::make_unique<AppShell>();
        m_loads = 0;
        m_shell->setStoreSettingsLoader([this]() -> QCoro::Task<> {
            ++m_loads;
            co_return;
        });
    }

    void cleanup()
    {
        m_shell.reset();
        m_clock.reset();
        m_settings.reset();
    }

    void withoutAWindowNothingWaits()
    {
        QCoro::Task<> reload;
        QVERIFY(reloadFinishes(reload));
        QCOMPARE(m_loads, 1);
    }

    void firstReloadWaitsForTheFirstFrame()
    {
        QQuickWindow window;
        m_shell->holdFirstReloadFor(window);
        QCoro::Task<> reload;
        QVERIFY(!reloadFinishes(reload));
        QCOMPARE(m_loads, 0);

        emit window.frameSwapped();
        QCoro::waitFor(reload);
        QCOMPARE(m_loads, 1);

        // Later frames and reloads: nothing waits any more.
        emit window.frameSwapped();
        QCoro::Task<> again;
        QVERIFY(reloadFinishes(again));
        QCOMPARE(m_loads, 2);
    }

    void aWindowThatNeverDrawsHoldsTheReloadOneSecond()
    {
        QQuickWindow window;
        m_shell->holdFirstReloadFor(window);
        QCoro::Task<> reload;
        QVERIFY(!reloadFinishes(reload));
        m_clock->advance(999ms);
        QCOMPARE(m_loads, 0);
        m_clock->advance(1ms);
        QCoro::waitFor(reload);
        QCOMPARE(m_loads, 1);
    }
};

QTEST_MAIN(TestFirstReload)
#include "tst_firstreload.moc"
