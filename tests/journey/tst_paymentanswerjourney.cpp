// A payment answer the kiosk cannot take at its word, through the real application against the POS
// simulator, in both languages. Money moves once and none is lost:
// - a card sale the payment service carried out and answered with a server error or a redirection:
//   the card goes to the counter and is never sold again, whatever the guest taps;
// - a wallet payment the relay carried out and answered with a server error, or told the POS server
//   of only seconds after its "paid": the order the POS server holds, or the money, settles it;
// - a wallet payment the relay carried out and answered with a redirection, its notice to the POS
//   server late: the guest goes to the counter and the wallet is never asked again;
// - a relay whose replies echo the payer's name, e-mail address and phone number: none of it in the
//   log;
// - a wallet payment whose kiosk is killed while it reads the order back: the payment kept on the
//   disk is settled by the order at the next start, the kitchen once, never a void;
// - a card record refused, or answered with a server error: the order read after it decides whether
//   the record goes again; a sale the POS server does not hold goes to the counter and stays kept
//   for the next start.
// Each is checked against what the simulator received and the order it holds in the end.

#include "guestjourney.h"

#include "faults.h"
#include "orderservice.h"
#include "paymentservice.h"
#include "vendorservice.h"

#include "pages/qrcodepaystate.h"
#include "route/routenames.h"
#include "services/cart/cartprovider.h"
#include "services/cart/walletoutcome.h"
#include "services/order/cardholderdata.h"
#include "services/order/pendingcardsale.h"
#include "services/order/takingorderprovider.h"
#include "services/rest/orderapi.h"
#include "services/settings/settingskeys.h"
#include "services/settings/sputil.h"
#include "services/util/numbertext.h"
#include "ui/translator.h"

#include <QFile>
#include <QSettings>
#include <QTest>

#include <chrono>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
using Language = GuestJourney::Language;

namespace {

constexpr int kFirstAddress = 185;

// How the relay carried the wallet payment out.
enum class Relay { ServerErrorAfterPaying, PosToldLate };
// Why the POS server did not take the card record.
enum class NotTaken { Refused409Twice, PaidAtTheCounterMeanwhile };

// The card-holder data of the simulated terminal's approval: its values, and the reply's keys for
// them.
const QStringList kCardholderValues{u"************1111"_s, u"DEMO/GUEST"_s, u"1229"_s};
const QStringList kCardholderKeys{u"cardNum"_s, u"nameOnCard"_s, u"expDate"_s};

QString words(const char *key)
{
    return Translator::instance().text(QString::fromLatin1(key));
}

QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

// Whether a JSON value holds, as a key or a text anywhere within, one of the card-holder's.
bool holdsCardholderData(const rec::Json &json)
{
    if (json.is_string())
        return kCardholderValues.contains(QString::fromStdString(json.get<std::string>()));
    if (json.is_object()) {
        for (auto it = json.begin(); it != json.end(); ++it) {
            if (kCardholderKeys.contains(QString::fromStdString(it.key())) || holdsCardholderData(it.value()))
                return true;
        }
    }
    if (json.is_array()) {
        for (const rec::Json &item : json) {
            if (holdsCardholderData(item))
                return true;
        }
    }
    return false;
}

// A peer's answer after it carried the request out: a server error, or a redirection with or without
// a place to go.
possim::Fault actedAnswer(int status, const QString &location = {})
{
    if (status == 500)
        return possim::Fault{.kind = possim::FaultKind::ActedStatus500, .times = 1};
    possim::Fault fault{.kind = possim::FaultKind::ActedStatus, .times = 1, .status = status};
    if (!location.isEmpty())
        fault.location = location;
    return fault;
}

} // namespace

Q_DECLARE_METATYPE(possim::Fault)
Q_DECLARE_METATYPE(Relay)
Q_DECLARE_METATYPE(NotTaken)

class TestPaymentAnswerJourney : public QObject
{
    Q_OBJECT

