#include "appshell.h"

#include "core/clock.h"
#include "dialoghelper.h"
#include "route/routenames.h"
#include "route/screentable.h"
#include "services/logging/logservice.h"
#include "services/order/takingorderprovider.h"
#include "services/store/settingsprovider.h"
#include "touchwatcher.h"
#include "translator.h"

#include <QCoroSignal>
#include <QCoroTimer>
#include <QPointer>
#include <QQuickWindow>

#include <utility>

namespace {

AppShell *s_current = nullptr;

// The idle dialog's barrier: the toolkit's usual 54 % black behind a modal dialog.
const QColor kIdleBarrier = QColor::fromRgba(0x8A000000);

} // namespace

AppShell::AppShell(QObject *parent) : QObject(parent)
{
    s_current = this;
    m_navigator.setRouteFactory(&m_routeFactory);
    connect(&m_routeFactory, &RouteFactory::currentRouteChanged, this, &AppShell::currentRouteChanged);
    connect(&m_routeFactory, &RouteFactory::currentRouteChanged, this, &AppShell::onRouteRecorded);
    m_idleActions.setOnHoldEnded([this](const QString &route) {
        if (route == currentRoute())
            rearmAfterQuiet();
    });
    connect(&Translator::instance(), &Translator::localeChanged, this, &AppShell::rebuildRoot);
    m_settingsLoader = [] { return SettingsProvider::instance().setSetting(); };
    rebuildRoot();
}

AppShell::~AppShell()
{
    if (s_current == this)
        s_current = nullptr;
}

AppShell *AppShell::current()
{
    return s_current;
}

void AppShell::start()
{
    m_navigator.pushNamed(RouteNames::root);
}

void AppShell::rebuildRoot()
{
    auto router = std::make_unique<AppRouter>();
    Routes::configureRoutes(*router);
    m_appRouter = std::move(router);
    ++m_rootBuilds;
    emit rootRebuilt();
}

int AppShell::navigateTo(const QString &routeName, bool clearStack, int transition)
{
    return m_appRouter->navigateTo(m_navigator, routeName, clearStack, Navigator::Transition(transition));
}

bool AppShell::routerPop(const QVariant &result)
{
    return m_appRouter->pop(m_navigator, result);
}

void AppShell::holdFirstReloadFor(QQuickWindow &window)
{
    m_waitingForFirstFrame = true;
    const auto shown = [this] {
        if (!m_waitingForFirstFrame)
            return;
        m_waitingForFirstFrame = false;
        m_firstFrameLimit.reset();
        emit firstFrameShown();
    };
    // frameSwapped comes from the render thread; the connection queues it to this thread.
    connect(&window, &QQuickWindow::frameSwapped, this, shown, Qt::SingleShotConnection);
    m_firstFrameLimit = std::make_unique<KioskTimer>();
    m_firstFrameLimit->setSingleShot(true);
    connect(m_firstFrameLimit.get(), &KioskTimer::timeout, this, shown);
    m_firstFrameLimit->start(std::chrono::seconds(1));
}

QCoro::Task<> AppShell::reloadStoreSettings()
{
    if (!m_settingsLoader)
        co_return;
    if (m_waitingForFirstFrame) {
        QPointer<AppShell> self(this);
        co_await qCoro(this, &AppShell::firstFrameShown);
        if (!self)
            co_return;
    }
    const SettingsLoader loader = m_settingsLoader;
    co_await loader();
}

QCoro::Task<> AppShell::afterFrame()
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
}

// ---- idle handling ------------------------------------------------------------------------------

bool AppShell::idleTimerActive() const
{
    return m_idleTimer && m_idleTimer->isActive();
}

void AppShell::initializeTimer()
{
    // A fresh timer each time: it follows whichever clock is installed now.
    m_idleTimer = std::make_unique<KioskTimer>();
    m_idleTimer->setSingleShot(true);
    connect(m_idleTimer.get(), &KioskTimer::timeout, this, &AppShell::onIdleTimeout);
    m_idleTimer->start(kIdleTimeout);
    emit idleStateChanged();
}

void AppShell::watchTouches(QQuickWindow *window)
{
    if (!window || window == m_watchedWindow)
        return;
    m_watchedWindow = window;
    m_touchWatcher = std::make_unique<TouchWatcher>(window);
    connect(m_touchWatcher.get(), &TouchWatcher::touched, this, &AppShell::initializeTimer);
}

QQuickWindow *AppShell::window() const
{
    return m_watchedWindow;
}

void AppShell::onRouteRecorded()
{
    const QString left = std::exchange(m_lastRoute, currentRoute());
    if (IdleActions::mayBeQuiet(left))
        rearmAfterQuiet();
}

void AppShell::rearmAfterQuiet()
{
    // Only a timer a touch has armed: before the first touch, and after a time-out until the next
    // one, there is none to re-arm.
    if (m_idleTimer && !m_idleActions.isQuiet(currentRoute()))
        initializeTimer();
}

void AppShell::stopIdleTimer()
{
    m_idleTimer.reset();
    emit idleStateChanged();
}

void AppShell::onIdleTimeout()
{
    emit idleStateChanged();
    if (m_idleActions.isQuiet(currentRoute()))
        return;
    // An order handed over to the counter leaves the guest nothing to go on with: no question.
    if (m_idleActions.handingOver()) {
        handleInactivity();
        return;
    }
    showIdle();
}

void AppShell::showIdle()
{
    DialogNavigatorKey::close(m_navigator, false);

    Navigator::Route dialog;
    dialog.kind = Navigator::Dialog;
    dialog.source = kIdleDialog;
    dialog.transition = Navigator::DialogFade;
    dialog.barrier = kIdleBarrier;
    const int id = m_navigator.push(dialog);
    m_idleDialog = id;

    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(&m_navigator, &Navigator::routePopped, this,
                          [this, id, connection](int routeId, const QVariant &result) {
                              if (routeId != id)
                                  return;
                              disconnect(*connection);
                              if (m_idleDialog == id)
                                  m_idleDialog = 0;
                              if (result.typeId() == QMetaType::Bool && result.toBool()) {
                                  m_answerTimer.reset();
                                  initializeTimer();
                              }
                              emit idleStateChanged();
                          });

    m_answerTimer = std::make_unique<KioskTimer>();
    m_answerTimer->setSingleShot(true);
    connect(m_answerTimer.get(), &KioskTimer::timeout, this, &AppShell::onAnswerTimeout);
    m_answerTimer->start(kAnswerTimeout);
    emit idleStateChanged();
}

void AppShell::onAnswerTimeout()
{
    // The topmost route is the idle dialog: nothing is pushed while it asks.
    m_navigator.pop(false);
    handleInactivity();
}

QCoro::Task<> AppShell::handleInactivity()
{
    QPointer<AppShell> self(this);
    const QString route = currentRoute();
    LogService::info(QStringLiteral("inactivity at: ") + route);
    co_await m_idleActions.run(route);
    if (!self)
        co_return;
    // Whatever the route's action did (or, on the receipt screens of a paid order, nothing), the
    // order is no longer the screens' to follow: a read of it still under way ends without effect.
    TakingOrderProvider::instance().letGoOfOrder();
    stopIdleTimer();
    m_navigator.pushNamedAndRemoveAll(RouteNames::root);
    Translator::instance().setLocale(QStringLiteral("en_US"));
    emit inactivityHandled();
}
