#pragma once

// The guest journey harness: the real application (its root QML, its shell, its holders) drawn
// offscreen and driven by taps, against the POS simulator started in-process on a loopback address
// of its own, with the kiosk set up as after the first start (branch chosen, server found).
//
// A journey is a test that calls the steps below in the order a guest takes them and checks, after
// each, where the kiosk is and what the POS server received (callsSince a mark). Steps answer false
// and leave the reason in failure() when the screen they need does not show; a test writes
//
//     QVERIFY2(journey.startOrder("to go", Language::English), journey.failure());
//
// Later screens add their steps here (one method per thing a guest does on that screen) and their
// checks to the journey tests; see docs/architecture.md, "Tests".

#include "possimulator.h"
#include "support/qmlharness.h"
#include "support/testsettings.h"

#include "core/clock.h"
#include "records/localApi.h"
#include "records/orderApiV2.h"

#include <QQuickItem>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class AppShell;
class QProcess;
class QTestData;
class MenuPageState;
class OptionPageState;
class QrcodePayState;
class Navigator;

class GuestJourney
{
public:
    enum class Language { English, Chinese };

    GuestJourney();
    ~GuestJourney();
    GuestJourney(const GuestJourney &) = delete;
    GuestJourney &operator=(const GuestJourney &) = delete;

    // Starts the simulator (loopback 127.0.0.N, N from `firstAddress` up), sets the kiosk up for its
    // store's first branch, loads the application's root and goes through the login check to the
    // attract screen.
    bool start(int firstAddress = 150);

    const char *failure() const { return m_failureText.constData(); }

    possim::PosSimulator &pos() { return *m_pos; }
    QmlHarness &ui() { return *m_ui; }
    Navigator &nav();
    AppShell &shell() { return *m_shell; }
    // The kiosk's clock: a screen that waits (a success notice, a time-out) moves on when advanced.
    ManualClock &clock() { return *m_clock; }
    // The last named push.
    QString route() const;
    bool waitForRoute(const QString &name);
    // Whether the route table has a screen of that name (a screen not built yet shows the login
    // check).
    bool hasScreen(const QString &name) const;

    // ---- what the POS server received ----------------------------------------------------------

    // A position in the simulator's request log.
    qsizetype mark() const;
    // The order service's requests since the mark, "METHOD /path", log lines left out (they are
    // sent and not awaited, so they arrive in any order).
    QStringList callsSince(qsizetype mark) const;
    // The kiosk's log lines since the mark, "info: text" or "error: text", without the terminal
    // prefix, sorted.
    QStringList logsSince(qsizetype mark) const;
    // Waits until the order service has received n requests (log lines left out) since the mark.
    bool waitForCalls(qsizetype mark, int n);
    // The order the simulator holds as this kiosk's current one.
    const orderApiV2::Order *serverOrder() const;
    // The dishes an order holds (its first seat's lines' quantities); 0 without an order.
    static qint64 dishes(const orderApiV2::Order *order);
    // The dishes of the order the kiosk shows.
    static qint64 dishesShown();
    // The total the screen's banner shows; none while no banner shows.
    std::optional<double> bannerTotal() const;
    // Every toast shown since the start, in the order they came (one that is up and replaced counts
    // each time).
    const QStringList &toastsShown() const { return m_toasts; }
    // The text the item shows; "(no <item>)" without it.
    QString textShown(const QString &item) const;
    // What a failed check shows of where the journey is: the route, the title of the counter's
    // dialog, and the calls and log lines since the mark.
    QByteArray whereItIs(qsizetype mark) const;

    // ---- the kiosk's clock ---------------------------------------------------------------------

    // Waits until the kiosk rests: every request it has under way is held by the simulator. False,
    // with the reason (the route and what is still under way), when it does not come to rest.
    bool waitForRest();
    // Runs until `done` holds, moving the kiosk's clock by `step` each time the kiosk rests on it
    // (its requests under way all held by the simulator): for what a kiosk does between pauses of
    // its own (a retry's wait, the reads after a payment). The clock never moves while the kiosk
    // still works. False, with the reason, when `done` has not come to hold after `steps` moves.
    bool runClockUntil(const std::function<bool()> &done, std::chrono::milliseconds step, int steps = 60);

    // ---- the attract and order-type screens ----------------------------------------------------

    // On the attract screen: chooses the language, taps to order, chooses the order type ("to go"
    // or "stay") and waits for the menu's catalogue.
    bool startOrder(const QString &orderType, Language language);
    // The same taps without waiting for the menu (the order's opening may send the kiosk back).
    bool beginOrder(const QString &orderType, Language language) { return chooseOrderType(orderType, language); }
    // Waits for the attract screen, in English.
    bool waitForAttract();

