/*
 * Implements the route stack as a list model whose last row is the top route. Pushes and removals
 * go through insertTop and removeAt, which keep three parallel lists (routes, covered flags,
 * change counts) in step, recompute the layers and then send the signals. Named pushes first have
 * the route factory build their route, and popped lets a coroutine wait for the result of a route
 * by its id.
 */
#include "navigator.h"

#include "routefactory.h"

#include "core/loadprobe.h"

#include <QCoroSignal>

Navigator::Navigator(QObject *parent) : QAbstractListModel(parent)
{
}

Navigator::~Navigator() = default;

Navigator::Route Navigator::factoryRoute(const QString &name, const QVariant &argument)
{
    if (!m_factory) {
        qWarning("Navigator: named push of %s without a route factory", qPrintable(name));
        // The callers push this default route all the same: a page with an empty source, but with
        // an id like any other.
        return Route{};
    }
    return m_factory->build(name, argument);
}

int Navigator::pushNamed(const QString &name, const QVariant &argument)
{
    return push(factoryRoute(name, argument));
}

int Navigator::pushNamedAndRemoveAll(const QString &name, const QVariant &argument)
{
    return pushAndRemoveAll(factoryRoute(name, argument));
}

int Navigator::popAndPushNamed(const QString &name, const QVariant &argument)
{
    // The factory runs before the pop, as a named push records its name before anything moves.
    Route route = factoryRoute(name, argument);
    // On an empty stack this does nothing, and the call becomes a plain named push.
    pop();
    return push(std::move(route));
}

int Navigator::backTo(const QString &name, const QVariant &argument)
{
    const int row = indexOfPushed(name);
    // A name already on top is replaced by a new route, not kept: with "/home" below "/menu",
    // asking for "/menu" goes this way, while asking for "/home" only removes the row above it.
    if (row < 0 || row == m_routes.size() - 1)
        return popAndPushNamed(name, argument);
    // No route is built on this path, so the name has to be recorded here; the other path gets
    // that from the factory's build.
    if (m_factory)
        m_factory->record(name);
    // Routes leave from the top down, each with a null result and its own routePopped, so whoever
    // waits for one of them is answered.
    while (m_routes.size() > row + 1)
        removeAt(int(m_routes.size()) - 1, QVariant());
    return m_routes.last().id;
}

int Navigator::backToFresh(const QString &name, const QVariant &argument)
{
    const int row = indexOfPushed(name);
    if (row < 0)
        return popAndPushNamed(name, argument);
    // The new route covers the old ones before they leave, as a push that removes all does.
    const int id = insertTop(factoryRoute(name, argument));
    // The row found before the push still holds, since the new route went in above it. With three
    // routes and row 1, the push makes four; rows 2 and then 1 leave, and row 0 and the new top
    // remain.
    removeBelowTop(row);
    return id;
}

void Navigator::removeBelowTop(int row)
{
    while (m_routes.size() - 1 > row)
        removeAt(int(m_routes.size()) - 2, QVariant());
}

int Navigator::push(Route route)
{
    return insertTop(std::move(route));
}

int Navigator::pushAndRemoveAll(Route route)
{
    // The new route goes in before the others leave, so the stack is not empty in between; the old
    // ones then go from the bottom up.
    const int id = insertTop(std::move(route));
    while (m_routes.size() > 1)
        removeAt(0, QVariant());
    return id;
}

bool Navigator::pop(const QVariant &result)
{
    if (m_routes.isEmpty())
        return false;
    removeAt(int(m_routes.size()) - 1, result);
    return true;
}

bool Navigator::remove(int routeId, const QVariant &result)
{
    for (int row = 0; row < m_routes.size(); ++row) {
        if (m_routes[row].id == routeId) {
            removeAt(row, result);
            return true;
        }
    }
    return false;
}

std::optional<Navigator::Route> Navigator::top() const
{
    if (m_routes.isEmpty())
        return std::nullopt;
    return m_routes.last();
}

bool Navigator::contains(int routeId) const
{
    return std::any_of(m_routes.begin(), m_routes.end(), [&](const Route &r) { return r.id == routeId; });
}

int Navigator::indexOfName(const QString &name) const
{
    for (int row = int(m_routes.size()) - 1; row >= 0; --row) {
        // The check for an empty name keeps a search for "" from matching the factory's unnamed
        // routes.
        if (!m_routes[row].name.isEmpty() && m_routes[row].name == name)
            return row;
    }
    return -1;
}

int Navigator::indexOfPushed(const QString &name) const
{
    for (int row = int(m_routes.size()) - 1; row >= 0; --row) {
        if (m_routes[row].pushedAs == name)
            return row;
    }
    return -1;
}

std::optional<Navigator::Route> Navigator::keyedDialog() const
{
    for (const Route &r : m_routes) {
        if (r.kind == Dialog && r.keyed)
            return r;
    }
    return std::nullopt;
}

void Navigator::releaseKey()
{
    // Only the mark goes; the dialog stays on the stack. No model role exposes it, so no
    // dataChanged is needed.
    for (Route &r : m_routes)
        r.keyed = false;
}

namespace {

// Emits `done` once, when its route leaves the stack. QCoro resumes an awaiter of a signal through a
// queued call per emission, so awaiting routePopped itself, which may fire several times before the
// awaiter runs, would resume it more than once.
class PopWaiter : public QObject
{
    Q_OBJECT
public:
    PopWaiter(Navigator *navigator, int routeId) : QObject(navigator)
    {
        connect(navigator, &Navigator::routePopped, this, [this, routeId](int id, const QVariant &result) {
            if (id != routeId || m_fired)
                return;
            m_fired = true;
            emit done(result);
        });
    }

signals:
    void done(const QVariant &result);

private:
    bool m_fired = false;
};

} // namespace

