/*
 * Runs the simulated servers on loopback: three HTTP listeners, for orders, payments and the
 * vendor, and a TCP port for the card terminal. A request passes through serve, which answers
 * control calls at once and logs the rest, then handle, which applies a fault if one is set, then
 * dispatch to the service and respond back to the client. Requests whose answer has to wait are
 * kept in m_pending, and the log in m_log gets its status when respond runs. Configuration is set
 * before start, which builds the services anew; a few options can also change while it runs.
 */
#include "possimulator.h"

#include "orderservice.h"
#include "paymentservice.h"
#include "storecatalogue.h"
#include "vendorservice.h"

#include "core/clock.h"

#include <QFile>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include <algorithm>
#include <utility>

namespace possim {

// A request whose answer waits: for a slow-answer or late-answer fault, for the end of a stall, or
// for ever (no-answer).
struct PosSimulator::Pending
{
    // The socket is asked of the member, since r has been moved from by then. This relies on
    // responder being declared before socket.
    Pending(QHttpServerResponder &&r) : responder(std::move(r)), socket(responder.socket()) { }

    QHttpServerResponder responder;
    // Becomes null when the socket is destroyed, which is how later code notices that the client
    // has gone.
    QPointer<QTcpSocket> socket;
    SimRequest request;
    qint64 seq = 0; // in the request log; 0 for the simulator's own endpoints
    // Owned here, so a timer ends together with the request it belongs to and cannot fire for one
    // that was dropped.
    std::unique_ptr<KioskTimer> timer;
};

namespace {

// The names are in capitals because faults, control calls and the stall's release compare or look
// up the method as text.
QByteArray methodName(QHttpServerRequest::Method method)
{
    switch (method) {
    case QHttpServerRequest::Method::Get:
        return "GET";
    case QHttpServerRequest::Method::Put:
        return "PUT";
    case QHttpServerRequest::Method::Delete:
        return "DELETE";
    case QHttpServerRequest::Method::Post:
        return "POST";
    case QHttpServerRequest::Method::Head:
        return "HEAD";
    case QHttpServerRequest::Method::Options:
        return "OPTIONS";
    case QHttpServerRequest::Method::Patch:
        return "PATCH";
    case QHttpServerRequest::Method::Connect:
        return "CONNECT";
    case QHttpServerRequest::Method::Trace:
        return "TRACE";
    default:
        return "UNKNOWN";
    }
}

// Staff passwords never reach the request log or its lines: the value of every key named like a
// password, in a JSON body at any depth, in a form body or in the query, is replaced by a fixed
// mask (which does not tell the length either).
const QString kMasked = QStringLiteral("********");

bool isSecretName(QStringView name)
{
    // The whole name has to match, in any case: "Password" is masked, "passwordHint" is not.
    for (const auto secret : {u"passcode", u"password", u"passwd", u"pwd"}) {
        if (name.compare(secret, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Whether anything was masked.
bool maskJson(rec::Json &value)
{
    bool masked = false;
    if (value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it) {
            // A secret's value is replaced whole, even an object or array, without going into it.
            // A null stays null, as there is nothing to hide.
            if (isSecretName(QString::fromStdString(it.key())) && !it.value().is_null()) {
                it.value() = kMasked.toStdString();
                masked = true;
            } else {
                // The call stands before the "or" on purpose: the other way round, the first
                // masked value would stop the search and leave later ones readable.
                masked = maskJson(it.value()) || masked;
            }
        }
    } else if (value.is_array()) {
        for (rec::Json &element : value)
            masked = maskJson(element) || masked;
    }
    return masked;
}

// "a=1&password=x" with the secrets masked; other text unchanged.
QString maskPairs(const QString &text)
{
    QStringList pairs = text.split(QLatin1Char('&'));
    bool masked = false;
    for (QString &pair : pairs) {
        const qsizetype equals = pair.indexOf(QLatin1Char('='));
        // The first equals sign ends the name, so a value that contains more of them is masked to
        // its end. A pair with no name or no equals sign is left alone.
        if (equals > 0 && isSecretName(QStringView(pair).left(equals))) {
            pair = pair.left(equals + 1) + kMasked;
            masked = true;
        }
    }
    return masked ? pairs.join(QLatin1Char('&')) : text;
}

QString maskedBody(const QByteArray &body)
{
    // A body without secrets stays exactly as sent.
    rec::Json json;
    if (rec::tryParse(body.toStdString(), json))
        return maskJson(json) ? QString::fromStdString(rec::dump(json)) : QString::fromUtf8(body);
    return maskPairs(QString::fromUtf8(body));
}

QString maskedTarget(const QByteArray &target)
{
    const QString text = QString::fromUtf8(target);
    const qsizetype question = text.indexOf(QLatin1Char('?'));
    if (question < 0)
        return text;
    // Only the part after the question mark is searched; the path goes to the log as it came.
    return text.left(question + 1) + maskPairs(text.mid(question + 1));
}

// The body as it goes to standard output: long bodies (a signature, a whole order) cut short.
QString bodyForLog(const QString &logged)
{
    // The limit counts UTF-8 bytes, not characters, of the text after masking. A text of 1000
    // bytes shows its first 400 and then "(1000 bytes)".
    const QByteArray body = logged.toUtf8();
    constexpr qsizetype kLimit = 400;
    const QString text = QString::fromUtf8(body.left(kLimit));
    return body.size() > kLimit ? text + QStringLiteral("… (%1 bytes)").arg(body.size()) : text;
}

// The store's data from its file. With the rewards programme on, its self-order setting says so
// before the data is read (a store without a self-order setting gets one that says only that).
std::optional<QString> loadStore(StoreCatalogue &store, const SimulatorConfig &config)
{
    if (!config.rewards)
        return store.loadFile(config.storeDataPath);
    const QString &path = config.storeDataPath;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot read the store data %1: %2").arg(path, file.errorString());
    rec::Json json;
    if (!rec::tryParse(file.readAll().toStdString(), json) || !json.is_object())
        return QStringLiteral("the store data %1 is not a JSON object").arg(path);
    // A reference into json, so the changes below land in the document that is loaded. A setting
    // given as null is treated like a missing one.
    rec::Json &setting = json["selfOrderSetting"];
    if (setting.is_null())
        setting = rec::Json::object();
    if (!setting.is_object())
        return QStringLiteral("the store data %1 has a \"selfOrderSetting\" that is not an object").arg(path);
    setting["enableRewards"] = true;
    if (auto error = store.loadJson(json))
        return QStringLiteral("the store data %1 does not read: %2").arg(path, *error);
    return std::nullopt;
}

} // namespace

PosSimulator::PosSimulator(SimulatorConfig config, QObject *parent) : QObject(parent)
{
    setConfig(std::move(config));
}

// Replaces the fault table along with the configuration, so faults set earlier through the control
// calls are dropped. It must not be called while the simulator runs.
void PosSimulator::setConfig(SimulatorConfig config)
{
    Q_ASSERT(!m_running);
    m_config = std::move(config);
    m_faults.clear();
    for (const auto &[route, fault] : m_config.faults)
        m_faults.set(route, fault);
}

// Kept in the configuration as well as passed on: start reads it from there when it builds a new
// vendor service, and the control call reports it from there.
void PosSimulator::setWalletNoticeDelay(std::chrono::milliseconds delay)
{
    m_config.walletNoticeDelay = delay;
    if (m_vendor)
        m_vendor->setNoticeDelay(delay);
}

void PosSimulator::setLinesNewestFirst(bool newestFirst)
{
    m_config.linesNewestFirst = newestFirst;
    if (m_orders)
        m_orders->setLinesNewestFirst(newestFirst);
}

PosSimulator::~PosSimulator()
{
    // Stopping here deletes the servers while the members their handlers use still exist; left to
    // QObject, they would go after those members.
    stop();
}

bool PosSimulator::isLoopback(const QHostAddress &address)
{
    bool ok = false;
    const quint32 ip = address.toIPv4Address(&ok);
    return ok && address.protocol() == QAbstractSocket::IPv4Protocol && (ip >> 24) == 127;
}

QString PosSimulator::baseOf(const QHostAddress &address, quint16 port) const
{
    return QStringLiteral("http://%1:%2").arg(address.toString()).arg(port);
}

QString PosSimulator::orderServiceUrl() const
{
    return baseOf(m_config.posAddress, kOrderPort);
}

QString PosSimulator::paymentServiceUrl() const
{
    return baseOf(m_config.posAddress, kPaymentPort);
}

QString PosSimulator::vendorUrl() const
{
    return baseOf(m_config.vendorAddress, m_config.vendorPort);
}

// The settings that point a kiosk at this simulator. localServerIP is a bare address without
// scheme or port, and the slashes at the ends are part of the values: qrPaymentServer has none.
QList<std::pair<QString, QString>> PosSimulator::kioskSettings() const
{
    const QString vendor = vendorUrl();
    return {
        {QStringLiteral("localServerIP"), m_config.posAddress.toString()},
        {QStringLiteral("cloudApiServer"), vendor + QStringLiteral("/")},
        {QStringLiteral("qrPaymentServer"), vendor + QStringLiteral("/payment/citcon")},
        {QStringLiteral("messageServer"), vendor + QStringLiteral("/messages/")},
        {QStringLiteral("onlineOrderServer"), vendor + QStringLiteral("/")},
    };
}

// Returns nothing when the simulator runs, also when it was running already, and otherwise the
// reason it could not start. The addresses are checked before anything is created.
std::optional<QString> PosSimulator::start()
{
    if (m_running)
        return std::nullopt;
    for (const QHostAddress &address : {m_config.posAddress, m_config.vendorAddress}) {
        if (!isLoopback(address))
            return QStringLiteral("%1 is not a loopback address (127.x.x.x); the simulator listens on loopback only")
                .arg(address.toString());
    }
    // The same port on two different loopback addresses does not clash, so the ports matter only
    // when the addresses are equal.
    if (m_config.vendorAddress == m_config.posAddress
        && (m_config.vendorPort == kOrderPort || m_config.vendorPort == kPaymentPort || m_config.vendorPort == kTerminalPort))
        return QStringLiteral("the vendor's port %1 is one of the POS server's").arg(m_config.vendorPort);

    // The store's data is loaded once and kept, so a later start goes on with the same catalogue.
    if (!m_store) {
        auto store = std::make_unique<StoreCatalogue>();
        if (auto error = loadStore(*store, m_config))
            return error;
        m_store = std::move(store);
    }
    // The order of creation matters: the payment and vendor services are given the order service,
    // so it has to exist first.
    m_orders = std::make_unique<OrderService>(*m_store, vendorUrl());
    m_orders->onKioskLog = [this](const QString &level, const QString &line) {
        emit logLine(QStringLiteral("kiosk %1: %2").arg(level, line));
    };
    m_payments = std::make_unique<PaymentService>(*m_store, *m_orders, m_config.posAddress, kTerminalPort);
    m_vendor = std::make_unique<VendorService>(*m_store, *m_orders);
    m_orders->setLinesNewestFirst(m_config.linesNewestFirst);
    m_vendor->setNoticeDelay(m_config.walletNoticeDelay);

    const auto listen = [this](Service service, const QHostAddress &address, quint16 port) -> std::optional<QString> {
        auto *server = new QHttpServer(this);
        // Listed before it listens, so that stop also deletes a server whose port could not be
        // had.
        m_servers.append(server);
        // No routes are registered, so requests of any path and method end up in this handler. The
        // service is captured by value because the lambda outlives this call.
        server->setMissingHandler([this, service](const QHttpServerRequest &request, QHttpServerResponder &&responder) {
            serve(service, request, std::move(responder));
        });
        if (server->listen(address, port) != port)
            return QStringLiteral("cannot listen on %1:%2").arg(address.toString()).arg(port);
        return std::nullopt;
    };
    std::optional<QString> error = listen(Service::Orders, m_config.posAddress, kOrderPort);
    // After the first failure the remaining ports are not tried, and the message names the port
    // that failed.
    if (!error)
        error = listen(Service::Payments, m_config.posAddress, kPaymentPort);
    if (!error)
        error = listen(Service::Vendor, m_config.vendorAddress, m_config.vendorPort);
    if (!error) {
        // The card terminal: the setup screens' network probe only needs it to accept.
        m_terminal = new QTcpServer(this);
        connect(m_terminal, &QTcpServer::newConnection, this, [this] {
            // One signal can stand for several waiting connections, so the queue is emptied each
            // time. The clean-up is connected before the disconnect, which may complete at once.
            while (QTcpSocket *socket = m_terminal->nextPendingConnection()) {
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                socket->disconnectFromHost();
            }
        });
        if (!m_terminal->listen(m_config.posAddress, kTerminalPort))
            error = QStringLiteral("cannot listen on %1:%2").arg(m_config.posAddress.toString()).arg(kTerminalPort);
    }
    if (error) {
        // Some servers may be listening already; stop closes them so that a failed start leaves no
        // port taken.
        stop();
        return error;
    }
    m_running = true;
    return std::nullopt;
}

void PosSimulator::stop()
{
    // Answers still waiting go first: they refer to the servers' sockets.
    m_pending.clear();
    // Deleted at once rather than later, so the ports are free for another start as soon as this
    // returns.
    for (QHttpServer *server : std::as_const(m_servers))
        delete server;
    m_servers.clear();
    delete m_terminal;
    m_terminal = nullptr;
    m_running = false;
}

// Builds the request record, answers control calls, and for the rest writes the log entry before
// passing the request on. Logging first means that a request which is stalled or never answered
// still shows in the log.
void PosSimulator::serve(Service service, const QHttpServerRequest &request, QHttpServerResponder &&responder)
{
    const QUrl url = request.url();
    SimRequest r;
    r.service = service;
    r.port = quint16(url.port());
    r.method = methodName(request.method());
    // target keeps the encoded path and query for the log and for heldRequests; path is the
    // normalised form that faults and control calls are matched against.
    const QByteArray rawPath = url.path(QUrl::FullyEncoded).toUtf8();
    r.target = rawPath;
    if (url.hasQuery()) {
        const QByteArray query = url.query(QUrl::FullyEncoded).toUtf8();
        r.target += '?' + query;
        r.query = parseQuery(query);
    }
    r.path = normalisePath(rawPath);
    for (const auto &[name, value] : request.headers())
        r.headers.append({name, value});
    r.body = request.body();
    r.received = Clock::now();

    auto pending = std::make_shared<Pending>(std::move(responder));
    pending->request = r;

    // Control calls come before the log, the stall and the faults, so a test can read the log or
    // remove a fault while orders are stalled. Their seq stays 0.
    if (auto reply = control(r)) {
        respond(*pending, *reply);
        return;
    }

    LoggedRequest entry;
    entry.seq = m_nextSeq++;
    entry.service = serviceName(service);
    entry.port = r.port;
    entry.method = QString::fromLatin1(r.method);
    entry.target = maskedTarget(r.target);
    entry.headers.items();
    for (const auto &[name, value] : r.headers) {
        Header h;
        h.name = QString::fromLatin1(name);
        h.value = QString::fromUtf8(value);
        entry.headers.push_back(h);
    }
    entry.body = maskedBody(r.body);
    entry.received = Clock::nowLocal();
    // A demo left running for days keeps the latest requests only.
    constexpr qsizetype kLogLimit = 20000;
    // Room is made for the entry about to be added: at 20000 entries, 20000 - 20000 + 1 = 1 is
    // removed, and the log is back at 20000 after the append.
    if (m_log.size() >= kLogLimit)
        m_log.remove(0, m_log.size() - kLogLimit + 1);
    m_log.append(entry);
    // The number ties the waiting request to its log entry, which has no status until respond
    // finds it by this number.
    pending->seq = *entry.seq;
    QString line = QStringLiteral("[%1:%2] #%3 %4 %5").arg(serviceName(service)).arg(r.port).arg(*entry.seq)
                       .arg(entry.method.value(), entry.target.value());
    if (const auto pos = r.header("pos_id"))
        line += QStringLiteral(" pos_id=") + QString::fromUtf8(*pos);
    if (!r.body.isEmpty())
        line += QLatin1Char(' ') + bodyForLog(*entry.body);
    emit logLine(line);

    if (m_stall && m_stall->isActive() && service == Service::Orders) {
        emit logLine(QStringLiteral("  #%1 stalled").arg(*entry.seq));
        // Held in both lists: m_pending makes it show in heldRequests, and m_stalled keeps the
        // order of arrival for the release.
        m_pending.append(pending);
        m_stalled.append(pending);
        return;
    }
    handle(pending);
}

void PosSimulator::handle(const std::shared_ptr<Pending> &pending)
{
    const SimRequest &r = pending->request;
    // The fault is looked up here and not on arrival, so a stalled request meets the fault table
    // as it stands when the stall ends.
    const std::optional<Fault> fault = m_faults.take(r.method, r.path);
    const FaultKind kind = fault ? fault->kind : FaultKind::None;
    switch (kind) {
    case FaultKind::NoAnswer: {
        emit logLine(QStringLiteral("  #%1 fault: no answer").arg(pending->seq));
        m_pending.append(pending);
        // Held until the client gives up and closes the connection.
        if (pending->socket) {
            // A weak pointer, so that the connection does not keep the request alive once it has
            // been dropped from m_pending.
            std::weak_ptr<Pending> weak = pending;
            connect(pending->socket, &QTcpSocket::disconnected, this, [this, weak] {
                if (const std::shared_ptr<Pending> p = weak.lock())
                    m_pending.removeOne(p);
            });
        }
        return;
    }
    case FaultKind::Slow:
        emit logLine(QStringLiteral("  #%1 fault: answer in %2 ms").arg(pending->seq).arg(fault->delay.count()));
        // No reply is passed, so the service sees the request only when the delay is over; until
        // then nothing has changed.
        answerLater(pending, fault->delay, std::nullopt);
        return;
    case FaultKind::AnswerLate:
        emit logLine(QStringLiteral("  #%1 fault: handled, answered in %2 ms").arg(pending->seq).arg(fault->delay.count()));
        // Here the service handles the request now and its reply is stored, so the change is
        // visible to others before this client hears of it.
        answerLater(pending, fault->delay, dispatch(r));
        return;
    case FaultKind::Status500:
        // The service is not called, so a request answered this way changes nothing;
        // ActedStatus500 below is the case where it does.
        respond(*pending, SimReply::text(QStringLiteral("simulated server error"), 500));
        return;
    case FaultKind::NotJson:
        // The content type promises JSON and the body breaks that promise, so the client's parser
        // has to cope, not its check of the type.
        respond(*pending, SimReply::bytes("<html>simulated reply that is not JSON",
                                          "application/json; charset=utf-8"));
        return;
    case FaultKind::Status404:
        respond(*pending, SimReply::text(QStringLiteral("simulated: no such order"), 404));
        return;
    case FaultKind::LostReply: {
        // The change is made; its answer never reaches the client.
        const SimReply lost = dispatch(r);
        emit logLine(QStringLiteral("  #%1 fault: handled (%2), answer lost").arg(pending->seq).arg(lost.status));
        // The connection is cut without a reply. As respond is not called, the log entry keeps no
        // status.
        if (pending->socket)
            pending->socket->abort();
        return;
    }
    case FaultKind::ActedStatus500: {
        // The change is made; the client hears that it failed.
        const SimReply handled = dispatch(r);
        emit logLine(QStringLiteral("  #%1 fault: handled (%2), answered 500").arg(pending->seq).arg(handled.status));
        respond(*pending, SimReply::text(QStringLiteral("simulated server error after handling the request"), 500));
        return;
    }
    case FaultKind::Status409:
        respond(*pending, SimReply::text(QStringLiteral("simulated: the order is paid already and takes no changes"), 409));
        return;
    case FaultKind::OtherOrder: {
        const SimReply handled = dispatch(r);
        // Only a successful reply of the order service can be swapped for another order; other
        // replies go out unchanged.
        if (handled.status != 200 || r.service != Service::Orders) {
            respond(*pending, handled);
            return;
        }
        emit logLine(QStringLiteral("  #%1 fault: answered with another order").arg(pending->seq));
        respond(*pending, m_orders->anotherOrderThan(handled.body));
        return;
    }
    case FaultKind::ActedStatus: {
        // The change is made; the client hears another status (a redirection: to go elsewhere).
        const SimReply handled = dispatch(r);
        emit logLine(QStringLiteral("  #%1 fault: handled (%2), answered %3")
                         .arg(pending->seq).arg(handled.status).arg(fault->status));
        SimReply answer = SimReply::text(
            QStringLiteral("simulated status %1 after handling the request").arg(fault->status), fault->status);
        // With a status such as 307, the location tells the client where to go.
        if (fault->location)
            answer.headers.append({"Location", fault->location->toUtf8()});
        respond(*pending, answer);
        return;
    }
    case FaultKind::VoidedBehind:
        if (r.service == Service::Orders) {
            // The voiding comes before the ordinary dispatch at the end, so this very request
            // already meets the changed order.
            if (const std::optional<QString> voided = m_orders->voidBehind(r))
                emit logLine(QStringLiteral("  #%1 fault: order %2 voided behind the kiosk's back").arg(pending->seq).arg(*voided));
        }
        break;
    case FaultKind::BalanceZeroUntilPaid:
        if (r.service == Service::Orders) {
            // The request is handled as usual and the reply is altered afterwards. For the other
            // services this fault has no effect.
            respond(*pending, OrderService::withBalanceZeroUntilPaid(dispatch(r)));
            return;
        }
        break;
    case FaultKind::None:
        break;
    }
    respond(*pending, dispatch(r));
}

// Waits, then sends the given reply; without one, the request is dispatched when the time is up.
void PosSimulator::answerLater(const std::shared_ptr<Pending> &pending, std::chrono::milliseconds delay,
                               std::optional<SimReply> reply)
{
    pending->timer = std::make_unique<KioskTimer>();
    pending->timer->setSingleShot(true);
    // The request owns the timer, so a shared pointer in the timer's handler would form a circle
    // and keep both alive.
    std::weak_ptr<Pending> weak = pending;
    connect(pending->timer.get(), &KioskTimer::timeout, this, [this, weak, reply = std::move(reply)] {
        const std::shared_ptr<Pending> p = weak.lock();
        if (!p)
            return;
        respond(*p, reply ? *reply : dispatch(p->request));
        m_pending.removeOne(p);
    });
    m_pending.append(pending);
    pending->timer->start(delay);
}

// Holds requests to the order service for the given time. A second call during a stall starts the
// time anew and replaces the release order for the requests already held.
void PosSimulator::stallOrders(std::chrono::milliseconds duration, StallRelease release)
{
    if (!m_stall) {
        m_stall = std::make_unique<KioskTimer>();
        m_stall->setSingleShot(true);
        connect(m_stall.get(), &KioskTimer::timeout, this, [this] {
            // All of them: the server had read every one.
            QList<std::shared_ptr<Pending>> held = std::exchange(m_stalled, {});
            if (m_stallRelease == StallRelease::ReadsFirst) {
                // The partition is stable, so arrival order is kept within each group: POST a, GET
                // b, POST c are released as b, a, c.
                std::stable_partition(held.begin(), held.end(),
                                      [](const std::shared_ptr<Pending> &p) { return p->request.method == "GET"; });
            }
            for (const std::shared_ptr<Pending> &p : held) {
                // Removed before it is handled, because a slow or unanswered fault adds it to
                // m_pending again and it would then be listed twice.
                m_pending.removeOne(p);
                handle(p);
            }
        });
    }
    m_stallRelease = release;
    m_stall->start(duration);
}

bool PosSimulator::ordersStalled() const
{
    return m_stall && m_stall->isActive();
}

SimReply PosSimulator::dispatch(const SimRequest &r)
{
    try {
        switch (r.service) {
        case Service::Orders:
            return m_orders->handle(r);
        case Service::Payments:
            return m_payments->handle(r);
        case Service::Vendor:
            return m_vendor->handle(r);
        }
    } catch (const std::exception &e) {
        // A fault of the simulator itself must not end a demo or a test run.
        return SimReply::text(QStringLiteral("simulator error: ") + QString::fromUtf8(e.what()), 500);
    }
    // Reached only if service holds none of the three values.
    return SimReply::text(QStringLiteral("no such service"), 500);
}

// Returns nothing for a path outside "/__sim/", which tells serve to treat it as an ordinary
// request. Inside it there is always a reply: a known path with an unsupported method falls
// through to the 404 at the end.
std::optional<SimReply> PosSimulator::control(const SimRequest &r)
{
    if (!r.path.startsWith(QLatin1String("/__sim/")))
        return std::nullopt;
    const auto message = [](const QString &text, int status) {
        SimMessage m;
        m.message = text;
        return SimReply::json(m.toJson(), status);
    };
    if (r.path == QLatin1String("/__sim/requests")) {
        if (r.method == "GET") {
            rec::Json list = rec::Json::array();
            for (const LoggedRequest &entry : std::as_const(m_log))
                list.push_back(entry.toJson());
            return SimReply::json(list);
        }
        if (r.method == "DELETE") {
            m_log.clear();
            return message(QStringLiteral("request log cleared"), 200);
        }
    }
    if (r.path == QLatin1String("/__sim/fault")) {
        if (r.method == "GET") {
            rec::Json list = rec::Json::array();
            for (const FaultEntry &entry : m_faults.entries())
                list.push_back(entry.toJson());
            return SimReply::json(list);
        }
        if (r.method == "DELETE") {
            m_faults.clear();
            return message(QStringLiteral("every fault switched off"), 200);
        }
        if (r.method == "POST") {
            rec::Json json;
            if (!rec::tryParse(r.body.toStdString(), json))
                return message(QStringLiteral("the body is not JSON"), 400);
            QString route;
            Fault fault;
            try {
                // The route and fault are filled in by parseControl; the table is touched only
                // after both reading and checking have succeeded, so a bad body leaves it as it
                // was.
                if (auto error = FaultTable::parseControl(FaultControl::fromJson(json), &route, &fault))
                    return message(*error, 400);
            } catch (const rec::ReadError &e) {
                return message(QString::fromUtf8(e.what()), 400);
            }
            m_faults.set(route, fault);
            emit logLine(QStringLiteral("fault %1 on %2").arg(Fault::kindName(fault.kind), route));
            return message(QStringLiteral("%1 on %2").arg(Fault::kindName(fault.kind), route), 200);
        }
    }
    if (r.path == QLatin1String("/__sim/options") && (r.method == "GET" || r.method == "POST")) {
        if (r.method == "POST") {
            auto body = readBody<SimOptions>(r);
            if (auto *error = std::get_if<QString>(&body))
                return message(*error, 400);
            const SimOptions &options = std::get<SimOptions>(body);
            // Checked before either option is applied, so a refused call changes neither.
            if (options.walletNoticeDelayMs && *options.walletNoticeDelayMs < 0)
                return message(QStringLiteral("\"walletNoticeDelayMs\" is a number of milliseconds"), 400);
            // Options left out of the body keep their values. The setters update both the
            // configuration and the running service.
            if (options.walletNoticeDelayMs)
                setWalletNoticeDelay(std::chrono::milliseconds(*options.walletNoticeDelayMs));
            if (options.linesNewestFirst)
                setLinesNewestFirst(*options.linesNewestFirst);
            emit logLine(QStringLiteral("options: wallet notice delay %1 ms, lines %2")
                             .arg(m_config.walletNoticeDelay.count())
                             .arg(m_config.linesNewestFirst ? QStringLiteral("newest first") : QStringLiteral("as added")));
        }
        // GET and POST both end with the values now in force, so a caller sees the result of its
        // change.
        SimOptions now;
        now.walletNoticeDelayMs = qint64(m_config.walletNoticeDelay.count());
        now.linesNewestFirst = m_config.linesNewestFirst;
        return SimReply::json(now.toJson());
    }
    return message(QStringLiteral("no such control call: %1 %2").arg(QString::fromLatin1(r.method), r.path), 404);
}

QStringList PosSimulator::heldRequests() const
{
    QStringList targets;
    for (const std::shared_ptr<Pending> &p : m_pending) {
        // Requests whose client has closed the connection are left out, though they may still be
        // in m_pending.
        if (p->socket && p->socket->state() == QAbstractSocket::ConnectedState)
            targets.append(QString::fromUtf8(p->request.target));
    }
    // Sorted, so the result does not depend on the order in which the requests were held.
    targets.sort();
    return targets;
}

void PosSimulator::respond(Pending &pending, const SimReply &reply)
{
    if (pending.seq > 0) {
        // Searched from the newest entry, since the request is usually recent. The entry may have
        // been cleared or pushed out by the limit; then no status is recorded and the answer still
        // goes out.
        for (qsizetype i = m_log.size() - 1; i >= 0; --i) {
            if (m_log[i].seq == pending.seq) {
                m_log[i].status = reply.status;
                break;
            }
        }
        emit logLine(QStringLiteral("  #%1 -> %2 (%3 bytes)").arg(pending.seq).arg(reply.status).arg(reply.body.size()));
    }
    // The kiosk may have given up and closed the connection meanwhile.
    if (!pending.socket)
        return;
    QHttpServerResponder &responder = pending.responder;
    // The parts are written straight to the connection, so they must follow HTTP's order: status
    // line, headers, body.
    responder.writeStatusLine(static_cast<QHttpServerResponder::StatusCode>(reply.status));
    if (!reply.contentType.isEmpty())
        responder.writeHeader("Content-Type", reply.contentType);
    for (const auto &[name, value] : reply.headers)
        responder.writeHeader(name, value);
    // The length is that of the body in bytes and tells the client where the reply ends on a
    // connection that stays open.
    responder.writeHeader("Content-Length", QByteArray::number(reply.body.size()));
    responder.writeBody(reply.body);
}

} // namespace possim
