/*
 * Asks before the order is given up, then takes the kiosk back to its root screen and voids the
 * order. The question runs as a coroutine that resumes when its dialog is popped, and starting
 * over is static, so it needs no living button.
 */
#include "neworderbuttonstate.h"

#include "menufooterstate.h"
#include "pages/settingsstate.h"
#include "route/routenames.h"
#include "services/logging/logservice.h"
#include "services/order/ordervoids.h"
#include "ui/appshell.h"
#include "ui/dialoghelper.h"
#include "ui/translator.h"

using namespace Qt::Literals::StringLiterals;

NewOrderButtonState::NewOrderButtonState(QObject *parent) : QObject(parent)
{
}

void NewOrderButtonState::newOrderClick()
{
    askAndStartOver();
}

QCoro::Task<> NewOrderButtonState::askAndStartOver()
{
    AppShell *shell = AppShell::current();
    // The id stays set after the dialog closes, so the navigator is asked whether that route is
    // still there; a second tap then opens no second dialog.
    if (!shell || (m_dialogId != 0 && shell->navigator().contains(m_dialogId)))
        co_return;
    Navigator &navigator = shell->navigator();
    const int dialog = DialogHelper::showOn(navigator, FooterViewState::kConfirmDialog,
                                            {{u"question"_s, u"menu.deleteWholeOrder"_s}},
                                            SettingsState::translucentGrey(), true);
    m_dialogId = dialog;
    // The button may be gone by the answer (the idle time-out): nothing here reads it again.
    const QVariant answer = co_await navigator.popped(dialog);
    // A dialog closed without a value gives an invalid variant, which reads as false.
    if (answer.toBool())
        startOver();
}

void NewOrderButtonState::startOver()
{
    LogService::info(u"start new order click"_s);
    if (AppShell *shell = AppShell::current())
        shell->navigator().pushNamedAndRemoveAll(RouteNames::root);
    Translator::instance().setLocale(u"en_US"_s);
    OrderVoids::voidGuestOrder(OrderVoids::newOrderTexts());
}