    // After the signature: the record's retry waits on the kiosk's clock; the journey ends at the
    // counter's dialog or on the receipt choice.
    static bool toRecordsEnd(GuestJourney &journey)
    {
        const auto ended = [&] {
            return journey.ui().isShown(u"cardChargedOk"_s) || journey.route() == QLatin1String(RouteNames::receipt);
        };
        return journey.runClockUntil(ended, TakingOrderProvider::kCardRecordRetryDelay);
    }

private slots:
    // The payment service carries the sale out (approved) and answers 500, or 302 (without a place
    // to go, or with one the kiosk does not follow): the card may have been charged, so it is never
    // sold again, whatever the guest taps. The order is printed, the guest is sent to the counter
    // with its number and told not to pay again, and the order is unlocked for the counter, never
    // voided.
    void aCardSaleCarriedOutButNotAnsweredIsNeverSoldAgain_data()
    {
        QTest::addColumn<possim::Fault>("answer");
        QTest::addColumn<Language>("language");
        GuestJourney::addRowsInBothLanguages("500", [](QTestData &row) { row << actedAnswer(500); });
        GuestJourney::addRowsInBothLanguages("302 without a Location", [](QTestData &row) { row << actedAnswer(302); });
        GuestJourney::addRowsInBothLanguages("302 with a Location", [](QTestData &row) {
            row << actedAnswer(302, u"/api/pax/pay/elsewhere"_s);
        });
    }

    void aCardSaleCarriedOutButNotAnsweredIsNeverSoldAgain()
    {
        QFETCH(possim::Fault, answer);
        QFETCH(Language, language);
        GuestJourney journey;
        QVERIFY2(journey.start(kFirstAddress) && journey.orderToCardTip(language), journey.failure());
        const QString orderId = *journey.serverOrder()->id;
        const QString number = *journey.serverOrder()->orderNumber;
        answer.times = -1; // every sale the kiosk might send
        journey.pos().faults().set(u"POST /api/pax/pay"_s, answer);

        const qsizetype mark = journey.mark();
        QVERIFY2(journey.confirmTip(RouteNames::ccProcessing), journey.failure());
        // The guest taps whatever the screens offer, until the kiosk is back on the attract screen.
        const QStringList offered{u"cardChargedOk"_s, u"cardFailureOk"_s, u"tryAgainButton"_s, u"payAtCounterOk"_s};
        const auto onAttract = [&] {
            return journey.route() == QLatin1String(RouteNames::root) && journey.ui().isShown(u"tapToOrder"_s);
        };
        QStringList tapped;
        for (int taps = 0; taps < 8 && !onAttract(); ++taps) {
            QString button;
            const auto offers = [&] {
                for (const QString &b : offered) {
                    if (journey.ui().isShown(b)) {
                        button = b;
                        return true;
                    }
                }
                return onAttract();
            };
            QVERIFY2(journey.ui().waitFor(offers), journey.whereItIs(mark).constData());
            if (button.isEmpty())
                break;
            if (button == u"cardChargedOk"_s) {
                QCOMPARE(Translator::instance().localeCode(), GuestJourney::localeCode(language));
                QCOMPARE(journey.textShown(u"cardChargedTitle"_s), words("ccProcessing.paymentUnconfirmed"));
                QCOMPARE(journey.textShown(u"cardChargedHint"_s), words("ccProcessing.seeCounterNotPayAgain"));
                QCOMPARE(journey.textShown(u"cardChargedNumber"_s), u"# "_s + number);
            }
            QVERIFY(journey.ui().tap(button));
            tapped << button;
        }
        QCOMPARE(journey.pos().payments().sales().size(), 1);
        QCOMPARE(tapped, QStringList{u"cardChargedOk"_s});
        QVERIFY2(journey.waitForAttract(), journey.failure());
        QVERIFY(journey.ui().waitFor([&] { return journey.pos().payments().receiptsRendered() == 1; }));
        QVERIFY(journey.ui().waitFor([&] { return !journey.pos().orders().lockOf(orderId); }));
        QVERIFY(journey.ui().waitFor([&] { return !journey.logsSince(mark).filter(u"error: card outcome unknown -- ecrRefNum "_s).isEmpty(); }));

        // Nothing later sells again or gives the order up.
        journey.clock().advance(3min);
        journey.ui().settle();
        const QStringList calls = journey.allCallsSince(mark);
        QCOMPARE(calls.count(u"POST /api/pax/pay"_s), 1);
        QVERIFY2(!calls.contains(u"POST /api/Order/void"_s), qPrintable(calls.join(u", ")));
        QCOMPARE(journey.pos().orders().order(orderId)->orderStatus, u"open"_s);
        QVERIFY(journey.pos().orders().order(orderId)->paymentList.empty());
        QCOMPARE(journey.ui().warnings(), QStringList());
    }

