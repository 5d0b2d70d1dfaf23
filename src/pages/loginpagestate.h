#pragma once

// The staff login screen (`LoginPage`, route "/login"): the first screen of a kiosk that belongs to
// no store yet.
//
// Opening it works out the device identity (DeviceIdentity). "Log In" validates the form (only
// then, never while typing), posts the credentials to the account service (login step 1) and, on
// success, opens the branch choice (`Branch`) with the offered branches, the company id and the
// bearer token. Every failure is a toast at the top and leaves the form as it was.

#include "route/screentable.h"
#include "services/rest/accountapi.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <optional>
#include <QtQml/qqmlregistration.h>

// The login form model: what the fields held when the form was last saved.
struct UserLogin
{
    std::optional<QString> userName; // sent as "UserName"
    std::optional<QString> passcode; // sent as "Passcode"
};

class LoginPageState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString userNameText READ userNameText WRITE setUserNameText NOTIFY formChanged)
    Q_PROPERTY(QString passcodeText READ passcodeText WRITE setPasscodeText NOTIFY formChanged)
    Q_PROPERTY(QString userNameError READ userNameError NOTIFY formChanged)
    Q_PROPERTY(QString passcodeError READ passcodeError NOTIFY formChanged)
    Q_PROPERTY(QString versionLine READ versionLine NOTIFY versionLineChanged)
public:
    static constexpr auto kUserNameRequired = "UserName can not be null!";
    static constexpr auto kPasscodeRequired = "Password can not be null!";
    static constexpr auto kNetworkMessage = "Please check your network.";
    static constexpr auto kLoadingText = "loading...";
    static constexpr auto kLoginPath = AccountApi::kLoginPath;
    static constexpr auto kDeviceType = "quillomat";
    static inline const QUrl kBranchDialog = Screens::qmlUrl(u"dialogs/Branch.qml");

    explicit LoginPageState(QObject *parent = nullptr);

    QString userNameText() const { return m_userNameText; }
    void setUserNameText(const QString &text);
    QString passcodeText() const { return m_passcodeText; }
    void setPasscodeText(const QString &text);
    QString userNameError() const { return m_userNameError; }
    QString passcodeError() const { return m_passcodeError; }
    // "v" and the stored version number.
    QString versionLine() const;

    const UserLogin &userLogin() const { return m_userLogin; }

    // The screen has started: works out the device identity (initPlatformState).
    Q_INVOKABLE void start();
    // "Log In": login step 1, not awaited.
    Q_INVOKABLE void logIn();
    QCoro::Task<> loginStep1();
    // A tap on a text field: the touch keyboard, on the desktop (the mobile systems open their own).
    Q_INVOKABLE void fieldTapped();

signals:
    void formChanged();
    void versionLineChanged();
    // The branch choice is open (its route id).
    void branchChoiceOpened(int routeId);

private:
    bool validate();

    QString m_userNameText;
    QString m_passcodeText;
    QString m_userNameError;
    QString m_passcodeError;
    UserLogin m_userLogin;
};
