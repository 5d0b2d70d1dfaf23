#pragma once

// The second route table (`appRouter`): a few flows navigate through it by name, and several
// screens close themselves through it.
//
// Unlike the route factory, its "/" is the attract screen itself, its routes carry their names,
// and navigating through it never changes the recorded route name (RouteFactory::currentRoute).
// The root builds a fresh table on every build (every change of locale); the handlers are
// process-wide and shared by every table.

#include "navigator.h"

#include <QString>
#include <QUrl>

#include <memory>

class RouteHandler
{
public:
    RouteHandler(QString handlerName, QUrl screen) : m_name(std::move(handlerName)), m_screen(std::move(screen)) { }

    const QString &name() const { return m_name; }
    // The screen, built without arguments.
    Navigator::Route build() const;

private:
    QString m_name;
    QUrl m_screen;
};

class AppRouter
{
public:
    AppRouter() = default;

    void define(const QString &routeName, std::shared_ptr<const RouteHandler> handler);
    void setNotFoundHandler(std::shared_ptr<const RouteHandler> handler) { m_notFound = std::move(handler); }

    // Route names in the order of registration.
    QStringList routeNames() const;
    std::shared_ptr<const RouteHandler> handler(const QString &routeName) const;
    std::shared_ptr<const RouteHandler> notFoundHandler() const { return m_notFound; }

    // Builds the screen of the name (exact match; otherwise the not-found handler) and pushes it as
    // a route carrying the name, removing every other route when asked. Answers the route's id.
    int navigateTo(Navigator &navigator, const QString &routeName, bool clearStack = false,
                   Navigator::Transition transition = Navigator::DefaultTransition) const;
    // Pops the top route.
    bool pop(Navigator &navigator, const QVariant &result = QVariant()) const;

private:
    QList<std::pair<QString, std::shared_ptr<const RouteHandler>>> m_routes;
    std::shared_ptr<const RouteHandler> m_notFound;
};

namespace Routes {

// Sets the not-found handler and registers the table's routes (the screen table's rows the second
// table lists), in the table's order. A route whose screen is not built yet is not registered, so
// it is not found.
void configureRoutes(AppRouter &router);

// The handlers, created on first use and shared by every table.
std::shared_ptr<const RouteHandler> notFoundHandler();

// The table's route names, in order, with the name of each handler.
struct Entry
{
    QString routeName;
    QString handlerName; // "<name>Handerl", "rootHanderl" for "/"
};
QList<Entry> table();

inline constexpr auto notFoundMessage = "ERROR====>ROUTE WAS NOT FONUND!!!";

} // namespace Routes
