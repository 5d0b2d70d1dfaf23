/*
 * Plays a guest at the kiosk for the tests: it taps the QML screens, reads what the POS simulator
 * received and moves the kiosk's clock by hand. start() builds the settings, clock, simulator,
 * shell and view, and the other steps need them. Steps that answer bool store their reason through
 * fail() before they answer false, so they chain with &&. Calls and log lines are read from a
 * position in the simulator's request log, which mark() takes before the tap in question.
 */
#include "guestjourney.h"

#include "tst_possimulator_support.h"

#include "orderservice.h"
#include "pages/lanprobe.h"
#include "pages/menupagestate.h"
#include "pages/optionpagestate.h"
#include "pages/paymentmethodpagestate.h"
#include "pages/qrcodepaystate.h"
#include "pages/tipinputpagestate.h"
#include "pages/vieworderpagestate.h"
#include "route/navigator.h"
#include "route/routefactory.h"
#include "services/cart/cartprovider.h"
#include "services/order/takingorderprovider.h"
#include "services/settings/globalhelper.h"
#include "services/settings/settingskeys.h"
#include "services/settings/sputil.h"
#include "services/store/myorderprovider.h"
#include "services/store/settingsprovider.h"
#include "support/kioskrest.h"
#include "support/loopbackhost.h"
#include "ui/appshell.h"
#include "ui/loadingview.h"
#include "ui/orderidleactions.h"
#include "ui/translator.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QQuickItem>
#include <QTest>

#include <cmath>

namespace {

// Names this kiosk to the simulator; serverOrder() looks the order up by the same value.
const QString kPosId = QStringLiteral("KIOSK-JOURNEY");
// Holds the terminal name and the version that start() sets. A change there must be made here too,
// or logsSince() no longer strips the prefix.
const QString kLogPrefix = QStringLiteral("T(Kiosk 1), V(1.0.0): ");

// A missing item reads as an empty string, so callers compare texts without a null check.
QString textOf(QQuickItem *item)
{
    return item ? item->property("text").toString() : QString();
}

// The kiosk's changes of its order that come once the order service has had a request since the
// mark: the reply to what the guest did at the mark. A change that came before (the opening's
// reply, which an add waits for, taken late on a busy machine) is none of it.
class RepliesSince
{
public:
    // The connection's lambda holds this object and the journey by reference, so the object must
    // not move and the journey must outlive it; hence the deleted copies.
    RepliesSince(const GuestJourney &journey, qsizetype mark)
        : m_watch(QObject::connect(&TakingOrderProvider::instance(), &TakingOrderProvider::changed, [this, &journey, mark] {
              // With a mark of 40, a change is ignored while the log still holds 40 requests. Once
              // a later request that callsSince() lists is in, changes count; a log line alone
              // does not open the count.
              if (!journey.callsSince(mark).isEmpty())
                  ++m_count;
          }))
    {
    }
    ~RepliesSince() { QObject::disconnect(m_watch); }
    RepliesSince(const RepliesSince &) = delete;
    RepliesSince &operator=(const RepliesSince &) = delete;

    int count() const { return m_count; }

private:
    int m_count = 0;
    QMetaObject::Connection m_watch;
};

} // namespace

GuestJourney::GuestJourney() = default;

GuestJourney::~GuestJourney()
{
    // The toast watch calls back into this object, so it is cut before anything is torn down.
    QObject::disconnect(m_toastWatch);
    // Torn down in the reverse of start(): the view before the shell it shows, the shell before
    // the server it talks to, the clock and the settings last. The order provider is a
    // process-wide singleton, so it is emptied by hand for the next journey.
    m_ui.reset();
    m_shell.reset();
    m_pos.reset();
    TakingOrderProvider::instance().reset();
    m_clock.reset();
    m_settings.reset();
}

// Answers false so that a step can store its reason and return in one statement. A later failure
// replaces the text of an earlier one.
bool GuestJourney::fail(const QString &why)
{
    m_failureText = why.toUtf8();
    return false;
}

Navigator &GuestJourney::nav()
{
    return m_shell->navigator();
}

QString GuestJourney::route() const
{
    return m_shell->currentRoute();
}

bool GuestJourney::waitForRoute(const QString &name)
{
    if (!m_ui->waitFor([&] { return route() == name; }))
        return fail(QStringLiteral("the kiosk is on \"%1\", not on \"%2\"").arg(route(), name));
    return true;
}

// A missing item gives "(no cardChargedTitle)", say, so that a report tells an absent item from
// one with an empty text.
QString GuestJourney::textShown(const QString &item) const
{
    QQuickItem *found = m_ui->find(item);
    return found ? found->property("text").toString() : QStringLiteral("(no %1)").arg(item);
}

// One line for a report: the route, the charged-card title, the calls and the log lines since the
// position, parted by bars. It uses allCallsSince(), so calls outside the order port appear as
// well.
QByteArray GuestJourney::whereItIs(qsizetype from) const
{
    const QString separator = QStringLiteral(" | ");
    return (route() + separator + textShown(QStringLiteral("cardChargedTitle")) + separator
            + allCallsSince(from).join(QStringLiteral(", ")) + separator + logsSince(from).join(separator))
        .toUtf8();
}

bool GuestJourney::hasScreen(const QString &name) const
{
    return m_shell->routeFactory().screen(name).has_value();
}

