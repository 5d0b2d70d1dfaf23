#include "routefactory.h"

#include "routenames.h"

RouteFactory::RouteFactory(QObject *parent) : QObject(parent), m_screens(builtInScreens())
{
}

QList<std::pair<QString, RouteFactory::Screen>> RouteFactory::builtInScreens()
{
    // Screens are added here as they are built; see docs/architecture.md, "Adding a screen".
    using namespace RouteNames;
    return {
        {login, {QUrl(QStringLiteral("qrc:/qml/pages/LoginPage.qml"))}},
        {home, {QUrl(QStringLiteral("qrc:/qml/pages/HomePage.qml"))}},
        {qrcodePay, {QUrl(QStringLiteral("qrc:/qml/pages/QRcodePaymentPage.qml"))}},
        {receipt, {QUrl(QStringLiteral("qrc:/qml/pages/ReceiptSelectionPage.qml"))}},
        {textOrEmail, {QUrl(), true}},
        {joinLoyalty, {QUrl(), true}},
    };
}

QUrl RouteFactory::loginCheckSource()
{
    return QUrl(QStringLiteral("qrc:/qml/pages/Home.qml"));
}

void RouteFactory::setScreen(const QString &name, const Screen &screen)
{
    for (auto &entry : m_screens) {
        if (entry.first == name) {
            entry.second = screen;
            return;
        }
    }
    m_screens.append({name, screen});
}

std::optional<RouteFactory::Screen> RouteFactory::screen(const QString &name) const
{
    for (const auto &entry : m_screens) {
        if (entry.first == name)
            return entry.second;
    }
    return std::nullopt;
}

Navigator::Route RouteFactory::build(const QString &name, const QVariant &argument)
{
    const bool changed = m_currentRoute != name;
    m_currentRoute = name;
    if (changed)
        emit currentRouteChanged();

    Navigator::Route route;
    route.kind = Navigator::Page;
    route.source = loginCheckSource();
    const auto chosen = screen(name);
    if (!chosen)
        return route;
    if (!chosen->fromArgument) {
        route.source = chosen->source;
        return route;
    }
    // A screen that needs its arguments cannot be shown without them; the login check is the one
    // safe place to land.
    const QVariantMap page = argument.toMap();
    const QUrl source = page.value(QStringLiteral("source")).toUrl();
    if (source.isValid() && !source.isEmpty()) {
        route.source = source;
        route.properties = page.value(QStringLiteral("properties")).toMap();
    }
    return route;
}
