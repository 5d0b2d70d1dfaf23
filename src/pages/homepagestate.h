#pragma once

// The order-type screen (`HomePage`, "/home"): "to go" or "stay". A tile opens the order of its
// type and goes on to the menu at once, or first to the loyalty screen when the store runs a
// rewards programme (that screen opens the order itself). Back returns to the attract screen in
// the language the guest chose there.
//
// It keeps a copy of the store's self-order setting, taken when it is built and again whenever
// SettingsProvider notifies. A setting without "enableRewards" counts as no rewards programme.

#include "records/localApi.h"

#include <QObject>

#include <optional>

class HomePageState : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool enableRewards READ enableRewards NOTIFY settingChanged)
public:
    explicit HomePageState(QObject *parent = nullptr);

    bool enableRewards() const;

    // The tiles (`_orderTypeClick`): "to go" or "stay".
    Q_INVOKABLE void orderTypeClick(const QString &orderType);
    // The back button (`_backClick`).
    Q_INVOKABLE void backClick();

signals:
    void settingChanged();

private:
    void takeSetting();

    std::optional<localApi::SelfOrderSetting> m_setting;
};