bool GuestJourney::start(int firstAddress)
{
    // Settings and clock are in place before the simulator and the shell are built, so that the
    // kiosk starts on the test's settings and on a clock that moves by hand.
    m_settings = std::make_unique<TestSettings>();
    m_clock = std::make_unique<ManualClock>();
    QString error;
    m_pos = simtest::startSimulator(firstAddress, &error);
    if (!m_pos)
        return fail(QStringLiteral("the simulator did not start: ") + error);

    // The kiosk as after its first start: logged in, branch chosen, the server found.
    simtest::pointKioskAt(*m_pos, kPosId);
    const auto &store = m_pos->store();
    GlobalHelper::setCompanyId(store.companyId());
    // Needs a store with at least one branch that has an id: both are dereferenced here.
    GlobalHelper::setBranchId(*store.branches().front()->id);
    GlobalHelper::setTerminalName(QStringLiteral("Kiosk 1"));
    GlobalHelper::setVersionNumber(QStringLiteral("1.0.0"));
    // These singletons outlive a journey, so what an earlier test in the same process left in them
    // is cleared before the shell is built.
    TakingOrderProvider::instance().reset();
    SettingsProvider::instance().reset();
    MyOrderProvider::instance().reset();
    CartProvider::instance().reset();
    LoadingView::instance().reset();
    Translator::instance().setLocale(QStringLiteral("en_US"));
    m_toasts.clear();
    // Without this, a second start() on the same journey would leave two watches, and each toast
    // would be noted twice.
    QObject::disconnect(m_toastWatch);
    m_toastWatch = QObject::connect(&LoadingView::instance(), &LoadingView::changed, [this, up = QString()]() mutable {
        const LoadingView &view = LoadingView::instance();
        const QString now = view.toastVisible() ? view.toastText() : QString();
        // The view may signal several changes while one toast is up; "up" holds the text last
        // seen, so the toast is noted once. "A", "A", hidden, "A" gives two entries, because
        // hiding empties it.
        if (!now.isEmpty() && now != up)
            m_toasts.append(now);
        up = now;
    });

    m_shell = std::make_unique<AppShell>();
    // As the application's main() does: an idle time-out voids the order a guest left.
    OrderIdleActions::install(m_shell->idleActions());
    m_ui = std::make_unique<QmlHarness>();
    m_shell->start();
    if (!m_ui->loadRoot())
        return fail(QStringLiteral("the application's root did not load: ") + m_ui->warnings().join(u'\n'));
    if (!m_ui->waitFor([&] { return m_ui->isShown(QStringLiteral("tapToOrder")); }))
        return fail(QStringLiteral("the attract screen did not show"));
    return true;
}

// ---- the POS server's log -----------------------------------------------------------------------

qsizetype GuestJourney::mark() const
{
    // The log's length is the index of the next request, so a mark taken before a tap covers what
    // comes after it.
    return m_pos->requests().size();
}

// Lists the order port's requests as method and path with the query cut off: a GET of
// "/api/X?id=5" reads "GET /api/X". Log posts and the other ports are passed over, so
// waitForCalls() does not count them.
QStringList GuestJourney::callsSince(qsizetype from) const
{
    QStringList list;
    const auto &log = m_pos->requests();
    for (qsizetype i = from; i < log.size(); ++i) {
        const auto &entry = log[i];
        if (entry.port != possim::PosSimulator::kOrderPort || entry.target->startsWith(QLatin1String("/api/Log/")))
            continue;
        list.append(*entry.method + QLatin1Char(' ') + entry.target->section(QLatin1Char('?'), 0, 0));
    }
    return list;
}

QStringList GuestJourney::logsSince(qsizetype from) const
{
    QStringList lines;
    const auto &log = m_pos->requests();
    for (qsizetype i = from; i < log.size(); ++i) {
        const auto &entry = log[i];
        if (!entry.target->startsWith(QLatin1String("/api/Log/")))
            continue;
        // The body is a JSON string, with quotes and escapes; parsing it gives the bare line.
        QString line = QString::fromStdString(rec::parse(entry.body->toStdString()).get<std::string>());
        if (line.startsWith(kLogPrefix))
            line = line.mid(kLogPrefix.size());
        lines << (entry.target->startsWith(QLatin1String("/api/Log/info")) ? QStringLiteral("info: ")
                                                                            : QStringLiteral("error: "))
                     + line;
    }
    // Sorted, so the result does not depend on the order of arrival. A list to compare with must
    // be sorted as well, which puts the "error: " lines before the "info: " ones.
    lines.sort();
    return lines;
}

// Waits for at least n calls: more of them pass too, so a test that needs an exact list compares
// callsSince() afterwards.
bool GuestJourney::waitForCalls(qsizetype from, int n)
{
    if (!m_ui->waitFor([&] { return callsSince(from).size() >= n; }))
        return fail(QStringLiteral("the POS server received %1, not %2 calls").arg(callsSince(from).join(", ")).arg(n));
    return true;
}

// The order as the simulator holds it, not the kiosk's copy. The simulator owns it, so the pointer
// must not be kept across turnRewardsOn(), which replaces the simulator.
const orderApiV2::Order *GuestJourney::serverOrder() const
{
    return m_pos->orders().order(m_pos->orders().currentOrderOf(kPosId));
}

// Adds up the quantities on the first seat: lines of 2 and 1 give 3. A null order or one without a
// seat gives 0, and a line without a quantity adds nothing.
qint64 GuestJourney::dishes(const orderApiV2::Order *order)
{
    qint64 count = 0;
    if (order && !order->seatList.empty()) {
        for (const auto &line : order->seatList.front().detailsList)
            count += line.quantity.value_or(0);
    }
    return count;
}

qint64 GuestJourney::dishesShown()
{
    return dishes(&TakingOrderProvider::instance().order());
}

std::optional<double> GuestJourney::bannerTotal() const
{
    // No banner gives an empty optional, which stays distinct from a banner that shows a total of
    // 0.
    QQuickItem *banner = m_ui->find(QStringLiteral("banner"));
    return banner ? std::optional(banner->property("total").toDouble()) : std::nullopt;
}

// ---- the kiosk's clock --------------------------------------------------------------------------

bool GuestJourney::waitForRest()
{
    // The leading :: picks the free function, which this member of the same name would otherwise
    // hide.
    return ::waitForRest([this] { return m_pos->heldRequests(); })
           || fail(QStringLiteral("the kiosk did not come to rest on \"%1\"; %2").arg(route(), kioskUnderWay()));
}

