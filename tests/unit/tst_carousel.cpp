// The advertisement carousels' turning, and the development window size.

#include "core/clock.h"
#include "ui/carouselstate.h"
#include "ui/kioskui.h"

#include <QTest>

using namespace std::chrono_literals;

// Checks when a carousel moves to its next picture and how a window size is read from text. Each
// carousel is a local of its test and is never handed the clock, yet its turns follow the manual
// clock's advances, so no test waits in real time. The fixture makes a fresh clock before each
// test or data row and drops it afterwards, when the carousels are already gone.
class CarouselTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_clock = std::make_unique<ManualClock>(); }
    void cleanup() { m_clock.reset(); }

    void turning_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("turns");
        QTest::newRow("no picture") << 0 << false;
        QTest::newRow("one picture stands still") << 1 << false;
        QTest::newRow("two pictures alternate") << 2 << true;
        QTest::newRow("three pictures") << 3 << true;
    }
    void turning()
    {
        QFETCH(int, count);
        QFETCH(bool, turns);
        CarouselState carousel;
        carousel.setCount(count);
        QCOMPARE(carousel.turning(), turns);
        QCOMPARE(carousel.loops(), turns);
        QList<int> shown;
        for (int i = 0; i < 4; ++i) {
            // Stopping 1 ms short of the three seconds and then stepping onto them pins the exact
            // moment of a turn. With three pictures the pairs read 0,1 then 1,2 then 2,0 then 0,1.
            m_clock->advance(2999ms);
            shown << carousel.currentIndex();
            m_clock->advance(1ms);
            shown << carousel.currentIndex();
        }
        if (!turns) {
            QCOMPARE(shown, QList<int>(8, 0));
        } else if (count == 2) {
            // The extra parentheses keep the macro from splitting the braced list at its commas.
            QCOMPARE(shown, (QList<int>{0, 1, 1, 0, 0, 1, 1, 0}));
        } else {
            QCOMPARE(shown, (QList<int>{0, 1, 1, 2, 2, 0, 0, 1}));
        }
    }

    void draggingStopsTheAttractScreenOnly()
    {
        CarouselState attract;
        attract.setStopOnDrag(true);
        attract.setCount(3);
        CarouselState band;
        band.setCount(3);
        attract.userDragged();
        band.userDragged();
        attract.setCurrentIndex(2);
        // Nine seconds are three turns: the band goes 0, 1, 2 and back to 0, while the dragged
        // attract carousel keeps the position set by hand.
        m_clock->advance(9s);
        QVERIFY(!attract.turning());
        QCOMPARE(attract.currentIndex(), 2);
        QCOMPARE(band.currentIndex(), 0);
    }

    void turnsOnlyWhileShown()
    {
        CarouselState carousel;
        carousel.setCount(2);
        carousel.setActive(false);
        // Long enough for three turns, so an index still at 0 shows that hidden time does not
        // count.
        m_clock->advance(10s);
        QCOMPARE(carousel.currentIndex(), 0);
        carousel.setActive(true);
        m_clock->advance(3s);
        QCOMPARE(carousel.currentIndex(), 1);
        // Fewer pictures than the shown position: back to the first.
        carousel.setCount(1);
        QCOMPARE(carousel.currentIndex(), 0);
        QVERIFY(!carousel.turning());
    }

    void windowSize_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QSize>("size");
        QTest::newRow("plain") << "540x960" << QSize(540, 960);
        QTest::newRow("blanks and capital X") << " 1080 X 1920 " << QSize(1080, 1920);
        QTest::newRow("one number") << "540" << QSize();
        QTest::newRow("negative") << "-540x960" << QSize();
        QTest::newRow("words") << "small" << QSize();
        QTest::newRow("empty") << "" << QSize();
    }
    void windowSize()
    {
        QFETCH(QString, text);
        QFETCH(QSize, size);
        const auto parsed = KioskUi::parseWindowSize(text);
        // A refused text yields no value, which becomes the invalid QSize() that the bad rows
        // expect.
        QCOMPARE(parsed.value_or(QSize()), size);
    }

private:
    std::unique_ptr<ManualClock> m_clock;
};

QTEST_GUILESS_MAIN(CarouselTest)
#include "tst_carousel.moc"
