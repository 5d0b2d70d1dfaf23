#include "paymentcomplete.h"

#include "route/navigator.h"
#include "route/routenames.h"
#include "services/order/openordermark.h"
#include "services/order/orderbalance.h"
#include "services/order/ordervoids.h"
#include "services/order/takeownservice.h"
#include "services/order/takingorderprovider.h"
#include "services/messages/messagesink.h"
#include "services/print/printservice.h"
#include "ui/appshell.h"
#include "ui/dialoghelper.h"
#include "ui/kitdialogs.h"
#include "ui/translator.h"

#include <QPointer>

#include <functional>
#include <utility>

namespace PaymentEnd {

namespace {

const QColor kBarrier(0, 0, 0, 138);

// From now until the caller clears it, an idle time-out runs `handOver` in place of the route's
// action, without asking, and returns to the start: a dialog that leaves the order to the staff
// never has it voided, and the kiosk does not stay on it.
QPointer<AppShell> handOverOnIdle(std::function<void()> handOver)
{
    QPointer<AppShell> shell(AppShell::current());
    if (shell) {
        shell->idleActions().setHandOver([handOver]() -> QCoro::Task<> {
            handOver();
            co_return;
        });
        // A screen that held the timer quiet (the card screen during its sale, the wallet's
        // scanner) may have let it run out.
        if (!shell->idleTimerActive())
            shell->initializeTimer();
    }
    return shell;
}

// While the dialog shows, the order is handed over: an idle time-out unlocks it and returns to the
// start instead of voiding it.
QCoro::Task<> afterOk(QPointer<Navigator> navigator, int dialog)
{
    QPointer<AppShell> shell = handOverOnIdle([] { TakeOwnService::unlockOrder(); });
    const QVariant result = co_await navigator->popped(dialog);
    if (shell)
        shell->idleActions().clearHandOver();
    if (!navigator || result.toString() != QLatin1String("ok"))
        co_return;
    TakeOwnService::unlockOrder();
    backToStart(*navigator);
}

// The printed order and the charged-card dialog, in its wording for a charge that is known or one
// that may have happened.
QCoro::Task<> toCounterNotToPayAgain(Navigator &navigator, orderApiV2::Order order, bool unconfirmed)
{
    OpenOrderMark::clear(order.id.value_or(QString()));
    const QString number = orderNumber(order);
    PrintService::printOrder(std::move(order));
    const QVariantMap properties{{QStringLiteral("orderNumber"), number}, {QStringLiteral("unconfirmed"), unconfirmed}};
    co_await afterOk(&navigator, DialogHelper::showOn(navigator, kCardChargedDialog, properties, kBarrier, true));
}

} // namespace

void backToStart(Navigator &navigator)
{
    // Whatever the order's end, it is no longer the screens' to follow.
    TakingOrderProvider::instance().letGoOfOrder();
    navigator.pushNamedAndRemoveAll(RouteNames::root);
    Translator::instance().setLocale(QStringLiteral("en_US"));
}

QCoro::Task<> sendToCounter(Navigator &navigator, orderApiV2::Order order, QString number)
{
    OpenOrderMark::clear(order.id.value_or(QString()));
    PrintService::printOrder(std::move(order));
    co_await afterOk(&navigator, KitDialogs::openPayAtCounter(navigator, number));
}

QCoro::Task<> notStarted(Navigator &navigator, orderApiV2::Order order)
{
    OpenOrderMark::clear(order.id.value_or(QString()));
    const QVariantMap properties{{QStringLiteral("orderNumber"), orderNumber(order)}, {QStringLiteral("notStarted"), true}};
    PrintService::printOrder(std::move(order));
    co_await afterOk(&navigator, DialogHelper::showOn(navigator, KitDialogs::kPayAtCounterDialog, properties, kBarrier, true));
}

QCoro::Task<> chargedNotRecorded(Navigator &navigator, orderApiV2::Order order)
{
    return toCounterNotToPayAgain(navigator, std::move(order), false);
}

QCoro::Task<> unconfirmed(Navigator &navigator, orderApiV2::Order order)
{
    return toCounterNotToPayAgain(navigator, std::move(order), true);
}

QCoro::Task<> balanceLeft(Navigator &navigator, orderApiV2::Order order, double charged, std::optional<double> stillDue)
{
    const QString number = orderNumber(order);
    const double left = stillDue ? *stillDue : OrderBalance::due(order).value_or(0);
    PrintService::printOrder(std::move(order));
    const QVariantMap properties{{QStringLiteral("orderNumber"), number},
                                 {QStringLiteral("balanceLeft"), true},
                                 {QStringLiteral("received"), charged},
                                 {QStringLiteral("stillDue"), left}};
    co_await afterOk(&navigator, DialogHelper::showOn(navigator, kCardChargedDialog, properties, kBarrier, true));
}

QCoro::Task<> alreadyPaid(Navigator &navigator, orderApiV2::Order order)
{
    OpenOrderMark::clear(order.id.value_or(QString()));
    if (OrderBalance::standing(order) == OrderBalance::Standing::Paid) {
        Messages::showMessage(Messages::text("alreadyPaid.toast"));
        TakeOwnService::unlockOrder();
        navigator.pushNamed(RouteNames::receipt);
        co_return;
    }
    const QString number = orderNumber(order);
    PrintService::printOrder(std::move(order));
    const QVariantMap properties{{QStringLiteral("orderNumber"), number}, {QStringLiteral("alreadyPaid"), true}};
    co_await afterOk(&navigator, DialogHelper::showOn(navigator, kCardChargedDialog, properties, kBarrier, true));
}

QCoro::Task<> orderNotPayable(Navigator &navigator, orderApiV2::Order order, NotPayable why)
{
    QPointer<Navigator> guard(&navigator);
    const QString number = orderNumber(order);
    const QString orderId = order.id.value_or(QString());
    const QString reason = why == NotPayable::Voided         ? QStringLiteral("voided")
                           : why == NotPayable::NothingToPay ? QStringLiteral("nothingToPay")
                                                             : QStringLiteral("notConfirmed");
    // The counter's choice, and a voided order's either choice: nothing is sent but the unlock,
    // which leaves the order to the staff as after every hand-over; an order the POS server would
    // not read goes to them on paper.
    const auto seeTheCounter = [orderId, order, why] {
        if (why == NotPayable::NotConfirmed)
            PrintService::printOrder(order);
        OpenOrderMark::clear(orderId);
        TakeOwnService::unlockOrder();
    };
    const int dialog = DialogHelper::showOn(
        navigator, kOrderNotConfirmedDialog,
        {{QStringLiteral("orderNumber"), number}, {QStringLiteral("reason"), reason}}, kBarrier, true);
    // Left alone, on any screen, the dialog ends as its counter's choice does. The hand-over wakes
    // the card screen's time-out, held quiet since its sale began, and stands in for the wallet
    // screen's own countdown, stopped as it gave the order up; a guest who walked away chose
    // nothing, so nothing voids an order the POS server may hold void already or not know at all.
    QPointer<AppShell> shell = handOverOnIdle(seeTheCounter);
    const QVariant answer = co_await navigator.popped(dialog);
    if (shell)
        shell->idleActions().clearHandOver();
    if (!guard)
        co_return;
    if (answer.toString() == QLatin1String("startOver") && why != NotPayable::Voided) {
        co_await OrderVoids::voidGuestOrder(OrderVoids::cancelTexts());
    } else if (answer.toString() == QLatin1String("startOver") || answer.toString() == QLatin1String("counter")) {
        seeTheCounter();
    } else {
        // Closed by something else (the idle handling): it has gone on already.
        co_return;
    }
    if (guard)
        backToStart(*guard);
}

PlacingHold::PlacingHold()
{
    if (AppShell *shell = AppShell::current()) {
        shell->idleActions().setPlacing(this, true);
        m_held = true;
    }
}

void PlacingHold::release()
{
    if (!std::exchange(m_held, false))
        return;
    AppShell *shell = AppShell::current();
    if (!shell)
        return;
    shell->idleActions().setPlacing(this, false);
    if (!shell->idleTimerActive() && !shell->askingIfIdle())
        shell->initializeTimer();
}

void holdIdle(const QString &route, const void *holder, bool held, bool rearm)
{
    AppShell *shell = AppShell::current();
    if (!shell)
        return;
    shell->idleActions().setHeldQuiet(route, holder, held);
    if (!held && rearm && !shell->idleTimerActive() && !shell->askingIfIdle())
        shell->initializeTimer();
}

QString orderNumber(const orderApiV2::Order &order)
{
    return order.orderNumber.value_or(QString());
}

QString sequenceNumber(const orderApiV2::Order &order)
{
    return order.sequenceNumber ? QString::number(*order.sequenceNumber) : QString();
}

} // namespace PaymentEnd

PaymentCompletePageState::PaymentCompletePageState(QObject *parent) : QObject(parent)
{
    // The review places a cash order without the payment method screen, which would have worked
    // the discount out for this order.
    TakingOrderProvider::instance().discountOrCharge();
    connect(&TakingOrderProvider::instance(), &TakingOrderProvider::changed, this, [this] {
        TakingOrderProvider::instance().discountOrCharge();
        emit orderChanged();
    });
}

QString PaymentCompletePageState::orderNumber() const
{
    return PaymentEnd::orderNumber(TakingOrderProvider::instance().order());
}

double PaymentCompletePageState::cashTotal() const
{
    const auto &provider = TakingOrderProvider::instance();
    return OrderBalance::due(provider.order()).value_or(0) - provider.cashDiscountAmount();
}

void PaymentCompletePageState::doneClick()
{
    if (AppShell *shell = AppShell::current())
        PaymentEnd::backToStart(shell->navigator());
}