bool GuestJourney::runClockUntil(const std::function<bool()> &done, std::chrono::milliseconds step, int steps)
{
    // The goal is asked for before and after the wait for rest, since settling may reach it
    // without any time passing. The clock moves only once the kiosk is at rest, so a step of time
    // does not overtake a request under way.
    for (int moved = 0;; ++moved) {
        if (done())
            return true;
        if (!waitForRest())
            return false;
        if (done())
            return true;
        // With steps at 3 the clock moves three times at most, and the goal is asked for again
        // after the third move before this fails. With steps at 0 the clock does not move at all.
        if (moved == steps)
            return fail(QStringLiteral("the kiosk is on \"%1\" after %2 ms more on its clock").arg(route()).arg(step.count() * steps));
        m_clock->advance(step);
    }
}

// ---- the attract and order-type screens ---------------------------------------------------------

bool GuestJourney::chooseOrderType(const QString &orderType, Language language)
{
    // The language strip belongs to the attract screen, so the language is chosen before the tap
    // that leaves it.
    if (!m_ui->tap(language == Language::English ? QStringLiteral("languageEnglish") : QStringLiteral("languageChinese")))
        return fail(QStringLiteral("no language strip"));
    if (!m_ui->tap(QStringLiteral("tapToOrder")))
        return fail(QStringLiteral("no start tap"));
    if (!waitForRoute(QStringLiteral("/home")))
        return false;
    // Anything but "stay" takes the to-go tile, so a misspelt order type is not noticed here.
    const QString tile = orderType == QLatin1String("stay") ? QStringLiteral("stayTile") : QStringLiteral("toGoTile");
    if (!m_ui->waitFor([&] { return m_ui->isShown(tile); }) || !m_ui->tap(tile))
        return fail(QStringLiteral("no order-type tile ") + tile);
    return true;
}

// For a store that goes straight from the order type to the menu. After turnRewardsOn() the
// loyalty screen comes between, and startOrderWithLoyalty() is the step to use.
bool GuestJourney::startOrder(const QString &orderType, Language language)
{
    return chooseOrderType(orderType, language) && waitForRoute(QStringLiteral("/menu")) && waitForMenu();
}

// ---- the menu -----------------------------------------------------------------------------------

MenuPageState *GuestJourney::menu() const
{
    // Looked up anew on each call, because the state is a child of the page and is destroyed with
    // it. Callers must expect null while the menu page is not there.
    QQuickItem *page = m_ui->find(QStringLiteral("menuPage"));
    return page ? page->findChild<MenuPageState *>() : nullptr;
}

bool GuestJourney::waitForMenu()
{
    if (!m_ui->waitFor([&] { return menu() && !menu()->loading(); }))
        return fail(QStringLiteral("the menu did not load"));
    return true;
}

int GuestJourney::categoryCount() const
{
    return menu() ? int(menu()->categories().size()) : 0;
}

bool GuestJourney::chooseCategory(int index)
{
    QQuickItem *list = m_ui->find(QStringLiteral("categoryList"));
    if (!list)
        return fail(QStringLiteral("no category list"));
    // A list view creates cells only around its visible part, so it is scrolled to the index
    // before the cell is looked for.
    QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, index), Q_ARG(int, 3 /* ListView.Contain */));
    if (!m_ui->tap(QStringLiteral("categoryCell_%1").arg(index)))
        return fail(QStringLiteral("no category cell %1").arg(index));
    // The page's state is asked as well, since a tap that was delivered may still have chosen
    // another category or none.
    if (menu()->selectedIndex() != index)
        return fail(QStringLiteral("the tap on category %1 chose %2").arg(index).arg(menu()->selectedIndex()));
    return true;
}

// Searches the categories in order and stops at the first match, leaving that category chosen on
// the screen. The row counts within the category, so an item listed in two of them is found in the
// first. The result is empty when nothing matches, when the menu is not up or when the category
// cannot be tapped; an item without an id gets 0.
std::optional<GuestJourney::Tile>
GuestJourney::findTile(const std::function<bool(const localApi::MapperMenuMenuItem &)> &match)
{
    MenuPageState *state = menu();
    if (!state)
        return std::nullopt;
    for (int category = 0; category < categoryCount(); ++category) {
        const auto links = state->catalogue().itemsOfCategory(category);
        for (int row = 0; row < int(links.size()); ++row) {
            if (match(*links[std::size_t(row)])) {
                if (!chooseCategory(category))
                    return std::nullopt;
                return Tile{category, row, links[std::size_t(row)]->menuItemID.value_or(0)};
            }
        }
    }
    return std::nullopt;
}

QQuickItem *GuestJourney::showTile(const Tile &tile)
{
    // The grid shows the chosen category, so the category comes before the row. The menu must be
    // on screen, as its state is used without a check.
    if (menu()->selectedIndex() != tile.category && !chooseCategory(tile.category))
        return nullptr;
    QQuickItem *grid = m_ui->find(QStringLiteral("itemGrid"));
    if (!grid)
        return nullptr;
    QMetaObject::invokeMethod(grid, "positionViewAtIndex", Q_ARG(int, tile.row), Q_ARG(int, 3 /* GridView.Contain */));
    // The scroll may have to create the cell; settling lets that happen before the lookup.
    m_ui->settle();
    return m_ui->find(QStringLiteral("itemCell_%1").arg(tile.row));
}

bool GuestJourney::tapTile(const Tile &tile)
{
    if (!showTile(tile))
        return fail(QStringLiteral("no tile %1 in category %2").arg(tile.row).arg(tile.category));
    // The mark and the watch are set before the tap, so that a quick reply cannot slip past them.
    const qsizetype before = mark();
    // The add is over when the kiosk has taken the server's reply as its order.
    const RepliesSince replies(*this, before);
    const bool tapped = m_ui->tap(QStringLiteral("itemCell_%1").arg(tile.row));
    const bool answered = tapped && waitForCalls(before, 1) && m_ui->waitFor([&] { return replies.count() > 0; });
    if (!tapped)
        return fail(QStringLiteral("the tile %1 cannot be tapped").arg(tile.row));
    // This text replaces the one waitForCalls() may have stored.
    return answered || fail(QStringLiteral("the add was not answered"));
}

