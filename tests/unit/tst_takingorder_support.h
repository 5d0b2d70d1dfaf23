#pragma once

// What the tests of the current order, its payments and the wallet payment share: a POS server
// played by two fakes on one loopback address (order service on 5000, payment and print service on
// 5001), the kiosk's settings and staff, the order fixtures, and readers of what the fakes received.

#include "records/localApi.h"
#include "records/orderApiV2.h"
#include "services/order/takingorderprovider.h"
#include "services/settings/globalhelper.h"
#include "services/settings/settingskeys.h"
#include "services/settings/sputil.h"
#include "services/store/storedata.h"
#include "support/fakehttpserver.h"
#include "support/kioskrest.h"
#include "support/testsettings.h"
#include "ui/loadingview.h"

#include <QFile>
#include <QTest>

#include <algorithm>
#include <memory>

namespace orderfixture {

using Reply = FakeHttpServer::Reply;

inline const QString kOrderId = QStringLiteral("0123456789ABCDEF-7");
inline const QByteArray kPos = "KIOSK-7";
// Every log line starts with the terminal and version.
inline const QString kLogPrefix = QStringLiteral("T(Kiosk 1), V(2.4.0): ");

// An order of tests/fixtures/orders as JSON.
inline rec::Json order(const char *name)
{
    QFile file(QStringLiteral(KIOSK_FIXTURES_DIR "/orders/%1.json").arg(QLatin1String(name)));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing order fixture %s", name);
    return rec::parse(file.readAll().toStdString());
}

inline QByteArray text(const rec::Json &json)
{
    return QByteArray::fromStdString(rec::dump(json));
}

inline Reply orderReply(const rec::Json &json, int status = 200)
{
    return Reply::json(text(json), status);
}

// The line of the first seat with that id.
inline rec::Json &line(rec::Json &order, const char *id)
{
    for (rec::Json &l : order["seatList"][0]["detailsList"]) {
        if (l["id"] == id)
            return l;
    }
    qFatal("no line %s", id);
}

class PosServer
{
public:
    static constexpr int kAddresses = 40;

    std::unique_ptr<TestSettings> settings;
    std::unique_ptr<FakeHttpServer> orders;
    std::unique_ptr<FakeHttpServer> payments;

    // Binds both ports on a loopback address, and sets the kiosk up as it is after a store-data
    // load: device id, terminal, version, branch and the kiosk's own staff.
    //
    // Each test takes the next address of its executable's range (`first` and the 39 after it): log
    // lines are sent and not awaited, and one still on its way when a test ends must not reach the
    // next test's server.
    bool start(int first)
    {
        static int next = 0;
        settings = std::make_unique<TestSettings>();
        orders = std::make_unique<FakeHttpServer>();
        payments = std::make_unique<FakeHttpServer>();
        const QHostAddress address = listenOnLoopback({{orders.get(), 5000}, {payments.get(), 5001}},
                                                      first + next++ % kAddresses);
        if (address.isNull())
            return false;
        SpUtil::putString(SettingsKeys::localServerIP, address.toString());
        GlobalHelper::setPosId(QString::fromLatin1(kPos));
        GlobalHelper::setTerminalName(QStringLiteral("Kiosk 1"));
        GlobalHelper::setVersionNumber(QStringLiteral("2.4.0"));
        GlobalHelper::setBranchId(QStringLiteral("b1"));
        const localApi::Branch branch{.id = QStringLiteral("b1"),
                                      .companyID = QStringLiteral("c1"),
                                      .name = QStringLiteral("Main St"),
                                      .street = QStringLiteral("1 Main St"),
                                      .phone = QStringLiteral("555-0100")};
        GlobalHelper::setBranch(&branch);
        selfOrderStaff() = localApi::Staff{.id = 9, .nickName = QStringLiteral("Self order")};
        currentInitData().reset();
        TakingOrderProvider::instance().reset();
        LoadingView::instance().reset();
        orders->on("POST", "/api/Log/info", Reply::empty(200));
        orders->on("POST", "/api/Log/error", Reply::empty(200));
        return true;
    }

