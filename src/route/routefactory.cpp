/*
 * Turns a pushed name into a page route and remembers the last name recorded. build starts from
 * the login check and replaces its source only when the name has a screen and, for a screen built
 * by the pusher, when the argument holds a usable url. The lookup list is filled from the screen
 * table on construction, and setScreen changes it for this factory alone.
 */
#include "routefactory.h"

#include "screentable.h"

RouteFactory::RouteFactory(QObject *parent) : QObject(parent), m_screens(builtInScreens())
{
}

QList<std::pair<QString, RouteFactory::Screen>> RouteFactory::builtInScreens()
{
    // The screen table's built rows that the factory knows.
    QList<std::pair<QString, Screen>> screens;
    for (const Screens::Row &row : Screens::rows()) {
        if (!row.built() || row.factory == Screens::Factory::None)
            continue;
        screens.append({QString(row.route), {row.pageUrl(), row.factory == Screens::Factory::FromArgument}});
    }
    return screens;
}

QUrl RouteFactory::loginCheckSource()
{
    return Screens::qmlUrl(u"pages/Home.qml");
}

void RouteFactory::setScreen(const QString &name, const Screen &screen)
{
    // Replacing the entry in place keeps names unique, so the search in screen() finds the latest
    // definition.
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

void RouteFactory::record(const QString &name)
{
    // An unset optional differs from any string, so the first record emits even for ""; recording
    // the same name again stays silent.
    const bool changed = m_currentRoute != name;
    m_currentRoute = name;
    if (changed)
        emit currentRouteChanged();
}

Navigator::Route RouteFactory::build(const QString &name, const QVariant &argument)
{
    record(name);
    Navigator::Route route;
    route.kind = Navigator::Page;
    // Set before the lookup, so a name that ends at the login check can still be found by
    // Navigator::backTo.
    route.pushedAs = name;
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
    // A null argument gives an empty map and so an empty url; the login check then stays, without
    // properties.
    const QUrl source = page.value(QStringLiteral("source")).toUrl();
    if (source.isValid() && !source.isEmpty()) {
        route.source = source;
        route.properties = page.value(QStringLiteral("properties")).toMap();
    }
    return route;
}
