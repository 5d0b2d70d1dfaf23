#include "settingsprovider.h"

#include "core/loadprobe.h"
#include "services/logging/logservice.h"
#include "services/messages/messagesink.h"
#include "services/rest/orderapi.h"
#include "services/rest/replyreader.h"
#include "services/settings/globalhelper.h"
#include "services/util/amounts.h"
#include "storedata.h"

SettingsProvider &SettingsProvider::instance()
{
    static SettingsProvider provider;
    return provider;
}

void SettingsProvider::reset()
{
    selfOrderSetting.reset();
    tipsSetting.reset();
    m_topAdImageUrls.clear();
    m_bottomAdImageUrls.clear();
    m_companyLogoUrl.clear();
}

QCoro::Task<> SettingsProvider::setSetting()
{
    // The reply is parsed and read on a worker thread; what follows runs here, on the screens'.
    ApiResponse r = co_await OrderApi::create().apiDataGetInitData(GlobalHelper::branchId(), GlobalHelper::companyId(),
                                                                   GlobalHelper::posId());
    if (r.failed()) {
        Messages::showMessage(*r.failure, MessageSink::Position::Center);
        co_return;
    }
    if (r.status != 200) {
        Messages::showMessage(r.bodyText, MessageSink::Position::Center);
        co_return;
    }

    // A reply that is not a data record leaves the last loaded settings in place.
    std::shared_ptr<const localApi::InitData> shared = r.sharedRecord<localApi::InitData>();
    if (!shared) {
        LogService::error(QStringLiteral("load store data -- ") + r.readError.value_or(QString()));
        Messages::showMessage(QStringLiteral("The store's data could not be read."), MessageSink::Position::Center);
        co_return;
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
    // The logo and the advertisement lists may have changed: the screens bound to them follow.
    emit changed();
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
