#pragma once

// The card terminal's sale, through the POS server's payment service (BaseUrl::paymentServer(),
// port 5001): POST "api/<terminal type>/pay" with the sale's JSON body. The terminal waits for the
// guest's card, so the limits are long: 60 seconds to send the request, then 120 seconds from the
// request being out to the last byte of the reply, however the bytes arrive. The reply is handed
// over as it came (a status outside 200 to 299 fails).

#include "httpclient.h"

#include <QString>

#include <chrono>

class CardTerminalApi
{
public:
    static constexpr std::chrono::milliseconds kSendTimeout{60'000};
    static constexpr std::chrono::milliseconds kReceiveTimeout{120'000};

    static QCoro::Task<HttpResult> sale(QString terminalType, rec::Json body);
};
