#pragma once

// Log lines of the kiosk go to the POS server's log; the kiosk keeps no log file of its own.
//
// Each call returns at once; the line is sent in the background and its outcome ignored, so a
// log line can never fail or delay its caller.

#include <QString>

class LogService
{
public:
    static void info(const QString &message);
    static void error(const QString &message);

    // "T(" + terminal name + "), V(" + version + "): " + message.
    static QString line(const QString &message);
    static constexpr auto kLogger = "selforder";
};
