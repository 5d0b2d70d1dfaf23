#include "ccprocessingpagestate.h"

#include "paymentcomplete.h"
#include "paymenthalt.h"
#include "route/navigator.h"
#include "route/routenames.h"
#include "services/logging/logservice.h"
#include "services/order/orderbalance.h"
#include "services/order/takingorderprovider.h"
#include "services/settings/globalhelper.h"
#include "tipinputpagestate.h"
#include "ui/appshell.h"
#include "ui/dialoghelper.h"

#include <QPointer>

namespace {
const QColor kBarrier(0, 0, 0, 138);
} // namespace

CcProcessingPageState::CcProcessingPageState(QObject *parent) : QObject(parent)
{
}

CcProcessingPageState::~CcProcessingPageState()
{
    holdIdle(false);
}

double CcProcessingPageState::bannerTotal() const
{
    const auto &provider = TakingOrderProvider::instance();
    return OrderBalance::due(provider.order()).value_or(0) + provider.ccSurchargeAmount() + GlobalHelper::tip();
}

void CcProcessingPageState::setProcessing(bool processing)
{
    m_processing = processing;
    holdIdle(processing);
    emit processingChanged();
}

void CcProcessingPageState::leave()
{
    m_left = true;
    m_processing = false;
    emit processingChanged();
}

void CcProcessingPageState::holdIdle(bool held)
{
    PaymentEnd::holdIdle(RouteNames::ccProcessing, this, held, !m_left);
}

void CcProcessingPageState::start()
{
    if (m_started)
        return;
    m_started = true;
    swipeCreditCard();
}

void CcProcessingPageState::tryAgainClick()
{
    if (m_processing || m_left)
        return;
    ++m_failureCount;
    emit processingChanged();
    swipeCreditCard();
}

void CcProcessingPageState::backClick()
{
    AppShell *shell = AppShell::current();
    if (!shell || m_processing || m_left)
        return;
    m_left = true;
    shell->navigator().backTo(RouteNames::tipInput, TipInputPageState::route(TipInputPageState::kCreditCard));
}

QCoro::Task<> CcProcessingPageState::swipeCreditCard()
{
    QPointer<CcProcessingPageState> self(this);
    setProcessing(true);
    const PaymentProcessResult result = co_await TakingOrderProvider::instance().makeCreditCardPayment();
    if (!self)
        co_return;
    AppShell *shell = AppShell::current();
    if (result.succeeded()) {
        // The signature screen is pushed before the idle hold ends, so the timer never sees a
        // finished sale on this route.
        m_left = true;
        if (shell)
            shell->navigator().pushNamed(RouteNames::ccSignature);
        setProcessing(false);
        co_return;
    }
    if (result.halt != PaymentHalt::None) {
        // Nothing was sold. An order that could not be read is told as a failed sale is.
        const PaymentHaltReaction::Screen screen{
            .tipKind = TipInputPageState::kCreditCard,
            .leaving = [this] { leave(); },
            .tell = [this](const QString &message) { failedSale(message); },
        };
        if (shell)
            PaymentHaltReaction::react(shell->navigator(), result.halt, result.message.value_or(QString()), screen);
        co_return;
    }
    if (result.outcomeUnknown) {
        // The card may have been charged: no new sale. The order goes to the counter, where the
        // staff find the sale by the logged reference; the guest is told not to pay again.
        ++m_failureCount;
        leave();
        if (shell) {
            const orderApiV2::Order order = TakingOrderProvider::instance().order();
            co_await PaymentEnd::unconfirmed(shell->navigator(), order);
        }
        co_return;
    }
    failedSale(result.message.value_or(QString()));
}

void CcProcessingPageState::failedSale(const QString &message)
{
    const int before = m_failureCount++;
    if (before >= 3) {
        // The order goes to the counter, printed and later unlocked; while the guest reads where to
        // pay, the hand-over keeps an idle time-out from voiding it.
        leave();
        LogService::info(QString::fromLatin1(kSwitchToCashLog));
        sendToCounter();
        return;
    }
    setProcessing(false);
    if (AppShell *shell = AppShell::current())
        DialogHelper::showOn(shell->navigator(), kFailureDialog, {{QStringLiteral("message"), message}}, kBarrier, true);
}

QCoro::Task<> CcProcessingPageState::sendToCounter()
{
    AppShell *shell = AppShell::current();
    if (!shell)
        co_return;
    const orderApiV2::Order order = TakingOrderProvider::instance().order();
    co_await PaymentEnd::sendToCounter(shell->navigator(), order, PaymentEnd::orderNumber(order));
}
