#pragma once

// Faults that tests switch on per route: the peer does not answer, answers late (having acted on
// the request then, or at once), answers status 500, 404 or 409, answers 200 with a body that is
// not JSON, handles the request but loses its answer or answers status 500 for it, or answers with
// another order than the one asked for.
//
// A route is "[METHOD ]PATH": "POST /api/Details" matches only that method, "/api/Details" every
// method; a PATH ending in "*" matches every path that starts with what comes before the "*"
// ("/api/Order/lock/*"). Paths are compared in their normalised form (normalisePath).

#include "records/possim.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <chrono>
#include <optional>

namespace possim {

enum class FaultKind {
    None,
    NoAnswer, // the request is read and never answered; the connection stays open
    Slow, // the request is handled, and answered, only after the delay (on the kiosk's clock)
    // The request is handled at once, its answer sent only after the delay: what the peer did is
    // seen by the requests that come meanwhile, before its client learns of it.
    AnswerLate,
    Status500, // status 500 with a text body; nothing is changed
    NotJson, // status 200, content type JSON, a body that is not JSON; nothing is changed
    Status404, // status 404 with a text body, as for an order the server does not know; nothing is changed
    LostReply, // the request is handled (its change made), then the connection is closed unanswered
    // The request is handled (its change made: a sale approved, a payment recorded), then answered
    // status 500 with a text body instead of its reply: the client is told of a failure that did
    // not happen.
    ActedStatus500,
    // Status 409 with a text body, as for an order that takes no more changes (one paid already);
    // nothing is changed.
    Status409,
    OtherOrder, // the request is handled, and answered with another order (another terminal's)
    // The request is handled (its change made), then answered with the fault's own status (any,
    // a redirection or an interim status among them) and a text body, with a Location header when
    // the fault has one: the client is told something else than what happened.
    ActedStatus,
    // The staff void the order the request concerns on the POS server just before it comes (its
    // status turns "void", its lines and balance as they were); the request is then handled as
    // usual and sees the void.
    VoidedBehind,
    // The request is handled, and an order it answers with nothing paid on it says
    // "balanceAmount": 0, as a POS server that fills the balance in only once a payment comes; the
    // order kept is unchanged.
    BalanceZeroUntilPaid,
};

struct Fault
{
    FaultKind kind = FaultKind::None;
    std::chrono::milliseconds delay{10'000}; // for Slow and AnswerLate
    int times = -1; // how many requests it still hits; -1: until switched off
    int status = 0; // for ActedStatus: the status it answers
    std::optional<QString> location; // for ActedStatus: the Location header it sends, if any

    static std::optional<FaultKind> kindFromName(const QString &name);
    static QString kindName(FaultKind kind);
};

class FaultTable
{
public:
    // Parses the command-line form "ROUTE=KIND", KIND being "no-answer", "slow" or "slow:<ms>",
    // "answer-late" or "answer-late:<ms>", "status-500", "status-404", "status-409", "not-json",
    // "lost-reply", "acted-500", "other-order", "voided-behind", "balance-zero-until-paid",
    // "acted-status:<status>" or "acted-status:<status>:<location>", or "none". Answers the error
    // text on failure.
    static std::optional<QString> parseOption(const QString &text, QString *route, Fault *fault);
    // Checks the control endpoint's request (POST "/__sim/fault").
    static std::optional<QString> parseControl(const FaultControl &control, QString *route, Fault *fault);

    // Sets the fault of a route; FaultKind::None removes it.
    void set(const QString &route, const Fault &fault);
    void clear() { m_entries.clear(); }

    // The fault that hits this request, if any; a fault with a count is used up by one.
    std::optional<Fault> take(const QByteArray &method, const QString &path);

    QList<FaultEntry> entries() const;

private:
    struct Entry
    {
        QByteArray method; // empty: any
        QString path;
        bool prefix = false;
        Fault fault;
    };
    static Entry parseRoute(const QString &route);

    QList<Entry> m_entries;
};

} // namespace possim
