#include "paymentmethodpagestate.h"

#include "checkoutmethods.h"
#include "kit/formats.h"
#include "paymentcomplete.h"
#include "paymenthalt.h"
#include "route/navigator.h"
#include "route/routenames.h"
#include "services/messages/messagesink.h"
#include "services/order/orderbalance.h"
#include "services/order/takingorderprovider.h"
#include "services/store/settingsprovider.h"
#include "services/store/storedata.h"
#include "tipinputpagestate.h"
#include "ui/appshell.h"
#include "ui/loadingview.h"
#include "ui/translator.h"

#include <QPointer>

using namespace Qt::Literals::StringLiterals;

namespace {

qint64 adjustmentType()
{
    const auto &data = currentInitData();
    if (!data || !data->tipsSetting)
        return 2;
    return data->tipsSetting->paymentAdjustmentType.value_or(2);
}

// The adjustment's name in the guest's language, with its rate when it is a percentage.
QString adjustmentLabel(const TakingOrderProvider::Adjustment &adjustment)
{
    using Kind = TakingOrderProvider::Adjustment::Kind;
    if (adjustment.kind == Kind::None)
        return adjustment.name;
    const QString name = Translator::instance().text(adjustment.kind == Kind::CardSurcharge
                                                         ? QStringLiteral("paymentMethod.cardSurcharge")
                                                         : QStringLiteral("paymentMethod.cashDiscount"));
    return adjustment.rate.isEmpty() ? name : name + QStringLiteral(" (") + adjustment.rate + QStringLiteral(")");
}

} // namespace

PaymentMethodPageState::PaymentMethodPageState(QObject *parent) : QObject(parent)
{
    connect(&TakingOrderProvider::instance(), &TakingOrderProvider::changed, this, &PaymentMethodPageState::rebuild);
    connect(&m_waiting, &BusySign::shownChanged, this, &PaymentMethodPageState::waitingChanged);
    rebuild();
    confirmAmounts();
}

QCoro::Task<> PaymentMethodPageState::confirmAmounts()
{
    // The amounts are those of the order as last answered, which a change the POS server still
    // held may have changed since: the tiles take no tap until the order has been read (the screen
    // follows the order read, and the guest is told when it changed or could not be read).
    QPointer<PaymentMethodPageState> self(this);
    setBusy(true);
    std::optional<BusySign::Wait> wait(std::in_place, &m_waiting);
    const auto check = co_await TakingOrderProvider::instance().checkBeforePayment(u"payment method -- "_s);
    wait.reset();
    if (!self)
        co_return;
    setBusy(false);
    haltedBy(check);
}

void PaymentMethodPageState::haltedBy(const PaymentCheck &check)
{
    // A guest who went back while the order was read has left the screen: nothing follows here.
    AppShell *shell = AppShell::current();
    if (!shell || check.mayPay() || m_leave.left())
        return;
    // A changed order stays here: the screen shows the order read, and the read told the guest.
    PaymentHaltReaction::react(shell->navigator(), check.halt, check.message, {.leaving = [this] {
                                   m_leave.leave();
                                   setBusy(true);
                               }});
}

void PaymentMethodPageState::rebuild()
{
    auto &provider = TakingOrderProvider::instance();
    // Without a self-order setting the kiosk offers what every store takes: the card.
    const CheckOutMethods methods = CheckOutMethods::current();
    m_acceptCash = methods.cash;
    m_acceptWallet = methods.wallets;
    // What the POS server's order has left to pay: a part paid already is not asked for again.
    m_total = OrderBalance::due(provider.order()).value_or(0);

    m_adjustmentShown = adjustmentType() != 2;
    m_adjustmentText.clear();
    m_cardAmountText.clear();
    m_cashAmountText.clear();
    // Worked out on every rebuild, also without an adjustment, so the amounts the later screens read
    // belong to this order.
    const auto adjustment = provider.discountOrCharge();
    if (m_adjustmentShown) {
        m_adjustmentText = adjustmentLabel(adjustment) + QStringLiteral(": ") + Formats::currency(adjustment.amount);
        m_cardAmountText = Formats::currency(m_total + provider.ccSurchargeAmount());
        m_cashAmountText = Formats::currency(m_total - provider.cashDiscountAmount());
    }
    emit rebuilt();
}

void PaymentMethodPageState::setRouteId(int id)
{
    if (id == m_leave.routeId())
        return;
    m_leave.setRouteId(id);
    emit routeIdChanged();
}

void PaymentMethodPageState::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    emit busyChanged();
}

void PaymentMethodPageState::openTipInput(const QString &paymentType)
{
    AppShell *shell = AppShell::current();
    if (!shell || m_busy || !m_leave.leave())
        return;
    shell->navigator().pushNamed(RouteNames::tipInput, TipInputPageState::route(paymentType));
}

void PaymentMethodPageState::creditCardClick()
{
    openTipInput(TipInputPageState::kCreditCard);
}

void PaymentMethodPageState::qrcodeClick()
{
    openTipInput(TipInputPageState::kQrcode);
}

void PaymentMethodPageState::backClick()
{
    // While the order is read the guest may still go back; not while a cash order is placed.
    AppShell *shell = AppShell::current();
    if (!shell || m_placing || !m_leave.leave())
        return;
    shell->navigator().backTo(RouteNames::viewOrder);
}

void PaymentMethodPageState::cashPaymentClick()
{
    if (m_busy || m_leave.left())
        return;
    cashPayment();
}

void PaymentMethodPageState::setPlacing(bool placing)
{
    m_placing = placing;
    setBusy(placing);
}

QCoro::Task<> PaymentMethodPageState::cashPayment()
{
    QPointer<PaymentMethodPageState> self(this);
    QPointer<AppShell> shell(AppShell::current());
    setPlacing(true);
    LoadingView::show(Translator::instance().text(QString::fromLatin1(kLoadingKey)));
    auto &provider = TakingOrderProvider::instance();
    const auto &setting = SettingsProvider::instance().selfOrderSetting;
    const bool toKitchen = setting && setting->directSendKitchen.value_or(false);
    PaymentEnd::PlacingHold placing;
    // The counter is told the amount of the order the POS server holds: a read that finds it
    // changed, or fails, leaves the guest here to see it.
    TakingOrderProvider::PaymentCheck check;
    const bool placed = co_await provider.makePayment(provider.amountDue(), toKitchen, &check);
    placing.release();
    LoadingView::dismiss();
    if (!self || !shell)
        co_return;
    if (!check.mayPay()) {
        setPlacing(false);
        haltedBy(check);
        co_return;
    }
    m_leave.leave();
    setPlacing(false);
    if (placed) {
        shell->navigator().pushNamed(RouteNames::cashPaymentComplete);
        co_return;
    }
    const orderApiV2::Order order = provider.order();
    co_await PaymentEnd::sendToCounter(shell->navigator(), order, PaymentEnd::sequenceNumber(order));
}
