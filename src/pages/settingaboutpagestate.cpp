/*
 * Supplies the version text and runs a passcode change as a chain of checks in which the first
 * failure sets the error text.
 */
#include "settingaboutpagestate.h"

#include "services/settings/globalhelper.h"
#include "staffpasscode.h"
#include "ui/loadingview.h"

SettingAboutPageState::SettingAboutPageState(QObject *parent) : QObject(parent)
{
}

QString SettingAboutPageState::versionLine() const
{
    return QStringLiteral("Version ") + GlobalHelper::versionNumber();
}

bool SettingAboutPageState::changePasscode(const QString &code, const QString &repeated)
{
    // Each check guards the next, so nothing is stored until the code is valid and typed twice
    // alike.
    if (!StaffPasscode::isValid(code))
        m_passcodeError = QString::fromLatin1(kNotFourDigits);
    else if (code != repeated)
        m_passcodeError = QString::fromLatin1(kNotTheSame);
    else if (!StaffPasscode::change(code))
        m_passcodeError = QStringLiteral("The passcode could not be stored.");
    else
        m_passcodeError.clear();
    // Emitted on success too, so that an earlier error disappears.
    emit passcodeChanged();
    if (!m_passcodeError.isEmpty())
        return false;
    LoadingView::showToast(QString::fromLatin1(kChanged), LoadingView::Center);
    return true;
}
