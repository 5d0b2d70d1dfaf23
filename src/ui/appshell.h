#pragma once

// The application frame: the main navigator with its route factory, the second route table, and
// idle handling. One instance per run (AppShell::current()); QML reaches it as the singleton
// `Shell`.
//
// Idle handling: the first touch in the window given to watchTouches arms a 60-second timer and
// every touch restarts it. When it runs out on a route other than the quiet ones, the open keyed
// dialog is closed with false and the "youThere" dialog asks for 10 seconds; "yes" restarts the
// timer, silence runs the route's time-out action (IdleActions), stops the timer until the next
// touch, and returns to "/" in English.
// A screen that is quiet for a while (the wallet's scanner, the card screen during its sale) is
// often left without a touch: leaving such a route, or the end of the card screen's hold, arms the
// timer afresh, so the next screen never waits for a touch that may not come.
//
// The kiosk core plugs in through plain calls: the time-out actions (idleActions()) and, for tests,
// another reload of the store's settings than SettingsProvider::setSetting()
// (setStoreSettingsLoader).

#include "idleactions.h"
#include "route/approuter.h"
#include "route/navigator.h"
#include "route/routefactory.h"
#include "route/screentable.h"

#include <QObject>
#include <QPointer>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>

class KioskTimer;
class TouchWatcher;

class QQuickWindow;

class AppShell : public QObject
{
    Q_OBJECT
    Q_PROPERTY(Navigator *navigator READ navigatorObject CONSTANT)
    Q_PROPERTY(QString currentRoute READ currentRoute NOTIFY currentRouteChanged)
    Q_PROPERTY(bool idleTimerActive READ idleTimerActive NOTIFY idleStateChanged)
    Q_PROPERTY(bool askingIfIdle READ askingIfIdle NOTIFY idleStateChanged)
    // Transitions play unless switched off (UI tests and the screenshot tour draw the end state).
    Q_PROPERTY(bool animations READ animations WRITE setAnimations NOTIFY presentationChanged)
    // The on-screen keyboard panel is part of the root only in the application.
    Q_PROPERTY(bool virtualKeyboard READ virtualKeyboard WRITE setVirtualKeyboard NOTIFY presentationChanged)
public:
    static constexpr std::chrono::milliseconds kIdleTimeout{60'000};
    static constexpr std::chrono::milliseconds kAnswerTimeout{10'000};
    static inline const QUrl kIdleDialog = Screens::qmlUrl(u"dialogs/IdleDialog.qml");

    explicit AppShell(QObject *parent = nullptr);
    ~AppShell() override;

    // The shell of this run, or none.
    static AppShell *current();

    // Shows the initial route "/" (a named push, so the route factory records it).
    void start();

    Navigator &navigator() { return m_navigator; }
    Navigator *navigatorObject() { return &m_navigator; }
    RouteFactory &routeFactory() { return m_routeFactory; }
    // The table of the last root build; read it at the time of use.
    const AppRouter &appRouter() const { return *m_appRouter; }
    IdleActions &idleActions() { return m_idleActions; }

    // The root builds again on every change of locale: a fresh route table replaces appRouter.
    void rebuildRoot();
    int rootBuilds() const { return m_rootBuilds; }

    QString currentRoute() const { return m_routeFactory.currentRoute(); }

    bool animations() const { return m_animations; }
    void setAnimations(bool on)
    {
        m_animations = on;
        emit presentationChanged();
    }
    bool virtualKeyboard() const { return m_virtualKeyboard; }
    void setVirtualKeyboard(bool on)
    {
        m_virtualKeyboard = on;
        emit presentationChanged();
    }

    // Navigation through the second route table, for QML.
    Q_INVOKABLE int navigateTo(const QString &routeName, bool clearStack = false, int transition = 0);
    Q_INVOKABLE bool routerPop(const QVariant &result = QVariant());

    // The reload of the store's settings that the login check and the settings dialog's close wait
    // for: SettingsProvider::setSetting() unless replaced.
    using SettingsLoader = std::function<QCoro::Task<>()>;
    void setStoreSettingsLoader(SettingsLoader loader) { m_settingsLoader = std::move(loader); }
    QCoro::Task<> reloadStoreSettings();
    // Start-up: the first reload waits until the window has drawn its first frame (the login
    // check's loading screen) or a second has passed, so that the screen shows before the call is
    // made. Without a window (tests) nothing waits.
    void holdFirstReloadFor(QQuickWindow &window);

    // Idle handling.
    Q_INVOKABLE void initializeTimer();
    // Every touch in the window the root is shown in (a press, a finger down or moving) arms the
    // idle timer afresh. A later window replaces the earlier one.
    void watchTouches(QQuickWindow *window);
    // The window the screens are drawn in (the one given to watchTouches), or nullptr.
    QQuickWindow *window() const;
    void showIdle();
    QCoro::Task<> handleInactivity();
    bool idleTimerActive() const;
    bool askingIfIdle() const { return m_idleDialog != 0; }
    int idleDialogRoute() const { return m_idleDialog; }

    // Runs after the current build has finished (on the next turn of the event loop), never inside
    // it.
    QCoro::Task<> afterFrame();

signals:
    void currentRouteChanged();
    void idleStateChanged();
    void rootRebuilt();
    void presentationChanged();
    // The time-out action has run and the kiosk is back at "/".
    void inactivityHandled();
    // The window given to holdFirstReloadFor() has drawn its first frame (or a second has passed).
    void firstFrameShown();

private:
    void onIdleTimeout();
    void onAnswerTimeout();
    void stopIdleTimer();
    void onRouteRecorded();
    void rearmAfterQuiet();

    Navigator m_navigator;
    RouteFactory m_routeFactory;
    std::unique_ptr<AppRouter> m_appRouter;
    IdleActions m_idleActions;
    SettingsLoader m_settingsLoader;
    std::unique_ptr<KioskTimer> m_idleTimer;
    std::unique_ptr<TouchWatcher> m_touchWatcher;
    QPointer<QQuickWindow> m_watchedWindow;
    std::unique_ptr<KioskTimer> m_answerTimer;
    int m_idleDialog = 0;
    // The recorded route before the last named push.
    QString m_lastRoute;
    int m_rootBuilds = 0;
    bool m_animations = true;
    bool m_virtualKeyboard = false;
    bool m_waitingForFirstFrame = false;
    std::unique_ptr<KioskTimer> m_firstFrameLimit;
};
