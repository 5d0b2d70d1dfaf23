// Every call the kiosk makes to a peer today, against each of the simulator's faults: the peer never
// answers, answers only after the kiosk gave up, answers status 500, or answers 200 with a body that
// is not JSON; and against two faults of the network, played by a FaultProxy in front of the
// simulator: the reply trickled a byte at a time, and the connection closed once the peer has acted
// and before a byte of its reply. Each cell must end in the call's failure path (its message or
// state) within the call's time-out on the kiosk's clock, and a screen that waited must take taps
// again. Then the two payment paths whose time-outs need more than a failure path: the wallet
// payment's deadline and the card record after a time-out.
//
// FAULTMATRIX_TRACE=1 prints the simulator's request log while the cells run.

#include "simulatorfixture.h"
#include "support/kioskrest.h"

#include "support/faultproxy.h"

#include "vendorservice.h"

#include "core/clock.h"
#include "pages/branchstate.h"
#include "pages/deviceidentity.h"
#include "pages/loginpagestate.h"
#include "pages/settingprinterpagestate.h"
#include "pages/settingterminalpagestate.h"
#include "services/cart/cartprovider.h"
#include "services/cart/walletoutcome.h"
#include "services/cart/citconpaymentprovider.h"
#include "services/messages/messagesink.h"
#include "services/order/takingorderprovider.h"
#include "services/print/printservice.h"
#include "services/rest/accountapi.h"
#include "services/rest/cardterminalapi.h"
#include "services/rest/messageapi.h"
#include "services/rest/orderapi.h"
#include "services/rest/printerapi.h"
#include "services/settings/settingskeys.h"
#include "services/store/settingsprovider.h"
#include "services/store/storedata.h"
#include "ui/loadingview.h"

#include <QCoroTask>
#include <QTest>

#include <chrono>
#include <functional>

using namespace simtest;
using namespace std::chrono_literals;
using possim::FaultKind;

