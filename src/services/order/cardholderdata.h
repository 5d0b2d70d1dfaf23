#pragma once

// Card-holder data never reaches a log line. The terminal's reply, the card record and whatever
// the servers echo of them carry the card holder's name, the card's expiry, the signature image and
// the card number; log lines keep the sale's outcome, amounts and references, and at most the last
// four digits of the card number.

#include "records/engine/json.h"

#include <QString>

namespace CardholderData {

// The value with every "nameOnCard", "expDate" and "signature" key left out and every "cardNum"
// cut to its last four digits, at any depth (keys compared without regard to case).
rec::Json redacted(const rec::Json &value);

// A reply text for a log line: JSON text redacted as above, any other text unchanged.
QString redactedText(const QString &text);

// Any text for a log line of the payment paths: every run of 12 to 19 digits (a card number's
// length), also written in groups of four joined by single blanks or dashes, becomes "****" and
// its last four digits. Longer and shorter runs stay. Applied to the whole line, JSON or not.
QString maskedText(const QString &text);

// LogService's two levels for the payment paths: the line goes through maskedText first.
void logInfo(const QString &line);
void logError(const QString &line);

// The last four digits of a card number ("1234" from "4111 1111 1111 1234" or "XXXX1234").
QString lastFour(const QString &cardNumber);

} // namespace CardholderData
