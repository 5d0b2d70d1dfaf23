#pragma once

// Card-holder data never reaches a log line. The terminal's reply, the card record and whatever
// the servers echo of them carry the card holder's name, the card's expiry, the signature image,
// the card number and, in their free-text fields, whatever the terminal chose to add (a CVV, track
// data, the name again, bare). A log line of the card paths is made of the kiosk's own words and
// values and, of a reply, its reconcilable fields only: never a reply's text, JSON or not. Every
// line also goes through maskedText, for a value that is logged as it came.

#include "records/engine/json.h"

#include <QString>

namespace CardholderData {

// All a log line may show of a reply of the payment service (or of anything that echoes one): of a
// JSON object only the fields a store reconciles a sale with (status, result code, references,
// amounts, card type, the terminal's address and the card number), each only while its value is a
// number or one word (no blank, at most 40 characters), the card number cut to its last four
// digits. Every other field is left out, however it is spelt: the terminal's free text (its
// message, result text, additional information) can hold the card holder's name, bare. Of anything
// but an object, nothing (an empty object).
rec::Json reconcilable(const rec::Json &value);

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
