#pragma once

// The POS simulator: the kiosk's peers on loopback, in one object that a test starts in-process or
// main() starts as a program.
//
//   POS address (default 127.0.0.2)     port 5000   the order service          (OrderService)
//                                       port 5001   payment and print service  (PaymentService)
//                                       port 10009  the card terminal (accepts connections only)
//   vendor address (default 127.0.0.3)  one port    account service, wallet relay, messages,
//                                                   promotion codes, pictures  (VendorService)
//
// Every service also answers the simulator's own endpoints: GET/DELETE "/__sim/requests" (the log
// of every request received), GET/POST/DELETE "/__sim/fault" (faults per route, faults.h) and
// GET/POST "/__sim/options" (the wallet notice's delay, the order of the lines; SimOptions). None
// of them is logged or faulted. It listens on loopback addresses (127.x.x.x) only.

#include "faults.h"
#include "simhttp.h"

#include "records/possim.h"

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

class QHttpServer;
class QHttpServerRequest;
class QHttpServerResponder;
class QTcpServer;
class KioskTimer;

namespace possim {

class OrderService;
class PaymentService;
class StoreCatalogue;
class VendorService;

struct SimulatorConfig
{
    QHostAddress posAddress{QStringLiteral("127.0.0.2")};
    QHostAddress vendorAddress{QStringLiteral("127.0.0.3")};
    quint16 vendorPort = 8080;
    QString storeDataPath;
    QList<std::pair<QString, Fault>> faults;
    // The store runs its rewards programme: the data call's self-order setting says
    // "enableRewards": true, so the kiosk shows the loyalty screen before the menu. Read when the
    // store data loads (the first start); the data file itself is left as it is.
    bool rewards = false;
    // The wallet relay records a payment it settled on the order only this long after (on the
    // kiosk's clock), while its own replies say "paid" at once; 0: at once.
    std::chrono::milliseconds walletNoticeDelay{0};
    // Every order the order service answers lists each seat's lines newest first.
    bool linesNewestFirst = false;
};

class PosSimulator : public QObject
{
    Q_OBJECT
public:
    static constexpr quint16 kOrderPort = 5000;
    static constexpr quint16 kPaymentPort = 5001;
    static constexpr quint16 kTerminalPort = 10009;

    explicit PosSimulator(SimulatorConfig config, QObject *parent = nullptr);
    ~PosSimulator() override;

    // Loads the store data and listens on every port; answers the error, or nothing once all
    // ports listen. An address outside 127.0.0.0/8 is refused before anything listens.
    std::optional<QString> start();
    void stop();
    bool isRunning() const { return m_running; }

    static bool isLoopback(const QHostAddress &address);

    const SimulatorConfig &config() const { return m_config; }
    // Changes the configuration while stopped (a test tries one loopback address after another);
    // the store data already loaded stays.
    void setConfig(SimulatorConfig config);
    // The same while it runs (also POST "/__sim/options"); kept in config() for the next start.
    void setWalletNoticeDelay(std::chrono::milliseconds delay);
    void setLinesNewestFirst(bool newestFirst);
    QString orderServiceUrl() const; // "http://127.0.0.2:5000"
    QString paymentServiceUrl() const; // "http://127.0.0.2:5001"
    QString vendorUrl() const; // "http://127.0.0.3:8080"
    // The settings that point a kiosk at this simulator, key and value.
    QList<std::pair<QString, QString>> kioskSettings() const;

    const StoreCatalogue &store() const { return *m_store; }
    OrderService &orders() { return *m_orders; }
    PaymentService &payments() { return *m_payments; }
    VendorService &vendor() { return *m_vendor; }
    FaultTable &faults() { return m_faults; }
    // The requests a fault holds (no answer, or an answer still to come) whose client is still
    // connected, as their targets (path and query as sent), sorted: a test that finds every request
    // of the kiosk's under way among them knows the kiosk now waits on its clock.
    QStringList heldRequests() const;

    // The order service hangs for a while, as a POS server whose process is stopped does: every
    // request it receives until then is held, and then handled in the order it arrived, also one
    // whose client has given up meanwhile (the server had read it). Other faults apply when it is
    // handled. Runs on the kiosk's clock; a second call moves the end.
    //
    // A stopped server that resumes does not always take its held requests in their order: one
    // that arrived on a connection of its own may be served first. With ReadsFirst the held reads
    // (GET) are handled before the held changes, each kind in the order it arrived, so a read sent
    // after a change is answered with the order before that change.
    enum class StallRelease { InOrder, ReadsFirst };
    void stallOrders(std::chrono::milliseconds duration, StallRelease release = StallRelease::InOrder);
    bool ordersStalled() const;

    // The requests received, oldest first (the latest 20000).
    const QList<LoggedRequest> &requests() const { return m_log; }
    void clearRequests() { m_log.clear(); }

signals:
    // One line per request received, per answer and per line the kiosk logs on the POS server.
    void logLine(const QString &line);

private:
    struct Pending;

    void serve(Service service, const QHttpServerRequest &request, QHttpServerResponder &&responder);
    std::optional<SimReply> control(const SimRequest &request);
    SimReply dispatch(const SimRequest &request);
    // Answers a request now, or as its fault says.
    void handle(const std::shared_ptr<Pending> &pending);
    void respond(Pending &pending, const SimReply &reply);
    // Answers after the delay: with the reply given (the request was handled already), or with the
    // request handled then.
    void answerLater(const std::shared_ptr<Pending> &pending, std::chrono::milliseconds delay,
                     std::optional<SimReply> reply);
    QString baseOf(const QHostAddress &address, quint16 port) const;

    SimulatorConfig m_config;
    std::unique_ptr<StoreCatalogue> m_store;
    std::unique_ptr<OrderService> m_orders;
    std::unique_ptr<PaymentService> m_payments;
    std::unique_ptr<VendorService> m_vendor;
    FaultTable m_faults;
    QList<LoggedRequest> m_log;
    qint64 m_nextSeq = 1;
    QList<QHttpServer *> m_servers;
    QTcpServer *m_terminal = nullptr;
    QList<std::shared_ptr<Pending>> m_pending; // requests answered late or never
    std::unique_ptr<KioskTimer> m_stall;
    QList<std::shared_ptr<Pending>> m_stalled; // of m_pending: held until the stall ends
    StallRelease m_stallRelease = StallRelease::InOrder;
    bool m_running = false;
};

} // namespace possim
