#include "qrcodepaystate.h"

#include "core/clock.h"
#include "pages/paymentcomplete.h"
#include "pages/paymenthalt.h"
#include "route/navigator.h"
#include "route/routenames.h"
#include "services/cart/cartprovider.h"
#include "services/logging/logservice.h"
#include "services/messages/messagesink.h"
#include "services/order/takingorderprovider.h"
#include "tipinputpagestate.h"
#include "ui/appshell.h"
#include "ui/orderidleactions.h"
#include "ui/translator.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QrcodePayState::Wallet &installedWallet()
{
    static QrcodePayState::Wallet wallet;
    return wallet;
}

std::function<void()> &installedVoider()
{
    static std::function<void()> voider;
    return voider;
}

QrcodePayState::Wallet wallet()
{
    if (installedWallet().pay)
        return installedWallet();
    QrcodePayState::Wallet kiosk;
    kiosk.pay = [](QString code, orderApiV2::Order) { return CartProvider::instance().payHeldOrder(std::move(code)); };
    kiosk.cancel = [] { CartProvider::instance().citconCancel(); };
    kiosk.transactionKnown = [] {
        const auto &reply = CartProvider::instance().lastCitconResponse();
        return reply && reply->transaction_id && !reply->transaction_id->isEmpty();
    };
    kiosk.forgetTransaction = [] { CartProvider::instance().forgetLastCitconResponse(); };
    return kiosk;
}

KioskTimer *timer(QObject *parent, std::chrono::milliseconds interval, bool singleShot)
{
    auto *t = new KioskTimer(parent);
    t->setInterval(interval);
    t->setSingleShot(singleShot);
    return t;
}

} // namespace

void QrcodePayState::setWallet(Wallet value)
{
    installedWallet() = std::move(value);
}

void QrcodePayState::setOrderVoider(std::function<void()> voider)
{
    installedVoider() = std::move(voider);
}

QrcodePayState::QrcodePayState(QObject *parent)
    : QObject(parent),
      m_totalAmount(CartProvider::walletCharge(TakingOrderProvider::instance().order())
                        .value_or(TakingOrderProvider::instance().order().totalAmount.value_or(0))),
      m_idleTimer(timer(this, kIdleTime, true)),
      m_countdownTimer(timer(this, kTick, false)),
      m_cancelTimer(timer(this, kCancelAfter, true)),
      m_cancelCheck(timer(this, kTick, false)),
      m_successTimer(timer(this, kSuccessDelay, true))
{
    connect(m_idleTimer, &KioskTimer::timeout, this, &QrcodePayState::startCountdown);
    connect(m_countdownTimer, &KioskTimer::timeout, this, &QrcodePayState::countdownTick);
    connect(m_cancelTimer, &KioskTimer::timeout, this, &QrcodePayState::cancelDue);
    connect(m_cancelCheck, &KioskTimer::timeout, this, &QrcodePayState::offerCancelWhenKnown);
    connect(m_successTimer, &KioskTimer::timeout, this, &QrcodePayState::finishSuccess);
    initializeIdleTimer();
}

QrcodePayState::~QrcodePayState() = default;

void QrcodePayState::initializeIdleTimer()
{
    m_idleTimer->stop();
    m_countdownTimer->stop();
    m_showCountdown = false;
    m_secondsLeft = kCountdownFrom;
    m_idleTimer->start();
    emit changed();
}

void QrcodePayState::startCountdown()
{
    m_showCountdown = true;
    m_secondsLeft = kCountdownFrom;
    m_countdownTimer->start();
    emit changed();
}

void QrcodePayState::countdownTick()
{
    if (m_secondsLeft > 0) {
        --m_secondsLeft;
        emit changed();
        return;
    }
    m_countdownTimer->stop();
    handleInactivity();
}

void QrcodePayState::cancelAllTimers()
{
    m_idleTimer->stop();
    m_countdownTimer->stop();
    m_showCountdown = false;
    m_secondsLeft = kCountdownFrom;
    emit changed();
}

void QrcodePayState::touch()
{
    // Sets the notice back to 60; it neither hides it nor delays a notice still to come.
    if (m_secondsLeft == kCountdownFrom)
        return;
    m_secondsLeft = kCountdownFrom;
    emit changed();
}

void QrcodePayState::scan(const QString &code)
{
    emit refocusScanner();
    // A scan while an attempt is under way or its result is shown goes nowhere: one payment at a
    // time, and an empty line (Return alone) is no code.
    if (code.trimmed().isEmpty() || m_dialogOpen || m_paid || m_handedOver)
        return;
    process(code.trimmed());
}

