#pragma once

// Voiding an order the kiosk gives up ("Customer left"), until the order service has taken it.
//
// Every void of the kiosk goes through here: the menu's cancel, the new-order button, the idle
// time-outs (also the wallet screen's), an order opened after its opening was given up, and one
// left open by a kiosk that stopped (OpenOrderMark). The void names the kiosk's own staff as the
// one who voids; without a "Self order" staff record it goes without "void_by" and the gap is
// logged.
//
// The caller awaits the first try only. A try whose answer does not say what became of the void (no
// answer in time, a reply cut off, a 1xx, a 3xx with or without a Location, which is never
// followed, a 5xx: the rule of every answer that may follow the act, paymentOutcomeUnknown) is
// tried again in the background after a pause that doubles from kFirstPause, kTries tries in all,
// each logged, while the next guest goes on. Only a 2xx or a refusal of the request itself ends the
// tries: 200 is the void, and a 4xx (409: the order is void or paid already; 404: no such order) is
// not tried again. Until the tries have ended on such an answer the order stays marked open
// (OpenOrderMark): a kiosk that stops meanwhile, or whose tries all go unanswered, voids it at its
// next start.
//
// An order the POS server holds void already (the staff voided it, and the kiosk's copy says so) is
// not voided again when the guest gives it up: the void would be refused. Its mark is cleared and
// it is unlocked, as the voided order's dialog leaves it.
//
// The unlock names no order (the order service unlocks the kiosk's last one): it follows a void
// whose tries ended on an answer of any status, and only while the kiosk has opened no order since
// the void was asked for; otherwise it would unlock the next guest's order. A void whose last try
// got no answer is not followed by one.

#include <QCoroTask>
#include <QString>

#include <chrono>

namespace OrderVoids {

inline constexpr int kTries = 6;
inline constexpr std::chrono::milliseconds kFirstPause{2'000};

// The log lines of the first try; later tries log lines of their own ("void order ID -- ...").
struct LogTexts
{
    QString voided; // info, on status 200
    QString refused; // error, on any other status
    bool refusedWithBody = false; // the refusal's line ends with " -- " and the reply's body
    QString failed; // error, when the request got no reply
    QString noOrder; // when the kiosk holds no order to void
    bool noOrderIsError = true;
};

// The menu footer's cancel, the new-order button, the idle time-out.
LogTexts cancelTexts();
LogTexts newOrderTexts();
LogTexts idleTexts();

// Voids the order; `openingNumber` is TakingOrderProvider::openingNumber() when the void was asked
// for. Answers once the first try's answer (or its failure) is handled.
QCoro::Task<> voidOrder(QString orderId, LogTexts texts, int openingNumber);

// The guest has given the order up: an opening still under way is waited for (its call has the
// order service's time-out) so that the order it opens is the one voided, nothing more of the order
// is read back or shown (TakingOrderProvider::letGoOfOrder), and the order is voided, unless it
// reads void already. With no order opened nothing is sent and texts.noOrder is logged.
QCoro::Task<> voidGuestOrder(LogTexts texts);

} // namespace OrderVoids
