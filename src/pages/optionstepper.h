#pragma once

// A quantity stepper that loses no tap: the quantity shown follows each tap at once, one request
// is in flight at a time, and when it is answered the server is brought on towards the latest
// quantity shown, with a further request if needed. A request that changes nothing (refused or
// failed) ends the run, and the quantity shown falls back to the server's.
//
// `read` answers the quantity as the server last answered it; `send` makes one request towards the
// target and completes when its reply has been taken.

#include <QCoroTask>
#include <QObject>

#include <functional>
#include <optional>

class OptionStepper : public QObject
{
    Q_OBJECT
public:
    using Read = std::function<qint64()>;
    using Send = std::function<QCoro::Task<>(qint64 target)>;

    OptionStepper(Read read, Send send, QObject *parent = nullptr);

    qint64 shown() const { return m_target.value_or(m_read()); }
    bool busy() const { return m_inFlight; }
    // A tap: the quantity shown moves by delta (never below 0) and the server follows.
    void step(qint64 delta);

signals:
    void shownChanged();

private:
    QCoro::Task<> run();

    Read m_read;
    Send m_send;
    std::optional<qint64> m_target;
    bool m_inFlight = false;
};
