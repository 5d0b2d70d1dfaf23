/*
 * Turns the text of a fault, from the command line or the control endpoint, into a route and a
 * Fault, and keeps the faults in a list that requests are matched against. Both parsers answer an
 * error text, or nothing on success, and fill the caller's fault only once the whole input has
 * passed. set() splits a route into method, path and prefix flag and replaces the entry that has
 * the same three. take() hands a request a copy of the first entry that matches and counts that
 * entry down, and entries() turns the list back into text.
 */
#include "faults.h"

#include "simhttp.h"

namespace possim {

// An unknown or empty name gives nothing, which is not the same as None: the parsers report the
// first as an error, while None switches a fault off. "off" is a second name for None that
// kindName() does not write.
std::optional<FaultKind> Fault::kindFromName(const QString &name)
{
    const QString n = name.trimmed().toLower();
    if (n == QLatin1String("none") || n == QLatin1String("off"))
        return FaultKind::None;
    if (n == QLatin1String("no-answer"))
        return FaultKind::NoAnswer;
    if (n == QLatin1String("slow"))
        return FaultKind::Slow;
    if (n == QLatin1String("answer-late"))
        return FaultKind::AnswerLate;
    if (n == QLatin1String("status-500"))
        return FaultKind::Status500;
    if (n == QLatin1String("not-json"))
        return FaultKind::NotJson;
    if (n == QLatin1String("status-404"))
        return FaultKind::Status404;
    if (n == QLatin1String("lost-reply"))
        return FaultKind::LostReply;
    if (n == QLatin1String("other-order"))
        return FaultKind::OtherOrder;
    if (n == QLatin1String("acted-500"))
        return FaultKind::ActedStatus500;
    if (n == QLatin1String("status-409"))
        return FaultKind::Status409;
    if (n == QLatin1String("acted-status"))
        return FaultKind::ActedStatus;
    if (n == QLatin1String("voided-behind"))
        return FaultKind::VoidedBehind;
    if (n == QLatin1String("balance-zero-until-paid"))
        return FaultKind::BalanceZeroUntilPaid;
    return std::nullopt;
}

// The names have to stay those kindFromName() reads, since entries() reports them and a client may
// send them back.
QString Fault::kindName(FaultKind kind)
{
    switch (kind) {
    case FaultKind::None:
        return QStringLiteral("none");
    case FaultKind::NoAnswer:
        return QStringLiteral("no-answer");
    case FaultKind::Slow:
        return QStringLiteral("slow");
    case FaultKind::AnswerLate:
        return QStringLiteral("answer-late");
    case FaultKind::Status500:
        return QStringLiteral("status-500");
    case FaultKind::NotJson:
        return QStringLiteral("not-json");
    case FaultKind::Status404:
        return QStringLiteral("status-404");
    case FaultKind::LostReply:
        return QStringLiteral("lost-reply");
    case FaultKind::OtherOrder:
        return QStringLiteral("other-order");
    case FaultKind::ActedStatus500:
        return QStringLiteral("acted-500");
    case FaultKind::Status409:
        return QStringLiteral("status-409");
    case FaultKind::ActedStatus:
        return QStringLiteral("acted-status");
    case FaultKind::VoidedBehind:
        return QStringLiteral("voided-behind");
    case FaultKind::BalanceZeroUntilPaid:
        return QStringLiteral("balance-zero-until-paid");
    }
    return {};
}

namespace {

// Written by hand into the error texts of both parsers, so a new kind has to be added here as
// well.
const QString kKinds =
    QStringLiteral("no-answer, slow, slow:<ms>, answer-late, answer-late:<ms>, status-500, status-404, status-409, "
                   "not-json, lost-reply, acted-500, other-order, voided-behind, balance-zero-until-paid, "
                   "acted-status:<status>[:<location>] or none");

// A status line's code: three digits, 100 to 599.
bool validStatus(qint64 status)
{
    return status >= 100 && status <= 599;
}

// Looks only at the last piece after a space: "POST /api/Details" and "/api/Details" pass, "POST"
// and an empty route fail. The method in front is taken as it stands.
bool validRoute(const QString &route)
{
    const QString path = route.section(QLatin1Char(' '), -1);
    return path.startsWith(QLatin1Char('/'));
}

} // namespace

// Writes the route as soon as the text is split but the fault only on success, so the caller has
// to look at the result before using either.
std::optional<QString> FaultTable::parseOption(const QString &text, QString *route, Fault *fault)
{
    // The last "=" is the split, so a "=" inside the route is kept: "/a=b=slow" gives the route
    // "/a=b". A position of 0 is an empty route and -1 means there is no "="; both are refused.
    const qsizetype eq = text.lastIndexOf(QLatin1Char('='));
    if (eq <= 0)
        return QStringLiteral("a fault is ROUTE=KIND, e.g. \"POST /api/Details=status-500\": ") + text;
    *route = text.left(eq).trimmed();
    if (!validRoute(*route))
        return QStringLiteral("a route is [METHOD ]/path: ") + *route;
    QString kind = text.mid(eq + 1).trimmed();
    // Starts from the defaults: a plain "slow" waits 10000 ms, and a fault given here has no
    // count, so it stays until it is switched off.
    Fault parsed;
    // "acted-status:<status>[:<location>]": the location may hold colons of its own.
    if (kind.section(QLatin1Char(':'), 0, 0).trimmed().toLower() == QLatin1String("acted-status")) {
        bool ok = false;
        // Section 1 lies between the first two colons and the location is all that follows:
        // "acted-status:302:/a:b" gives 302 and "/a:b". A missing status is an empty section,
        // which toInt() refuses.
        parsed.status = kind.section(QLatin1Char(':'), 1, 1).toInt(&ok);
        if (!ok || !validStatus(parsed.status))
            return QStringLiteral("acted-status takes a status of 100 to 599: ") + kind;
        const QString location = kind.section(QLatin1Char(':'), 2);
        if (!location.isEmpty())
            parsed.location = location;
        parsed.kind = FaultKind::ActedStatus;
        *fault = parsed;
        return std::nullopt;
    }
    // "slow:250" gives 250 ms and the kind "slow", and "slow:0" is allowed. "slow:" fails because
    // an empty number does not read.
    if (const qsizetype colon = kind.indexOf(QLatin1Char(':')); colon > 0) {
        bool ok = false;
        const qint64 ms = kind.mid(colon + 1).toLongLong(&ok);
        if (!ok || ms < 0)
            return QStringLiteral("the delay of a late answer is a number of milliseconds: ") + kind;
        parsed.delay = std::chrono::milliseconds(ms);
        kind = kind.left(colon);
        // A name that is not known compares unequal to both kinds, so it is refused here too when
        // it comes with a delay.
        const auto delayed = Fault::kindFromName(kind);
        if (delayed != FaultKind::Slow && delayed != FaultKind::AnswerLate)
            return QStringLiteral("only slow and answer-late take a delay: ") + text.mid(eq + 1).trimmed();
    }
    const auto k = Fault::kindFromName(kind);
    if (!k)
        return QStringLiteral("unknown fault \"%1\"; one of %2").arg(kind, kKinds);
    parsed.kind = *k;
    *fault = parsed;
    return std::nullopt;
}

// Follows the contract of parseOption(), but the parts come as fields, so the name has to be bare:
// "slow:250" is unknown here and the 250 belongs in delayMs. A missing route or fault becomes
// empty text and fails.
std::optional<QString> FaultTable::parseControl(const FaultControl &control, QString *route, Fault *fault)
{
    *route = control.route.value_or(QString()).trimmed();
    if (!validRoute(*route))
        return QStringLiteral("a route is [METHOD ]/path: ") + *route;
    const auto k = Fault::kindFromName(control.fault.value_or(QString()));
    if (!k)
        return QStringLiteral("unknown fault; one of ") + kKinds;
    Fault parsed;
    parsed.kind = *k;
    if (control.delayMs) {
        if (*control.delayMs < 0)
            return QStringLiteral("\"delayMs\" is a number of milliseconds");
        parsed.delay = std::chrono::milliseconds(*control.delayMs);
    }
    // Without "times" the count stays -1. A 0 is refused because take() counts down only from
    // above 0, so it would act as no limit at all.
    if (control.times) {
        if (*control.times < 1)
            return QStringLiteral("\"times\" is a whole number above 0");
        parsed.times = int(*control.times);
    }
    if (parsed.kind == FaultKind::ActedStatus) {
        if (!control.status || !validStatus(*control.status))
            return QStringLiteral("acted-status takes a \"status\" of 100 to 599");
        parsed.status = int(*control.status);
        parsed.location = control.location;
    }
    *fault = parsed;
    return std::nullopt;
}

FaultTable::Entry FaultTable::parseRoute(const QString &route)
{
    Entry entry;
    QString path = route.trimmed();
    const qsizetype space = path.indexOf(QLatin1Char(' '));
    if (space > 0) {
        entry.method = path.left(space).toUpper().toLatin1();
        path = path.mid(space + 1).trimmed();
    }
    if (path.endsWith(QLatin1Char('*'))) {
        entry.prefix = true;
        path.chop(1);
        // Keep the "/" a prefix route ends with: "/api/Order/lock/*" must not match "/api/Order/lockout".
        const bool slash = path.endsWith(QLatin1Char('/'));
        path = normalisePath(path.toUtf8());
        if (slash && path != QLatin1String("/"))
            path.append(QLatin1Char('/'));
    } else {
        path = normalisePath(path.toUtf8());
    }
    entry.path = path;
    return entry;
}

// A route has at most one entry, and setting it again moves it to the end of the list. "POST /x"
// and "/x" count as different routes and can stand side by side.
void FaultTable::set(const QString &route, const Fault &fault)
{
    const Entry parsed = parseRoute(route);
    m_entries.removeIf([&](const Entry &e) {
        return e.method == parsed.method && e.path == parsed.path && e.prefix == parsed.prefix;
    });
    if (fault.kind == FaultKind::None)
        return;
    Entry entry = parsed;
    entry.fault = fault;
    m_entries.append(entry);
}

// The entry set first wins, even over a more exact one set later. The method has to come in
// capitals and the path normalised, as neither is changed here. A call uses up a count, so it
// belongs once to a request.
std::optional<Fault> FaultTable::take(const QByteArray &method, const QString &path)
{
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        Entry &e = m_entries[i];
        if (!e.method.isEmpty() && e.method != method)
            continue;
        const bool hit = e.prefix ? path.startsWith(e.path) : path == e.path;
        if (!hit)
            continue;
        // Copied first, because the reference is no longer valid after removeAt(). The copy
        // carries the count from before this request: with times 1 the caller sees 1 and the entry
        // is gone.
        const Fault fault = e.fault;
        if (e.fault.times > 0 && --e.fault.times == 0)
            m_entries.removeAt(i);
        return fault;
    }
    return std::nullopt;
}

// Routes are written back in the form set() takes. Delay, count, status and location are filled in
// only where they bear on the fault.
QList<FaultEntry> FaultTable::entries() const
{
    QList<FaultEntry> list;
    for (const Entry &e : m_entries) {
        QString route = e.path + (e.prefix ? QStringLiteral("*") : QString());
        if (!e.method.isEmpty())
            route.prepend(QString::fromLatin1(e.method) + QLatin1Char(' '));
        FaultEntry entry;
        entry.route = route;
        entry.fault = Fault::kindName(e.fault.kind);
        if (e.fault.kind == FaultKind::Slow || e.fault.kind == FaultKind::AnswerLate)
            entry.delayMs = qint64(e.fault.delay.count());
        if (e.fault.times > 0)
            entry.times = e.fault.times;
        if (e.fault.kind == FaultKind::ActedStatus) {
            entry.status = e.fault.status;
            entry.location = e.fault.location;
        }
        list.append(entry);
    }
    return list;
}

} // namespace possim