    // The relay carries the wallet payment out and records it on the order, but answers 500; or
    // answers "paid" and tells the POS server only 12 s later, after the kiosk's reads. Either way
    // the guest has paid: the kitchen, the thank-you and the receipt choice, the wallet asked once,
    // no card sale, and the order paid on the POS server in the end.
    void aWalletPaymentTheRelayMadeEndsPaid_data()
    {
        QTest::addColumn<Relay>("relay");
        QTest::addColumn<Language>("language");
        GuestJourney::addRowsInBothLanguages("a server error after paying",
                                             [](QTestData &row) { row << Relay::ServerErrorAfterPaying; });
        GuestJourney::addRowsInBothLanguages("the POS server told 12 s late", [](QTestData &row) { row << Relay::PosToldLate; });
    }

    void aWalletPaymentTheRelayMadeEndsPaid()
    {
        QFETCH(Relay, relay);
        QFETCH(Language, language);
        GuestJourney journey;
        QVERIFY2(journey.start(kFirstAddress), journey.failure());
        QrcodePayState *qr = journey.orderToWalletScanner(language);
        QVERIFY2(qr, journey.failure());
        const QString orderId = *journey.serverOrder()->id;
        if (relay == Relay::ServerErrorAfterPaying)
            journey.pos().faults().set(u"POST /payment/citcon/pay"_s,
                                       possim::Fault{.kind = possim::FaultKind::ActedStatus500, .times = 1});
        else
            journey.pos().setWalletNoticeDelay(12s);

        const qsizetype mark = journey.mark();
        journey.scan(u"NOW-41"_s);
        const auto paidOnScreen = [&] { return qr->paymentStatus() == int(QrcodePayState::Success); };
        const auto stopped = [&] {
            return paidOnScreen() || journey.ui().isShown(u"cardChargedPanel"_s) || journey.ui().isShown(u"tryAgain"_s);
        };
        // The reads of the order after the pay pause on the kiosk's clock.
        QVERIFY2(journey.runClockUntil(stopped, WalletOutcome::kReadPause), journey.failure());
        QVERIFY2(paidOnScreen(), journey.whereItIs(mark).constData());
        journey.clock().advance(QrcodePayState::kSuccessDelay);
        QVERIFY2(journey.waitForRoute(RouteNames::receipt), journey.failure());
        QCOMPARE(Translator::instance().localeCode(), GuestJourney::localeCode(language));
        QVERIFY(journey.ui().waitFor([&] { return journey.allCallsSince(mark).contains(u"GET /api/Order/unlock"_s); }));

        const QStringList calls = journey.allCallsSince(mark);
        const QString read = u"GET /api/Order/"_s + orderId;
        QCOMPARE(calls.count(u"POST /payment/citcon/pay"_s), 1);
        QCOMPARE(journey.pos().vendor().wallets().size(), 1);
        QVERIFY2(calls.contains(u"POST /api/Details/send/all"_s), qPrintable(calls.join(u", ")));
        QVERIFY2(!calls.contains(u"POST /api/pax/pay"_s), qPrintable(calls.join(u", ")));
        QVERIFY(journey.pos().payments().sales().isEmpty());
        const QStringList logs = journey.logsSince(mark);
        if (relay == Relay::ServerErrorAfterPaying) {
            // The read before the pay, and one after it, which shows the payment.
            QCOMPARE(calls.count(read), 2);
            QVERIFY2(!logs.filter(u"error: citcon payment outcome unknown -- order "_s + orderId).isEmpty(),
                     qPrintable(logs.join(u" | ")));
            QCOMPARE(journey.pos().orders().order(orderId)->orderStatus, u"paid"_s);
        } else {
            // Every read after the pay came before the POS server knew: the money decided.
            QCOMPARE(calls.count(read), 1 + WalletOutcome::kReads);
            QVERIFY2(!logs.filter(u"error: citcon paid, the order does not show it yet -- order "_s + orderId).isEmpty(),
                     qPrintable(logs.join(u" | ")));
            QCOMPARE(journey.pos().orders().order(orderId)->orderStatus, u"open"_s);
            journey.clock().advance(12s);
            QVERIFY(journey.ui().waitFor([&] { return journey.pos().orders().order(orderId)->orderStatus == u"paid"_s; }));
        }
        const orderApiV2::Order &paid = *journey.pos().orders().order(orderId);
        QCOMPARE(paid.paymentList.size(), 1u);
        QCOMPARE(paid.balanceAmount, std::optional(0.0));
        QVERIFY(!journey.pos().orders().lockOf(orderId));
        QVERIFY(!journey.allCallsSince(mark).contains(u"POST /api/Order/void"_s));
        QCOMPARE(journey.ui().warnings(), QStringList());
    }