// Gives "(no tile)" when the cell cannot be brought up, an empty string when it shows no badge,
// and otherwise the badge's text.
QString GuestJourney::badgeOf(const Tile &tile)
{
    QQuickItem *cell = showTile(tile);
    if (!cell)
        return QStringLiteral("(no tile)");
    const auto badges = cell->findChildren<QQuickItem *>(QStringLiteral("itemBadge"));
    if (badges.isEmpty() || !badges.first()->isVisible())
        return QString();
    return textOf(badges.first()->findChild<QQuickItem *>(QStringLiteral("itemBadgeText")));
}

QStringList GuestJourney::footerTexts()
{
    m_ui->settle();
    // The list has three entries whatever is on screen: an item that is missing gives an empty
    // one, so positions can be compared.
    return {textOf(m_ui->find(QStringLiteral("orderTypeText"))), textOf(m_ui->find(QStringLiteral("itemCountText"))),
            textOf(m_ui->find(QStringLiteral("subtotalText")))};
}

bool GuestJourney::cancelOrder()
{
    if (!m_ui->tap(QStringLiteral("cancelButton")))
        return fail(QStringLiteral("no cancel button"));
    if (!m_ui->waitFor([&] { return m_ui->isShown(QStringLiteral("confirmYes")); }) ||
        !m_ui->tap(QStringLiteral("confirmYes")))
        return fail(QStringLiteral("no cancel dialog"));
    if (!waitForRoute(QStringLiteral("/")))
        return false;
    // The route's name can change before its screen is drawn, so the start tap is waited for as
    // well. The language is not checked here, as it is in waitForAttract().
    if (!m_ui->waitFor([&] { return m_ui->isShown(QStringLiteral("tapToOrder")); }))
        return fail(QStringLiteral("the attract screen did not show after the cancel"));
    return true;
}

// ---- the option screen --------------------------------------------------------------------------

OptionPageState *GuestJourney::optionScreen() const
{
    QQuickItem *page = m_ui->find(QStringLiteral("optionPage"));
    return page ? page->findChild<OptionPageState *>() : nullptr;
}

bool GuestJourney::openOptions(const Tile &tile)
{
    // Opening the options is already an add: tapTile() waits for the server's reply, so the order
    // holds the item by the time the option screen is up. leaveOptions() takes it off again.
    if (!tapTile(tile) || !waitForRoute(QStringLiteral("/option")))
        return false;
    if (!m_ui->waitFor([&] { return optionScreen() && optionScreen()->pageCount() > 0; }))
        return fail(QStringLiteral("the option screen shows no page"));
    return true;
}

bool GuestJourney::toLastOptionPage()
{
    OptionPageState *options = optionScreen();
    if (!options)
        return fail(QStringLiteral("no option screen"));
    // With 3 pages and a start on page 0, next is tapped twice and the loop ends on page 2. Each
    // tap must move on by exactly one page; that check also keeps the loop from running on when a
    // tap has no effect.
    while (options->currentPage() < options->pageCount() - 1) {
        const int page = options->currentPage();
        if (!m_ui->tap(QStringLiteral("optionNext")) || options->currentPage() != page + 1)
            return fail(QStringLiteral("next on the option screen's page %1 did not move on").arg(page));
    }
    return true;
}

bool GuestJourney::leaveOptions()
{
    // The route's id is kept, as the name would not tell this option screen from another; the
    // screen has been left once the id is off the stack.
    const auto top = nav().top();
    OptionPageState *options = optionScreen();
    // Back from page 0 leaves the screen and removes the line that opening it added, so a later
    // page is refused.
    if (!options || !top || options->currentPage() != 0)
        return fail(QStringLiteral("not on the option screen's first page"));
    const qsizetype before = mark();
    // The line is gone when the kiosk has taken the server's reply as its order.
    const RepliesSince replies(*this, before);
    const bool tapped = m_ui->tap(QStringLiteral("optionBack"));
    const bool answered = tapped && waitForCalls(before, 1)
                          && m_ui->waitFor([&] { return replies.count() > 0 && !nav().contains(top->id); });
    if (!tapped)
        return fail(QStringLiteral("no back on the option screen"));
    return answered || fail(QStringLiteral("the option screen's line was not removed"));
}

// ---- the order review and paying ----------------------------------------------------------------

bool GuestJourney::openReview()
{
    // The button takes taps once the order the kiosk shows has a line.
    const auto enabled = [&] {
        QQuickItem *button = m_ui->find(QStringLiteral("viewOrderButton"));
        return button && button->isEnabled();
    };
    if (!m_ui->waitFor(enabled))
        return fail(QStringLiteral("the review button is not enabled: the kiosk shows %1 dishes, the POS server holds %2")
                        .arg(dishesShown())
                        .arg(dishes(serverOrder())));
    if (!m_ui->tap(QStringLiteral("viewOrderButton")))
        return fail(QStringLiteral("no review button on the menu"));
    if (!waitForRoute(QStringLiteral("/viewOrder")))
        return false;
    ViewOrderPageState *review = nullptr;
    // The page's state may not exist on the first tries, so it is looked up on each one; the
    // pointer found last is used again for the promotion entry below.
    if (!m_ui->waitFor([&] {
            review = stateOf<ViewOrderPageState>(QStringLiteral("reviewTitle"));
            return review && review->lines()->count() > 0;
        }))
        return fail(QStringLiteral("the review shows no lines"));
    // The review asks whether the store takes promotion codes (the simulator's does); its answer
    // is in before the next step, so that step's requests are its own.
    if (!m_ui->waitFor([&] { return review->promotion()->available(); }))
        return fail(QStringLiteral("the review's promotion entry did not show"));
    return true;
}

bool GuestJourney::checkOut(const QString &expectedRoute)
{
    if (!m_ui->waitFor([&] { return m_ui->isShown(QStringLiteral("checkOut")); }) || !m_ui->tap(QStringLiteral("checkOut")))
        return fail(QStringLiteral("no check-out button"));
    return waitForRoute(expectedRoute);
}