    // ---- the menu ------------------------------------------------------------------------------

    MenuPageState *menu() const;
    bool waitForMenu();
    int categoryCount() const;
    bool chooseCategory(int index);
    // The first tile, category by category, whose link matches; its category is chosen. Nothing
    // when none does.
    struct Tile
    {
        int category = -1;
        int row = -1;
        qint64 menuItemId = 0;
    };
    std::optional<Tile> findTile(const std::function<bool(const localApi::MapperMenuMenuItem &)> &match);
    // Chooses the tile's category and scrolls the tile into view; its cell, or nullptr.
    QQuickItem *showTile(const Tile &tile);
    // Scrolls the tile into view and taps it; waits for the order service's answer.
    bool tapTile(const Tile &tile);
    // The text of the tile's badge, "" while it is hidden.
    QString badgeOf(const Tile &tile);
    // The footer's texts: type, count and subtotal.
    QStringList footerTexts();
    // Cancel, "yes", and back on the attract screen.
    bool cancelOrder();

    // ---- the option screen ---------------------------------------------------------------------

    // The option screen's state while it is shown, or nullptr.
    OptionPageState *optionScreen() const;
    // Taps the tile of an item with choices; waits for the line's add and the option screen's pages.
    bool openOptions(const Tile &tile);
    // Taps the wizard's next, choosing nothing, until its last page shows ("Add to Cart").
    bool toLastOptionPage();
    // Back on the wizard's first page: the screen closes and the line it added goes; waits for the
    // menu.
    bool leaveOptions();

    // ---- the order review and paying -----------------------------------------------------------

    // From the menu's footer to the review, its lines and promotion entry shown.
    bool openReview();
    // The review's check-out button; waits for the screen it leads to.
    bool checkOut(const QString &expectedRoute);
    // On the payment method screen: waits until it has read the order (its tiles take no tap
    // before), taps the tile ("cardTile", "cashTile", "walletTile1") and waits for the screen it
    // leads to.
    bool choosePayment(const QString &tile, const QString &expectedRoute);
    // Waits until the payment method screen shows and has read the order.
    bool paymentMethodReady();
    // On the tip screen: the preset of that index (TipInputPageState::kNoTip: "no tip").
    bool chooseTip(int preset);
    // On the tip screen: an amount of its own, typed in cents on the key pad.
    bool typeTip(qint64 cents);
    // On the tip screen: confirm; waits for the screen it leads to.
    bool confirmTip(const QString &expectedRoute);
    // On the signature screen: a stroke across the pad, then the pay button.
    bool signAndPay();
    // The customer-name dialog the pay button brings up when the store asks for a name: the name
    // typed into its field, as a keyboard's keys come.
    bool typeName(const QString &name);
    // The wallet's barcode scanner: the code typed as keys, then Return, into the field that holds
    // the focus.
    void scan(const QString &code) { m_ui->scan(code); }
    // Taps the named button of the dialog on top and waits for the attract screen, in English.
    bool endOnAttract(const QString &button);
    // The store takes cards, on the simulator's card terminal.
    void useSimulatedCardTerminal();
    // From the attract screen: an order of one item without choices, reviewed and checked out to
    // the payment method screen, which has read the order. The store takes cash, cards (on the simulator's terminal) and the
    // wallet, offers every receipt kind and asks for the customer's name when `askName`.
    bool orderToPaymentMethod(Language language, bool askName);
    // The same order, on the review before its check-out.
    bool orderToReview(Language language, bool askName);
    // The same order on through the card's tile to the tip screen with "no tip" chosen, for an
    // amount the simulated terminal approves (it refuses amounts ending in .51 to .54), no customer
    // name asked; the tip's confirm is the caller's.
    bool orderToCardTip(Language language);
    // The same order on through the wallet's tile and the first preset tip to the wallet's
    // scanner, waiting for a code, with no customer name asked. The scanner's state, or nullptr.
    QrcodePayState *orderToWalletScanner(Language language);
    // On the payment method screen: the wallet's tile, the tip preset of that index and its
    // confirm; waits for the wallet's scanner to wait for a code. The scanner's state, or nullptr.
    QrcodePayState *chooseWallet(int tipPreset);
    // From the menu: the first item without choices, the review, its check-out, then chooseWallet.
    QrcodePayState *toWalletScanner(int tipPreset);
    // The same order paid at once by a scanned code, then the receipt choice's option
    // ("textOption", "emailOption"): waits for the text or e-mail screen.
    bool orderToReceiptEntry(Language language, const QString &option);

    // ---- a restart -----------------------------------------------------------------------------

