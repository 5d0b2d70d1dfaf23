/*
 * Lets the guest choose a tip and keeps the banner's total in step with it. The choice lives in
 * m_selection, set by a preset tap, a no-tip tap or a typed amount once its timer fires;
 * confirmClick() then hands it to the order provider. A new choice emits rebuilt() both before and
 * after discountOrCharge(), so the bound values are read again once the adjustment is worked out.
 * Timers still waiting in m_listeners must be cleared before a tapped choice is set, or an older
 * typed amount would replace it.
 */
#include "tipinputpagestate.h"

#include "checkoutmethods.h"
#include "core/clock.h"
#include "kit/formats.h"
#include "route/navigator.h"
#include "route/routenames.h"
#include "route/screentable.h"
#include "services/order/orderbalance.h"
#include "services/order/takingorderprovider.h"
#include "services/store/settingsprovider.h"
#include "ui/appshell.h"

#include <cmath>

QVariantMap TipInputPageState::route(const QString &paymentType)
{
    return {{QStringLiteral("source"), Screens::pageUrl(RouteNames::tipInput)},
            {QStringLiteral("properties"), QVariantMap{{QStringLiteral("paymentType"), paymentType}}}};
}

TipInputPageState::TipInputPageState(QObject *parent) : QObject(parent), m_amountText(Formats::moneyText(0))
{
    rebuild();
}

// Defined here because the header only forward-declares KioskTimer, and destroying the list of
// unique_ptr needs the full type.
TipInputPageState::~TipInputPageState() = default;

void TipInputPageState::setPaymentType(const QString &type)
{
    if (m_paymentType == type)
        return;
    m_paymentType = type;
    emit rebuilt();
}

void TipInputPageState::setRouteId(int id)
{
    if (id == m_leave.routeId())
        return;
    m_leave.setRouteId(id);
    emit routeIdChanged();
}

double TipInputPageState::bannerTotal() const
{
    const auto &provider = TakingOrderProvider::instance();
    // What the order has left to pay: a part paid already is not asked for again.
    const double total = OrderBalance::due(provider.order()).value_or(0) + selectionTip();
    // With 20.00 due, a tip of 3.00 and a surcharge of 0.69, a card shows 23.69 and a wallet
    // 23.00. A payment type not set yet is treated like a card.
    return m_paymentType == kQrcode ? total : total + provider.ccSurchargeAmount();
}

QVariantList TipInputPageState::presets() const
{
    QVariantList out;
    for (const TipSelection &preset : m_presets) {
        QVariantMap row;
        // Rounded for display only: 12.5 shows as "13%", while the amount beside it comes from the
        // preset's own tip.
        row.insert(QStringLiteral("percent"),
                   preset.percentage ? QString::number(std::lround(*preset.percentage)) + QLatin1Char('%') : QString());
        row.insert(QStringLiteral("amount"), Formats::dollars(preset.tip.value_or(0)));
        out.append(row);
    }
    return out;
}

void TipInputPageState::rebuild()
{
    auto &provider = TakingOrderProvider::instance();
    m_presets = SettingsProvider::instance().getTipsSetting(provider.order());
    provider.discountOrCharge();
    emit rebuilt();
}

void TipInputPageState::setAmountText(const QString &text, bool fromKeypad)
{
    // Text that the mask refuses falls back to the current amount, so it ends at the comparison
    // below with no signal and no timer.
    const QString masked = Formats::moneyMask(text).value_or(m_amountText);
    if (masked == m_amountText)
        return;
    m_amountText = masked;
    emit amountTextChanged();
    if (!fromKeypad)
        return;
    // Each change is followed by its own settling, as a listener of the field's value would be.
    auto timer = std::make_unique<KioskTimer>();
    timer->setSingleShot(true);
    // The list takes over the timer, and the slot needs the plain pointer to find its own entry:
    // quick taps leave several timers waiting at once.
    KioskTimer *raw = timer.get();
    connect(raw, &KioskTimer::timeout, this, [this, raw] {
        amountSettled();
        m_listeners.remove_if([raw](const auto &t) { return t.get() == raw; });
    });
    raw->start(kListenerDelay);
    m_listeners.push_back(std::move(timer));
}

// Reads the amount as it stands when the timer fires, not as it was at the key press. Two taps 10
// ms apart therefore settle twice, both times on the later amount.
void TipInputPageState::amountSettled()
{
    m_selection = TipSelection{std::nullopt, Formats::moneyAmount(m_amountText), kCustom};
    emit rebuilt();
    TakingOrderProvider::instance().discountOrCharge();
    emit rebuilt();
}

void TipInputPageState::numberClick(const QString &digit)
{
    setAmountText(m_amountText + digit, true);
}

void TipInputPageState::backSpaceClick()
{
    // Below one cent there is nothing to take away, so backspace starts no timer and leaves a
    // tapped choice alone.
    if (Formats::moneyAmount(m_amountText) < 0.01)
        return;
    setAmountText(m_amountText.chopped(1), true);
}

void TipInputPageState::tipClick(int index)
{
    if (index < 0 || index >= int(m_presets.size()))
        return;
    // A typed amount still settling must not take the place of the tapped preset.
    m_listeners.clear();
    // Passing false starts no timer; with one, the emptied field would settle as a custom tip of 0
    // and replace the preset.
    setAmountText(Formats::moneyText(0), false);
    m_selection = m_presets[std::size_t(index)];
    emit rebuilt();
    TakingOrderProvider::instance().discountOrCharge();
    emit rebuilt();
}

void TipInputPageState::noTipClick()
{
    m_listeners.clear();
    // The index tells a declined tip from the untouched start, which also has a tip of 0.0 but
    // carries kCustom.
    m_selection = TipSelection{std::nullopt, 0.0, kNoTip};
    emit rebuilt();
    setAmountText(Formats::moneyText(0), false);
    TakingOrderProvider::instance().discountOrCharge();
    emit rebuilt();
}

void TipInputPageState::confirmClick()
{
    AppShell *shell = AppShell::current();
    if (!shell || m_leave.left())
        return;
    // The tip is stored before the next screen is pushed, so it is in place when that screen is
    // built. A payment type that is neither of the two leaves the guard unused and the guest on
    // this screen.
    TakingOrderProvider::instance().setTip(m_selection);
    if (m_paymentType == kCreditCard) {
        m_leave.leave();
        shell->navigator().pushNamed(RouteNames::ccProcessing);
    } else if (m_paymentType == kQrcode) {
        m_leave.leave();
        shell->navigator().pushNamed(RouteNames::qrcodePay);
    }
}

void TipInputPageState::backClick()
{
    AppShell *shell = AppShell::current();
    // The shell is tested first, so a tap without one does not use up the guard. A false from
    // leave() ends the tap here.
    if (!shell || !m_leave.leave())
        return;
    shell->navigator().backTo(CheckOutMethods::current().tipBackToPaymentMethod() ? RouteNames::paymentMethod
                                                                                  : RouteNames::viewOrder);
}
