#pragma once

// The "About" tab of the settings dialog (`SettingAboutPage`): the kiosk's version, and the change
// of the staff passcode (the new code typed twice). The codes never leave this object except as
// their hash (StaffPasscode); the fields are cleared after every attempt.

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class SettingAboutPageState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString versionLine READ versionLine CONSTANT)
    Q_PROPERTY(QString passcodeError READ passcodeError NOTIFY passcodeChanged)
public:
    static constexpr auto kNotFourDigits = "The passcode must be four digits.";
    static constexpr auto kNotTheSame = "The two passcodes are not the same.";
    static constexpr auto kChanged = "Passcode changed";

    explicit SettingAboutPageState(QObject *parent = nullptr);

    // "Version " and the stored version number.
    QString versionLine() const;
    QString passcodeError() const { return m_passcodeError; }

    // Changes the staff passcode when both are the same four digits; answers whether it did.
    Q_INVOKABLE bool changePasscode(const QString &code, const QString &repeated);

signals:
    void passcodeChanged();

private:
    QString m_passcodeError;
};
