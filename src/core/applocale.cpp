#include "applocale.h"

AppLocale &AppLocale::instance()
{
    static AppLocale locale;
    return locale;
}

QLocale AppLocale::current()
{
    return instance().m_locale;
}

void AppLocale::setCurrent(const QLocale &locale)
{
    AppLocale &self = instance();
    if (self.m_locale == locale)
        return;
    self.m_locale = locale;
    emit self.changed();
}

int AppLocale::languageId()
{
    return languageIdOf(current());
}

int AppLocale::languageIdOf(const QLocale &locale)
{
    // QLocale already maps deprecated language codes ("iw", "in", ...) to their current ones.
    return locale.language() == QLocale::English ? 1 : 2;
}