bool GuestJourney::paymentMethodReady()
{
    // The screen takes taps once it has read the order from the POS server. (A back from the tip
    // screen uncovers the one the guest left, which has read it already.)
    const auto ready = [&] {
        // A tile that is not shown yet counts as not ready, and so does a state that is still
        // busy.
        const auto *method = m_ui->isShown(QStringLiteral("cardTile"))
                                 ? stateOf<PaymentMethodPageState>(QStringLiteral("cardTile"))
                                 : nullptr;
        return method && !method->busy();
    };
    return m_ui->waitFor(ready) || fail(QStringLiteral("the payment method screen did not read the order"));
}

bool GuestJourney::choosePayment(const QString &tile, const QString &expectedRoute)
{
    if (!paymentMethodReady())
        return false;
    if (!m_ui->waitFor([&] { return m_ui->isShown(tile); }) || !m_ui->tap(tile))
        return fail(QStringLiteral("no payment tile ") + tile);
    return waitForRoute(expectedRoute);
}

bool GuestJourney::chooseTip(int preset)
{
    // No tip has a button of its own; other values name a preset's button, so 1 taps "preset_1".
    const QString button = preset == TipInputPageState::kNoTip ? QStringLiteral("noTipButton")
                                                               : QStringLiteral("preset_%1").arg(preset);
    if (!m_ui->waitFor([&] { return m_ui->isShown(button); }) || !m_ui->tap(button))
        return fail(QStringLiteral("no tip button ") + button);
    return true;
}

bool GuestJourney::typeTip(qint64 cents)
{
    // The amount goes in as whole cents, digit by digit: 250 taps 2, 5 and 0, with no decimal
    // point.
    for (const QChar digit : QString::number(cents)) {
        if (!m_ui->tap(QStringLiteral("numberKey_") + digit))
            return fail(QStringLiteral("no key %1 on the tip's key pad").arg(digit));
    }
    // The screen reads its field a moment after the last key.
    m_clock->advance(TipInputPageState::kListenerDelay);
    m_ui->settle();
    return true;
}

bool GuestJourney::confirmTip(const QString &expectedRoute)
{
    if (!m_ui->tap(QStringLiteral("confirmButton")))
        return fail(QStringLiteral("no confirm button on the tip screen"));
    return waitForRoute(expectedRoute);
}

bool GuestJourney::signAndPay()
{
    QQuickItem *pad = nullptr;
    // The condition also assigns, so once the wait succeeds pad points at the visible signature
    // pad used below.
    if (!m_ui->waitFor([&] { return (pad = m_ui->find(QStringLiteral("signaturePad"))) && pad->isVisible(); }))
        return fail(QStringLiteral("no signature pad"));
    // The stroke below is sent straight to the window and not through tap(), so the guards against
    // early taps are waited out here.
    if (!m_ui->waitOutTapGuards())
        return fail(QStringLiteral("the signature screen takes no touch"));
    QWindow *window = &m_ui->view();
    // The points are given in the pad's own coordinates and mapped to the scene, where the window
    // expects them. The move between press and release makes a stroke out of what would be a
    // single dot.
    QTest::mousePress(window, Qt::LeftButton, {}, pad->mapToScene({100, 100}).toPoint());
    QTest::mouseMove(window, pad->mapToScene({200, 150}).toPoint());
    QTest::mouseRelease(window, Qt::LeftButton, {}, pad->mapToScene({300, 120}).toPoint());
    if (!m_ui->tap(QStringLiteral("confirmPayButton")))
        return fail(QStringLiteral("no pay button under the signature"));
    return true;
}

bool GuestJourney::typeName(const QString &name)
{
    QQuickItem *field = nullptr;
    if (!m_ui->waitFor([&] { return (field = m_ui->find(QStringLiteral("nameField"))) && field->hasActiveFocus(); }))
        return fail(QStringLiteral("no name dialog with its field focused"));
    // Keys sent to the window go to the item with the focus, which is why the wait above asks for
    // it. A character outside Latin-1 turns into 0 here, so names must stay within that range.
    for (const QChar c : name)
        QTest::keyClick(&m_ui->view(), c.toLatin1());
    m_ui->settle();
    // Reading the field back catches a key that it did not take.
    if (textOf(field) != name)
        return fail(QStringLiteral("the name field holds \"%1\"").arg(textOf(field)));
    return true;
}

bool GuestJourney::endOnAttract(const QString &button)
{
    if (!m_ui->waitFor([&] { return m_ui->isShown(button); }) || !m_ui->tap(button))
        return fail(QStringLiteral("no button ") + button);
    return waitForAttract();
}

bool GuestJourney::leaveAlone()
{
    // The minute passes once what the kiosk sent has arrived: a log line under way would outlive
    // its own limit.
    if (!waitForRest())
        return false;
    m_clock->advance(AppShell::kIdleTimeout);
    const QString question = QStringLiteral("idleYes");
    // The time-out has two good outcomes: the question whether the guest is still there, or the
    // attract screen at once where no question is asked.
    const auto asked = [&] { return m_ui->isShown(question) || route() == QLatin1String("/"); };
    if (!m_ui->waitFor(asked))
        return fail(QStringLiteral("the idle time-out did nothing on \"%1\"").arg(route()));
    // Time moves by hand, so an open question would stay for good; the second time-out lets it run
    // out unanswered.
    if (m_ui->isShown(question))
        m_clock->advance(AppShell::kAnswerTimeout);
    return waitForAttract();
}

bool GuestJourney::restartUntil(const std::function<bool()> &done)
{
    // Whatever it probes is this process's own.
    QString noSubnet;
    const QHostAddress probed = claimLoopbackProbeSubnet(&noSubnet);
    if (probed.isNull())
        return fail(QStringLiteral("no subnet for the kiosk's LAN probe: ") + noSubnet);
    // The application started below opens the same settings, so this process lets go of them first
    // and takes them up again once the other has ended.
    SpUtil::close();
    QProcess kiosk;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("KIOSK_WINDOW_SIZE"), QStringLiteral("540x960"));
    environment.insert(QString::fromLatin1(LanProbe::kAddressVariable), probed.toString());
    kiosk.setProcessEnvironment(environment);
    kiosk.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    kiosk.start(QStringLiteral(KIOSK_APP), {});
    bool held = false;
    // The wait also ends when the application exits on its own, so the goal is asked for once more
    // to tell the two apart. The limit of 120'000 ms is two minutes.
    if (kiosk.waitForStarted())
        held = m_ui->waitFor([&] { return done() || kiosk.state() == QProcess::NotRunning; }, 120'000) && done();
    // Killed and waited for before the settings are opened again, so that both processes do not
    // hold them at once.
    kiosk.kill();
    kiosk.waitForFinished();
    SpUtil::openNow();
    return held || fail(QStringLiteral("the kiosk started again did not get there: ") + kiosk.errorString());
}