namespace {

const QString kPos = QStringLiteral("KIOSK-SIM-7");

enum class Call {
    StaffLogin,
    BranchConfirmation,
    TerminalRegistration,
    StorePrinters,
    DataLoad,
    NewOrder,
    AddItem,
    SetQuantity,
    PromotionCode,
    CashPayment,
    CardSale,
    CardRecord,
    WalletPay,
    WalletInquiry,
    WalletCancel,
    Receipt,
    ReceiptImage,
};

struct CallRow
{
    const char *name;
    Call call;
    QString route; // the route the fault is set on ("ORDER" stands for the current order's id)
    std::chrono::milliseconds timeout; // the call's own limit: a slow answer comes 1 s after it
    std::chrono::milliseconds bound; // by when the operation must have ended, from its start
};

const QList<CallRow> &callRows()
{
    static const QList<CallRow> rows = {
        {"staff login", Call::StaffLogin, QStringLiteral("POST /api/v1/login/self-order/pre"), AccountApi::kTimeout,
         AccountApi::kTimeout},
        {"branch confirmation", Call::BranchConfirmation, QStringLiteral("POST /api/v1/login/self-order/post"),
         AccountApi::kTimeout, AccountApi::kTimeout},
        {"terminal registration", Call::TerminalRegistration, QStringLiteral("GET /api/Data/terminal"),
         OrderApi::kTransferTimeout, OrderApi::kTransferTimeout},
        {"store printers", Call::StorePrinters, QStringLiteral("GET /api/Data"), OrderApi::kTransferTimeout,
         OrderApi::kTransferTimeout},
        {"data load", Call::DataLoad, QStringLiteral("GET /api/Data"), OrderApi::kTransferTimeout,
         OrderApi::kTransferTimeout},
        {"new order", Call::NewOrder, QStringLiteral("POST /api/Order"), OrderApi::kTransferTimeout,
         OrderApi::kTransferTimeout},
        {"add item", Call::AddItem, QStringLiteral("POST /api/Details"), OrderApi::kTransferTimeout,
         OrderApi::kTransferTimeout},
        {"set quantity", Call::SetQuantity, QStringLiteral("POST /api/Details/quantity"), OrderApi::kTransferTimeout,
         OrderApi::kTransferTimeout},
        {"promotion code", Call::PromotionCode, QStringLiteral("POST /v2/Promotion"), OrderApi::kTransferTimeout,
         OrderApi::kTransferTimeout},
        {"cash payment", Call::CashPayment, QStringLiteral("GET /api/Order/hold"), OrderApi::kTransferTimeout,
         OrderApi::kTransferTimeout},
        {"card sale", Call::CardSale, QStringLiteral("POST /api/pax/pay"), CardTerminalApi::kReceiveTimeout,
         CardTerminalApi::kSendTimeout + CardTerminalApi::kReceiveTimeout},
        // Two records, each followed by a read-back of the order when it timed out.
        {"card record", Call::CardRecord, QStringLiteral("POST /v2/Payment/credit-card"), OrderApi::kTransferTimeout,
         4 * OrderApi::kTransferTimeout + TakingOrderProvider::kCardRecordRetryDelay},
        // A pay without an answer is settled by reading the POS server's order, a pause between reads.
        {"wallet pay", Call::WalletPay, QStringLiteral("POST /payment/citcon/pay"), CitconPaymentProvider::kPayTimeout,
         CitconPaymentProvider::kPayTimeout + (WalletOutcome::kReads - 1) * WalletOutcome::kReadPause},
        {"wallet inquiry", Call::WalletInquiry, QStringLiteral("POST /payment/citcon/inquiry"),
         CitconPaymentProvider::kInquiryTimeout,
         CartProvider::kPaymentDeadline + CartProvider::kPollInterval + CitconPaymentProvider::kInquiryTimeout
             + CitconPaymentProvider::kCancelTimeout},
        {"wallet cancel", Call::WalletCancel, QStringLiteral("POST /payment/citcon/cancel"),
         CitconPaymentProvider::kCancelTimeout,
         CartProvider::kPaymentDeadline + CartProvider::kPollInterval + CitconPaymentProvider::kInquiryTimeout
             + CitconPaymentProvider::kCancelTimeout},
        {"e-mail receipt", Call::Receipt, QStringLiteral("POST /messages/"), MessageApi::kTimeout, MessageApi::kTimeout},
        {"receipt image", Call::ReceiptImage, QStringLiteral("POST /api/printv2/order/image"),
         PrinterApi::kTransferTimeout, PrinterApi::kTransferTimeout},
    };
    return rows;
}

// A printer list with nothing in it: a receipt that got this far would print nowhere.
class NoPrinters : public SystemPrinters
{
public:
    QStringList printerNames() override { return {}; }
    bool print(const QString &, const ReceiptPage &) override { return false; }
};

} // namespace

Q_DECLARE_METATYPE(Call)
Q_DECLARE_METATYPE(FaultKind)
Q_DECLARE_METATYPE(FaultProxy::Fault)

class TestFaultMatrix : public QObject
{
    Q_OBJECT

private:
    SimulatorFixture m_pos;
    // In front of the simulator for the network's faults; the kiosk goes through it only in those
    // cells.
    FaultProxy m_proxy;
    QHostAddress m_proxyAddress;
    std::unique_ptr<ManualClock> m_clock;
    std::chrono::milliseconds m_elapsed{0};

    TakingOrderProvider &provider() { return TakingOrderProvider::instance(); }
    possim::PosSimulator &sim() const { return m_pos.sim(); }

    // Runs the kiosk on its clock until `done`: whenever every request under way is held by a fault
    // (so the kiosk can only be waiting on its clock), one second passes. False when `done` does not
    // come within `limit`.
    bool runUntil(const std::function<bool()> &done, std::chrono::milliseconds limit)
    {
        m_elapsed = 0ms;
        for (;;) {
            QCoreApplication::processEvents();
            if (!waitUntil([&] { return done() || waitingOnTheClock(); }))
                return false;
            if (done())
                return true;
            if (m_elapsed > limit)
                return false;
            m_clock->advance(1s);
            m_elapsed += 1s;
        }
    }

