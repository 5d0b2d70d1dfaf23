#include "orderstart.h"

#include "route/navigator.h"
#include "route/routenames.h"
#include "route/screentable.h"
#include "services/order/takingorderprovider.h"

namespace OrderStart {

namespace {

Opener &opener()
{
    static Opener instance;
    return instance;
}

CustomerOpener &customerOpener()
{
    static CustomerOpener instance;
    return instance;
}

} // namespace

void setCustomerOpener(CustomerOpener value)
{
    customerOpener() = std::move(value);
}

void openFor(const QString &orderType, const Customer &customer)
{
    if (!customerOpener()) {
        TakingOrderProvider::instance().initOrder(orderType, customer.id, customer.name, customer.phone);
        return;
    }
    const CustomerOpener current = customerOpener();
    current(orderType, customer);
}

void setOpener(Opener value)
{
    opener() = std::move(value);
}

void open(const QString &orderType)
{
    if (!opener()) {
        // The screens go on to the menu at once; the order's reply arrives on its own.
        TakingOrderProvider::instance().initOrder(orderType);
        return;
    }
    const Opener current = opener();
    current(orderType);
}

QVariantMap joinLoyaltyPage(const QString &orderType)
{
    return {{QStringLiteral("source"), Screens::pageUrl(RouteNames::joinLoyalty)},
            {QStringLiteral("properties"), QVariantMap{{QStringLiteral("orderType"), orderType}}}};
}

void begin(Navigator &navigator, const QString &orderType, bool enableRewards)
{
    if (enableRewards) {
        navigator.pushNamed(RouteNames::joinLoyalty, joinLoyaltyPage(orderType));
        return;
    }
    open(orderType);
    navigator.pushNamed(RouteNames::menu);
}

} // namespace OrderStart
