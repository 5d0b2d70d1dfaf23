#pragma once

// A settings store of the test's own: XDG_CONFIG_HOME points at a fresh temporary folder while the
// fixture lives, and the store is open. The user's own settings are never touched.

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
        qputenv("XDG_CONFIG_HOME", m_dir.path().toUtf8());
        SpUtil::openNow();
    }
    ~TestSettings()
    {
        SpUtil::close();
        qputenv("XDG_CONFIG_HOME", m_previous);
    }
    TestSettings(const TestSettings &) = delete;
    TestSettings &operator=(const TestSettings &) = delete;

    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QByteArray m_previous;
};