    // Every request under way is held by a fault (of the simulator or the proxy) and no worker runs:
    // the kiosk can only be waiting on its clock.
    bool waitingOnTheClock() const
    {
        QStringList held = sim().heldRequests() + m_proxy.held();
        held.sort();
        return kioskAtRest(held);
    }

    // Moves the clock on a long way with nothing under way, for calls that must not come late.
    void longAfter()
    {
        for (int minute = 0; minute < 10; ++minute) {
            QCoreApplication::processEvents();
            QVERIFY(waitUntil([&] { return waitingOnTheClock(); }));
            m_clock->advance(60s);
        }
    }

    QStringList callsSince(qsizetype from) const { return m_pos.callsSince(from); }

    int count(const QStringList &calls, const QString &prefix) const
    {
        return int(std::count_if(calls.begin(), calls.end(), [&](const QString &c) { return c.startsWith(prefix); }));
    }

    void expectNoKitchenNorUnlock(const QStringList &calls)
    {
        QCOMPARE(count(calls, QStringLiteral("GET /api/Order/lock/")), 0);
        QCOMPARE(count(calls, QStringLiteral("POST /api/Details/send/all")), 0);
        QCOMPARE(count(calls, QStringLiteral("GET /api/Order/unlock")), 0);
    }

    // An order with one line of an item that needs no choices, the item selected as a tap on the
    // menu selects it.
    bool openOrderWithOneItem()
    {
        const Pick pick = m_pos.itemWithoutChoices();
        if (!pick)
            return false;
        provider().setSelectedMenuItem(*pick.link);
        QCoro::waitFor(provider().initOrder(QStringLiteral("stay")));
        return QCoro::waitFor(provider().addItem(*pick.link, pick.menuId)).has_value();
    }

    // The account service's token for the demo account, from a login step 1 of its own.
    std::pair<QString, QString> demoToken()
    {
        const HttpResult r = QCoro::waitFor(AccountApi::logIn(possim::VendorService::demoUser,
                                                              possim::VendorService::demoPasscode,
                                                              {"quillomat", QStringLiteral("kiosk"), QStringLiteral("Linux")}));
        if (!r.ok() || !r.data.is_object() || !r.data.contains("data"))
            return {};
        const rec::Json &data = r.data["data"];
        return {QString::fromStdString(data.value("companyID", std::string())),
                QString::fromStdString(data.value("token", std::string()))};
    }

    QVariantList demoBranches() const
    {
        QVariantList branches;
        for (const auto *branch : sim().store().branches())
            branches.append(QVariantMap{{QStringLiteral("id"), *branch->id}, {QStringLiteral("name"), *branch->name}});
        return branches;
    }

private slots:
    // One simulator and one load of the store's data for every cell: a cell sets its fault on a
    // simulator whose faults were cleared, and reads only the requests it made itself.
    void initTestCase()
    {
        QVERIFY2(m_pos.start(150, kPos), qPrintable(m_pos.error()));
        const possim::SimulatorConfig &config = sim().config();
        m_proxyAddress = m_proxy.listenOnLoopback(
            {possim::PosSimulator::kOrderPort, possim::PosSimulator::kPaymentPort, config.vendorPort}, config.posAddress, 200);
        QVERIFY(!m_proxyAddress.isNull());
        // A trickle far slower than the kiosk's clock moves: no reply comes whole before its limit.
        m_proxy.trickleInterval = 1s;
        if (qEnvironmentVariableIsSet("FAULTMATRIX_TRACE"))
            connect(&sim(), &possim::PosSimulator::logLine, this, [](const QString &line) { qInfo("%s", qPrintable(line)); });
        PrintService::setSystemPrinters(std::make_shared<NoPrinters>());
    }

    void cleanupTestCase()
    {
        PrintService::setSystemPrinters(nullptr);
        SettingsProvider::instance().reset();
        m_pos.stop();
    }