// The caller owns the running process and ends it with endApplication(). Unlike restartUntil(),
// neither of the two opens this process's settings again, so code that needs them afterwards must
// do so itself.
std::unique_ptr<QProcess> GuestJourney::launchApplication(bool keepErrors)
{
    SpUtil::close();
    auto application = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("KIOSK_WINDOW_SIZE"), QStringLiteral("540x960"));
    environment.insert(QStringLiteral("KIOSK_LAN_PROBE_ADDRESS"), QStringLiteral("127.0.135.1"));
    application->setProcessEnvironment(environment);
    // Kept apart, the error output can be read from the returned process; otherwise it is passed
    // on to this process's own.
    application->setProcessChannelMode(keepErrors ? QProcess::SeparateChannels : QProcess::ForwardedErrorChannel);
    application->start(QStringLiteral(KIOSK_APP), {});
    application->waitForStarted(kPatienceMs);
    return application;
}

void GuestJourney::endApplication(QProcess &application)
{
    application.kill();
    application.waitForFinished(kPatienceMs);
}

bool GuestJourney::waitForAttract()
{
    if (!waitForRoute(QStringLiteral("/")))
        return false;
    if (!m_ui->waitFor([&] { return m_ui->isShown(QStringLiteral("tapToOrder")); }))
        return fail(QStringLiteral("the attract screen did not show"));
    // The attract screen speaks English whatever language the guest ordered in, so a language left
    // over from the order is a failure.
    if (Translator::instance().localeCode() != QLatin1String("en_US"))
        return fail(QStringLiteral("the attract screen is in ") + Translator::instance().localeCode());
    return true;
}

void GuestJourney::useSimulatedCardTerminal()
{
    SpUtil::putBool(SettingsKeys::acceptCreditCardPayment, true);
    SpUtil::putString(SettingsKeys::ccTerminalType, QStringLiteral("pax"));
    // The terminal's address is the simulator's own, so a card payment in a test goes to the
    // simulator and not to a device.
    SpUtil::putString(SettingsKeys::terminalIp, m_pos->config().posAddress.toString());
}

bool GuestJourney::orderToPaymentMethod(Language language, bool askName)
{
    return orderToReview(language, askName) && checkOut(QStringLiteral("/paymentMethod")) && paymentMethodReady();
}

bool GuestJourney::orderToReview(Language language, bool askName)
{
    useSimulatedCardTerminal();
    if (!startOrder(QStringLiteral("to go"), language))
        return false;
    auto &setting = SettingsProvider::instance().selfOrderSetting;
    // The order opens on its own after the menu is up, so the server's side of it is awaited
    // before anything builds on it.
    if (!setting || !m_ui->waitFor([&] { return serverOrder() != nullptr; }))
        return fail(QStringLiteral("no order opened"));
    // Changed in the kiosk's copy of the store's settings, not on the server, so loading the
    // store's data again would undo it. It is done before the review and payment screens are
    // opened.
    setting->acceptCashPmt = true;
    setting->acceptCitconPmt = true;
    setting->displayCustomerName = askName;
    setting->receiptOptions = {};
    // The list is emptied and filled again, so the receipt options are 0, 1 and 2 whatever the
    // store's data held.
    for (const rec::Json &entry : rec::parse(R"([{"receiptOption":0},{"receiptOption":1},{"receiptOption":2}])"))
        setting->receiptOptions.push_back(entry);
    return reviewPlainItem();
}

bool GuestJourney::reviewPlainItem()
{
    // An item with choices would open the option screen over the menu, and openReview() needs the
    // menu's own button.
    const auto plain = findTile([](const localApi::MapperMenuMenuItem &link) { return !MenuPageState::opensOptions(link); });
    if (!plain)
        return fail(QStringLiteral("no item without choices"));
    return tapTile(*plain) && openReview();
}

bool GuestJourney::orderToCardTip(Language language)
{
    if (!orderToPaymentMethod(language, false) || !choosePayment(QStringLiteral("cardTile"), QStringLiteral("/tipInput"))
        || !chooseTip(TipInputPageState::kNoTip))
        return false;
    TipInputPageState *tip = nullptr;
    if (!m_ui->waitFor([&] { return (tip = stateOf<TipInputPageState>(QStringLiteral("confirmButton"))) != nullptr; }))
        return fail(QStringLiteral("the tip screen did not show"));
    // The cents of the total, rounded before the remainder is taken: 0.29 times 100 comes out just
    // under 29 in binary, which rounds to 29 but would be cut to 28. A total of 12.53 gives 53,
    // one of the amounts from 51 to 54 that are refused, so the step fails here with a clear
    // reason and not later at the terminal.
    const int cents = int(std::llround(tip->bannerTotal() * 100) % 100);
    if (cents >= 51 && cents <= 54)
        return fail(QStringLiteral("the order's amount %1 is one the terminal refuses").arg(tip->bannerTotal()));
    return true;
}

QrcodePayState *GuestJourney::orderToWalletScanner(Language language)
{
    return orderToPaymentMethod(language, false) ? chooseWallet(1) : nullptr;
}

// Starts from an open menu and adds to the order begun there; unlike orderToWalletScanner() it
// neither starts an order nor touches the settings, so those made earlier in the journey still
// hold.
QrcodePayState *GuestJourney::toWalletScanner(int tipPreset)
{
    return reviewPlainItem() && checkOut(QStringLiteral("/paymentMethod")) ? chooseWallet(tipPreset) : nullptr;
}

