#include "settingsprovider.h"

#include "core/clock.h"
#include "core/loadprobe.h"
#include "services/logging/logservice.h"
#include "services/messages/messagesink.h"
#include "services/rest/orderapi.h"
#include "services/rest/replyreader.h"
#include "services/settings/baseurl.h"
#include "services/settings/globalhelper.h"
#include "services/util/amounts.h"
#include "storedata.h"

#include <QCoroSignal>

#include <algorithm>

SettingsProvider &SettingsProvider::instance()
{
    static SettingsProvider provider;
    return provider;
}

SettingsProvider::SettingsProvider() = default;

SettingsProvider::~SettingsProvider() = default;

void SettingsProvider::reset()
{
    m_retry.reset();
    m_retryDelay = kFirstRetry;
    m_fault = LoadFault::None;
    // A load cut off with its server (a test's) is not joined by the next one.
    m_loading = false;
    selfOrderSetting.reset();
    tipsSetting.reset();
    m_topAdImageUrls.clear();
    m_bottomAdImageUrls.clear();
    m_companyLogoUrl.clear();
}

QCoro::Task<> SettingsProvider::setSetting()
{
    return load(false);
}

bool SettingsProvider::retryArmed() const
{
    return m_retry && m_retry->isActive();
}

QCoro::Task<> SettingsProvider::load(bool quiet)
{
    if (m_loading) {
        co_await qCoro(this, &SettingsProvider::loadFinished);
        co_return;
    }
    m_loading = true;
    if (m_retry)
        m_retry->stop();
    // The reply is parsed and read on a worker thread; what follows runs here, on the screens'.
    ApiResponse r = co_await OrderApi::create().apiDataGetInitData(GlobalHelper::branchId(), GlobalHelper::companyId(),
                                                                   GlobalHelper::posId());
    const LoadFault fault = take(r, quiet);
    const bool taken = fault == LoadFault::None;
    m_fault = taken && !hasStoreData() ? LoadFault::StoreData : fault;
    m_loading = false;
    followOutcome();
    // The logo and the advertisement lists may have changed: the screens bound to them follow.
    if (taken)
        emit changed();
    emit loadFinished();
}

void SettingsProvider::followOutcome()
{
    if (hasStoreData() || !BaseUrl::checkLocalServer()) {
        m_retry.reset();
        m_retryDelay = kFirstRetry;
        return;
    }
    // Made afresh for each wait, so it runs on the clock of the moment (tests install their own).
    m_retry = std::make_unique<KioskTimer>();
    m_retry->setSingleShot(true);
    connect(m_retry.get(), &KioskTimer::timeout, this, [this] { load(true); }, Qt::QueuedConnection);
    m_retry->start(m_retryDelay);
    m_retryDelay = std::min(m_retryDelay * 2, kLongestRetry);
}

