#pragma once

// The main navigator's route factory: every named push of the screens comes here.
//
// It records the pushed name first (currentRoute, the only record of the last named push; idle
// handling decides by it alone), then chooses the screen by exact name. "/" and every name without
// a screen of its own show the login check (qml/pages/Home.qml). A screen that the pusher builds
// itself with constructor arguments ("/option", "/tipInput", ...) arrives as the route argument, a
// map {"source": url, "properties": {...}}, and is shown unchanged.
//
// The factory's table is made from the screen table (screentable.h): the built rows it knows.
// Routes of screens that are not built yet are absent from it, so their names lead to the login
// check like any unknown name.

#include "navigator.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <optional>

class RouteFactory : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString currentRoute READ currentRoute NOTIFY currentRouteChanged)
public:
    struct Screen
    {
        QUrl source; // built without arguments
        bool fromArgument = false; // the pusher builds the screen and passes it as the argument
    };

    // With the kiosk's own table (builtInScreens(), from the screen table).
    explicit RouteFactory(QObject *parent = nullptr);

    static QList<std::pair<QString, Screen>> builtInScreens();
    static QUrl loginCheckSource();

    void setScreen(const QString &name, const Screen &screen);
    std::optional<Screen> screen(const QString &name) const;

    // Records the name, then builds the route of that name. The route carries no name (it knows
    // the name it was pushed under: pushedAs).
    Navigator::Route build(const QString &name, const QVariant &argument);
    // Records the name as the last named push, for a screen the guest went back to.
    void record(const QString &name);

    // "" until the first named push.
    QString currentRoute() const { return m_currentRoute.value_or(QString()); }
    bool hasCurrentRoute() const { return m_currentRoute.has_value(); }

signals:
    void currentRouteChanged();

private:
    QList<std::pair<QString, Screen>> m_screens;
    std::optional<QString> m_currentRoute;
};