QCoro::Task<QVariant> Navigator::popped(int routeId)
{
    // A route that left before the wait began is looked up among the last 64 removals; an id that
    // is older, or was not given out, answers a null variant.
    if (!contains(routeId)) {
        for (const auto &[id, result] : m_recentResults) {
            if (id == routeId)
                co_return result;
        }
        co_return QVariant();
    }
    // The waiter listens for this one id, so removals of other routes do not wake the coroutine.
    // It is a child of the navigator and is deleted once the result is in, so waiters do not pile
    // up.
    auto *waiter = new PopWaiter(this, routeId);
    const QVariant result = co_await qCoro(waiter, &PopWaiter::done);
    waiter->deleteLater();
    co_return result;
}

int Navigator::insertTop(Route route)
{
    // Replaces whatever id the caller set. Ids start at 1 and only grow, so 0 can mean "no route"
    // in m_topId and an old id does not match a newer route.
    route.id = m_nextId++;
    const int row = int(m_routes.size());
    beginInsertRows(QModelIndex(), row, row);
    // All three lists must have the new row before endInsertRows, because views read it through
    // data() as soon as it is announced.
    m_routes.append(route);
    m_covered.append(false);
    m_changes.append(0);
    // The screens create the route's QML while the row is announced.
    const double buildStarted = LoadProbe::enabled() ? LoadProbe::now() : 0;
    endInsertRows();
    LoadProbe::routeBuilt(route.source, buildStarted);
    updateLayers();
    emit depthChanged();
    return route.id;
}

void Navigator::removeAt(int row, const QVariant &result)
{
    // Taken before the row goes, as the stored result and the signal still need it.
    const int id = m_routes[row].id;
    beginRemoveRows(QModelIndex(), row, row);
    m_routes.removeAt(row);
    m_covered.removeAt(row);
    m_changes.removeAt(row);
    endRemoveRows();
    updateLayers();
    // Stored before the signals go out, so a slot that calls popped() for this id finds the result
    // instead of waiting for a signal that has passed.
    m_recentResults.append({id, result});
    if (m_recentResults.size() > kRecentResults)
        m_recentResults.removeFirst();
    emit depthChanged();
    emit routePopped(id, result);
}

void Navigator::changedInPlace(int routeId)
{
    for (int row = 0; row < m_routes.size(); ++row) {
        if (m_routes[row].id == routeId) {
            // A growing count, unlike a flag, gives a new value on each change, so two changes in
            // a row both show.
            ++m_changes[row];
            const QModelIndex i = index(row);
            emit dataChanged(i, i, {ChangesRole});
            return;
        }
    }
}

void Navigator::topChangedInPlace()
{
    if (!m_routes.isEmpty())
        changedInPlace(m_routes.constLast().id);
}

void Navigator::updateLayers()
{
    // From the top down: a route is covered once a page lies above it.
    bool pageAbove = false;
    // With a page, a dialog and a page from bottom to top, the upper page stays uncovered and the
    // two routes beneath are covered. A dialog above a page covers nothing.
    for (int row = int(m_routes.size()) - 1; row >= 0; --row) {
        if (m_covered[row] != pageAbove) {
            m_covered[row] = pageAbove;
            const QModelIndex i = index(row);
            emit dataChanged(i, i, {CoveredRole});
        }
        // Set only after the row itself was judged, so a page does not cover itself.
        if (m_routes[row].kind == Page)
            pageAbove = true;
    }
    // The route that was on top, if it is still on the stack, and the one on top now.
    const int topId = m_routes.isEmpty() ? 0 : m_routes.last().id;
    // Removing a route from beneath leaves the top id as it was, so TopRole is not announced.
    if (topId == m_topId)
        return;
    const int formerTop = m_topId;
    m_topId = topId;
    for (int row = 0; row < m_routes.size(); ++row) {
        if (m_routes[row].id == formerTop || m_routes[row].id == topId) {
            const QModelIndex i = index(row);
            emit dataChanged(i, i, {TopRole});
        }
    }
}

int Navigator::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_routes.size());
}

QVariant Navigator::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_routes.size())
        return QVariant();
    const Route &r = m_routes[index.row()];
    switch (role) {
    case RouteIdRole:
        return r.id;
    case KindRole:
        return int(r.kind);
    case SourceRole:
        return r.source;
    case PropertiesRole:
        return r.properties;
    case NameRole:
        return r.name;
    case TransitionRole:
        return int(r.transition);
    case BarrierRole:
        return r.barrier;
    case CoveredRole:
        return m_covered[index.row()];
    case TopRole:
        // Worked out from the position, not stored, so updateLayers has to announce it for both
        // the former and the new top.
        return index.row() == m_routes.size() - 1;
    case ChangesRole:
        return m_changes[index.row()];
    default:
        return QVariant();
    }
}

QHash<int, QByteArray> Navigator::roleNames() const
{
    // QML reads the roles by these strings, which do not all follow the enum: NameRole is
    // "routeName" and TopRole is "onTop".
    return {
        {RouteIdRole, "routeId"},       {KindRole, "kind"},
        {SourceRole, "source"},         {PropertiesRole, "properties"},
        {NameRole, "routeName"},        {TransitionRole, "transition"},
        {BarrierRole, "barrier"},       {CoveredRole, "covered"},
        {TopRole, "onTop"},             {ChangesRole, "changes"},
    };
}

#include "navigator.moc"