QrcodePayState *GuestJourney::chooseWallet(int tipPreset)
{
    if (!choosePayment(QStringLiteral("walletTile1"), QStringLiteral("/tipInput")) || !chooseTip(tipPreset)
        || !confirmTip(QStringLiteral("/qrcodePay")))
        return nullptr;
    QrcodePayState *qr = nullptr;
    // The scanner's state can exist before its view is shown, so both are awaited before the
    // caller sends a code.
    if (!m_ui->waitFor([&] { return (qr = stateOf<QrcodePayState>(QStringLiteral("scanner"))) != nullptr; })
        || !m_ui->waitFor([&] { return m_ui->isShown(QStringLiteral("scanningView")); })) {
        fail(QStringLiteral("the wallet's scanner did not show"));
        return nullptr;
    }
    return qr;
}

bool GuestJourney::orderToReceiptEntry(Language language, const QString &option)
{
    QrcodePayState *qr = orderToWalletScanner(language);
    if (!qr)
        return false;
    scan(QStringLiteral("NOW-3"));
    if (!m_ui->waitFor([&] { return qr->paymentStatus() == int(QrcodePayState::Success); }))
        return fail(QStringLiteral("the wallet payment did not succeed"));
    // The success screen leaves after a delay on the kiosk's clock, which stands still until it is
    // moved here.
    m_clock->advance(QrcodePayState::kSuccessDelay);
    if (!waitForRoute(QStringLiteral("/receipt")))
        return false;
    if (!m_ui->waitFor([&] { return m_ui->isShown(option); }) || !m_ui->tap(option))
        return fail(QStringLiteral("no receipt option ") + option);
    return waitForRoute(QStringLiteral("/textOrEmail"));
}

// Like callsSince(), but without the limit to the order port, so calls to the simulator's other
// services show as well.
QStringList GuestJourney::allCallsSince(qsizetype from) const
{
    QStringList list;
    const auto &log = m_pos->requests();
    for (qsizetype i = from; i < log.size(); ++i) {
        // Log lines and the screens' pictures (loaded when a page shows, or not at all once in the
        // disk cache) are no calls of a step.
        if (log[i].target->startsWith(QLatin1String("/api/Log/")) || log[i].target->startsWith(QLatin1String("/images/")))
            continue;
        list.append(*log[i].method + QLatin1Char(' ') + log[i].target->section(QLatin1Char('?'), 0, 0));
    }
    return list;
}

bool GuestJourney::payOnThePosServer(const QString &orderId)
{
    possim::OrderService &orders = m_pos->orders();
    if (!orders.order(orderId))
        return fail(QStringLiteral("the POS server holds no order ") + orderId);
    // The whole balance is paid in the simulator's own order and not through the kiosk, whose copy
    // still reads unpaid until it asks again.
    orders.recordWalletPayment(orderId, orders.order(orderId)->balanceAmount.value_or(0), QStringLiteral("COUNTER-1"));
    // The order is looked up again to prove that the payment closed it, and the status it has
    // instead goes into the failure.
    return orders.order(orderId)->orderStatus == QLatin1String("paid")
           || fail(QStringLiteral("the order paid on the POS server reads ") + orders.order(orderId)->orderStatus.value_or(QString()));
}

bool GuestJourney::takeEveryLineOffOnThePosServer(const QString &orderId)
{
    possim::OrderService &orders = m_pos->orders();
    const orderApiV2::Order *order = orders.order(orderId);
    if (!order || order->seatList.empty())
        return fail(QStringLiteral("the POS server holds no order with lines ") + orderId);
    QJsonArray lines;
    // The ids are collected before the request is handled, because handling it changes the very
    // list they come from. Lines on the first seat are taken, as in dishes().
    for (const auto &line : order->seatList.front().detailsList)
        lines.append(line.id.value_or(QString()));
    possim::SimRequest request;
    request.method = "DELETE";
    request.path = QStringLiteral("/api/Details");
    request.target = request.path.toLatin1();
    request.body = QJsonDocument(QJsonObject{{QStringLiteral("detailIDs"), lines}}).toJson(QJsonDocument::Compact);
    const possim::SimReply reply = orders.handle(request);
    if (reply.status != 200)
        return fail(QStringLiteral("the lines were not taken off: ") + QString::fromUtf8(reply.body));
    // An order without a total reads as -1 and fails here, where a default of 0 would pass for
    // emptied.
    return orders.order(orderId)->totalAmount.value_or(-1) == 0
           || fail(QStringLiteral("the emptied order's total reads %1").arg(orders.order(orderId)->totalAmount.value_or(-1)));
}

// ---- table rows ---------------------------------------------------------------------------------

void GuestJourney::addRowsInBothLanguages(const char *name, const std::function<void(QTestData &)> &columns)
{
    for (const Language language : {Language::English, Language::Chinese}) {
        const QString tag = QString::fromUtf8(name) + (language == Language::English ? QStringLiteral(", English")
                                                                                     : QStringLiteral(", Chinese"));
        // A row takes its values in the order of the test's columns. The language is added last,
        // so its column must be declared after those the callback fills. A name of "card" gives
        // the rows "card, English" and "card, Chinese".
        QTestData &row = QTest::newRow(qPrintable(tag));
        columns(row);
        row << language;
    }
}

QString GuestJourney::localeCode(Language language)
{
    return language == Language::English ? QStringLiteral("en_US") : QStringLiteral("zh_CH");
}

// ---- the loyalty screen -------------------------------------------------------------------------