    void init()
    {
        sim().faults().clear();
        pointKioskAt(sim(), kPos);
        DeviceIdentity::initPlatformState();
        m_pos.chooseFirstBranch(QStringLiteral("Kiosk 7"));
        m_pos.useSimulatedCardTerminal();
        SpUtil::putBool(SettingsKeys::creditCardTestingMode, false);
        provider().reset();
        CartProvider::instance().reset();
        SettingPrinterPageState::resetProcessState();
        if (!currentInitData())
            QCoro::waitFor(SettingsProvider::instance().setSetting());
        QVERIFY(currentInitData());
        LoadingView::instance().reset();
        m_clock = std::make_unique<ManualClock>();
    }

    void cleanup()
    {
        // Whatever a fault still holds is let go before the next cell, and what the kiosk sends on
        // from there (a fire-and-forget unlock, a log line) reaches the POS server before the next
        // cell counts its calls.
        sim().faults().clear();
        m_proxy.clearRules();
        QVERIFY(waitUntil([&] { return waitingOnTheClock(); }));
        m_clock.reset();
        provider().reset();
        CartProvider::instance().reset();
        LoadingView::instance().reset();
    }

    void everyCallUnderEveryFault_data()
    {
        QTest::addColumn<Call>("call");
        QTest::addColumn<FaultKind>("fault");
        QTest::addColumn<FaultProxy::Fault>("networkFault");
        QTest::addColumn<QString>("route");
        QTest::addColumn<int>("timeoutMs");
        QTest::addColumn<int>("boundMs");
        const QList<std::pair<FaultKind, const char *>> faults = {
            {FaultKind::NoAnswer, "no-answer"},
            {FaultKind::Slow, "slow"},
            {FaultKind::Status500, "status-500"},
            {FaultKind::NotJson, "not-json"},
        };
        const QList<std::pair<FaultProxy::Fault, const char *>> networkFaults = {
            {FaultProxy::Fault::Trickle, "trickle"},
            {FaultProxy::Fault::ForwardThenClose, "forward-then-close"},
        };
        for (const CallRow &row : callRows()) {
            for (const auto &[fault, faultName] : faults) {
                QTest::addRow("%s, %s", row.name, faultName) << row.call << fault << FaultProxy::Fault::None << row.route
                                                             << int(row.timeout.count()) << int(row.bound.count());
            }
            for (const auto &[networkFault, faultName] : networkFaults) {
                QTest::addRow("%s, %s", row.name, faultName) << row.call << FaultKind::None << networkFault << row.route
                                                             << int(row.timeout.count()) << int(row.bound.count());
            }
        }
    }

