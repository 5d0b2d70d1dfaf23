#pragma once

// The frame of a test of the kiosk's calls to its POS server: a settings store of the test's own
// and a FakeHttpServer on the POS server's port of a free 127.0.0.N, which the settings name as the
// POS server. The test gives the server its answers.

#include "support/fakehttpserver.h"
#include "support/testsettings.h"

#include "services/settings/settingskeys.h"
#include "services/settings/sputil.h"

#include <QHostAddress>

#include <memory>

class PosServerFixture
{
public:
    // False when no 127.0.0.N from `firstAddress` up has the port free.
    bool start(int firstAddress)
    {
        m_settings = std::make_unique<TestSettings>();
        m_server = std::make_unique<FakeHttpServer>();
        const QHostAddress address = listenOnLoopback({{m_server.get(), 5000}}, firstAddress);
        if (address.isNull())
            return false;
        SpUtil::putString(SettingsKeys::localServerIP, address.toString());
        return true;
    }

    // The server first, then the settings store that named it.
    void stop()
    {
        m_server.reset();
        m_settings.reset();
    }

    FakeHttpServer &server() const { return *m_server; }

private:
    std::unique_ptr<TestSettings> m_settings;
    std::unique_ptr<FakeHttpServer> m_server;
};
