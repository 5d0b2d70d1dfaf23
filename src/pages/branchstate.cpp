#include "branchstate.h"

#include "deviceidentity.h"
#include "records/localApi.h"
#include "route/routenames.h"
#include "services/rest/accountapi.h"
#include "services/settings/baseurl.h"
#include "services/settings/globalhelper.h"
#include "ui/appshell.h"
#include "ui/loadingview.h"

#include <QPointer>

BranchState::BranchState(QObject *parent) : QObject(parent)
{
}

void BranchState::setBranches(const QVariantList &branches)
{
    m_branches = branches;
    emit branchesChanged();
}

void BranchState::setCompanyId(const QString &id)
{
    m_companyId = id;
    emit branchesChanged();
}

void BranchState::setToken(const QString &token)
{
    m_token = token;
    emit branchesChanged();
}

void BranchState::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    emit busyChanged();
}

QString BranchState::label(const QVariant &branch)
{
    const QVariantMap map = branch.toMap();
    const QVariant name = map.value(QStringLiteral("name"));
    if (name.isValid() && !name.isNull())
        return name.toString();
    const QVariant id = map.value(QStringLiteral("id"));
    return id.isValid() && !id.isNull() ? id.toString() : QString();
}

void BranchState::choose(int index)
{
    confirm(index);
}

QCoro::Task<> BranchState::confirm(int index)
{
    if (m_busy || m_confirmed || index < 0 || index >= m_branches.size())
        co_return;
    const QVariant id = m_branches.at(index).toMap().value(QStringLiteral("id"));
    // A branch without an id cannot be confirmed or stored.
    if (!id.isValid() || id.isNull())
        co_return;
    const QString branchId = id.toString();

    setBusy(true);
    QPointer<BranchState> self(this);
    // The confirmation gives up after AccountApi::kTimeout, so the dialog always takes taps again.
    const AccountApi::Device device{QByteArray(), DeviceIdentity::loginDeviceId().value_or(QString()),
                                    DeviceIdentity::loginDeviceName().value_or(QString())};
    const HttpResult reply = co_await AccountApi::confirmBranch(m_companyId, branchId, device, m_token);
    if (!self)
        co_return;
    setBusy(false);

    if (!reply.ok() || !reply.data.is_object())
        co_return;
    localApi::CommonResponse response;
    try {
        response = localApi::CommonResponse::fromJson(reply.data);
    } catch (const rec::ReadError &) {
        co_return;
    }
    if (response.code.value_or(-1) != 0) {
        if (response.message)
            LoadingView::showToast(*response.message, LoadingView::Top);
        co_return;
    }

    m_confirmed = true;
    GlobalHelper::setBranchId(branchId);
    GlobalHelper::setCompanyId(m_companyId);
    QPointer<AppShell> shell(AppShell::current());
    if (!shell)
        co_return;
    shell->appRouter().navigateTo(shell->navigator(), RouteNames::root, false, Navigator::SlideFromRight);
    // The attract screen follows the store's data of the branch just chosen once it has come; a kiosk
    // that has no server yet loads it when the setup dialog closes.
    if (BaseUrl::checkLocalServer())
        co_await shell->reloadStoreSettings();
}
