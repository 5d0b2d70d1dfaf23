#pragma once

// The current translation locale of the kiosk's screens.

#include <QLocale>
#include <QObject>

class AppLocale : public QObject
{
    Q_OBJECT
public:
    static AppLocale &instance();

    static QLocale current();
    static void setCurrent(const QLocale &locale);

    // The catalogue's language id of the current locale: 1 for English, 2 for any other language.
    static int languageId();
    static int languageIdOf(const QLocale &locale);

signals:
    void changed();

private:
    AppLocale() = default;
    QLocale m_locale{QLocale::English, QLocale::UnitedStates};
};
