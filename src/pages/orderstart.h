#pragma once

// Opening a guest's order: the attract, order-type and loyalty screens ask the current order to
// open a new order of a type ("to go" or "stay") and go on to the menu at once, without waiting for
// the order service's answer. The previous guest's order is forgotten at once. When the order
// service opens no order (a refusal, a failure, no answer in time) the guest is told
// ("menu.openFailed", in the guest's language) and the kiosk returns to the attract screen in
// English, unless the guest has already gone back there. What the services tell the guest on the
// way back stays in the guest's language (UiMessageSink::keepGuestLanguage) until an order type is
// chosen again (begin) or the screens change language.
//
// By default the order is opened by TakingOrderProvider::initOrder; tests may install a recording
// opener instead.

#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <functional>

class Navigator;

namespace OrderStart {

using Opener = std::function<void(const QString &orderType)>;

// Replaces the opener (an empty one restores TakingOrderProvider).
void setOpener(Opener opener);

// Starts the opening of a new order and returns at once.
void open(const QString &orderType);

// The loyalty customer a new order is opened for.
struct Customer
{
    QString id;
    QString name;
    QString phone;
};
using CustomerOpener = std::function<void(const QString &orderType, const Customer &customer)>;
// Replaces the opener of orders with a customer (an empty one restores TakingOrderProvider).
void setCustomerOpener(CustomerOpener opener);
// As open(), with the customer attached to the new order.
void openFor(const QString &orderType, const Customer &customer);

// The route argument of the loyalty screen, which opens the order itself.
QVariantMap joinLoyaltyPage(const QString &orderType);

// The guest has chosen the order type: with a rewards programme the loyalty screen comes first;
// without one the order opens and the kiosk goes on to the menu at once.
void begin(Navigator &navigator, const QString &orderType, bool enableRewards);

} // namespace OrderStart
