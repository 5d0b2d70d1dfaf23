// The quantity stepper: every tap shows at once, one request per line is in flight, and the line
// ends at the latest shown quantity; a failure puts the order's quantity back.

#include "kit/quantitystepper.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

#include <QCoroSignal>

namespace {

// A server whose answers the test gives by hand, one request at a time.
class HeldServer : public QObject
{
    Q_OBJECT
public:
    QCoro::Task<bool> send(QString line, int quantity)
    {
        sent << QStringLiteral("%1=%2").arg(line).arg(quantity);
        ++inFlight;
        maxInFlight = std::max(maxInFlight, inFlight);
        const bool ok = co_await qCoro(this, &HeldServer::answered);
        --inFlight;
        co_return ok;
    }
    // Answers every request in flight and lets the awaiting coroutines run on.
    void answer(bool ok)
    {
        emit answered(ok);
        QCoreApplication::processEvents();
    }
    QuantityStepper::Send sender()
    {
        return [this](QString line, int quantity) { return send(std::move(line), quantity); };
    }

    QStringList sent;
    int inFlight = 0;
    int maxInFlight = 0;

signals:
    void answered(bool ok);
};

} // namespace

class QuantityStepperTest : public QObject
{
    Q_OBJECT

private slots:
    void threeQuickTapsReachFourWithOneRequestInFlight()
    {
        HeldServer server;
        QuantityStepper stepper(server.sender());
        QSignalSpy settled(&stepper, &QuantityStepper::settled);

        for (int tap = 0; tap < 3; ++tap)
            stepper.step(QStringLiteral("L1"), +1, 1);
        QCOMPARE(stepper.shown(QStringLiteral("L1"), 1), 4);
        QCOMPARE(server.sent, QStringList{"L1=2"});
        QVERIFY(stepper.isBusy(QStringLiteral("L1")));

        server.answer(true); // the first reply brings the line to the latest tap
        QCOMPARE(server.sent, (QStringList{"L1=2", "L1=4"}));
        QCOMPARE(stepper.shown(QStringLiteral("L1"), 2), 4);
        server.answer(true);
        QCOMPARE(server.maxInFlight, 1);
        QCOMPARE(settled.count(), 1);
        QCOMPARE(settled[0][1].toBool(), true);
        QVERIFY(!stepper.isBusy(QStringLiteral("L1")));
        // Settled: the order's quantity is shown again.
        QCOMPARE(stepper.shown(QStringLiteral("L1"), 4), 4);
    }

    void failureReturnsToTheOrdersQuantity()
    {
        HeldServer server;
        QuantityStepper stepper(server.sender());
        QSignalSpy shown(&stepper, &QuantityStepper::shownChanged);
        QSignalSpy settled(&stepper, &QuantityStepper::settled);

        stepper.step(QStringLiteral("L1"), +1, 2);
        server.answer(true); // 3 taken
        QCOMPARE(settled.count(), 1);
        stepper.step(QStringLiteral("L1"), +1, 3);
        stepper.step(QStringLiteral("L1"), +1, 3);
        QCOMPARE(stepper.shown(QStringLiteral("L1"), 3), 5);
        server.answer(false);
        QCOMPARE(server.sent, (QStringList{"L1=3", "L1=4"}));
        QCOMPARE(stepper.shown(QStringLiteral("L1"), 3), 3);
        QCOMPARE(shown.last()[1].toInt(), 3);
        QCOMPARE(settled.last()[1].toBool(), false);
    }

    void linesStepApartAndMinusStopsAtTheMinimum()
    {
        HeldServer server;
        QuantityStepper stepper(server.sender());
        stepper.step(QStringLiteral("L1"), +1, 1);
        stepper.step(QStringLiteral("L2"), -1, 2);
        QCOMPARE(server.inFlight, 2); // one per line
        stepper.step(QStringLiteral("L2"), -1, 2);
        QCOMPARE(stepper.shown(QStringLiteral("L2"), 2), 1);
        QCOMPARE(server.sent, (QStringList{"L1=2", "L2=1"}));
        // A tap back to the quantity in flight sends nothing more.
        stepper.step(QStringLiteral("L1"), -1, 1);
        stepper.step(QStringLiteral("L1"), +1, 1);
        server.answer(true);
        QCOMPARE(server.sent, (QStringList{"L1=2", "L2=1"}));
        QCOMPARE(server.inFlight, 0);
    }
};

QTEST_GUILESS_MAIN(QuantityStepperTest)
#include "tst_quantitystepper.moc"
