/*
 * Runs the login as one coroutine: validate() checks the typed text, loginStep1() copies it into
 * m_userLogin, awaits the account service and tests the reply layer by layer before opening the
 * branch dialog. Each failed layer shows a toast and ends the coroutine. The typed text and both
 * error texts share the formChanged signal, so a change to one makes bindings read all four again.
 */
#include "loginpagestate.h"

#include "deviceidentity.h"
#include "records/convert.h"
#include "services/rest/accountapi.h"
#include "services/rest/jsonconvert.h"
#include "services/settings/globalhelper.h"
#include "ui/dialoghelper.h"
#include "ui/loadingview.h"
#include "ui/touchkeyboard.h"

#include <QPointer>
#include <QVariantList>

using namespace std::chrono_literals;

namespace {

// The login screen's toasts: the overlay's own, 2 seconds at the top.
void toast(const QString &message, bool mask = false)
{
    LoadingView::showToast(message, LoadingView::Top, LoadingView::kDefaultDuration, mask);
}

void networkToast()
{
    toast(QString::fromLatin1(LoginPageState::kNetworkMessage));
}

QVariant optionalText(const std::optional<QString> &value)
{
    // An absent value becomes an invalid QVariant, which QML sees as undefined, so it stays
    // distinct from an empty text.
    return value ? QVariant(*value) : QVariant();
}

} // namespace

LoginPageState::LoginPageState(QObject *parent) : QObject(parent)
{
}

void LoginPageState::setUserNameText(const QString &text)
{
    // An unchanged text emits nothing, which keeps a two-way binding from looping. The error texts
    // are left alone here and change only in validate().
    if (text == m_userNameText)
        return;
    m_userNameText = text;
    emit formChanged();
}

void LoginPageState::setPasscodeText(const QString &text)
{
    if (text == m_passcodeText)
        return;
    m_passcodeText = text;
    emit formChanged();
}

QString LoginPageState::versionLine() const
{
    return QStringLiteral("v") + GlobalHelper::versionNumber();
}

void LoginPageState::start()
{
    DeviceIdentity::initPlatformState();
    // versionLine() reads the stored number on each call, so bindings need this signal to read it
    // again.
    emit versionLineChanged();
}

void LoginPageState::fieldTapped()
{
#if !defined(Q_OS_ANDROID) && !defined(Q_OS_IOS)
    TouchKeyboard::instance().show();
#endif
}

bool LoginPageState::validate()
{
    // Both fields are checked before returning, so two empty fields show both errors at once. A
    // text of spaces is not empty and passes.
    m_userNameError = m_userNameText.isEmpty() ? QString::fromLatin1(kUserNameRequired) : QString();
    m_passcodeError = m_passcodeText.isEmpty() ? QString::fromLatin1(kPasscodeRequired) : QString();
    emit formChanged();
    return m_userNameError.isEmpty() && m_passcodeError.isEmpty();
}

void LoginPageState::logIn()
{
    // A QCoro task starts at once and runs on after its returned object is dropped, so the call
    // returns at the first real wait.
    loginStep1();
}

QCoro::Task<> LoginPageState::loginStep1()
{
    if (!validate())
        co_return;
    m_userLogin.userName = m_userNameText;
    m_userLogin.passcode = m_passcodeText;
    LoadingView::show(QString::fromLatin1(kLoadingText));

    // The screen can be destroyed during the wait, so after it members are reached only through
    // this pointer, which is then null.
    QPointer<LoginPageState> self(this);
    // The account service gives up after AccountApi::kTimeout: a peer that never answers ends in
    // the network toast like any other failure, and the form takes taps again.
    const AccountApi::Device device{kDeviceType, DeviceIdentity::loginDeviceId().value_or(QString()),
                                    DeviceIdentity::loginDeviceName().value_or(QString())};
    const HttpResult reply = co_await AccountApi::logIn(*m_userLogin.userName, *m_userLogin.passcode, device);

    // Whatever the outcome, the overlay's toast takes the place of the loading indicator; the
    // screen may be gone meanwhile, the overlay is not.
    if (!reply.ok() || !reply.data.is_object()) {
        networkToast();
        co_return;
    }
    std::optional<LoginResponseEntity> entity;
    try {
        entity = JsonConvert::fromJsonAsT<LoginResponseEntity>(reply.data);
    } catch (const std::exception &) {
        // A reply that does not fit the entity is treated like a failed connection instead of
        // letting the exception escape the coroutine.
        entity.reset();
    }
    if (!entity) {
        networkToast();
        co_return;
    }
    // Only code 0 is success: an absent code counts as -1 and fails, with the service's message
    // shown if there is one.
    if (entity->code.value_or(-1) != 0) {
        if (entity->message)
            toast(*entity->message, true);
        else
            networkToast();
        co_return;
    }
    if (!entity->data) {
        if (entity->message)
            toast(*entity->message);
        else
            networkToast();
        co_return;
    }
    const LoginResponseData &data = *entity->data;
    // The company id and token are dereferenced below, so a reply lacking either must end here.
    if (data.availableBranches.isNull() || !data.companyID || !data.token) {
        networkToast();
        co_return;
    }

    QVariantList branches;
    for (const LoginResponseDataAvailableBranch &branch : data.availableBranches)
        branches.append(QVariantMap{{QStringLiteral("id"), optionalText(branch.id)},
                                    {QStringLiteral("name"), optionalText(branch.name)}});
    // Success shows no toast to replace the loading indicator, so it is dismissed explicitly
    // before the dialog opens.
    LoadingView::dismiss();
    const int routeId = DialogHelper::instance().show(kBranchDialog,
                                                      {{QStringLiteral("branches"), branches},
                                                       {QStringLiteral("companyId"), *data.companyID},
                                                       {QStringLiteral("token"), *data.token}});
    // The dialog opens even when the login screen is gone; only the signal needs the object.
    if (self)
        emit self->branchChoiceOpened(routeId);
}