    void stop()
    {
        // What the test left under way (a read back after a step that failed) is answered by its
        // servers first: a call whose connection is still being made as its server goes can be
        // left unfinished by the transport, with its time limit on the test's clock, which is gone.
        if (!waitForRest())
            qWarning("the kiosk did not come to rest before the test's servers went: %s", qPrintable(kioskUnderWay()));
        orders.reset();
        payments.reset();
        // A call the test left listening (an opening that listens for a late reply) ends as its
        // server goes: let it end here, with this test's settings, or what it logs then would reach
        // the next test's servers.
        if (!::waitForRest())
            qWarning("the kiosk did not come to rest after the test's servers went: %s", qPrintable(kioskUnderWay()));
        settings.reset();
        selfOrderStaff().reset();
        currentInitData().reset();
    }

    // The requests of the order flow, as "METHOD target", log lines left out.
    QList<QByteArray> flow() const
    {
        QList<QByteArray> out;
        for (const auto &r : orders->requests()) {
            if (!r.path().startsWith("/api/Log/"))
                out << r.method + ' ' + r.target;
        }
        return out;
    }

    const FakeHttpServer::Request *last(const QByteArray &path) const
    {
        const auto &all = orders->requests();
        for (auto it = all.rbegin(); it != all.rend(); ++it) {
            if (it->path() == path)
                return &*it;
        }
        return nullptr;
    }

    // The requests to that path, on whichever of the two servers it goes to (a card sale goes to the
    // payment service's port, everything of the order to the order service's).
    int count(const QByteArray &path) const
    {
        const auto to = [&](const FakeHttpServer &server) {
            return static_cast<int>(std::count_if(server.requests().begin(), server.requests().end(),
                                                  [&](const FakeHttpServer::Request &r) { return r.path() == path; }));
        };
        return to(*orders) + to(*payments);
    }

    // The log lines received so far, "info: ..." or "error: ...", without the terminal prefix, in
    // the order they arrived.
    QStringList logs() const
    {
        QStringList out;
        for (const auto &r : orders->requests()) {
            if (!r.path().startsWith("/api/Log/"))
                continue;
            QString line = QString::fromStdString(rec::parse(r.body.toStdString()).get<std::string>());
            if (line.startsWith(kLogPrefix))
                line = line.mid(kLogPrefix.size());
            out << (r.path().endsWith("info") ? QStringLiteral("info: ") : QStringLiteral("error: ")) + line;
        }
        return out;
    }

    // Runs the event loop until the kiosk has nothing under way but what these servers (and the
    // test's other servers) hold: what a step was going to send has been sent and answered.
    bool waitForRest(const QList<const FakeHttpServer *> &others = {}) const
    {
        return ::waitForRest([this, others] {
            QStringList held = orders->heldRequests() + payments->heldRequests();
            for (const FakeHttpServer *server : others)
                held += server->heldRequests();
            held.sort();
            return held;
        });
    }

    // Waits until the line has arrived. Lines travel on parallel connections, so one written later
    // may arrive first: a test that looks for a line waits for that line. On time-out the lines
    // that did arrive are printed.
    bool waitForLog(const QString &line) const
    {
        if (waitUntil([&] { return logs().contains(line); }))
            return true;
        qWarning().noquote() << "log line not found:" << line << "\nlines:" << logs().join(u'\n');
        return false;
    }

    // Waits until n log lines have arrived, then answers them sorted (they travel on parallel
    // connections, so their order of arrival is not the order they were written in).
    QStringList waitForLogs(int n) const
    {
        // On time-out the caller sees the lines that did arrive.
        (void)waitUntil([&] { return logs().size() >= n; });
        QStringList all = logs();
        all.sort();
        return all;
    }
};

inline QStringList sorted(QStringList lines)
{
    lines.sort();
    return lines;
}

} // namespace orderfixture
