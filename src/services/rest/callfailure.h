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
    // and is refused with its status too.
    Refused,
};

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

// The same for a call that moves money or records it (the card sale, the wallet's pay, the card
// record): a server error (5xx) is no refusal either. The peer may have carried the payment out
// and failed after it (the terminal approved, then the service broke), so the payment is not to be
// asked for again until the POS server's order has told what became of it. Only a refusal of the
// request itself (a 4xx) says nothing was done.
constexpr bool paymentOutcomeUnknown(CallFailure failure, int status)
{
    return callOutcomeUnknown(failure, status) || (failure == CallFailure::Refused && status >= 500 && status < 600);
}