bool GuestJourney::turnRewardsOn()
{
    possim::SimulatorConfig config = m_pos->config();
    config.rewards = true;
    const int host = int(config.posAddress.toIPv4Address() & 0xFF);
    // The old simulator takes its orders and its request log with it, so marks and order pointers
    // from before this call no longer hold.
    m_pos.reset();
    // On a host of its own again: the one it leaves may be taken by another test meanwhile.
    QString error;
    m_pos = simtest::startSimulator(host, &error, config);
    if (!m_pos)
        return fail(QStringLiteral("the simulator did not start again: ") + error);
    simtest::pointKioskAt(*m_pos, kPosId);
    // Going back to the attract route makes the kiosk load the store's data again, now from the
    // new simulator, and the rewards setting arrives with it.
    nav().pushNamedAndRemoveAll(QStringLiteral("/"));
    const auto rewardsOn = [] {
        const auto &setting = SettingsProvider::instance().selfOrderSetting;
        return setting && setting->enableRewards.value_or(false);
    };
    if (!m_ui->waitFor(rewardsOn))
        return fail(QStringLiteral("the kiosk did not load the store's rewards programme"));
    if (!m_ui->waitFor([&] { return m_ui->isShown(QStringLiteral("tapToOrder")); }))
        return fail(QStringLiteral("the attract screen did not show again"));
    return true;
}

bool GuestJourney::startOrderWithLoyalty(const QString &orderType, Language language)
{
    if (!chooseOrderType(orderType, language) || !waitForRoute(QStringLiteral("/joinLoyalty")))
        return false;
    if (!m_ui->waitFor([&] { return m_ui->isShown(QStringLiteral("joinOrSignIn")); }))
        return fail(QStringLiteral("the loyalty screen did not show"));
    return true;
}

bool GuestJourney::switchLoyaltyMode()
{
    return m_ui->tap(QStringLiteral("memberSwitch")) || fail(QStringLiteral("no switch between joining and signing in"));
}

bool GuestJourney::typeInLoyaltyField(const QString &field, const QString &text)
{
    if (!m_ui->tap(field))
        return fail(QStringLiteral("no field ") + field);
    m_ui->settle();
    // The field decides which keys come up. Digits go in through the number pad, one key per
    // character; other fields bring the letter keyboard.
    if (m_ui->isShown(QStringLiteral("numberPad"))) {
        for (const QChar c : text) {
            if (!m_ui->tap(QStringLiteral("numberKey_") + c))
                return fail(QStringLiteral("no key \"%1\" on the number pad").arg(c));
        }
        return true;
    }
    if (!m_ui->isShown(QStringLiteral("keyboard")))
        return fail(QStringLiteral("no keyboard after the tap on ") + field);
    return typeOnLetterKeys(text);
}

bool GuestJourney::typeOnLetterKeys(const QString &text)
{
    QQuickItem *keyboard = m_ui->find(QStringLiteral("keyboard"));
    // The keys are the delegates of its rows: items of its item tree, not its QObject children.
    QList<QQuickItem *> keys;
    const std::function<void(QQuickItem *)> collect = [&](QQuickItem *item) {
        if (item->objectName().startsWith(QLatin1String("vkey_")))
            keys.append(item);
        for (QQuickItem *child : item->childItems())
            collect(child);
    };
    collect(keyboard);
    QString shift;
    for (QQuickItem *key : keys) {
        if (key->property("isAction").toBool() && key->property("keyAction").toInt() == 2 /* Shift */) {
            shift = key->objectName();
            break;
        }
    }
    // The key whose label the rest of the text begins with, the longest (".com" before ".").
    const auto keyFor = [&](QStringView rest) {
        QString name;
        qsizetype length = 0;
        for (QQuickItem *key : keys) {
            const QString label = key->property("label").toString();
            // Labels are read as they stand now, so the same keys match other letters after a
            // Shift. An empty label is never chosen, since it must be longer than the best length
            // so far, which starts at 0.
            if (label.size() > length && rest.startsWith(label)) {
                name = key->objectName();
                length = label.size();
            }
        }
        return std::pair{name, length};
    };
    // For "a.com" the first pass types "a"; the second finds the ".com" key and moves on by four
    // characters.
    for (qsizetype at = 0; at < text.size();) {
        auto [name, length] = keyFor(QStringView(text).mid(at));
        // A character without a key is looked for once more after Shift has changed the labels. If
        // it is still missing, the step fails with the rest of the text.
        if (name.isEmpty()) {
            if (shift.isEmpty() || !m_ui->tap(shift))
                return fail(QStringLiteral("no Shift key"));
            std::tie(name, length) = keyFor(QStringView(text).mid(at));
        }
        if (name.isEmpty() || !m_ui->tap(name))
            return fail(QStringLiteral("no key for \"%1\"").arg(text.mid(at)));
        at += length;
    }
    return true;
}

bool GuestJourney::confirmLoyalty()
{
    const qsizetype before = mark();
    if (!m_ui->tap(QStringLiteral("joinOrSignIn")))
        return fail(QStringLiteral("no join or sign-in button"));
    // The request is awaited first: before it is sent, the busy overlay may not be up yet, and the
    // wait below would pass at once.
    if (!m_ui->waitFor([&] { return !loyaltyRequestsSince(before).isEmpty(); }))
        return fail(QStringLiteral("the account service was not asked"));
    // An answer shows in one of two ways: the kiosk leaves the loyalty screen, or it stays there
    // and the busy overlay goes.
    if (!m_ui->waitFor([&] { return route() != QLatin1String("/joinLoyalty") || !m_ui->isShown(QStringLiteral("busyOverlay")); }))
        return fail(QStringLiteral("the account service's answer was not taken"));
    return true;
}

bool GuestJourney::skipLoyalty()
{
    if (!m_ui->tap(QStringLiteral("skipButton")))
        return fail(QStringLiteral("no skip button"));
    return waitForRoute(QStringLiteral("/menu")) && waitForMenu();
}

// The account service is told apart by its port and path. Whole requests are returned, not just
// their names, so a test can read what was sent.
QList<possim::LoggedRequest> GuestJourney::loyaltyRequestsSince(qsizetype from) const
{
    QList<possim::LoggedRequest> list;
    const auto &log = m_pos->requests();
    for (qsizetype i = from; i < log.size(); ++i) {
        if (log[i].port == m_pos->config().vendorPort && log[i].target->startsWith(QLatin1String("/api/v1/customers/")))
            list.append(log[i]);
    }
    return list;
}
