/*
 * Turns the current order into display values and runs the cancel dialogue. The getters read
 * TakingOrderProvider afresh on each call and keep no copy, so its changed signal is simply passed
 * on as orderChanged. Cancelling goes from cancelClick() through the dialog to confirm() and then
 * cancelOrder(), with m_voiding barring a second start until the coroutine clears it.
 */
#include "menufooterstate.h"

#include "menutile.h"
#include "pages/settingsstate.h"
#include "route/routenames.h"
#include "services/order/ordervoids.h"
#include "services/order/takingorderprovider.h"
#include "ui/appshell.h"
#include "ui/dialoghelper.h"
#include "ui/translator.h"

#include <QPointer>

using namespace Qt::Literals::StringLiterals;

FooterViewState::FooterViewState(QObject *parent) : QObject(parent)
{
    connect(&TakingOrderProvider::instance(), &TakingOrderProvider::changed, this, &FooterViewState::orderChanged);
    connect(&m_waiting, &BusySign::shownChanged, this, &FooterViewState::waitingChanged);
}

QString FooterViewState::orderType() const
{
    QString type = TakingOrderProvider::instance().order().orderType.value_or(QString());
    // The two types the order-type screen opens read in the screen's language, in the words of its
    // tiles; a type the POS server brought from elsewhere shows as it was written.
    if (type == u"to go"_s)
        return Translator::instance().text(u"menu.toGo"_s);
    if (type == u"stay"_s)
        return Translator::instance().text(u"menu.stay"_s);
    // Indexing needs a first character, hence the empty check; "pick up" becomes "Pick up" in the
    // local copy, not in the order.
    if (!type.isEmpty())
        type[0] = type[0].toUpper();
    return type;
}

bool FooterViewState::hasLines() const
{
    const auto &seats = TakingOrderProvider::instance().order().seatList;
    // The seat check must come first, since front() on an empty list is undefined.
    return !seats.empty() && !seats.front().detailsList.empty();
}

qint64 FooterViewState::itemCount() const
{
    const auto &seats = TakingOrderProvider::instance().order().seatList;
    qint64 count = 0;
    if (!seats.empty()) {
        // Adds quantities, not lines: lines of 2 and 3 give 5, and a line without a quantity adds
        // 0, so hasLines() can be true while this is 0.
        for (const orderApiV2::OrderDetail &line : seats.front().detailsList)
            count += line.quantity.value_or(0);
    }
    return count;
}

QString FooterViewState::subtotal() const
{
    return MenuTile::priceText(TakingOrderProvider::instance().order().subtotalAmount.value_or(0.0));
}

void FooterViewState::cancelClick()
{
    AppShell *shell = AppShell::current();
    if (!shell || m_voiding)
        return;
    // The route id is kept so that cancelOrder() can later remove exactly this dialog.
    m_dialogId = DialogHelper::showOn(shell->navigator(), kConfirmDialog,
                                      {{u"question"_s, u"menu.deleteWholeOrder"_s},
                                       {u"owner"_s, QVariant::fromValue<QObject *>(this)}},
                                      SettingsState::translucentGrey(), true);
}

void FooterViewState::confirm()
{
    if (m_voiding)
        return;
    // Set before the coroutine starts, so a repeated call already stops at the check above.
    m_voiding = true;
    emit voidingChanged();
    cancelOrder();
}

QCoro::Task<> FooterViewState::cancelOrder()
{
    // Copied to a local because this object may be destroyed during the wait, after which its
    // members must not be read.
    const int dialog = m_dialogId;
    QPointer<FooterViewState> guard(this);
    co_await m_waiting.track(OrderVoids::voidGuestOrder(OrderVoids::cancelTexts()));

    // The screen may have left meanwhile (the idle time-out closes the dialog and returns to "/").
    AppShell *shell = AppShell::current();
    const bool closed = shell && shell->navigator().remove(dialog, true);
    Translator::instance().setLocale(u"en_us"_s);
    // The language is reset either way, but the stack is cleared only if remove() reported
    // success.
    if (closed)
        shell->navigator().pushNamedAndRemoveAll(RouteNames::root);
    if (guard) {
        m_voiding = false;
        emit voidingChanged();
    }
}

void FooterViewState::viewOrderClick()
{
    if (!hasLines())
        return;
    if (AppShell *shell = AppShell::current())
        shell->navigator().pushNamed(RouteNames::viewOrder);
}
