#include "approuter.h"

#include "routenames.h"

#include <QHash>

Navigator::Route RouteHandler::build() const
{
    Navigator::Route route;
    route.kind = Navigator::Page;
    route.source = m_screen;
    return route;
}

void AppRouter::define(const QString &routeName, std::shared_ptr<const RouteHandler> handler)
{
    for (auto &entry : m_routes) {
        if (entry.first == routeName) {
            entry.second = std::move(handler);
            return;
        }
    }
    m_routes.append({routeName, std::move(handler)});
}

QStringList AppRouter::routeNames() const
{
    QStringList names;
    for (const auto &entry : m_routes)
        names.append(entry.first);
    return names;
}

std::shared_ptr<const RouteHandler> AppRouter::handler(const QString &routeName) const
{
    for (const auto &entry : m_routes) {
        if (entry.first == routeName)
            return entry.second;
    }
    return nullptr;
}

int AppRouter::navigateTo(Navigator &navigator, const QString &routeName, bool clearStack,
                          Navigator::Transition transition) const
{
    auto chosen = handler(routeName);
    if (!chosen) {
        qInfo().noquote() << Routes::notFoundMessage;
        chosen = m_notFound ? m_notFound : Routes::notFoundHandler();
    }
    Navigator::Route route = chosen->build();
    route.name = routeName;
    route.transition = transition;
    return clearStack ? navigator.pushAndRemoveAll(route) : navigator.push(route);
}

bool AppRouter::pop(Navigator &navigator, const QVariant &result) const
{
    return navigator.pop(result);
}

namespace Routes {

QList<Entry> table()
{
    using namespace RouteNames;
    return {
        {root, QLatin1StringView("rootHanderl")},
        {login, QLatin1StringView("loginHanderl")},
        {home, QLatin1StringView("homeHanderl")},
        {menu, QLatin1StringView("menuHanderl")},
        {option, QLatin1StringView("optionHanderl")},
        {viewOrder, QLatin1StringView("viewOrderHanderl")},
        {paymentMethod, QLatin1StringView("paymentMethodHanderl")},
        {cashPaymentComplete, QLatin1StringView("cashPaymentCompleteHanderl")},
        {tipInput, QLatin1StringView("tipInputHanderl")},
        {ccProcessing, QLatin1StringView("ccProcessingHanderl")},
        {ccSignature, QLatin1StringView("ccSignatureHanderl")},
        {receipt, QLatin1StringView("receiptHanderl")},
        {textOrEmail, QLatin1StringView("textOrEmailHanderl")},
        {ccPaymentComplete, QLatin1StringView("ccPaymentCompleteHanderl")},
    };
}

QUrl screenOf(QLatin1StringView handlerName)
{
    // Screens are added here as they are built; until then their names are not found.
    static const QHash<QString, QUrl> screens = {
        {QStringLiteral("rootHanderl"), QUrl(QStringLiteral("qrc:/qml/pages/StartPage.qml"))},
        {QStringLiteral("loginHanderl"), QUrl(QStringLiteral("qrc:/qml/pages/LoginPage.qml"))},
        {QStringLiteral("homeHanderl"), QUrl(QStringLiteral("qrc:/qml/pages/HomePage.qml"))},
        {QStringLiteral("menuHanderl"), QUrl(QStringLiteral("qrc:/qml/pages/MenuPage.qml"))},
    };
    return screens.value(QString(handlerName));
}

namespace {

std::shared_ptr<const RouteHandler> sharedHandler(QLatin1StringView handlerName)
{
    static QHash<QString, std::shared_ptr<const RouteHandler>> handlers;
    auto &slot = handlers[QString(handlerName)];
    if (!slot)
        slot = std::make_shared<const RouteHandler>(QString(handlerName), screenOf(handlerName));
    return slot;
}

} // namespace

std::shared_ptr<const RouteHandler> notFoundHandler()
{
    static const auto handler =
        std::make_shared<const RouteHandler>(QStringLiteral("notFound"), QUrl(QStringLiteral("qrc:/qml/pages/NotFoundPage.qml")));
    return handler;
}

void configureRoutes(AppRouter &router)
{
    router.setNotFoundHandler(notFoundHandler());
    for (const Entry &entry : table()) {
        if (screenOf(entry.handlerName).isEmpty())
            continue;
        router.define(QString(entry.routeName), sharedHandler(entry.handlerName));
    }
}

} // namespace Routes
