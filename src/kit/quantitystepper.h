#pragma once

// A quantity stepper that loses no tap, for the option and review screens.
//
// The shown quantity of a line follows every tap at once. At most one request per line is in
// flight: when it is answered and the guest has tapped again meanwhile, one more request brings the
// line to the latest shown quantity. When a request fails, the shown quantity goes back to the
// order's (the last quantity the server took) and the taps still pending are dropped.
//
//     QuantityStepper stepper([this](QString line, int quantity) -> QCoro::Task<bool> {
//         co_return co_await provider.updateQuantity(line, quantity);
//     });
//     stepper.step(lineId, +1, line.quantity());   // on each tap
//     stepper.shown(lineId, line.quantity());      // what the tile shows

#include <QHash>
#include <QObject>
#include <QString>

#include <QCoroTask>

#include <functional>

class QuantityStepper : public QObject
{
    Q_OBJECT
public:
    // Sends one quantity for one line and answers whether the server took it.
    using Send = std::function<QCoro::Task<bool>(QString line, int quantity)>;

    explicit QuantityStepper(Send send, QObject *parent = nullptr);
    ~QuantityStepper() override;

    // The quantity the line shows: the latest tap's while it is pending, else the order's.
    Q_INVOKABLE int shown(const QString &line, int orderQuantity) const;
    // Whether a request for the line is in flight.
    Q_INVOKABLE bool isBusy(const QString &line) const;
    // A tap: the line shows the quantity at once and the server is brought to it.
    Q_INVOKABLE void setQuantity(const QString &line, int quantity, int orderQuantity);
    // A tap on plus (+1) or minus (-1); the quantity stays at least `minimum`.
    Q_INVOKABLE void step(const QString &line, int delta, int orderQuantity, int minimum = 1);

signals:
    void shownChanged(const QString &line, int quantity);
    // The line has no more pending taps; `ok` false when the last request failed.
    void settled(const QString &line, bool ok);

private:
    struct Pending
    {
        int shown = 0;
        int confirmed = 0;
        bool inFlight = false;
    };
    QCoro::Task<> run(QString line);

    Send m_send;
    QHash<QString, Pending> m_lines;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
