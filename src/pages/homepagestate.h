#pragma once

// The order-type screen (`HomePage`, "/home"): "to go" or "stay". A tile opens the order of its
// type and goes on to the menu at once, or first to the loyalty screen when the store runs a
// rewards programme (that screen opens the order itself). Back returns to the attract screen in
// the language the guest chose there.
//
// It reads the store's self-order setting when it is built and again whenever SettingsProvider
// notifies. No setting, or one without "enableRewards", counts as no rewards programme.

#include <QObject>
#include <QtQml/qqmlregistration.h>

class HomePageState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool enableRewards READ enableRewards NOTIFY settingChanged)
public:
    explicit HomePageState(QObject *parent = nullptr);

    bool enableRewards() const { return m_enableRewards; }

    // The tiles (`_orderTypeClick`): "to go" or "stay".
    Q_INVOKABLE void orderTypeClick(const QString &orderType);
    // The back button (`_backClick`).
    Q_INVOKABLE void backClick();

signals:
    void settingChanged();

private:
    void takeSetting();

    bool m_enableRewards = false;
};
