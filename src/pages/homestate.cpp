#include "homestate.h"

#include "route/routenames.h"
#include "services/settings/baseurl.h"
#include "services/settings/globalhelper.h"
#include "ui/appshell.h"

#include <QPointer>

HomeState::HomeState(QObject *parent) : QObject(parent)
{
}

void HomeState::checkLogin()
{
    runCheck();
}

QCoro::Task<> HomeState::runCheck()
{
    QPointer<HomeState> self(this);
    QPointer<AppShell> shell(AppShell::current());
    if (!shell)
        co_return;

    if (!GlobalHelper::branchId().isEmpty()) {
        if (BaseUrl::checkLocalServer())
            co_await shell->reloadStoreSettings();
        co_await shell->afterFrame();
        // A check whose page went away meanwhile (the kiosk moved on) navigates nowhere.
        if (!self || !shell)
            co_return;
        shell->appRouter().navigateTo(shell->navigator(), RouteNames::root, true);
    } else {
        co_await shell->afterFrame();
        if (!self || !shell)
            co_return;
        shell->navigator().pushNamedAndRemoveAll(RouteNames::login);
    }
    // The navigation removed this page; its state may already be gone.
    if (self)
        emit self->checkFinished();
}
