#include "orderstart.h"

#include "paymentcomplete.h"
#include "ui/kitdialogs.h"
#include "route/navigator.h"
#include "route/routenames.h"
#include "route/screentable.h"
#include "services/order/takingorderprovider.h"
#include "ui/appshell.h"
#include "ui/translator.h"
#include "ui/uimessagesink.h"

namespace OrderStart {

namespace {

// The guest is already on the menu (or on the way there) when the order service answers. When no
// order came of it, the menu would take taps that can add nothing: the guest is told and the kiosk
// starts again. Not when the guest has already left (back on the attract screen) or a newer
// opening has taken over.
QCoro::Task<> watchOpening(QCoro::Task<orderApiV2::Order> opening)
{
    TakingOrderProvider &provider = TakingOrderProvider::instance();
    const int number = provider.openingNumber();
    co_await std::move(opening);
    if (provider.openingNumber() != number || provider.hasOpenOrder())
        co_return;
    AppShell *shell = AppShell::current();
    if (!shell || shell->currentRoute() == RouteNames::root)
        co_return;
    const QString guestLocale = Translator::instance().localeCode();
    KitDialogs::toastMiddle(Translator::instance().text(QStringLiteral("menu.openFailed")));
    PaymentEnd::backToStart(shell->navigator());
    UiMessageSink::instance().keepGuestLanguage(guestLocale);
}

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
        watchOpening(TakingOrderProvider::instance().initOrder(orderType, customer.id, customer.name, customer.phone));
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
        watchOpening(TakingOrderProvider::instance().initOrder(orderType));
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
    // A guest sent back by a failed opening has been told; this order is the next guest's.
    UiMessageSink::instance().releaseGuestLanguage();
    if (enableRewards) {
        navigator.pushNamed(RouteNames::joinLoyalty, joinLoyaltyPage(orderType));
        return;
    }
    open(orderType);
    navigator.pushNamed(RouteNames::menu);
}

} // namespace OrderStart
