#pragma once

// The store's configuration as the screens need it: the kiosk's self-order options, the tips
// setting, the advertisement pictures and the company logo. setSetting() loads the store's data
// from the POS server; every failure leaves the last loaded settings in place, so the kiosk keeps
// working with them.

#include "records/localApi.h"
#include "records/orderApiV2.h"
#include "tipselection.h"

#include <QCoroTask>
#include <QObject>
#include <QStringList>

#include <optional>
#include <vector>

class SettingsProvider : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QStringList topAdImageUrls READ topAdImageUrls NOTIFY changed)
    Q_PROPERTY(QStringList bottomAdImageUrls READ bottomAdImageUrls NOTIFY changed)
    Q_PROPERTY(QString companyLogoUrl READ companyLogoUrl NOTIFY changed)
public:
    static SettingsProvider &instance();

    // Loads the store's data (GET "/api/Data") and fills the fields, currentInitData(),
    // selfOrderStaff() and the stored branch. A load that took the data emits changed(); a failed
    // one changes nothing and emits nothing.
    QCoro::Task<> setSetting();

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

private:
    SettingsProvider() = default;
    void takeCompanyLogo(const localApi::InitData &data);
    void takeAdImages(const localApi::SelfOrderSetting *setting);

    QStringList m_topAdImageUrls;
    QStringList m_bottomAdImageUrls;
    QString m_companyLogoUrl;
};
