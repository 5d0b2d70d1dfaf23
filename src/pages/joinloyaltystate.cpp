/*
 * Keeps the typed texts and their messages in arrays indexed by Field, and turns a join, a sign-in
 * or a skip into an opened order followed by the menu. The key handlers edit the texts and
 * validate() checks them; signIn() and joinNow() then send a request, with m_busy keeping a second
 * one out. After the wait both check that the object still exists before they touch a member. The
 * properties share one changed() signal, so QML reads them all again after an edit.
 */
#include "joinloyaltystate.h"

#include "kit/formats.h"
#include "orderstart.h"
#include "route/navigator.h"
#include "route/routenames.h"
#include "services/logging/logservice.h"
#include "services/messages/messagesink.h"
#include "services/rest/accountapi.h"
#include "services/rest/jsonconvert.h"
#include "services/settings/settingskeys.h"
#include "services/settings/sputil.h"
#include "services/store/settingsprovider.h"
#include "ui/appshell.h"
#include "ui/kitdialogs.h"

#include <QPointer>

using namespace Qt::Literals::StringLiterals;

namespace {

// The service's "message" when it is text; anything else shows nothing.
std::optional<QString> messageOf(const rec::Json &message)
{
    if (!message.is_string())
        return std::nullopt;
    return QString::fromStdString(message.get<std::string>());
}

// The reply as the named record, or nothing when it cannot be read as one.
template<class T>
std::optional<T> readReply(const rec::Json &data)
{
    // Only a ReadError becomes an empty answer; any other exception passes on to the caller.
    try {
        return JsonConvert::fromJsonAsT<T>(data);
    } catch (const rec::ReadError &) {
        return std::nullopt;
    }
}

} // namespace

JoinLoyaltyState::JoinLoyaltyState(QObject *parent) : QObject(parent)
{
}

void JoinLoyaltyState::setOrderType(const QString &type)
{
    if (type == m_orderType)
        return;
    m_orderType = type;
    emit changed();
}

QString JoinLoyaltyState::filterPhone(const QString &typed)
{
    QString kept;
    for (const QChar c : typed) {
        // Compared with '0' to '9' because QChar::isDigit() would also let in the digits of other
        // scripts. "555a12" keeps "55512" before the mask is applied.
        if (c == u'-' || c == u',' || (c >= u'0' && c <= u'9'))
            kept += c;
    }
    return Formats::phoneMask(kept);
}

QString JoinLoyaltyState::phoneDigits(const QString &phone)
{
    // remove() changes the string in place, so it works on a copy: "555-123-4567" gives
    // "5551234567" and the field keeps its dashes.
    return QString(phone).remove(u'-');
}

rec::Json JoinLoyaltyState::signUpBody(const QString &firstName, const QString &lastName, const QString &email,
                                       const QString &phone)
{
    rec::Json body = rec::Json::object();
    body["companyID"] = SpUtil::getString(SettingsKeys::companyId).toStdString();
    body["branchID"] = SpUtil::getString(SettingsKeys::branchId).toStdString();
    body["FName"] = firstName.toStdString();
    body["LName"] = lastName.toStdString();
    body["Email"] = email.toStdString();
    body["Phone"] = phoneDigits(phone).toStdString();
    body["enableReward"] = true;
    return body;
}

void JoinLoyaltyState::inputOnTap(int field)
{
    // The number comes from QML and later indexes m_texts and m_errors, so anything outside 0 to 3
    // is dropped before the cast.
    if (field < FirstName || field > Email)
        return;
    m_showKeyboard = true;
    m_current = Field(field);
    emit changed();
}

void JoinLoyaltyState::keyClick(const QString &text, const QString &capsText, bool isAction, int action)
{
    QString &target = m_texts[m_current];
    if (!isAction) {
        const QString typed = m_shift ? capsText : text;
        // The phone is filtered and masked as a whole, not just the new key, so the dashes are
        // placed anew for the longer text.
        target = m_current == Phone ? filterPhone(target + typed) : target + typed;
        m_errors[m_current].clear();
    } else if (action == 0) {
        if (target.isEmpty())
            return;
        // For the phone the mask runs again after the cut, so the dashes fit what is left.
        target.chop(1);
        if (m_current == Phone)
            target = Formats::phoneMask(target);
        m_errors[m_current].clear();
    } else if (action == 2) {
        // Shift stays on until it is tapped again; typing a letter does not release it.
        m_shift = !m_shift;
    } else {
        return;
    }
    emit changed();
}

void JoinLoyaltyState::numberClick(const QString &digit, bool isBackspace)
{
    // Writes to the phone whatever m_current says, because sign-in shows the number pad even when
    // another field was tapped last.
    QString &phone = m_texts[Phone];
    if (isBackspace) {
        if (phone.isEmpty())
            return;
        phone = Formats::phoneMask(phone.chopped(1));
    } else {
        phone = Formats::phoneMask(phone + digit);
    }
    m_errors[Phone].clear();
    emit changed();
}

void JoinLoyaltyState::alreadyMemberClick()
{
    // The keyboard and the texts stay as they are, also a message under a field still on show.
    m_mode = m_mode == CreateAccount ? SignIn : CreateAccount;
    emit changed();
}

void JoinLoyaltyState::backClick()
{
    // Back is not held while a request runs. If the page goes away meanwhile, the waiting
    // coroutine finds its QPointer null and ends without opening an order.
    AppShell *shell = AppShell::current();
    if (!shell)
        return;
    const auto &setting = SettingsProvider::instance().selfOrderSetting;
    const bool stayToGo = setting && setting->showStayToGo.value_or(false);
    shell->navigator().pushNamedAndRemoveAll(stayToGo ? RouteNames::home : RouteNames::root);
}

