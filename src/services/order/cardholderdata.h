#pragma once

// Card-holder data never reaches a log line. The terminal's reply, the card record and whatever
// the servers echo of them carry the card holder's name, the card's expiry, the signature image,
// the card number and, in their free-text fields, whatever the terminal chose to add (a CVV, track
// data, the name again, bare). A log line of the card paths is made of the kiosk's own words and
// values and, of a reply, its reconcilable fields only: never a reply's text, JSON or not. Every
// line also goes through maskedText, for a value that is logged as it came.

#include "records/engine/json.h"

#include <QString>

#include <optional>

namespace CardholderData {

// All a log line may show of a reply of the payment service or the wallet relay (or of anything
// that echoes one): of a JSON object only the fields a store reconciles a payment with, each only
// while its value is what that field holds: an amount a number (or its text), a count or port a
// whole number (or its digits), a code, id or reference letters and digits with a digit among them,
// a time digits with a date's and time's separators, the terminal's address an IP address, a
// status or result, card brand or kind of transaction one of the fixed words the peers send; the
// card number cut to its last four digits. A value of any other form is left out, however short: a
// name fits a field's length ("PUBLIC/JOHN", "JOHNQPUBLIC"), and a peer may fill any field it sends
// with text of its own. Every other field is left out, however it is spelt: the peers' free text
// (the terminal's message, result text, additional information; the relay's error message) can
// hold the card holder's or payer's name, bare. Of anything but an object, nothing (an empty
// object).
rec::Json reconcilable(const rec::Json &value);

// The same rule for a line that shows the whole reply: every key of a JSON object, in its order,
// with its value while reconcilable keeps it (the card number's last four digits), else "****".
// Anything but an object is "****".
rec::Json masked(const rec::Json &value);

// One reconcilable field's value of a reply, for a line that names the field itself: the value
// while reconcilable keeps it, else "****".
QString shown(const char *field, const std::optional<QString> &value);
// The same for a value kept beside a payment (on the disk): the value while reconcilable keeps it,
// else absent. A peer's reference is kept only while the log may show it.
std::optional<QString> kept(const char *field, const std::optional<QString> &value);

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
