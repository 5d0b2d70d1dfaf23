// What the guest reads when something does not go as asked, through the real application against
// the POS simulator: the promotion code's refusal stays under the field only until the code is
// changed.

#include "guestjourney.h"

#include "pages/menupagestate.h"
#include "pages/promotioncodestate.h"
#include "pages/vieworderpagestate.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;
using Language = GuestJourney::Language;

namespace {

const auto plain = [](const localApi::MapperMenuMenuItem &link) { return !MenuPageState::opensOptions(link); };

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
};

QTEST_MAIN(TestGuestMessagesJourney)
#include "tst_guestmessagesjourney.moc"