    // The kiosk of this process stops dead (its clock stands still, its settings store is closed)
    // and the application starts again as a process of its own on the same settings store and
    // simulator, as after a crash or a power cut. It runs until `done` holds or it ends (given up
    // after two minutes: a start on a busy machine is slow), and is then ended; the store opens
    // again here. While it runs the store is read from its file (SpUtil::fileName() before). False,
    // with the reason in failure(), when `done` did not come to hold.
    bool restartUntil(const std::function<bool()> &done);

    // The application as a process of its own on this kiosk's settings store and simulator, started
    // and not waited for: the kiosk of this process stops dead first, as for restartUntil, and stays
    // so. Its standard error is forwarded, or kept for the test to read when `keepErrors`. The test
    // ends it (endApplication) before the journey ends.
    std::unique_ptr<QProcess> launchApplication(bool keepErrors = false);
    // Kills the process and waits until it has gone.
    static void endApplication(QProcess &application);

    // Every request since the mark on any of the simulator's services (order, payment, vendor), log
    // lines and pictures left out, as "METHOD /path".
    QStringList allCallsSince(qsizetype mark) const;
    // The order is paid in full on the POS server behind the kiosk's back, as at the counter: a
    // payment recorded on the simulator's order at once. Whether the order now reads paid.
    bool payOnThePosServer(const QString &orderId);
    // Every line of the order is taken off on the POS server behind the kiosk's back, as the staff
    // do at the counter: nothing is left on it to pay. Whether its total now reads 0.
    bool takeEveryLineOffOnThePosServer(const QString &orderId);

    // ---- the idle time-out ----------------------------------------------------------------------

    // Nobody touches the kiosk once it rests: its idle time-out runs out, then its question when it
    // asks one; waits for the attract screen, in English.
    bool leaveAlone();

    // ---- table rows ----------------------------------------------------------------------------

    // The rows of one case in both languages, named "<name>, English" and "<name>, Chinese":
    // `columns` adds the case's values, then the language (a column of type Language) comes last.
    static void addRowsInBothLanguages(const char *name, const std::function<void(QTestData &)> &columns);
    // The locale the screens show the language in ("en_US", "zh_CH").
    static QString localeCode(Language language);
    // The state object of the page that shows the named item.
    template<typename State>
    State *stateOf(const QString &itemOnPage)
    {
        for (QQuickItem *item = m_ui->find(itemOnPage); item; item = item->parentItem())
            if (auto *state = item->template findChild<State *>(QString(), Qt::FindDirectChildrenOnly))
                return state;
        return nullptr;
    }

private:
    bool fail(const QString &why);
    // On the menu: the first tile without choices tapped, then the review opened.
    bool reviewPlainItem();
    // On the attract screen: the language, the start tap and the order-type tile.
    bool chooseOrderType(const QString &orderType, Language language);

    std::unique_ptr<TestSettings> m_settings;
    std::unique_ptr<ManualClock> m_clock;
    std::unique_ptr<possim::PosSimulator> m_pos;
    std::unique_ptr<AppShell> m_shell;
    std::unique_ptr<QmlHarness> m_ui;
    QByteArray m_failureText;
    QStringList m_toasts;
    QMetaObject::Connection m_toastWatch;

public:
    // ---- the loyalty screen --------------------------------------------------------------------

    // The store turns its rewards programme on: the simulator starts again on its addresses with
    // the store's self-order setting saying "enableRewards": true (SimulatorConfig::rewards), and
    // the kiosk goes back to the attract screen, whose login check loads the store's settings
    // afresh. The request log starts empty again.
    bool turnRewardsOn();
    // On the attract screen: chooses the language, taps to order and the order type, and waits for
    // the loyalty screen (which opens the order itself later).
    bool startOrderWithLoyalty(const QString &orderType, Language language);
    // Taps the switch between joining and signing in.
    bool switchLoyaltyMode();
    // Taps the field ("firstNameField", "lastNameField", "phoneField", "emailField") and types the
    // text on the keyboard it brings up: the number pad's digits, or the letter keyboard's keys
    // (Shift where a character is only on the other case, ".com" as its one key).
    bool typeInLoyaltyField(const QString &field, const QString &text);
    // Taps join (or sign in) and waits until the account service has answered and the screen has
    // acted on it: the menu pushed, or the loyalty screen still there.
    bool confirmLoyalty();
    // Taps skip and waits for the menu.
    bool skipLoyalty();
    // The account service's loyalty requests since the mark (look-ups and sign-ups), as logged.
    QList<possim::LoggedRequest> loyaltyRequestsSince(qsizetype mark) const;

private:
    bool typeOnLetterKeys(const QString &text);
};