SettingsProvider::LoadFault SettingsProvider::take(ApiResponse &r, bool quiet)
{
    if (r.failed()) {
        if (!quiet)
            Messages::showFailure(r.failureKind, *r.failure, MessageSink::Position::Center);
        return LoadFault::Network;
    }
    if (r.status != 200) {
        if (!quiet)
            Messages::showMessage(r.bodyText, MessageSink::Position::Center);
        return LoadFault::Network;
    }

    // A reply that is not a data record leaves the last loaded settings in place.
    std::shared_ptr<const localApi::InitData> shared = r.sharedRecord<localApi::InitData>();
    if (!shared) {
        if (!quiet) {
            LogService::error(QStringLiteral("load store data -- ") + r.readError.value_or(QString()));
            Messages::showMessage(Messages::failureText(CallFailure::Unreadable), MessageSink::Position::Center);
        }
        return LoadFault::StoreData;
    }
    const localApi::InitData &data = *shared;

    takeCompanyLogo(data);
    selfOrderSetting = data.selfOrderSetting ? std::optional(*data.selfOrderSetting) : std::nullopt;
    if (!selfOrderSetting)
        LogService::error(QStringLiteral("load store data -- no self-order setting"));
    takeAdImages(selfOrderSetting ? &*selfOrderSetting : nullptr);

    selfOrderStaff().reset();
    for (const localApi::Staff &staff : data.staffs) {
        if (staff.nickName == QStringLiteral("Self order")) {
            selfOrderStaff() = staff;
            break;
        }
    }
    if (!selfOrderStaff())
        LogService::error(QStringLiteral("load store data -- no staff nicknamed \"Self order\""));

    const QString branchId = GlobalHelper::branchId();
    const localApi::Branch *chosen = nullptr;
    for (const localApi::Branch &branch : data.branches) {
        if (branch.id == branchId) {
            chosen = &branch;
            break;
        }
    }
    GlobalHelper::setBranch(chosen);

    // The record is shared with the menu and the reader's memo; the one it replaces may be the
    // last holder of an older record, which is freed on the reply worker.
    StoreRecord old = std::exchange(currentInitData(), StoreRecord(std::move(shared)));
    releaseOnWorker(std::move(old));
    LoadProbe::mark("store-data-taken");
    return LoadFault::None;
}

void SettingsProvider::takeCompanyLogo(const localApi::InitData &data)
{
    if (!data.company || !data.company->imageID)
        return;
    const qint64 imageId = *data.company->imageID;
    for (const localApi::Image &image : data.images) {
        if (image.id != imageId)
            continue;
        if (image.imageUrl)
            m_companyLogoUrl = QString(*image.imageUrl).replace(QLatin1Char('\\'), QLatin1Char('/'));
        else
            LogService::error(QStringLiteral("load store data -- the company logo has no address"));
        return;
    }
    // The logo stays as it was; the rest of the data is still taken.
    LogService::error(QStringLiteral("load store data -- the company logo %1 matches no image").arg(imageId));
}

void SettingsProvider::takeAdImages(const localApi::SelfOrderSetting *setting)
{
    // Pictures of type 2 are dealt alternately to the top and the bottom carousel; type 1 belongs
    // to the attract screen. Pictures without an address are skipped.
    QStringList top;
    QStringList bottom;
    if (setting) {
        int position = 0;
        for (const localApi::KioskADImage &image : setting->kioskADImagesList) {
            if (image.type != 2 || !image.url)
                continue;
            (position++ % 2 == 0 ? top : bottom) << *image.url;
        }
    }
    m_topAdImageUrls = top;
    m_bottomAdImageUrls = bottom;
}

std::vector<TipSelection> SettingsProvider::getTipsSetting(const orderApiV2::Order &order) const
{
    std::vector<TipSelection> choices;
    if (!tipsSetting)
        return choices;
    const localApi::TipsSetting &t = *tipsSetting;
    const double subtotal = order.subtotalAmount.value_or(0.0);

    // Without a threshold the fixed amounts are offered; without the before-tax flag the
    // percentage is taken of the subtotal.
    if (t.tipsThreshold && subtotal > *t.tipsThreshold) {
        const bool beforeTax = t.isTipBeforeTax.value_or(true);
        const double base = beforeTax ? subtotal : subtotal + order.totalTaxAmount.value_or(0.0);
        for (const std::optional<double> &percentage : {t.tip1Perc, t.tip2Perc, t.tip3Perc, t.tip4Perc}) {
            if (!percentage || *percentage <= 0)
                continue;
            // Rounded to cents here, so that the amount shown, stored and sent is one amount.
            choices.push_back({*percentage, MathHelper::roundDouble(base * *percentage / 100), 0});
        }
    } else {
        for (const std::optional<double> &amount : {t.tip1Amt, t.tip2Amt, t.tip3Amt, t.tip4Amt})
            choices.push_back({std::nullopt, amount.value_or(0.0), 0});
    }
    for (std::size_t i = 0; i < choices.size(); ++i)
        choices[i].index = static_cast<int>(i);
    return choices;
}
