/*
 * Takes a phone number or an e-mail address for a receipt and starts its sending. Both entries are
 * held side by side, and the receipt type decides which one confirmClick() validates and sends, so
 * switching the type loses neither. The properties share the one changed() signal, so a single
 * edit makes all bound values be read again.
 */
#include "textoremailstate.h"

#include "kit/formats.h"
#include "route/navigator.h"
#include "route/routenames.h"
#include "services/cart/cartprovider.h"
#include "services/order/takingorderprovider.h"
#include "ui/appshell.h"
#include "ui/translator.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// A local static is built on first use, so setSender() does not depend on the order of static
// initialisation. All screens share it.
TextOrEmailState::Sender &installedSender()
{
    static TextOrEmailState::Sender sender;
    return sender;
}

} // namespace

void TextOrEmailState::setSender(Sender sender)
{
    installedSender() = std::move(sender);
}

TextOrEmailState::TextOrEmailState(QObject *parent) : QObject(parent)
{
    const orderApiV2::Order &order = TakingOrderProvider::instance().order();
    // Masked like a typed number, because phoneError() judges by the masked length.
    m_phone = Formats::phoneMask(order.customerPhone.value_or(QString()));
    m_email = order.customerEmail.value_or(QString());
}

void TextOrEmailState::setReceiptType(const QString &type)
{
    if (type == m_receiptType)
        return;
    m_receiptType = type;
    emit changed();
}

// The two dashes count towards the length: ten digits give 12 characters, while nine give 11 and
// are refused.
QString TextOrEmailState::phoneError(const QString &phone)
{
    if (phone.isEmpty())
        return u"textEmail.enterYourNumber"_s;
    // Under the mask only all ten digits make more than eleven characters.
    if (phone.size() > 11)
        return QString();
    return u"textEmail.validateYourNumber"_s;
}

QString TextOrEmailState::emailError(const QString &email)
{
    if (email.isEmpty())
        return u"textEmail.enterYourEmail"_s;
    return Formats::isEmail(email) ? QString() : u"textEmail.validateYourEmail"_s;
}

void TextOrEmailState::numberClick(const QString &digit)
{
    // The whole text is masked anew for each digit. If the result is the same as before, the key
    // had no effect and no signal is sent.
    const QString masked = Formats::phoneMask(m_phone + digit);
    if (masked == m_phone)
        return;
    m_phone = masked;
    emit changed();
}

void TextOrEmailState::backSpaceClick()
{
    if (m_phone.isEmpty())
        return;
    m_phone = Formats::phoneMask(m_phone.chopped(1));
    emit changed();
}

void TextOrEmailState::keyPress(const QString &text, const QString &capsText, bool isAction, int action)
{
    if (!isAction) {
        m_email += m_shift ? capsText : text;
    } else if (action == 0) {
        if (m_email.isEmpty())
            return;
        m_email.chop(1);
    } else if (action == 2) {
        // Shift is a toggle: it stays on after a letter until it is pressed again.
        m_shift = !m_shift;
    }
    emit changed();
}

void TextOrEmailState::confirmClick()
{
    if (m_sent)
        return;
    const bool text = isText();
    const QString entry = text ? m_phone : m_email;
    // The message is set only here, so it stays up while the guest edits and goes with the next
    // confirm of a valid entry.
    m_error = text ? phoneError(entry) : emailError(entry);
    emit changed();
    if (!m_error.isEmpty())
        return;
    // Set only after the entry has passed, so a refused one can be corrected and confirmed again.
    // It is not cleared later.
    m_sent = true;
    const orderApiV2::Order order = TakingOrderProvider::instance().order();
    const QString type = text ? u"text"_s : u"email"_s;
    const QString orderNumber = order.orderNumber.value_or(QString());
    if (installedSender()) {
        installedSender()(entry, type, orderNumber);
    } else {
        // Not awaited: the guest goes on, and a failed send is not shown.
        CartProvider::instance().sendReceipt(entry, type, QLocale(Translator::instance().localeCode()), order,
                                             orderNumber);
    }
    if (AppShell *shell = AppShell::current())
        shell->navigator().pushNamed(RouteNames::ccPaymentComplete);
}

void TextOrEmailState::backClick()
{
    if (AppShell *shell = AppShell::current())
        shell->navigator().backTo(RouteNames::receipt);
}
