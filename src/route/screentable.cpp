#include "screentable.h"

#include "routenames.h"

using namespace Qt::Literals::StringLiterals;

namespace Screens {

QUrl qmlUrl(QStringView file)
{
    return QUrl(u"qrc:/qt/qml/Kiosk/"_s.append(file));
}

QUrl Row::pageUrl() const
{
    if (!built())
        return QUrl();
    return qmlUrl(u"pages/"_s + QString(page));
}

QUrl pageUrl(QLatin1StringView route)
{
    const auto r = row(QString(route));
    return r ? r->pageUrl() : QUrl();
}

const QList<Row> &rows()
{
    using namespace RouteNames;
    using enum Factory;
    using enum Router;
    using enum Idle;
    // One row per screen, each under a comment line of its own, so that two branches filling in
    // different rows never touch neighbouring lines.
    // route, page (qml/pages/), state type, route factory, second route table, idle time-out
    static const QList<Row> table = {
        // the attract screen (the factory's "/" is the login check)
        {root, "StartPage.qml"_L1, "StartPageState"_L1, None, Listed, Quiet},
        // the staff login
        {login, "LoginPage.qml"_L1, "LoginPageState"_L1, Page, Listed, Quiet},
        // the order type
        {home, "HomePage.qml"_L1, "HomePageState"_L1, Page, Listed, Ask},
        // the menu
        {menu, "MenuPage.qml"_L1, "MenuPageState"_L1, Page, Listed, VoidOrder},
        // an item's options
        {option, "OptionPage.qml"_L1, "OptionPageState"_L1, FromArgument, Listed, VoidOrder},
        // the order review
        {viewOrder, "ViewOrderPage.qml"_L1, "ViewOrderPageState"_L1, Page, Listed, VoidOrder},
        // the payment method
        {paymentMethod, "PaymentMethodPage.qml"_L1, "PaymentMethodPageState"_L1, Page, Listed, VoidOrder},
        // the cash payment's completion
        {cashPaymentComplete, "CashPaymentCompletePage.qml"_L1, "PaymentCompletePageState"_L1, Page, Listed, Ask},
        // the tip
        {tipInput, "TipInputPage.qml"_L1, "TipInputPageState"_L1, FromArgument, Listed, VoidOrder},
        // the card payment at the terminal
        {ccProcessing, "CreditCardProcessingPage.qml"_L1, "CcProcessingPageState"_L1, Page, Listed, QuietWhileHeld},
        // the card holder's signature
        {ccSignature, "CreditCardSignaturePage.qml"_L1, "CcSignaturePageState"_L1, Page, Listed, CompleteCardPayment},
        // the receipt choice
        {receipt, "ReceiptSelectionPage.qml"_L1, "ReceiptState"_L1, Page, Listed, Ask},
        // the receipt by text or e-mail
        {textOrEmail, "TextOrEmailPage.qml"_L1, "TextOrEmailState"_L1, FromArgument, Listed, Ask},
        // the card payment's completion
        {ccPaymentComplete, "CreditCardPaymentCompletePage.qml"_L1, "PaymentCompletePageState"_L1, Page, Listed, Ask},
        // a combo's options
        {comboOption, "ComboItemOptionPage.qml"_L1, {}, FromArgument, Unlisted, VoidOrder},
        // the QR-code wallet payment
        {qrcodePay, "QRcodePaymentPage.qml"_L1, "QrcodePayState"_L1, Page, Unlisted, Quiet},
        // the loyalty sign-up
        {joinLoyalty, "JoinLoyaltyPage.qml"_L1, "JoinLoyaltyState"_L1, FromArgument, Unlisted, Ask},
    };
    return table;
}

std::optional<Row> row(const QString &route)
{
    for (const Row &r : rows()) {
        if (r.route == route)
            return r;
    }
    return std::nullopt;
}

Idle idleOf(const QString &route)
{
    const auto r = row(route);
    return r ? r->idle : Idle::Ask;
}

QStringList routesWith(Idle idle)
{
    QStringList names;
    for (const Row &r : rows()) {
        if (r.idle == idle)
            names.append(QString(r.route));
    }
    return names;
}

} // namespace Screens