    void everyCallUnderEveryFault()
    {
        QFETCH(Call, call);
        QFETCH(FaultKind, fault);
        QFETCH(FaultProxy::Fault, networkFault);
        QFETCH(QString, route);
        QFETCH(int, timeoutMs);
        QFETCH(int, boundMs);

        // What the cell needs before the fault: an order, a sale, a token.
        BranchState branchChoice;
        if (call >= Call::AddItem && call != Call::CardSale && call != Call::CardRecord)
            QVERIFY(openOrderWithOneItem());
        // The tip screen stores the tip before either payment.
        if (call == Call::WalletPay || call == Call::WalletInquiry || call == Call::WalletCancel)
            provider().setTip(TipSelection{std::nullopt, 0.0, -1});
        if (call == Call::CardSale || call == Call::CardRecord) {
            QVERIFY(openOrderWithOneItem());
            provider().discountOrCharge();
            provider().setTip(TipSelection{std::nullopt, 0.0, -1});
        }
        if (call == Call::CardRecord) {
            // A sale made up by the testing mode: no terminal, only the record.
            SpUtil::putBool(SettingsKeys::creditCardTestingMode, true);
            QVERIFY(QCoro::waitFor(provider().makeCreditCardPayment()).succeeded());
        }
        if (call == Call::BranchConfirmation) {
            const auto [companyId, token] = demoToken();
            QVERIFY(!token.isEmpty());
            branchChoice.setBranches(demoBranches());
            branchChoice.setCompanyId(companyId);
            branchChoice.setToken(token);
            GlobalHelper::setBranchId(QString());
        }
        const orderApiV2::Order before = provider().order();
        const qsizetype firstCall = sim().requests().size();

        const QByteArray method = route.section(QLatin1Char(' '), 0, 0).toLatin1();
        const QByteArray path = route.section(QLatin1Char(' '), 1).toLatin1();
        if (networkFault != FaultProxy::Fault::None) {
            m_proxy.addRule({method, path, networkFault, -1, true});
            pointKioskThrough(sim(), m_proxyAddress);
        } else {
            possim::Fault simulated{fault};
            simulated.delay = std::chrono::milliseconds(timeoutMs) + 1s;
            sim().faults().set(route, simulated);
        }
        // The peer has carried the request out, whatever reached the kiosk of its answer.
        const bool peerActed = fault == FaultKind::Slow || networkFault != FaultProxy::Fault::None;

        // The operation, started as the screen starts it, and its outcome.
        bool done = false;
        std::optional<orderApiV2::OrderDetail> added;
        bool answer = false;
        std::optional<PaymentProcessResult> payment;
        std::optional<TakingOrderProvider::CardCompletion> completion;
        std::optional<TakingOrderProvider::PromoCodeResult> promo;
        LoginPageState login;
        SettingPrinterPageState printerTab;
        const auto run = [&]() -> QCoro::Task<> {
            switch (call) {
            case Call::StaffLogin:
                login.setUserNameText(possim::VendorService::demoUser);
                login.setPasscodeText(possim::VendorService::demoPasscode);
                co_await login.loginStep1();
                break;
            case Call::BranchConfirmation:
                co_await branchChoice.confirm(0);
                break;
            case Call::TerminalRegistration:
                answer = co_await SettingTerminalPageState::registerTerminal();
                break;
            case Call::StorePrinters:
                co_await printerTab.loadPrinter();
                break;
            case Call::DataLoad:
                co_await SettingsProvider::instance().setSetting();
                break;
            case Call::NewOrder:
                co_await provider().initOrder(QStringLiteral("to go"));
                break;
            case Call::AddItem:
                added = co_await provider().addItem(*provider().selectedMenuItem(), *before.seatList.front()
                                                                                        .detailsList.front()
                                                                                        .menuID);
                break;
            case Call::SetQuantity:
                co_await provider().setQuantity(3);
                break;
            case Call::PromotionCode:
                promo = co_await provider().setPromoCode(QStringLiteral("save5"));
                break;
            case Call::CashPayment:
                answer = co_await provider().makeCashPayment(false);
                break;
            case Call::CardSale:
                payment = co_await provider().makeCreditCardPayment();
                break;
            case Call::CardRecord:
                completion = co_await provider().completeCreditCardPayment(QString());
                break;
            case Call::WalletPay:
            case Call::WalletInquiry:
                payment = co_await CartProvider::instance().proccessingCitconPayment(QStringLiteral("SLOW-0007"), before);
                break;
            case Call::WalletCancel:
                payment = co_await CartProvider::instance().proccessingCitconPayment(QStringLiteral("SLOW-0008"), before);
                break;
            case Call::Receipt:
                co_await CartProvider::instance().sendReceipt(QStringLiteral("guest@example.com"), QStringLiteral("email"),
                                                              QLocale(QLocale::English), before,
                                                              before.orderNumber.value_or(QString()));
                break;
            case Call::ReceiptImage:
                co_await PrintService::printReceipt(before);
                break;
            }
            done = true;
        };
        auto task = run();
        QVERIFY2(runUntil([&] { return done; }, std::chrono::milliseconds(boundMs) + 2s),
                 qPrintable(QStringLiteral("still waiting after %1 s").arg(m_elapsed.count() / 1000)));
        QVERIFY2(m_elapsed <= std::chrono::milliseconds(boundMs) + 2s, qPrintable(QString::number(m_elapsed.count())));
        const QStringList calls = callsSince(firstCall);
        QVERIFY2(calls.contains(route), qPrintable(calls.join(QLatin1Char('\n'))));
        const LoadingView &overlay = LoadingView::instance();

        switch (call) {
        case Call::StaffLogin:
            // The "loading..." indicator gives way to the network toast; the form takes taps.
            QVERIFY(!overlay.loadingVisible());
            QCOMPARE(overlay.toastText(), QString::fromLatin1(LoginPageState::kNetworkMessage));
            QCOMPARE(login.userNameText(), possim::VendorService::demoUser);
            break;
        case Call::BranchConfirmation:
            // Nothing stored, no toast, and the dialog takes the next tap: once the service
            // answers again the same branch is confirmed.
            QVERIFY(!branchChoice.busy());
            QVERIFY(!branchChoice.confirmed());
            QVERIFY(GlobalHelper::branchId().isEmpty());
            QVERIFY(!overlay.toastVisible());
            sim().faults().set(route, {FaultKind::None});
            m_proxy.clearRules();
            QCoro::waitFor(branchChoice.confirm(0));
            QVERIFY(branchChoice.confirmed());
            QCOMPARE(GlobalHelper::branchId(), *sim().store().branches().front()->id);
            break;
        case Call::TerminalRegistration:
            // The loading indicator gives way to the toast; a 200 registers whatever it says.
            QVERIFY(!overlay.loadingVisible());
            QVERIFY(overlay.toastVisible());
            QCOMPARE(answer, fault == FaultKind::NotJson);
            break;
        case Call::StorePrinters:
            // No choice offered; the staff are told unless the reply was only unreadable (logged).
            QVERIFY(printerTab.choicesVariant().isEmpty());
            if (fault == FaultKind::NotJson)
                QVERIFY(!overlay.toastVisible());
            else
                QCOMPARE(overlay.toastText(), QString::fromLatin1(SettingPrinterPageState::kNotFound));
            break;
        case Call::DataLoad:
            // The toast in the centre; the last settings stay.
            QVERIFY(overlay.toastVisible());
            QCOMPARE(overlay.toastPosition(), LoadingView::Center);
            QVERIFY(SettingsProvider::instance().selfOrderSetting);
            QVERIFY(currentInitData());
            break;
        case Call::NewOrder:
            QVERIFY(!provider().order().id);
            // A refusal is logged; a failure is shown.
            QCOMPARE(overlay.toastVisible(), fault != FaultKind::Status500);
            break;
        case Call::AddItem:
            QVERIFY(!added);
            QCOMPARE(provider().order().seatList.front().detailsList.size(), before.seatList.front().detailsList.size());
            break;
        case Call::SetQuantity:
            QCOMPARE(provider().order(), before);
            QCOMPARE(provider().selectedOrderDetails()->quantity, before.seatList.front().detailsList.front().quantity);
            break;
        case Call::PromotionCode:
            QVERIFY(!promo->result);
            QVERIFY(!promo->message.isEmpty());
            QCOMPARE(provider().order(), before);
            break;
        case Call::CashPayment:
            // A hold answered 200 is taken, whatever its body says. It reached the POS server once.
            QCOMPARE(answer, fault == FaultKind::NotJson);
            QCOMPARE(count(calls, QStringLiteral("GET /api/Order/hold")), 1);
            if (!peerActed)
                QCOMPARE(sim().orders().order(*before.id)->orderStatus, QStringLiteral("open"));
            break;
        case Call::CardSale:
            QCOMPARE(payment->success, std::optional(false));
            QCOMPARE(payment->message, std::optional(Messages::text("ccProcessing.somthingWrong")));
            QVERIFY(!provider().ccPaymentResponse());
            // No fault here is a refusal (a 4xx): each may come after the terminal charged the card,
            // so none is offered again. The sale reached the terminal once.
            QVERIFY(payment->outcomeUnknown);
            QCOMPARE(count(calls, QStringLiteral("POST /api/pax/pay")), 1);
            break;
        case Call::CardRecord:
            // The card was charged: never "pay again". A record taken late is found by reading the
            // order back after the second time-out; one taken whose answer was lost, by the first
            // read-back, so it is not sent again.
            if (networkFault != FaultProxy::Fault::None) {
                QCOMPARE(*completion, TakingOrderProvider::CardCompletion::Complete);
                QCOMPARE(count(calls, QStringLiteral("POST /v2/Payment/credit-card")), 1);
                QCOMPARE(sim().orders().order(*before.id)->paymentList.size(), 1u);
            } else {
                QCOMPARE(*completion, fault == FaultKind::Slow ? TakingOrderProvider::CardCompletion::Complete
                                                               : TakingOrderProvider::CardCompletion::ApprovedNotRecorded);
                QCOMPARE(count(calls, QStringLiteral("POST /v2/Payment/credit-card")), 2);
            }
            QTRY_COMPARE_WITH_TIMEOUT(count(callsSince(firstCall), QStringLiteral("GET /api/Order/unlock")), 1, kPatienceMs);
            break;
        case Call::WalletPay:
            QCOMPARE(payment->success, std::optional(false));
            QVERIFY(!payment->message.value_or(QString()).isEmpty());
            // No fault here is a refusal: without a readable answer, or with a server error, the
            // money may be gone. The POS server's order, which does not show a payment, leaves the
            // outcome unknown.
            QVERIFY(payment->outcomeUnknown);
            QCOMPARE(count(calls, QStringLiteral("POST /payment/citcon/inquiry")), 0);
            expectNoKitchenNorUnlock(calls);
            break;
        case Call::WalletInquiry:
        case Call::WalletCancel: {
            // Cancelled at the deadline, whatever the relay did with the inquiries or the cancel;
            // nothing reaches the kitchen, then or later. A cancel without a readable answer leaves
            // the payment unknown.
            QCOMPARE(payment->success, std::optional(false));
            QCOMPARE(payment->outcomeUnknown, call == Call::WalletCancel);
            QCOMPARE(count(calls, QStringLiteral("POST /payment/citcon/cancel")), 1);
            QVERIFY(m_elapsed >= CartProvider::kPaymentDeadline);
            longAfter();
            const QStringList later = callsSince(firstCall);
            QCOMPARE(count(later, QStringLiteral("POST /payment/citcon/")), count(calls, QStringLiteral("POST /payment/citcon/")));
            expectNoKitchenNorUnlock(later);
            break;
        }
        case Call::Receipt:
            // Sent and forgotten: nothing shows.
            QVERIFY(!overlay.toastVisible());
            break;
        case Call::ReceiptImage:
            // A failed image request is logged and shown; a 200 whose body is no picture prints
            // nothing and shows nothing.
            QCOMPARE(overlay.toastVisible(), fault != FaultKind::NotJson);
            break;
        }
    }