    // The relay carries the wallet payment out and answers 302 (to a place the kiosk does not go);
    // its notice reaches the POS server only a minute later, after the kiosk's reads. No "declined",
    // no "try again": the guest is sent to the counter and told not to pay again, whatever they tap;
    // the wallet is asked once, the order is never voided, and it ends paid once the notice comes.
    void aWalletPaymentAnsweredWithARedirectionIsNeverPaidAgain_data()
    {
        QTest::addColumn<Language>("language");
        QTest::newRow("English") << Language::English;
        QTest::newRow("Chinese") << Language::Chinese;
    }

    void aWalletPaymentAnsweredWithARedirectionIsNeverPaidAgain()
    {
        QFETCH(Language, language);
        GuestJourney journey;
        QVERIFY2(journey.start(kFirstAddress), journey.failure());
        QrcodePayState *qr = journey.orderToWalletScanner(language);
        QVERIFY2(qr, journey.failure());
        const QString orderId = *journey.serverOrder()->id;
        const QString number = *journey.serverOrder()->orderNumber;
        journey.pos().faults().set(u"POST /payment/citcon/pay"_s, actedAnswer(302, u"/payment/citcon/elsewhere"_s));
        journey.pos().setWalletNoticeDelay(60s);

        const qsizetype mark = journey.mark();
        journey.scan(u"NOW-43"_s);
        const auto atTheCounter = [&] { return journey.ui().isShown(u"cardChargedPanel"_s); };
        const auto stopped = [&] {
            return atTheCounter() || qr->paymentStatus() == int(QrcodePayState::Success) || journey.ui().isShown(u"tryAgain"_s);
        };
        // The reads of the order after the pay pause on the kiosk's clock.
        QVERIFY2(journey.runClockUntil(stopped, WalletOutcome::kReadPause), journey.failure());
        QVERIFY2(atTheCounter(), journey.whereItIs(mark).constData());
        QCOMPARE(Translator::instance().localeCode(), GuestJourney::localeCode(language));
        QCOMPARE(journey.textShown(u"cardChargedTitle"_s), words("ccProcessing.paymentUnconfirmed"));
        QCOMPARE(journey.textShown(u"cardChargedHint"_s), words("ccProcessing.seeCounterNotPayAgain"));
        QCOMPARE(journey.textShown(u"cardChargedNumber"_s), u"# "_s + number);
        QVERIFY(journey.ui().waitFor([&] {
            return !journey.logsSince(mark).filter(u"error: citcon payment outcome unknown -- order "_s + orderId).isEmpty();
        }));
        // The money step's own read, then the reads after the pay: none shows it yet.
        QCOMPARE(journey.allCallsSince(mark).count(u"GET /api/Order/"_s + orderId), 1 + WalletOutcome::kReads);

        // Whatever the guest taps ends on the attract screen; the notice then pays the order.
        QVERIFY2(journey.endOnAttract(u"cardChargedOk"_s), journey.failure());
        journey.clock().advance(60s);
        journey.ui().settle();
        QVERIFY(journey.ui().waitFor([&] { return journey.pos().orders().order(orderId)->orderStatus == u"paid"_s; }));
        journey.clock().advance(3min);
        journey.ui().settle();
        const QStringList calls = journey.allCallsSince(mark);
        QCOMPARE(calls.count(u"POST /payment/citcon/pay"_s), 1);
        QCOMPARE(journey.pos().vendor().wallets().size(), 1);
        QVERIFY2(!calls.contains(u"POST /api/pax/pay"_s), qPrintable(calls.join(u", ")));
        QVERIFY2(!calls.contains(u"POST /api/Order/void"_s), qPrintable(calls.join(u", ")));
        QVERIFY(!journey.pos().orders().lockOf(orderId));
        const orderApiV2::Order &paid = *journey.pos().orders().order(orderId);
        QCOMPARE(paid.orderStatus, u"paid"_s);
        QCOMPARE(paid.paymentList.size(), 1u);
        QCOMPARE(journey.ui().warnings(), QStringList());
    }

