#pragma once

// The main navigator: one stack of routes, pages and dialogs alike.
//
// Dialogs are routes on the same stack as the screens, above the route that opened them, so
// "close" (a pop) always means the top route, and a screen pushed while a dialog is open covers the
// dialog (the branch choice pushes "/" over its own dialog). The QML side (qml/RouteStack.qml) only
// mirrors this model: it instantiates one item per route, draws a route only while no opaque page
// lies above it, plays the route's entry transition, and lets the route on top take no tap for a
// moment after it gets there (TapGuard). Everything a test needs to know about
// where the kiosk is lives here, without drawing.
//
// Named pushes go through the route factory (RouteFactory), which records the name; the routes it
// builds carry no name. Routes pushed through the second route table (AppRouter) carry their name
// but are not recorded.

#include <QAbstractListModel>
#include <QColor>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>

#include <QCoroTask>

#include <optional>

class RouteFactory;

class Navigator : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(int depth READ depth NOTIFY depthChanged)
public:
    enum Kind { Page, Dialog };
    Q_ENUM(Kind)
    enum Transition {
        DefaultTransition, // the platform's page transition (a short fade and rise)
        SlideFromRight,
        DropIn, // DialogHelper.show: 200 ms, from 200 points above, ease-in-out-back, fading in
        DialogFade, // a plain modal dialog
        NoTransition,
    };
    Q_ENUM(Transition)

    struct Route
    {
        int id = 0; // given by the navigator
        Kind kind = Page;
        QUrl source;
        QVariantMap properties;
        QString name; // set only by AppRouter
        QString pushedAs; // the name of the named push that built it (RouteFactory); "" otherwise
        Transition transition = DefaultTransition;
        QColor barrier; // dialogs: the colour over the routes beneath
        bool keyed = false; // the dialog carries dialogNavigatorKey
    };

    enum Roles {
        RouteIdRole = Qt::UserRole + 1,
        KindRole,
        SourceRole,
        PropertiesRole,
        NameRole,
        TransitionRole,
        BarrierRole,
        CoveredRole,
        TopRole, // the route on top of the stack, the one that takes taps
        ChangesRole, // how often its screen was changed in place (changedInPlace)
    };

    explicit Navigator(QObject *parent = nullptr);
    ~Navigator() override;

    void setRouteFactory(RouteFactory *factory) { m_factory = factory; }
    RouteFactory *routeFactory() const { return m_factory; }

    // Named pushes, through the route factory.
    Q_INVOKABLE int pushNamed(const QString &name, const QVariant &argument = QVariant());
    Q_INVOKABLE int pushNamedAndRemoveAll(const QString &name, const QVariant &argument = QVariant());
    Q_INVOKABLE int popAndPushNamed(const QString &name, const QVariant &argument = QVariant());
    // Back to the screen the guest came from, never a second copy of it: when a route pushed under
    // that name lies beneath the top route, every route above it leaves and it is on top again as
    // the guest left it; otherwise the top route gives its place to a new one of that name. The name
    // is recorded as a named push records it. Answers the id of the route on top.
    Q_INVOKABLE int backTo(const QString &name, const QVariant &argument = QVariant());
    // The same, but the screen comes afresh (the order it showed has changed): a route of that
    // name beneath leaves with every route above it, and a new one takes its place.
    int backToFresh(const QString &name, const QVariant &argument = QVariant());

    // Pushes a route built elsewhere (AppRouter, DialogHelper, the idle dialog); answers its id.
    int push(Route route);
    int pushAndRemoveAll(Route route);

    // Pops the top route with the result; false when the stack is empty.
    Q_INVOKABLE bool pop(const QVariant &result = QVariant());
    // Removes one route wherever it lies, with the result; false when it is not on the stack.
    Q_INVOKABLE bool remove(int routeId, const QVariant &result = QVariant());

    // What lies under the guest's finger on the route's screen was replaced without a route coming
    // or going (a wizard's next step, a list moved up under a removed line): the route takes no tap
    // for a moment, as when it came to the top. Nothing for a route not on the stack.
    Q_INVOKABLE void changedInPlace(int routeId);
    // The same for the route on top, the one the guest is tapping on; nothing on an empty stack.
    void topChangedInPlace();

    int depth() const { return int(m_routes.size()); }
    const QList<Route> &routes() const { return m_routes; }
    std::optional<Route> top() const;
    bool contains(int routeId) const;
    // The position of the last route that carries this name, or -1. Routes of the route factory
    // carry no name, so they are never found.
    int indexOfName(const QString &name) const;
    // The position of the last route a named push of that name built, or -1.
    int indexOfPushed(const QString &name) const;
    // The keyed dialog (dialogNavigatorKey), when one is open.
    std::optional<Route> keyedDialog() const;
    // The key can be held by one dialog at a time: the open keyed dialog gives it up.
    void releaseKey();

    // Waits until the route leaves the stack and answers the result it was popped with.
    QCoro::Task<QVariant> popped(int routeId);

    // QAbstractListModel
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void depthChanged();
    // A route left the stack (popped, removed, or cleared by a push that removes all).
    void routePopped(int routeId, const QVariant &result);

private:
    int insertTop(Route route);
    void removeAt(int row, const QVariant &result);
    // Removes the routes from `row` up to, but not including, the route on top.
    void removeBelowTop(int row);
    // Tells the screens which routes a page now hides and which route is on top.
    void updateLayers();
    Route factoryRoute(const QString &name, const QVariant &argument);

    static constexpr int kRecentResults = 64;

    QList<Route> m_routes;
    QList<bool> m_covered;
    QList<int> m_changes;
    int m_topId = 0;
    QList<std::pair<int, QVariant>> m_recentResults;
    RouteFactory *m_factory = nullptr;
    int m_nextId = 1;
};