    // The wallet relay takes the inquiries and never answers them: every inquiry gives up after its
    // time-out and counts as pending, the payment is cancelled at the deadline and answered, and no
    // kitchen or unlock call follows, however long the kiosk runs on.
    void walletDeadlineHoldsWhenInquiriesNeverReturn()
    {
        QVERIFY(openOrderWithOneItem());
        provider().setTip(TipSelection{std::nullopt, 0.0, -1});
        const orderApiV2::Order order = provider().order();
        const qsizetype firstCall = sim().requests().size();
        sim().faults().set(QStringLiteral("POST /payment/citcon/inquiry"), {FaultKind::NoAnswer});
        std::optional<PaymentProcessResult> result;
        const auto pay = [&]() -> QCoro::Task<> {
            result = co_await CartProvider::instance().proccessingCitconPayment(QStringLiteral("6250000000001234"), order);
        };
        auto task = pay();
        QVERIFY(runUntil([&] { return result.has_value(); }, 2min));
        // Polls at 2, 14, 26, 38 and 50 s, each given up 10 s later; the cancel at 60 s.
        QVERIFY2(m_elapsed >= CartProvider::kPaymentDeadline && m_elapsed <= CartProvider::kPaymentDeadline + 2s,
                 qPrintable(QString::number(m_elapsed.count())));
        QCOMPARE(result->success, std::optional(false));
        const QStringList calls = callsSince(firstCall);
        QCOMPARE(calls.filter(QStringLiteral("/payment/citcon/")),
                 QStringList({"POST /payment/citcon/pay", "POST /payment/citcon/inquiry", "POST /payment/citcon/inquiry",
                              "POST /payment/citcon/inquiry", "POST /payment/citcon/inquiry",
                              "POST /payment/citcon/inquiry", "POST /payment/citcon/cancel"}));
        // The wallet of this payment: earlier cells left wallets of their own.
        QCOMPARE(sim().vendor().wallets().last().state, QStringLiteral("cancelled"));
        longAfter();
        expectNoKitchenNorUnlock(callsSince(firstCall));
        QCOMPARE(callsSince(firstCall).size(), calls.size());
    }