    // A relay that echoes the payer's account in its replies (error message, method, reference,
    // terminal id): paid after two pending inquiries, or declined after them. The guest sees the
    // thank-you or the decline in their language; the log has the replies' codes, amounts and
    // transaction, and nothing of the payer.
    void relayRepliesWithThePayersWordsAreNotLogged_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<Language>("language");
        GuestJourney::addRowsInBothLanguages("paid", [](QTestData &row) { row << u"NAMED-44"_s; });
        GuestJourney::addRowsInBothLanguages("declined", [](QTestData &row) { row << u"FAIL-NAMED-45"_s; });
    }

    void relayRepliesWithThePayersWordsAreNotLogged()
    {
        QFETCH(QString, code);
        QFETCH(Language, language);
        GuestJourney journey;
        QVERIFY2(journey.start(kFirstAddress), journey.failure());
        QrcodePayState *qr = journey.orderToWalletScanner(language);
        QVERIFY2(qr, journey.failure());
        const QString orderId = *journey.serverOrder()->id;

        const qsizetype mark = journey.mark();
        journey.scan(code);
        const bool paid = code.startsWith(u"NAMED"_s);
        const auto ended = [&] {
            return qr->paymentStatus() == int(QrcodePayState::Success) || journey.ui().isShown(u"tryAgain"_s);
        };
        // The polls of the pending payment wait on the kiosk's clock.
        QVERIFY2(journey.runClockUntil(ended, CartProvider::kPollInterval), journey.failure());
        QCOMPARE(Translator::instance().localeCode(), GuestJourney::localeCode(language));
        if (paid) {
            QCOMPARE(qr->paymentStatus(), int(QrcodePayState::Success));
            journey.clock().advance(QrcodePayState::kSuccessDelay);
            QVERIFY2(journey.waitForRoute(RouteNames::receipt), journey.failure());
            QVERIFY(journey.ui().waitFor([&] { return journey.pos().orders().order(orderId)->orderStatus == u"paid"_s; }));
        } else {
            QCOMPARE(qr->paymentStatus(), int(QrcodePayState::Failed));
            QCOMPARE(journey.pos().orders().order(orderId)->orderStatus, u"open"_s);
        }
        QVERIFY(journey.ui().waitFor([&] { return journey.pos().heldRequests().isEmpty(); }));
        const QString transaction = journey.pos().vendor().wallets().last().transactionId;
        const QString reply = paid ? u"info: citcon inquiry api response: {code: 00, "_s
                                   : u"error: citcon payment failed, transaction "_s + CardholderData::maskedText(transaction) + u" -- {code: 05, "_s;
        QVERIFY(journey.ui().waitFor([&] { return !journey.logsSince(mark).filter(reply).isEmpty(); }));
        const QStringList logs = journey.logsSince(mark);
        QVERIFY2(!logs.filter(u"citcon api response: {code: 09, error_message: ****"_s).isEmpty(), qPrintable(logs.join(u"\n")));
        // The relay's id is logged as the payment log's mask leaves it: a random id may hold a run
        // of digits as long as a card number's.
        QVERIFY2(!logs.filter(u"transaction_id: "_s + CardholderData::maskedText(transaction)).isEmpty(),
                 qPrintable(logs.join(u"\n")));
        for (const QString &words : {possim::VendorService::payerWords, u"Dana"_s, u"example.com"_s, u"555-0142"_s}) {
            for (const QString &line : logs)
                QVERIFY2(!line.contains(words), qPrintable(line));
        }
        QCOMPARE(journey.pos().vendor().wallets().size(), 1);
        QCOMPARE(journey.ui().warnings(), QStringList());
    }

    // The relay takes the wallet payment, and the kiosk is killed while it reads the order back (the
    // read never answered): all it leaves behind is the payment kept on its disk, the order
    // unmarked. Started again on the same settings, it settles the payment by the POS server's
    // order before a guest can start: one the relay has told of (it carried the payment out and
    // answered 500) goes to the kitchen, once; one it has not told of yet is a line for the staff.
    // Either way the wallet is asked once, and the order is never voided.
    void aWalletPaymentOutlivesTheKiosk_data()
    {
        QTest::addColumn<bool>("told"); // the relay has told the POS server before the restart
        QTest::newRow("the POS server shows the payment") << true;
        QTest::newRow("the POS server has not heard of it") << false;
    }

    void aWalletPaymentOutlivesTheKiosk()
    {
        QFETCH(bool, told);
        GuestJourney journey;
        QVERIFY2(journey.start(kFirstAddress), journey.failure());
        QrcodePayState *qr = journey.orderToWalletScanner(Language::English);
        QVERIFY2(qr, journey.failure());
        const QString orderId = *journey.serverOrder()->id;
        const QString read = u"GET /api/Order/"_s + orderId;
        if (told)
            journey.pos().faults().set(u"POST /payment/citcon/pay"_s,
                                       possim::Fault{.kind = possim::FaultKind::ActedStatus500, .times = 1});
        else
            journey.pos().setWalletNoticeDelay(1h);
        // The read after the pay (the one before it has been answered by then) is never answered.
        QObject::connect(&journey.pos(), &possim::PosSimulator::logLine, &journey.pos(), [&](const QString &line) {
            if (line.contains(u" POST /payment/citcon/pay"_s))
                journey.pos().faults().set(read, possim::Fault{.kind = possim::FaultKind::NoAnswer, .times = 1});
        });

        const qsizetype mark = journey.mark();
        journey.scan(u"NOW-45"_s);
        QVERIFY(journey.ui().waitFor([&] { return journey.pos().heldRequests().contains(u"/api/Order/"_s + orderId); }));
        const QString settingsFile = SpUtil::fileName();
        const auto kept = [&] {
            return QSettings(settingsFile, QSettings::IniFormat).contains(SettingsKeys::pendingWalletPayments);
        };
        QVERIFY(kept());

        const QString settled = told ? u"info: wallet payment left over -- paid: order "_s + orderId
                                     : u"error: wallet payment left over -- the order does not show it: order "_s + orderId;
        QVERIFY2(journey.restartUntil([&] {
            return !kept() && !journey.logsSince(mark).filter(settled).isEmpty()
                   && journey.callsSince(mark).contains(u"GET /api/Order/unlock"_s);
        }),
                 journey.failure());

        const QStringList calls = journey.callsSince(mark);
        QCOMPARE(journey.allCallsSince(mark).count(u"POST /payment/citcon/pay"_s), 1);
        QCOMPARE(journey.pos().vendor().wallets().size(), 1);
        QCOMPARE(calls.count(u"POST /api/Details/send/all"_s), told ? 1 : 0);
        QVERIFY2(!calls.contains(u"POST /api/Order/void"_s), qPrintable(calls.join(u", ")));
        QVERIFY(journey.pos().payments().sales().isEmpty());
        QCOMPARE(journey.pos().orders().order(orderId)->orderStatus, told ? u"paid"_s : u"open"_s);
        QVERIFY(!journey.pos().orders().lockOf(orderId));

        // The killed kiosk's reads end here, answered 500, so that none of them outlives the test:
        // its held read gives up on its clock, and it never pays again nor tells the kitchen.
        const qsizetype afterRestart = journey.mark();
        journey.pos().faults().set(read, possim::Fault{.kind = possim::FaultKind::Status500});
        const QString givenUp = u"error: citcon payment outcome unknown -- order "_s + orderId;
        QVERIFY2(journey.runClockUntil([&] { return !journey.logsSince(afterRestart).filter(givenUp).isEmpty(); },
                                       OrderApi::kTransferTimeout),
                 journey.whereItIs(afterRestart).constData());
        QVERIFY(journey.waitForRest());
        const QStringList leftover = journey.allCallsSince(afterRestart);
        QCOMPARE(leftover.count(read), WalletOutcome::kReads - 1);
        QVERIFY2(!leftover.contains(u"POST /api/Details/send/all"_s) && !leftover.contains(u"POST /payment/citcon/pay"_s),
                 qPrintable(leftover.join(u", ")));
    }

    // The terminal approves, and the POS server does not take the record: it refuses it twice
    // (409), or refuses it because the order was paid at the counter while the guest signed. Each
    // refusal is followed by a read of the order, which lacks the sale: the record goes once more
    // after its pause, then the guest is told the card was charged and sent to the counter with the
    // order's number; no kitchen. The staff find the sale in the log, and the sale stays kept for the
    // next start without any card-holder data in the settings file.
    void aCardRecordTheServerRefusesGoesToTheCounter_data()
    {
        QTest::addColumn<NotTaken>("notTaken");
        QTest::addColumn<Language>("language");
        GuestJourney::addRowsInBothLanguages("refused twice", [](QTestData &row) { row << NotTaken::Refused409Twice; });
        GuestJourney::addRowsInBothLanguages("the order paid at the counter meanwhile",
                                             [](QTestData &row) { row << NotTaken::PaidAtTheCounterMeanwhile; });
    }

    void aCardRecordTheServerRefusesGoesToTheCounter()
    {
        QFETCH(NotTaken, notTaken);
        QFETCH(Language, language);
        GuestJourney journey;
        QVERIFY2(journey.start(kFirstAddress) && journey.orderToCardTip(language), journey.failure());
        const QString orderId = *journey.serverOrder()->id;
        const QString number = *journey.serverOrder()->orderNumber;

        const qsizetype mark = journey.mark();
        QVERIFY2(journey.confirmTip(RouteNames::ccSignature), journey.failure());
        QCOMPARE(journey.pos().payments().sales().size(), 1);
        if (notTaken == NotTaken::Refused409Twice)
            journey.pos().faults().set(u"POST /v2/Payment/credit-card"_s,
                                       possim::Fault{.kind = possim::FaultKind::Status409, .times = 2});
        else
            QVERIFY2(journey.payOnThePosServer(orderId), journey.failure());
        QVERIFY2(journey.signAndPay(), journey.failure());
        QVERIFY2(toRecordsEnd(journey), journey.failure());
        QVERIFY2(journey.ui().isShown(u"cardChargedOk"_s), journey.whereItIs(mark).constData());
        QCOMPARE(Translator::instance().localeCode(), GuestJourney::localeCode(language));
        QCOMPARE(journey.textShown(u"cardChargedTitle"_s), words("signature.cardCharged"));
        QCOMPARE(journey.textShown(u"cardChargedHint"_s), words("signature.showReceipt"));
        QCOMPARE(journey.textShown(u"cardChargedNumber"_s), u"# "_s + number);
        QVERIFY(journey.ui().waitFor([&] { return journey.pos().payments().receiptsRendered() == 1; }));

        // The sale; its record, each refusal followed by a read of the order; then the order printed
        // for the counter and unlocked, side by side.
        const QString unlock = u"GET /api/Order/unlock"_s;
        const QString print = u"POST /api/printv2/order/image"_s;
        QVERIFY(journey.ui().waitFor([&] {
            const QStringList calls = journey.allCallsSince(mark);
            return calls.contains(unlock) && calls.contains(print);
        }));
        const QStringList calls = journey.allCallsSince(mark);
        const QString read = u"GET /api/Order/"_s + orderId;
        const QString record = u"POST /v2/Payment/credit-card"_s;
        QVERIFY2(calls.mid(0, calls.size() - 2) == QStringList({read, u"POST /api/pax/pay"_s, record, read, record, read})
                     && sorted(calls.mid(calls.size() - 2)) == QStringList({unlock, print}),
                 qPrintable(calls.join(u", ")));
        QCOMPARE(journey.pos().payments().sales().size(), 1);

        // Kept, with the references and amounts of the terminal's approval; and logged with them.
        const QList<PendingCardSale::Kept> kept = PendingCardSale::kept();
        QCOMPARE(kept.size(), 1);
        const possim::PaymentService::Sale &sale = journey.pos().payments().sales().front();
        QCOMPARE(kept.front().orderId, orderId);
        QCOMPARE(kept.front().sale.ecrRefNum, std::optional(sale.ecrRefNum));
        QCOMPARE(kept.front().sale.saleAmount, std::optional(sale.amount));
        QCOMPARE(kept.front().sale.tipAmount, std::optional(sale.tip));
        QVERIFY(kept.front().sale.authCode && kept.front().sale.totalAmount);
        const QString line = u"error: card sale approved but not recorded -- order %1, ecrRefNum %2, authCode %3, "
                             u"saleAmount %4, tipAmount %5, totalAmount %6"_s.arg(
                                 orderId, sale.ecrRefNum, *kept.front().sale.authCode, NumberText::decimal(sale.amount),
                                 NumberText::decimal(sale.tip), NumberText::decimal(*kept.front().sale.totalAmount));
        QVERIFY2(journey.ui().waitFor([&] { return journey.logsSince(mark).contains(line); }),
                 qPrintable(line + u"\n"_s + journey.logsSince(mark).join(u"\n"_s)));

        // The settings file on disk holds the kept sale and nothing of the card or its holder. (Of
        // the whole file only the texts that cannot come about by chance; the kept sale's values
        // one by one.)
        const QString settingsFile = SpUtil::fileName();
        QFile file(settingsFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray onDisk = file.readAll();
        for (const QString &cardholder : kCardholderValues.mid(0, 2) + kCardholderKeys)
            QVERIFY2(!onDisk.contains(cardholder.toUtf8()), qPrintable(cardholder));
        const QString keptText = QSettings(settingsFile, QSettings::IniFormat).value(SettingsKeys::pendingCardSales).toString();
        QVERIFY2(keptText.contains(orderId), qPrintable(keptText));
        QVERIFY2(!holdsCardholderData(rec::parse(keptText.toStdString())), qPrintable(keptText));

        // "ok": the order unlocked for the counter, the kiosk back on the attract screen; the sale
        // still kept.
        QVERIFY2(journey.endOnAttract(u"cardChargedOk"_s), journey.failure());
        QVERIFY(journey.ui().waitFor([&] { return !journey.pos().orders().lockOf(orderId); }));
        QCOMPARE(PendingCardSale::kept().size(), 1);
        const orderApiV2::Order &held = *journey.pos().orders().order(orderId);
        QCOMPARE(held.orderStatus, notTaken == NotTaken::Refused409Twice ? u"open"_s : u"paid"_s);
        // The counter's payment only, if any.
        QCOMPARE(held.paymentList.size(), notTaken == NotTaken::Refused409Twice ? 0u : 1u);
        QVERIFY(!journey.allCallsSince(mark).contains(u"POST /api/Details/send/all"_s));
        QCOMPARE(journey.ui().warnings(), QStringList());
    }

    // The card record is answered 500: entered first, or not at all. The order read after it
    // decides: one that holds the sale is not recorded again; one that lacks it gets the record
    // once more. Either way the order ends paid once, and the guest goes on to the receipt choice.
    void aCardRecordAnsweredWithAServerErrorIsSettledByTheOrder_data()
    {
        QTest::addColumn<int>("fault");
        QTest::addColumn<int>("records");
        QTest::addColumn<Language>("language");
        GuestJourney::addRowsInBothLanguages("entered, then 500",
                                             [](QTestData &row) { row << int(possim::FaultKind::ActedStatus500) << 1; });
        GuestJourney::addRowsInBothLanguages("500, nothing entered",
                                             [](QTestData &row) { row << int(possim::FaultKind::Status500) << 2; });
    }

    void aCardRecordAnsweredWithAServerErrorIsSettledByTheOrder()
    {
        QFETCH(int, fault);
        QFETCH(int, records);
        QFETCH(Language, language);
        GuestJourney journey;
        QVERIFY2(journey.start(kFirstAddress) && journey.orderToCardTip(language), journey.failure());
        const QString orderId = *journey.serverOrder()->id;
        journey.pos().faults().set(u"POST /v2/Payment/credit-card"_s, possim::Fault{.kind = possim::FaultKind(fault), .times = 1});

        const qsizetype mark = journey.mark();
        QVERIFY2(journey.confirmTip(RouteNames::ccSignature), journey.failure());
        QVERIFY2(journey.signAndPay(), journey.failure());
        QVERIFY2(toRecordsEnd(journey), journey.failure());
        QVERIFY2(journey.route() == QLatin1String(RouteNames::receipt), journey.whereItIs(mark).constData());
        QCOMPARE(Translator::instance().localeCode(), GuestJourney::localeCode(language));
        QVERIFY(journey.ui().waitFor([&] { return journey.allCallsSince(mark).contains(u"GET /api/Order/unlock"_s); }));

        // The sale, the record and the read after its 500; the record again only when the order
        // lacked it; then the kitchen and the unlock.
        const QString read = u"GET /api/Order/"_s + orderId;
        const QString record = u"POST /v2/Payment/credit-card"_s;
        QStringList expected{read, u"POST /api/pax/pay"_s, record, read};
        if (records == 2)
            expected << record;
        expected << u"GET /api/Order/lock/"_s + orderId << u"POST /api/Details/send/all"_s << u"GET /api/Order/unlock"_s;
        const QStringList calls = journey.allCallsSince(mark);
        QVERIFY2(calls == expected, qPrintable(calls.join(u", ")));
        if (records == 1) {
            QVERIFY(journey.ui().waitFor([&] {
                return journey.logsSince(mark).contains(
                    u"info: create credit card payment -- the record was not confirmed, the order holds it"_s);
            }));
        }
        const orderApiV2::Order &paid = *journey.pos().orders().order(orderId);
        QCOMPARE(paid.orderStatus, u"paid"_s);
        QCOMPARE(paid.paymentList.size(), 1u);
        QCOMPARE(journey.pos().payments().sales().size(), 1);
        QVERIFY(PendingCardSale::kept().isEmpty());
        QVERIFY(!journey.pos().orders().lockOf(orderId));
        QCOMPARE(journey.ui().warnings(), QStringList());
    }
};

QTEST_MAIN(TestPaymentAnswerJourney)
#include "tst_paymentanswerjourney.moc"
