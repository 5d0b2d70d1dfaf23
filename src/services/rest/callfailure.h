#pragma once

// Why a call to a peer failed, as the callers need to tell it: whether anything reached the peer,
// and so whether its effect is known. The technical text of a failure (ApiResponse::failure,
// HttpResult::failure) is for the logs; a guest sees the translated text of the kind
// (Messages::showFailure).

enum class CallFailure {
    None,
    // Nothing was sent: the connection was refused, there is no route, or the address is invalid.
    Unreachable,
    // The call's deadline passed (the peer may have had the request).
    TimedOut,
    // The connection closed after the request was out and before a whole reply.
    ConnectionLost,
    // The reply was larger than the call's limit.
    TooLarge,
    // A reply came whole but could not be read (not the declared type, too deep, not a record).
    Unreadable,
    // The peer answered with a status outside 200 to 299; a redirection (3xx) is never followed
    // and is refused with its status too. For a payment only a 4xx is a refusal
    // (paymentOutcomeUnknown).
    Refused,
};

// True when an answer with this status may come after the peer carried the request out: every
// status but a clear refusal of the request itself (a 4xx). A redirection or an interim status says
// nothing of what was done, and a server error may follow the change it reports on.
constexpr bool statusMayFollowTheAct(int status)
{
    return status < 400 || status >= 500;
}

// True when the request may have reached the peer and its effect is unknown: timed out or cut off
// after it was sent, or a reply that could not be read when its status was not a refusal (a
// status of 0 is one that never arrived). A caller must then not simply send the request again.
constexpr bool callOutcomeUnknown(CallFailure failure, int status)
{
    switch (failure) {
    case CallFailure::TimedOut:
    case CallFailure::ConnectionLost:
        return true;
    case CallFailure::TooLarge:
    case CallFailure::Unreadable:
        return status == 0 || (status >= 200 && status < 300);
    case CallFailure::None:
    case CallFailure::Unreachable:
    case CallFailure::Refused:
        break;
    }
    return false;
}

// The same for a call that moves money or records it (the card sale, the card record, the
// wallet's pay): only a clear refusal says that nothing was done. That is a refusal of the request
// itself (a 4xx), or nothing sent at all (Unreachable); a reply that reads and declines (the
// terminal's or the relay's own "declined") is the caller's to tell, as it is no failure here.
// Every other answer to a request that was out is unknown: a server error (5xx) may come after the
// terminal approved, a redirection (3xx) or an interim status (1xx) after the peer carried the
// request out, and a reply that cannot be read may have been an approval. The payment is then not
// to be asked for again until the POS server's order has told what became of it.
constexpr bool paymentOutcomeUnknown(CallFailure failure, int status)
{
    switch (failure) {
    case CallFailure::None:
    case CallFailure::Unreachable:
        return false;
    case CallFailure::TimedOut:
    case CallFailure::ConnectionLost:
        return true;
    case CallFailure::TooLarge:
    case CallFailure::Unreadable:
    case CallFailure::Refused:
        break;
    }
    return statusMayFollowTheAct(status);
}