QCoro::Task<> QrcodePayState::process(QString code)
{
    QPointer<QrcodePayState> self(this);
    const int attempt = ++m_attempt;
    const Wallet w = wallet();
    if (w.forgetTransaction)
        w.forgetTransaction();
    m_dialogOpen = true;
    m_status = Pending;
    m_showCancel = false;
    m_cancelUsed = false;
    m_helpOpen = false;
    cancelAllTimers();
    m_cancelCheck->stop();
    m_cancelTimer->start();
    emit changed();

    const PaymentProcessResult result = co_await w.pay(code, TakingOrderProvider::instance().order());
    if (!self || attempt != m_attempt)
        co_return;
    m_cancelTimer->stop();
    m_cancelCheck->stop();
    m_showCancel = false;
    if (result.halt != PaymentHalt::None) {
        haltedBy(result);
        co_return;
    }
    if (result.succeeded() && result.balanceLeft) {
        // Paid, but the POS server's order has more to pay than the wallet took: never the thank
        // you. The counter takes the rest, and the guest is told both amounts.
        m_handedOver = true;
        m_dialogOpen = false;
        cancelAllTimers();
        if (AppShell *shell = AppShell::current())
            PaymentEnd::balanceLeft(shell->navigator(), TakingOrderProvider::instance().order(),
                                    result.charged.value_or(m_totalAmount), result.left);
        co_return;
    }
    if (result.succeeded()) {
        m_paid = true;
        m_status = Success;
        m_successTimer->start();
        emit changed();
        co_return;
    }
    if (result.outcomeUnknown) {
        // The wallet may have been charged: no decline, no try again, and the order is never given
        // up here. It is printed, the guest is sent to the counter with its number and told not to
        // pay again, and the counter takes it over.
        m_handedOver = true;
        m_dialogOpen = false;
        cancelAllTimers();
        if (AppShell *shell = AppShell::current()) {
            const orderApiV2::Order order = TakingOrderProvider::instance().order();
            PaymentEnd::unconfirmed(shell->navigator(), order);
        }
        co_return;
    }
    const QString message = result.message.value_or(QString());
    m_status = message == u"02"_s ? InvalidBarcode : message == u"89"_s ? Cancelled : Failed;
    // A result nobody answers must not hold the kiosk: the screen's own idle countdown runs again.
    initializeIdleTimer();
}

void QrcodePayState::haltedBy(const PaymentProcessResult &result)
{
    // Nothing was asked of the wallet.
    m_dialogOpen = false;
    m_status = Pending;
    const PaymentHaltReaction::Screen screen{
        .tipKind = TipInputPageState::kQrcode,
        .leaving =
            [this] {
                m_handedOver = true;
                cancelAllTimers();
            },
        .tell = {},
    };
    AppShell *shell = AppShell::current();
    if (shell && !PaymentHaltReaction::react(shell->navigator(), result.halt, result.message.value_or(QString()), screen))
        return;
    // Told why; the scanner waits for the code again.
    emit changed();
    emit refocusScanner();
    initializeIdleTimer();
}

void QrcodePayState::cancelDue()
{
    if (m_cancelUsed || m_status != Pending || !m_dialogOpen)
        return;
    offerCancelWhenKnown();
    if (!m_showCancel)
        m_cancelCheck->start();
}

void QrcodePayState::offerCancelWhenKnown()
{
    const Wallet w = wallet();
    const bool known = w.transactionKnown && w.transactionKnown();
    if (!known || m_cancelUsed || m_status != Pending || !m_dialogOpen)
        return;
    m_cancelCheck->stop();
    if (!m_showCancel) {
        m_showCancel = true;
        emit changed();
    }
}

void QrcodePayState::cancelClick()
{
    if (!m_showCancel)
        return;
    m_cancelTimer->stop();
    m_cancelCheck->stop();
    m_cancelUsed = true;
    m_showCancel = false;
    const Wallet w = wallet();
    if (w.cancel)
        w.cancel();
    emit changed();
}

void QrcodePayState::tryAgain()
{
    if (!m_dialogOpen || m_status == Pending || m_status == Success)
        return;
    m_dialogOpen = false;
    m_status = Pending;
    m_showCancel = false;
    m_cancelUsed = false;
    emit refocusScanner();
    initializeIdleTimer();
}

void QrcodePayState::finishSuccess()
{
    m_dialogOpen = false;
    cancelAllTimers();
    if (AppShell *shell = AppShell::current())
        shell->navigator().pushNamed(RouteNames::receipt);
}

void QrcodePayState::helpClick()
{
    if (m_helpOpen || m_dialogOpen)
        return;
    m_helpOpen = true;
    emit changed();
}

void QrcodePayState::closeHelp()
{
    if (!m_helpOpen)
        return;
    m_helpOpen = false;
    emit changed();
    emit refocusScanner();
}

void QrcodePayState::handleInactivity()
{
    LogService::info(u"inactivity at: qrcode payment screen"_s);
    m_helpOpen = false;
    m_dialogOpen = false;
    cancelAllTimers();
    if (!m_paid && !m_handedOver) {
        if (installedVoider())
            installedVoider()();
        else
            OrderIdleActions::voidOrder();
    }
    if (AppShell *shell = AppShell::current())
        shell->navigator().pushNamedAndRemoveAll(RouteNames::root);
    Translator::instance().setLocale(u"en_US"_s);
}

void QrcodePayState::backClick()
{
    if (m_dialogOpen || m_handedOver)
        return;
    cancelAllTimers();
    if (AppShell *shell = AppShell::current())
        shell->navigator().backTo(RouteNames::tipInput, TipInputPageState::route(TipInputPageState::kQrcode));
}