void JoinLoyaltyState::skipClick()
{
    // Skipping during a request could open one order here and a second when the reply arrives.
    if (m_busy)
        return;
    m_showKeyboard = false;
    emit changed();
    // The order is opened before the menu is pushed, as in the join and sign-in paths.
    OrderStart::open(m_orderType);
    goToMenu();
}

void JoinLoyaltyState::goToMenu()
{
    if (AppShell *shell = AppShell::current())
        shell->navigator().pushNamed(RouteNames::menu);
}

bool JoinLoyaltyState::validate()
{
    // Old messages go first, since the loop at the end takes any message left as a failure.
    for (QString &error : m_errors)
        error.clear();
    const QString missing = u"JoinLoyalty.missingInfo"_s;
    // Sign-in needs only the phone. Joining also needs a first name, and checks the e-mail only
    // when one was typed: first name and phone filled with an empty e-mail passes.
    if (m_mode == CreateAccount) {
        if (m_texts[FirstName].isEmpty())
            m_errors[FirstName] = missing;
        if (!m_texts[Email].isEmpty() && !Formats::isEmail(m_texts[Email]))
            m_errors[Email] = u"textEmail.validateYourEmail"_s;
    }
    if (m_texts[Phone].isEmpty())
        m_errors[Phone] = missing;
    emit changed();
    for (const QString &error : m_errors) {
        if (!error.isEmpty())
            return false;
    }
    return true;
}

void JoinLoyaltyState::signInClick()
{
    // The returned task can be dropped: a QCoro coroutine starts at once and runs on without it.
    signIn();
}

void JoinLoyaltyState::joinNowClick()
{
    joinNow();
}

QCoro::Task<> JoinLoyaltyState::signIn()
{
    if (m_busy)
        co_return;
    m_showKeyboard = false;
    emit changed();
    if (!validate())
        co_return;
    QPointer<JoinLoyaltyState> self(this);
    // Nothing is awaited between the test of m_busy and this line, so a second tap cannot slip in
    // between.
    m_busy = true;
    emit changed();
    const HttpResult result =
        co_await AccountApi::findMember(phoneDigits(m_texts[Phone]), SpUtil::getString(SettingsKeys::companyId));
    if (!self)
        co_return;
    m_busy = false;
    emit changed();
    if (!result.ok()) {
        LogService::error(u"member look-up failed -- "_s + *result.failure);
        co_return;
    }
    const auto reply = readReply<MemberConfirmModelEntity>(result.data);
    if (!reply) {
        LogService::error(u"member look-up: a reply that cannot be read"_s);
        co_return;
    }
    // A reply without a code counts as -1 and is treated as a refusal.
    if (reply->code.value_or(-1) != 0) {
        if (const auto message = messageOf(reply->message))
            KitDialogs::toastTop(*message);
        co_return;
    }
    if (!reply->data)
        co_return;
    // A code of 0 with an empty inner record means that no member has this number.
    if (!reply->data->data) {
        KitDialogs::toastTop(Messages::text("JoinLoyalty.phoneNotFound"));
        co_return;
    }
    const MemberConfirmModelDataData &customer = *reply->data->data;
    if (!customer.id)
        co_return;
    // The guest waits for the menu: the store's own thread puts the member on disk.
    SpUtil::putStringSoon(SettingsKeys::customerId, *customer.id);
    // The list is tested for emptiness first, as front() on an empty one is undefined.
    if (customer.phoneNumbers.empty() || !customer.phoneNumbers.front().phone)
        co_return;
    OrderStart::openFor(m_orderType, {*customer.id, customer.fName.value_or(QString()),
                                      *customer.phoneNumbers.front().phone});
    goToMenu();
}

QCoro::Task<> JoinLoyaltyState::joinNow()
{
    // m_busy is tested first, so a tap during a request does not run validate() and disturb the
    // messages on show.
    if (m_busy || !validate())
        co_return;
    QPointer<JoinLoyaltyState> self(this);
    m_busy = true;
    emit changed();
    const HttpResult result = co_await AccountApi::signUp(
        signUpBody(m_texts[FirstName], m_texts[LastName], m_texts[Email], m_texts[Phone]));
    if (!self)
        co_return;
    m_busy = false;
    emit changed();
    if (!result.ok()) {
        LogService::error(u"loyalty sign-up failed -- "_s + *result.failure);
        co_return;
    }
    const auto reply = readReply<MemberConfirmModelData>(result.data);
    // The sign-up reply is one level flatter than the look-up's: the customer sits directly in
    // `data`, and its id is read from customerID, not id.
    if (!reply) {
        LogService::error(u"loyalty sign-up: a reply that cannot be read"_s);
        co_return;
    }
    if (reply->code.value_or(-1) != 0) {
        if (reply->message)
            KitDialogs::toastTop(*reply->message);
        co_return;
    }
    if (!reply->data || !reply->data->customerID)
        co_return;
    const MemberConfirmModelDataData &customer = *reply->data;
    SpUtil::putStringSoon(SettingsKeys::customerId, *customer.customerID);
    // Here a missing phone is passed on as empty text, whereas sign-in stops without one.
    OrderStart::openFor(m_orderType, {*customer.customerID, customer.fName.value_or(QString()),
                                      customer.phone.value_or(QString())});
    goToMenu();
}
