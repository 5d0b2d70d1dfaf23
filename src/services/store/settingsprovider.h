#pragma once

// The store's configuration as the screens need it: the kiosk's self-order options, the tips
// setting, the advertisement pictures and the company logo. setSetting() loads the store's data
// from the POS server; every failure leaves the last loaded settings in place, so the kiosk keeps
// working with them.
//
// A kiosk without usable store data (no self-order setting yet) cannot take an order, so it does
// not wait for staff to load it: after a failed load it tries again on a back-off timer (5 s,
// doubling up to a minute) until a load succeeds, quietly (no toast over the guest's screen). The
// attract screen's tap to order loads as well. One load runs at a time: a load asked for while one
// is under way waits for that one.

#include "records/localApi.h"
#include "records/orderApiV2.h"
#include "services/rest/apirequest.h"
#include "tipselection.h"

#include <QCoroTask>
#include <QObject>
#include <QStringList>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

class KioskTimer;

class SettingsProvider : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QStringList topAdImageUrls READ topAdImageUrls NOTIFY changed)
    Q_PROPERTY(QStringList bottomAdImageUrls READ bottomAdImageUrls NOTIFY changed)
    Q_PROPERTY(QString companyLogoUrl READ companyLogoUrl NOTIFY changed)
public:
    // Why the last load left the kiosk without the store's data.
    enum class LoadFault {
        None,
        Network, // no reply, no reply in time, or a status other than 200
        StoreData, // the store's data came but cannot be read, or has no self-order setting
    };

    static constexpr std::chrono::milliseconds kFirstRetry{5'000};
    static constexpr std::chrono::milliseconds kLongestRetry{60'000};

    static SettingsProvider &instance();
    ~SettingsProvider() override;

    // Loads the store's data (GET "/api/Data") and fills the fields, currentInitData(),
    // selfOrderStaff() and the stored branch. A load that took the data emits changed(); a failed
    // one changes nothing and emits nothing.
    QCoro::Task<> setSetting();

    // Whether the kiosk can take orders: the store's self-order setting is loaded.
    bool hasStoreData() const { return selfOrderSetting.has_value(); }
    LoadFault loadFault() const { return m_fault; }
    bool loading() const { return m_loading; }
    // The back-off: whether a retry is armed, and its delay.
    bool retryArmed() const;
    std::chrono::milliseconds retryDelay() const { return m_retryDelay; }

    // The tip choices offered for the order.
    std::vector<TipSelection> getTipsSetting(const orderApiV2::Order &order) const;

    std::optional<localApi::SelfOrderSetting> selfOrderSetting;
    // Set by the menu screen's load.
    std::optional<localApi::TipsSetting> tipsSetting;

    QStringList topAdImageUrls() const { return m_topAdImageUrls; }
    QStringList bottomAdImageUrls() const { return m_bottomAdImageUrls; }
    QString companyLogoUrl() const { return m_companyLogoUrl; }

    // Clears everything (tests).
    void reset();

signals:
    // The store's data was loaded (the logo, the advertisement lists and the self-order setting
    // may be new).
    void changed();
    // A load ended, whatever its outcome.
    void loadFinished();

private:
    SettingsProvider();
    QCoro::Task<> load(bool quiet);
    // Reads the reply; answers the fault that kept the data out.
    LoadFault take(ApiResponse &reply, bool quiet);
    void followOutcome();
    void takeCompanyLogo(const localApi::InitData &data);
    void takeAdImages(const localApi::SelfOrderSetting *setting);

    QStringList m_topAdImageUrls;
    QStringList m_bottomAdImageUrls;
    QString m_companyLogoUrl;
    LoadFault m_fault = LoadFault::None;
    bool m_loading = false;
    std::chrono::milliseconds m_retryDelay = kFirstRetry;
    std::unique_ptr<KioskTimer> m_retry;
};
