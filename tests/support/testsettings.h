#pragma once

// A settings store of the test's own: XDG_CONFIG_HOME points at a fresh temporary folder while the
// fixture lives, and the store is open. The user's own settings are never touched. XDG_CACHE_HOME
// points there too, so the pictures the screens load are cached in the test's folder.

#include "services/settings/sputil.h"

#include <QTemporaryDir>
#include <QtGlobal>

class TestSettings
{
public:
    TestSettings()
    {
        SpUtil::close();
        m_previous = qgetenv("XDG_CONFIG_HOME");
        m_previousCache = qgetenv("XDG_CACHE_HOME");
        qputenv("XDG_CONFIG_HOME", m_dir.path().toUtf8());
        qputenv("XDG_CACHE_HOME", m_dir.path().toUtf8());
        SpUtil::openNow();
    }
    ~TestSettings()
    {
        SpUtil::close();
        qputenv("XDG_CONFIG_HOME", m_previous);
        qputenv("XDG_CACHE_HOME", m_previousCache);
    }
    TestSettings(const TestSettings &) = delete;
    TestSettings &operator=(const TestSettings &) = delete;

    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QByteArray m_previous;
    QByteArray m_previousCache;
};
