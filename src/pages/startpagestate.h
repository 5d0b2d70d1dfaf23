#pragma once

// The attract screen (`StartPage`, "/" of the second route table): the store's advertisement
// pictures (or its logo), the language strip, the start tap, and the gear that opens the staff
// passcode dialog.
//
// It reads the store's settings (SettingsProvider) when it is built, when the guest chooses a
// language or staff tap the gear, and when a load brings the store's data. The language index says
// only which half of the strip is highlighted; it starts at English on every new attract screen.
//
// Without the store's data the start tap loads it (joining a load already under way) while the
// busy ring shows, and starts the order once it has come; when it does not come, the toast says
// whether the network or the store's data is at fault. Taps during the load do nothing.

#include "route/screentable.h"

#include <QObject>
#include <QStringList>
#include <QUrl>

#include <QCoroTask>
#include <QtQml/qqmlregistration.h>

class KioskTimer;

class StartPageState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int languageIndex READ languageIndex NOTIFY languageIndexChanged)
    Q_PROPERTY(QStringList adPictures READ adPictures NOTIFY settingsRead)
    Q_PROPERTY(bool showCarousel READ showCarousel NOTIFY settingsRead)
    Q_PROPERTY(QString logoUrl READ logoUrl NOTIFY settingsRead)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
public:
    static constexpr auto kNetworkMessageKey = "checkNetwork";
    static inline const QUrl kPasscodeDialog = Screens::qmlUrl(u"dialogs/PasscodeDialog.qml");

    explicit StartPageState(QObject *parent = nullptr);

    int languageIndex() const { return m_languageIndex; }
    // The attract carousel's pictures: the self-order setting's pictures of type 1, in order.
    QStringList adPictures() const { return m_adPictures; }
    // The carousel runs when the setting is loaded and has such a picture; else the logo shows.
    bool showCarousel() const { return m_settingLoaded && !m_adPictures.isEmpty(); }
    QString logoUrl() const { return m_logoUrl; }
    bool loading() const { return m_loading; }

    // Reads the store's settings again.
    Q_INVOKABLE void refresh();
    // The attract screen is built: a toast up from the way back here is the guest's to read now.
    Q_INVOKABLE void shown();

    // The language strip: 0 English ("en_us"), 1 Chinese ("zh_us").
    Q_INVOKABLE void chooseLanguage(int index);
    // The start tap (`_startClick`).
    Q_INVOKABLE void startClick();
    QCoro::Task<> loadAndStart();
    // The gear (`passCode`): opens the passcode dialog after the current frame.
    Q_INVOKABLE void passCode();
    QCoro::Task<> openPasscodeDialog();

signals:
    void languageIndexChanged();
    void settingsRead();
    void loadingChanged();

private:
    void start();
    void setLoading(bool loading);

    int m_languageIndex = 0;
    bool m_loading = false;
    bool m_settingLoaded = false;
    QStringList m_adPictures;
    QString m_logoUrl;
};

// The staff passcode dialog: a four-digit code typed on its own keypad. Enter with the staff
// passcode closes it and opens the "System Settings" dialog, whose close reloads the store's
// settings; any other code (or none) opens the `Permission` dialog over it and keeps the code.
// While too many wrong codes lock the passcode (StaffPasscode::check), the keypad takes nothing
// and the dialog counts the seconds down.
class PasscodeDialogState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int routeId READ routeId WRITE setRouteId NOTIFY routeIdChanged)
    Q_PROPERTY(int length READ length NOTIFY codeChanged)
    Q_PROPERTY(int lockoutSeconds READ lockoutSeconds NOTIFY lockoutChanged)
public:
    static constexpr int kMaxLength = 4;

    explicit PasscodeDialogState(QObject *parent = nullptr);

    int routeId() const { return m_routeId; }
    void setRouteId(int id);
    // How many characters are typed (the field shows dots, never the code).
    int length() const { return int(m_code.size()); }
    // The whole seconds left of a lockout, rounded up; 0 while codes are taken.
    int lockoutSeconds() const;

    Q_INVOKABLE void digit(const QString &digit);
    Q_INVOKABLE void backspace();
    Q_INVOKABLE void enter();
    Q_INVOKABLE void close();

signals:
    void routeIdChanged();
    void codeChanged();
    void lockoutChanged();

private:
    // Counts a running lockout down, once a second.
    void followLockout();

    int m_routeId = 0;
    QString m_code;
    KioskTimer *m_countdown = nullptr;
};
