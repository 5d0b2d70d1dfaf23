#pragma once

// The screen table: one row per route name the kiosk knows, and the one place a screen is entered.
//
// A row says which QML page the route shows, which C++ state type that page creates, which route
// tables know the name (the route factory of the main navigator, the second route table
// `appRouter`, or both) and what an idle time-out does on it. RouteFactory, Routes (the second
// table), AppShell's idle handling, IdleActions and the screenshot tour all read the rows; nothing
// else lists screens.
//
// A row whose page is empty is a screen not built yet: the factory shows the login check for its
// name and the second table does not define it ("Invalid URL"), exactly as for an unknown name, but
// its idle action already holds. Building the screen fills in the row's page and state type (see
// docs/architecture.md, "Adding a screen").

#include <QLatin1StringView>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace Screens {

// How the route factory builds the route of a name.
enum class Factory {
    None, // the factory does not know the name: it shows the login check
    Page, // the row's page, built without arguments
    FromArgument, // the pusher builds the screen and passes {"source": url, "properties": {...}}
};

// What an idle time-out does on the route, besides the return to "/" in English.
enum class Idle {
    Ask, // the "Are you still there?" dialog, then the return
    Quiet, // the idle timer does nothing here
    // Quiet while the screen holds the route (IdleActions::setHeldQuiet: the card screen while a
    // sale runs); otherwise the return voids the guest's open order, as VoidOrder.
    QuietWhileHeld,
    VoidOrder, // the return voids the guest's open order ("Customer left")
    CompleteCardPayment, // the return first completes the card payment without a signature
};

// Whether the second route table lists the name (its handler is then "<name>Handerl").
enum class Router { Unlisted, Listed };

struct Row
{
    QLatin1StringView route;
    QLatin1StringView page; // the file under qml/pages/; empty while not built
    QLatin1StringView state; // the QML type name of the page's state object; empty if none
    Factory factory;
    Router router;
    Idle idle;

    bool built() const { return !page.isEmpty(); }
    // The page's address in the QML module (qmlUrl("pages/<page>")), or an empty address while not built.
    QUrl pageUrl() const;
};

// The address of a file of the QML module "Kiosk" by its path under qml/ ("dialogs/Branch.qml"):
// "qrc:/qt/qml/Kiosk/dialogs/Branch.qml". Every page, dialog and widget the C++ side loads is
// addressed through here.
QUrl qmlUrl(QStringView file);

// The page of a route the kiosk knows (its row's pageUrl()); an empty address for any other name.
QUrl pageUrl(QLatin1StringView route);

// Every row, in the order of the second route table (its routes are registered in this order),
// then the names only the factory knows.
const QList<Row> &rows();

// The row of a route name (exact match), if the kiosk knows the name.
std::optional<Row> row(const QString &route);

// The idle action of a route name; an unknown name asks.
Idle idleOf(const QString &route);

// The routes whose idle action is the given one, in table order.
QStringList routesWith(Idle idle);

} // namespace Screens
