#pragma once

// Card-holder data never reaches a log line. The terminal's reply, the card record and whatever
// the servers echo of them carry the card holder's name, the card's expiry, the signature image,
// the card number and, in their free-text fields, whatever the terminal chose to add (a CVV, track
// data); log lines keep the sale's outcome, amounts and references, and at most the last four
// digits of the card number.

#include "records/engine/json.h"

#include <QString>

namespace CardholderData {

// The value with every "nameOnCard", "expDate", "signature" and "additionalInfo" key (and keys
// that name a CVV or track data) left out and every "cardNum" cut to its last four digits, at any
// depth (keys compared without regard to case).
rec::Json redacted(const rec::Json &value);

// What a store needs to reconcile a reply of the payment service: of a JSON object only its status,
// result code and text, amounts, references, card type and the card number's last four digits;
// anything else (free-text fields, names, expiry) is left out. Other values are redacted as above.
rec::Json reconcilable(const rec::Json &value);

// A reply text for a log line: JSON text redacted as above, any other text unchanged.
QString redactedText(const QString &text);

// Any text for a log line of the payment paths: every run of 12 to 19 digits (a card number's
// length), also written in groups of four joined by single blanks or dashes, becomes "****" and
// its last four digits. Longer and shorter runs stay, and so does an id written as a UUID (an
// order's id: its groups can hold a run of twelve digits). Track data becomes "****" and the card's last
// four digits; a CVV, an expiry date (a month and year "12/29", or digits after "exp") and a name
// after "holder" or "name on card" are masked. Applied to the whole line, JSON or not.
QString maskedText(const QString &text);

// LogService's two levels for the payment paths: the line goes through maskedText first.
void logInfo(const QString &line);
void logError(const QString &line);

// The last four digits of a card number ("1234" from "4111 1111 1111 1234" or "XXXX1234").
QString lastFour(const QString &cardNumber);

} // namespace CardholderData
