/*
 * Keeps an ordered list of route names with shared handlers and turns a name into a page on the
 * navigator. configureRoutes fills a router from the screen table; navigateTo then finds the
 * handler, lets it build a route, and adds the name and transition before the push. Handlers are
 * cached by handler name for the whole process, so routers filled one after another share them.
 */
#include "approuter.h"

#include "routenames.h"
#include "screentable.h"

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
    // A name defined again keeps its place and only changes its handler, so names stay unique and
    // the order of registration holds.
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
        // A router that was given no not-found handler uses the shared one, so there is a handler
        // to build from either way.
        chosen = m_notFound ? m_notFound : Routes::notFoundHandler();
    }
    Navigator::Route route = chosen->build();
    // The route carries the requested name even when it shows the not-found page, so
    // Navigator::indexOfName finds it under the name asked for.
    route.name = routeName;
    route.transition = transition;
    return clearStack ? navigator.pushAndRemoveAll(route) : navigator.push(route);
}

bool AppRouter::pop(Navigator &navigator, const QVariant &result) const
{
    return navigator.pop(result);
}

namespace Routes {

namespace {

QString handlerNameOf(QLatin1StringView routeName)
{
    // Dropping the slash turns "/menu" into "menuHanderl"; "/" would leave nothing before the
    // suffix, so it gets a word of its own.
    const QString bare = routeName == RouteNames::root ? QStringLiteral("root") : QString(routeName).mid(1);
    return bare + QStringLiteral("Handerl");
}

std::shared_ptr<const RouteHandler> sharedHandler(const QString &handlerName, const QUrl &screen)
{
    static QHash<QString, std::shared_ptr<const RouteHandler>> handlers;
    auto &slot = handlers[handlerName];
    // The screen counts only on the first request for a handler name; a later call with another
    // url gets the cached handler.
    if (!slot)
        slot = std::make_shared<const RouteHandler>(handlerName, screen);
    return slot;
}

} // namespace

QList<Entry> table()
{
    QList<Entry> entries;
    for (const Screens::Row &row : Screens::rows()) {
        if (row.router == Screens::Router::Listed)
            entries.append({QString(row.route), handlerNameOf(row.route)});
    }
    return entries;
}

std::shared_ptr<const RouteHandler> notFoundHandler()
{
    static const auto handler =
        std::make_shared<const RouteHandler>(QStringLiteral("notFound"), Screens::qmlUrl(u"pages/NotFoundPage.qml"));
    return handler;
}

void configureRoutes(AppRouter &router)
{
    router.setNotFoundHandler(notFoundHandler());
    for (const Screens::Row &row : Screens::rows()) {
        // table() does not check built(), so it can list names that a router configured here does
        // not hold.
        if (row.router != Screens::Router::Listed || !row.built())
            continue;
        router.define(QString(row.route), sharedHandler(handlerNameOf(row.route), row.pageUrl()));
    }
}

} // namespace Routes