    // A card record that times out is not sent again when the order reads paid; it is when the order
    // does not. A record answered with a server error is sent again only once the order read back
    // lacks it.
    void cardRecordAfterATimeOut_data()
    {
        QTest::addColumn<FaultKind>("fault");
        QTest::addColumn<int>("recordDelayMs"); // when the POS server takes the first record
        QTest::addColumn<int>("readBackDelayMs"); // when it answers the read-back (0: at once)
        QTest::addColumn<QStringList>("expected");
        const QString record = QStringLiteral("POST /v2/Payment/credit-card");
        const QString readBack = QStringLiteral("GET /api/Order/ORDER");
        const QString kitchen = QStringLiteral("GET /api/Order/lock/ORDER");
        // Taken at 31 s, after the kiosk gave up at 30 s; the read-back answered at 32 s finds it.
        QTest::newRow("taken late, the order reads paid")
            << FaultKind::Slow << 31'000 << 2'000 << QStringList{record, readBack, kitchen};
        // Taken at 45 s: the read-back at 30 s finds the order unpaid, so the record goes again.
        QTest::newRow("not taken by the read-back")
            << FaultKind::Slow << 45'000 << 0 << QStringList{record, readBack, record, kitchen};
        QTest::newRow("a server error") << FaultKind::Status500 << 0 << 0 << QStringList{record, readBack, record, kitchen};
    }

