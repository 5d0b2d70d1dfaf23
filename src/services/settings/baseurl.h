#pragma once

// Base addresses of the services the kiosk calls.

#include <QString>

class BaseUrl
{
public:
    // The stored local POS server address ("localServerIP"), "" when none is stored.
    static QString getIP();
    // "http://" + getIP() + ":5000": the order service.
    static QString localServer();
    // "http://" + getIP() + ":5001/": the payment and print service.
    static QString paymentServer();
    // True when a local server address is stored (blanks count as an address).
    static bool checkLocalServer();

    // The vendor's account service: the stored "cloudApiServer", else the built-in default. Callers
    // append their paths directly.
    static QString getCloudUrl();
    // The QR-code payment relay, the message endpoint and the promotion-code service: the stored
    // setting, else the built-in default.
    static QString qrPaymentServer();
    static QString messageServer();
    static QString onlineOrderServer();

    // Built-in defaults of the vendor's services, placeholders of an installation.
    static const QString defaultCloudApiServer;
    static const QString defaultQrPaymentServer;
    static const QString defaultMessageServer;
    static const QString defaultOnlineOrderServer;
};
