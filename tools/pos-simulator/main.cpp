// pos-simulator: the kiosk's peers on loopback, run alone (see the README's "POS simulator").
//
//   pos-simulator [--address 127.0.0.2] [--vendor-address 127.0.0.3] [--vendor-port 8080]
//                 [--store-data FILE] [--rewards] [--wallet-notice-delay MS] [--lines-newest-first]
//                 [--fault ROUTE=KIND ...]
//
// Prints the base addresses it serves, then "ready" once every port listens, then one line per
// request and answer.

#include "faults.h"
#include "possimulator.h"
#include "vendorservice.h"

#include <QCommandLineParser>
#include <QGuiApplication>

#include <cstdio>

namespace {

// Flushed line by line because standard output is usually buffered when it goes to a pipe: a
// program waiting for "ready" or for a request's line would otherwise not see it in time. The
// simulator's log signal is connected to this function too.
void print(const QString &line)
{
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Only prints and answers the exit status 2; main() has to return it.
int fail(const QString &message)
{
    std::fprintf(stderr, "pos-simulator: %s\n", message.toUtf8().constData());
    return 2;
}

} // namespace

// Options are read and checked before the simulator is built, so a wrong one ends the program
// before a port is opened. After that the order is fixed: connect the log, start, print the
// addresses, print "ready", run the event loop.
int main(int argc, char *argv[])
{
    // Pictures and receipts are drawn without a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt picks its platform plugin while this object is constructed, so the variable has to be set
    // by now. A value already in the environment is kept, which lets a caller choose another
    // platform.
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("pos-simulator"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Plays the kiosk's POS server and vendor services on loopback."));
    parser.addHelpOption();
    const QCommandLineOption address(QStringLiteral("address"),
                                     QStringLiteral("Loopback address of the POS server (ports 5000, 5001, 10009)."),
                                     QStringLiteral("ip"), QStringLiteral("127.0.0.2"));
    const QCommandLineOption vendorAddress(QStringLiteral("vendor-address"),
                                           QStringLiteral("Loopback address of the vendor's services."),
                                           QStringLiteral("ip"), QStringLiteral("127.0.0.3"));
    const QCommandLineOption vendorPort(QStringLiteral("vendor-port"), QStringLiteral("Port of the vendor's services."),
                                        QStringLiteral("port"), QStringLiteral("8080"));
    // QStringLiteral takes only a literal, so POSSIM_DEFAULT_STORE_DATA has to be a macro that
    // expands to one.
    const QCommandLineOption storeData(QStringLiteral("store-data"),
                                       QStringLiteral("The store's data (the reply of GET /api/Data)."),
                                       QStringLiteral("file"), QStringLiteral(POSSIM_DEFAULT_STORE_DATA));
    const QCommandLineOption fault(
        QStringLiteral("fault"),
        QStringLiteral("A fault on a route ([METHOD ]/path, a path ending in * for every path it begins), e.g. "
                       "\"POST /api/Details=status-500\". KIND is no-answer (never answered), slow or slow:<ms> "
                       "(handled and answered after the delay, 10000 ms unless given), answer-late or "
                       "answer-late:<ms> (handled at once, answered after the delay), status-500, status-404 or "
                       "status-409 (refused with that status, nothing changed), not-json (status 200, a body that is "
                       "not JSON), lost-reply (handled, the connection closed unanswered), acted-500 (handled, then "
                       "answered status 500), acted-status:<status>[:<location>] (handled, then answered with that "
                       "status and, if given, that Location header), other-order (answered with another terminal's "
                       "order), voided-behind (the staff void the order just before the request, which then sees the "
                       "void), balance-zero-until-paid (handled, and an order with nothing paid answered with "
                       "\"balanceAmount\": 0). Repeatable."),
        QStringLiteral("route=kind"));
    const QCommandLineOption rewards(QStringLiteral("rewards"),
                                     QStringLiteral("The store runs its rewards programme (\"enableRewards\": true in its "
                                                    "self-order setting): the kiosk offers the loyalty screen before the menu."));
    const QCommandLineOption walletNoticeDelay(
        QStringLiteral("wallet-notice-delay"),
        QStringLiteral("The wallet relay records a payment it settled on the order only this many milliseconds "
                       "later; its own replies (pay, inquiry) say paid at once."),
        QStringLiteral("ms"), QStringLiteral("0"));
    const QCommandLineOption linesNewestFirst(
        QStringLiteral("lines-newest-first"),
        QStringLiteral("Every order the order service answers lists each seat's lines newest first (the reverse of "
                       "the order they were added in); ids and amounts as always."));
    parser.addOptions({address, vendorAddress, vendorPort, storeData, rewards, walletNoticeDelay, linesNewestFirst, fault});
    // Ends the program itself for --help and for an option it does not know, so the code below
    // sees only options declared above.
    parser.process(app);

    possim::SimulatorConfig config;
    config.posAddress = QHostAddress(parser.value(address));
    config.vendorAddress = QHostAddress(parser.value(vendorAddress));
    bool portOk = false;
    // Text that is no number clears portOk. The upper bound has to be checked before the cast to
    // 16 bits, which would turn 70000 into 4464 without a word.
    const uint port = parser.value(vendorPort).toUInt(&portOk);
    if (!portOk || port == 0 || port > 65535)
        return fail(QStringLiteral("--vendor-port is a port number: ") + parser.value(vendorPort));
    config.vendorPort = quint16(port);
    config.storeDataPath = parser.value(storeData);
    config.rewards = parser.isSet(rewards);
    bool delayOk = false;
    // 0, the default, is allowed and stands for no delay; only negative or unreadable values are
    // refused.
    const qint64 delay = parser.value(walletNoticeDelay).toLongLong(&delayOk);
    if (!delayOk || delay < 0)
        return fail(QStringLiteral("--wallet-notice-delay is a number of milliseconds: ") + parser.value(walletNoticeDelay));
    config.walletNoticeDelay = std::chrono::milliseconds(delay);
    config.linesNewestFirst = parser.isSet(linesNewestFirst);
    // values() gives the faults in the order of the command line and they are passed on in that
    // order, which matters because the fault table lets the first match win. The first one that
    // does not parse ends the program with its own error text.
    for (const QString &option : parser.values(fault)) {
        QString route;
        possim::Fault parsed;
        if (auto error = possim::FaultTable::parseOption(option, &route, &parsed))
            return fail(*error);
        config.faults.append({route, parsed});
    }
    // QHostAddress becomes null for text it cannot read and reports no error while the config is
    // filled, so both addresses are tested here, before anything tries to listen on them.
    for (const QString &name : {parser.value(address), parser.value(vendorAddress)}) {
        if (QHostAddress(name).isNull())
            return fail(QStringLiteral("not an IPv4 address: ") + name);
    }

    // The simulator lives on the stack of main() and so outlasts the event loop that serves it.
    possim::PosSimulator simulator(config);
    // Connected before start(), so that lines logged during the start are printed as well.
    QObject::connect(&simulator, &possim::PosSimulator::logLine, &simulator, &print);
    // A failed start gives an error text and exit status 2, and neither addresses nor "ready" are
    // printed.
    if (auto error = simulator.start())
        return fail(*error);

    print(QStringLiteral("order service    %1").arg(simulator.orderServiceUrl()));
    print(QStringLiteral("payment service  %1").arg(simulator.paymentServiceUrl()));
    print(QStringLiteral("card terminal    %1:%2").arg(config.posAddress.toString()).arg(possim::PosSimulator::kTerminalPort));
    print(QStringLiteral("vendor services  %1").arg(simulator.vendorUrl()));
    for (const auto &[key, value] : simulator.kioskSettings())
        print(QStringLiteral("setting %1 = %2").arg(key, value));
    // The lines from here to "ready" appear only for options that change how the services behave,
    // so the output shows which mode is on.
    if (config.rewards)
        print(QStringLiteral("rewards programme on; member phone %1").arg(possim::VendorService::demoMemberPhone));
    if (config.walletNoticeDelay.count() > 0)
        print(QStringLiteral("wallet payments recorded on the order %1 ms after they are paid").arg(delay));
    if (config.linesNewestFirst)
        print(QStringLiteral("order lines answered newest first"));
    // Whoever starts this program can wait for this line: start() has succeeded by now, and the
    // event loop follows at once.
    print(QStringLiteral("ready"));
    return app.exec();
}