    void cardRecordAfterATimeOut()
    {
        QFETCH(FaultKind, fault);
        QFETCH(int, recordDelayMs);
        QFETCH(int, readBackDelayMs);
        QFETCH(QStringList, expected);
        QVERIFY(openOrderWithOneItem());
        provider().discountOrCharge();
        provider().setTip(TipSelection{std::nullopt, 0.0, -1});
        SpUtil::putBool(SettingsKeys::creditCardTestingMode, true);
        QVERIFY(QCoro::waitFor(provider().makeCreditCardPayment()).succeeded());
        const QString orderId = *provider().order().id;
        const qsizetype firstCall = sim().requests().size();

        sim().faults().set(QStringLiteral("POST /v2/Payment/credit-card"),
                            possim::Fault{fault, std::chrono::milliseconds(recordDelayMs), 1});
        if (readBackDelayMs > 0)
            sim().faults().set(QStringLiteral("GET /api/Order/") + orderId,
                                possim::Fault{FaultKind::Slow, std::chrono::milliseconds(readBackDelayMs), 1});
        std::optional<TakingOrderProvider::CardCompletion> completion;
        const auto complete = [&]() -> QCoro::Task<> {
            completion = co_await provider().completeCreditCardPayment(QString());
        };
        auto task = complete();
        QVERIFY(runUntil([&] { return completion.has_value(); }, 2min));
        QCOMPARE(*completion, TakingOrderProvider::CardCompletion::Complete);
        QCOMPARE(provider().order().orderStatus, QStringLiteral("paid"));

        QStringList calls = callsSince(firstCall).mid(0, expected.size());
        calls.replaceInStrings(orderId, QStringLiteral("ORDER"));
        QCOMPARE(calls, expected);
    }
};

QTEST_MAIN(TestFaultMatrix)
#include "tst_faultmatrix.moc"
#include "support/testwait.h"
