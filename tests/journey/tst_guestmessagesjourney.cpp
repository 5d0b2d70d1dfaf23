// What the guest reads when something does not go as asked, through the real application against
// the POS simulator: the promotion code's refusal stays under the field only until the code is
// changed; and a Chinese guest whose order cannot be opened (refused, unreadable, or not answered
// in time) is told so in Chinese by every toast, although the kiosk then starts again in English.

#include "guestjourney.h"

#include "faults.h"

#include "pages/menupagestate.h"
#include "pages/promotioncodestate.h"
#include "pages/vieworderpagestate.h"
#include "route/navigator.h"
#include "route/routenames.h"
#include "services/order/takingorderprovider.h"
#include "services/store/settingsprovider.h"
#include "ui/loadingview.h"
#include "ui/translator.h"

#include <QSignalSpy>
#include <QTest>

#include <chrono>

using namespace Qt::Literals::StringLiterals;
using Language = GuestJourney::Language;

Q_DECLARE_METATYPE(possim::FaultKind)

namespace {

const auto plain = [](const localApi::MapperMenuMenuItem &link) { return !MenuPageState::opensOptions(link); };

// Whether the text has a character of the CJK ideographs.
bool hasChinese(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF; });
}

} // namespace

class TestGuestMessagesJourney : public QObject
{
    Q_OBJECT

private slots:
    // A code the store does not know is refused in red under the field; what the guest does next
    // takes the line away only when it changes the code.
    void promotionRefusalGoesWhenTheCodeChanges_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("code"); // after the key
        QTest::addColumn<bool>("refusalStays");
        QTest::newRow("a letter typed") << int(Qt::Key_X) << u"BOGUSX"_s << false;
        QTest::newRow("a letter deleted") << int(Qt::Key_Backspace) << u"BOGU"_s << false;
        QTest::newRow("Return, the code unchanged") << int(Qt::Key_Return) << u"BOGUS"_s << true;
        QTest::newRow("the cursor moved, the code unchanged") << int(Qt::Key_Left) << u"BOGUS"_s << true;
    }
    void promotionRefusalGoesWhenTheCodeChanges()
    {
        QFETCH(int, key);
        QFETCH(QString, code);
        QFETCH(bool, refusalStays);
        GuestJourney journey;
        QVERIFY2(journey.start(245), journey.failure());
        QVERIFY2(journey.startOrder(u"to go"_s, Language::English), journey.failure());
        const auto tile = journey.findTile(plain);
        QVERIFY(tile);
        QVERIFY2(journey.tapTile(*tile), journey.failure());
        QVERIFY2(journey.openReview(), journey.failure());
        PromotionCodeState *promotion = journey.stateOf<ViewOrderPageState>(u"reviewTitle"_s)->promotion();
        const auto shownMessage = [&] { return journey.ui().find(u"promoMessage"_s)->property("text").toString(); };

        // Typed into the field, applied, refused.
        QVERIFY(journey.ui().tap(u"promoCodeField"_s));
        for (const char letter : {'B', 'O', 'G', 'U', 'S'})
            QTest::keyClick(&journey.ui().view(), letter);
        QCOMPARE(promotion->code(), u"BOGUS"_s);
        const qsizetype mark = journey.mark();
        QVERIFY(journey.ui().tap(u"promoAction"_s));
        QVERIFY(journey.ui().waitFor([&] { return !promotion->busy() && !shownMessage().isEmpty(); }));
        QCOMPARE(journey.callsSince(mark), QStringList{u"POST /v2/Promotion"_s});
        QVERIFY(!promotion->applied());
        const QString refusal = shownMessage();

        if (key >= Qt::Key_A && key <= Qt::Key_Z)
            QTest::keyClick(&journey.ui().view(), char(key)); // a capital letter, as the field asks
        else
            QTest::keyClick(&journey.ui().view(), Qt::Key(key));
        journey.ui().settle();
        QCOMPARE(journey.ui().find(u"promoCodeField"_s)->property("text").toString(), code);
        QCOMPARE(promotion->code(), code);
        QCOMPARE(shownMessage(), refusalStays ? refusal : QString());
        QCOMPARE(journey.callsSince(mark), QStringList{u"POST /v2/Promotion"_s});
        QCOMPARE(journey.ui().warnings(), QStringList());
    }

    // The order service opens no order for a Chinese guest: every toast the guest is shown, until
    // the last has gone, is in Chinese, the opening's own among them; so is the one of the store's
    // data, which the return to the attract screen (in English) loads again, when the order
    // service cannot be read at all. The next guest, who orders in English, is told in English.
    void openingFailureToldInTheGuestsLanguage_data()
    {
        QTest::addColumn<possim::FaultKind>("fault");
        QTest::addColumn<bool>("storeDataToo"); // the store's data cannot be read either
        QTest::newRow("refused") << possim::FaultKind::Status500 << false;
        QTest::newRow("unreadable") << possim::FaultKind::NotJson << false;
        QTest::newRow("not answered in time") << possim::FaultKind::NoAnswer << false;
        QTest::newRow("unreadable, the store's data too") << possim::FaultKind::NotJson << true;
    }
    void openingFailureToldInTheGuestsLanguage()
    {
        QFETCH(possim::FaultKind, fault);
        QFETCH(bool, storeDataToo);
        GuestJourney journey;
        QVERIFY2(journey.start(245), journey.failure());
        if (storeDataToo)
            journey.pos().faults().set(u"GET /api/Data"_s, possim::Fault{.kind = fault});
        LoadingView &overlay = LoadingView::instance();

        for (const Language language : {Language::Chinese, Language::English}) {
            const bool chinese = language == Language::Chinese;
            // Every toast as it comes up, and the text drawn while it shows.
            QStringList toasts;
            QStringList drawn;
            QObject watching; // goes before what it writes to
            const auto watch = connect(&overlay, &LoadingView::changed, &watching, [&] {
                if (overlay.toastVisible() && (toasts.isEmpty() || toasts.last() != overlay.toastText()))
                    toasts << overlay.toastText();
            });
            journey.pos().faults().set(u"POST /api/Order"_s, possim::Fault{.kind = fault, .times = 1});
            // The kiosk still listens for the last guest's unanswered opening, so it is still held.
            const qsizetype heldBefore = journey.pos().heldRequests().size();
            QVERIFY2(journey.beginOrder(u"to go"_s, language), journey.failure());
            if (fault == possim::FaultKind::NoAnswer) {
                QVERIFY2(journey.waitForRoute(RouteNames::menu), journey.failure());
                QVERIFY(journey.ui().waitFor([&] { return journey.pos().heldRequests().size() == heldBefore + 1; }));
                QVERIFY2(journey.waitForMenu(), journey.failure());
                journey.clock().advance(std::chrono::seconds(30));
            }
            // The attract screen shows once the login check has loaded the store's data again.
            QVERIFY2(journey.waitForAttract(), journey.failure());
            QVERIFY(!TakingOrderProvider::instance().hasOpenOrder());
            // The toasts run out on the kiosk's clock; what is drawn meanwhile is what the guest reads.
            // (A toast still up counts its time again from the attract screen's first frame, which
            // a busy machine may draw after a second or two of this clock.)
            for (int second = 0; second < 10 && overlay.toastVisible(); ++second) {
                journey.ui().settle();
                drawn << journey.ui().find(u"toast"_s)->findChild<QQuickItem *>()->property("text").toString();
                journey.clock().advance(std::chrono::seconds(1));
            }
            journey.ui().settle();
            disconnect(watch);

            QVERIFY(!overlay.toastVisible());
            QVERIFY(toasts.contains(Translator::instance().textIn(chinese ? u"zh_CH"_s : u"en_US"_s, u"menu.openFailed"_s)));
            for (const QString &text : toasts + drawn)
                QVERIFY2(hasChinese(text) == chinese, qPrintable(u"shown: "_s + text + u"\nall toasts: "_s + toasts.join(u" | "_s)));
        }
        QCOMPARE(journey.ui().warnings(), QStringList());
    }

    // The order service opens no order and the kiosk goes back to the attract screen, whose login
    // check loads the store's data again, slowly: the toast that says why is up for its whole time
    // once the attract screen shows, not cut short by the time the way back took.
    void theFailedStartsToastStaysItsTimeOnTheAttractScreen_data()
    {
        QTest::addColumn<bool>("chinese");
        QTest::newRow("English") << false;
        QTest::newRow("Chinese") << true;
    }
    void theFailedStartsToastStaysItsTimeOnTheAttractScreen()
    {
        QFETCH(bool, chinese);
        const Language language = chinese ? Language::Chinese : Language::English;
        GuestJourney journey;
        QVERIFY2(journey.start(245), journey.failure());
        constexpr std::chrono::milliseconds kWayBack{1500};
        journey.pos().faults().set(u"POST /api/Order"_s, possim::Fault{.kind = possim::FaultKind::Status500, .times = 1});
        journey.pos().faults().set(u"GET /api/Data"_s, possim::Fault{.kind = possim::FaultKind::Slow, .delay = kWayBack});
        LoadingView &overlay = LoadingView::instance();
        const QString openFailed = Translator::instance().textIn(
            chinese ? u"zh_CH"_s : u"en_US"_s, u"menu.openFailed"_s);
        const auto toastUp = [&] { return overlay.toastVisible() && overlay.toastText() == openFailed; };

        QVERIFY2(journey.beginOrder(u"to go"_s, language), journey.failure());
        // Told at once, on the way back; the login check's load of the store's data is held.
        QVERIFY(journey.ui().waitFor(toastUp));
        QVERIFY2(journey.waitForRoute(RouteNames::root), journey.failure());
        // The login check's load is out and held before the clock moves. The menu's own load of
        // the store's data, sent beside the opening, is held as well and may be the only one held
        // for a while: a clock moved then would leave the login check's load waiting for ever.
        QVERIFY(journey.ui().waitFor([] { return SettingsProvider::instance().loading(); }));
        QVERIFY2(journey.waitForRest(), journey.failure());
        QSignalSpy restarted(&overlay, &LoadingView::toastRestartedAtFrame);
        journey.clock().advance(kWayBack);
        QVERIFY2(journey.waitForAttract(), journey.failure());
        journey.pos().faults().set(u"GET /api/Data"_s, possim::Fault{});
        // The toast's time starts again at the attract screen's first frame, whenever the machine
        // draws it: the clock runs on from there.
        QVERIFY(journey.ui().waitFor([&] { return !restarted.isEmpty(); }));

        journey.clock().advance(LoadingView::kDefaultDuration - std::chrono::milliseconds(1));
        QVERIFY2(toastUp(), "the toast went before its time on the attract screen");
        journey.clock().advance(std::chrono::milliseconds(1));
        QVERIFY(!overlay.toastVisible());
        QCOMPARE(journey.ui().warnings(), QStringList());
    }
};

QTEST_MAIN(TestGuestMessagesJourney)
#include "tst_guestmessagesjourney.moc"
