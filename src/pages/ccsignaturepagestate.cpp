#include "ccsignaturepagestate.h"

#include "ccsignaturepad.h"
#include "paymentcomplete.h"
#include "route/navigator.h"
#include "route/routenames.h"
#include "services/order/orderbalance.h"
#include "services/order/takingorderprovider.h"
#include "services/settings/globalhelper.h"
#include "services/store/settingsprovider.h"
#include "ui/appshell.h"
#include "ui/dialoghelper.h"
#include "ui/kitdialogs.h"
#include "ui/translator.h"

#include <QPointer>

namespace {
const QColor kBarrier(0, 0, 0, 138);
} // namespace

CcSignaturePageState::CcSignaturePageState(QObject *parent) : QObject(parent)
{
}

CcSignaturePageState::~CcSignaturePageState()
{
    PaymentEnd::holdIdle(RouteNames::ccSignature, this, false, false);
}

double CcSignaturePageState::bannerTotal() const
{
    const auto &provider = TakingOrderProvider::instance();
    if (OrderBalance::standing(provider.order()) == OrderBalance::Standing::Paid)
        return provider.order().totalAmount.value_or(0);
    // What the card paid: what the order had left to pay, the surcharge and the tip.
    return OrderBalance::due(provider.order()).value_or(0) + provider.ccSurchargeAmount() + GlobalHelper::tip();
}

bool CcSignaturePageState::wantsName()
{
    // Without the setting the store has not asked for a name.
    const auto &setting = SettingsProvider::instance().selfOrderSetting;
    if (!setting || !setting->displayCustomerName.value_or(false))
        return false;
    return TakingOrderProvider::instance().order().customerName.value_or(QString()).isEmpty();
}

void CcSignaturePageState::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    emit busyChanged();
}

void CcSignaturePageState::confirmClick(CcSignaturePad *pad)
{
    // The idle time-out's completion may be running: the kiosk is on its way back to "/".
    if (m_busy || !pad || TakingOrderProvider::instance().completingCardPayment())
        return;
    confirm(pad);
}

QCoro::Task<> CcSignaturePageState::confirm(CcSignaturePad *pad)
{
    QPointer<CcSignaturePageState> self(this);
    QPointer<CcSignaturePad> signature(pad);
    QPointer<AppShell> shell(AppShell::current());
    if (!shell)
        co_return;
    setBusy(true);
    if (pad->isEmpty()) {
        KitDialogs::toastMiddle(Translator::instance().text(QStringLiteral("signature.signName")));
        setBusy(false);
        co_return;
    }
    if (wantsName()) {
        const int dialog = DialogHelper::showOn(shell->navigator(), kNameDialog, {}, kBarrier, false);
        const QVariant name = co_await shell->navigator().popped(dialog);
        // Closed without a name: the kiosk has left the screen (the idle time-out completes the
        // payment itself), so nothing more is sent from here.
        if (!self || !signature || !shell || name.toString().isEmpty())
            co_return;
    }

    const QString png = signature->toPngBase64();
    // The record, its read-back and its retry may outlast the idle timer; a time-out meanwhile would
    // complete the payment a second time.
    PaymentEnd::holdIdle(RouteNames::ccSignature, this, true, false);
    const auto completion = co_await TakingOrderProvider::instance().completeCreditCardPayment(png);
    if (!self || !shell)
        co_return;
    PaymentEnd::holdIdle(RouteNames::ccSignature, this, false, true);
    setBusy(false);
    using Completion = TakingOrderProvider::CardCompletion;
    const orderApiV2::Order order = TakingOrderProvider::instance().order();
    switch (completion) {
    case Completion::Complete:
        shell->navigator().pushNamed(RouteNames::receipt);
        break;
    case Completion::BalanceLeft:
        setBusy(true);
        co_await PaymentEnd::balanceLeft(shell->navigator(), order, TakingOrderProvider::instance().cardCharged());
        break;
    case Completion::ApprovedNotRecorded:
        setBusy(true); // nothing more to sign
        co_await PaymentEnd::chargedNotRecorded(shell->navigator(), order);
        break;
    case Completion::Incomplete:
        setBusy(true);
        co_await PaymentEnd::sendToCounter(shell->navigator(), order, PaymentEnd::orderNumber(order));
        break;
    }
}
