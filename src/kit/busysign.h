#pragma once

// When a wait shows the busy ring: a wait that ends within kDelay shows nothing (a quick reply does
// not flash a ring), a longer one shows it until the last wait under way has ended. Waits overlap:
// begin() and end() are counted. Runs on the kiosk's clock.
//
// A call a screen does not wait for itself still shows the ring while it is under way:
//
//     m_waiting.track(provider.setModifier(id, false));   // the task may be dropped

#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include <chrono>
#include <memory>
#include <type_traits>

class KioskTimer;

class BusySign : public QObject
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kDelay{300};

    explicit BusySign(QObject *parent = nullptr);
    ~BusySign() override;

    void begin();
    void end();

    // One wait, from its making to its end (a coroutine's local across its call): the sign may be
    // gone by then, with the screen that held it.
    class Wait
    {
    public:
        explicit Wait(BusySign *sign) : m_sign(sign)
        {
            if (m_sign)
                m_sign->begin();
        }
        ~Wait()
        {
            if (m_sign)
                m_sign->end();
        }
        Wait(const Wait &) = delete;
        Wait &operator=(const Wait &) = delete;

    private:
        QPointer<BusySign> m_sign;
    };

    // The call, with a wait held until it has ended; the call runs to its end whether or not the
    // answered task is awaited.
    template<typename T>
    QCoro::Task<T> track(QCoro::Task<T> call)
    {
        return held(QPointer<BusySign>(this), std::move(call));
    }

    bool shown() const { return m_shown; }
    int waits() const { return m_waits; }

signals:
    void shownChanged();

private:
    void setShown(bool shown);

    // Touches only the guarded sign once resumed: the sign may have gone meanwhile.
    template<typename T>
    static QCoro::Task<T> held(QPointer<BusySign> sign, QCoro::Task<T> call)
    {
        const Wait wait(sign);
        if constexpr (std::is_void_v<T>)
            co_await call;
        else
            co_return co_await call;
    }

    int m_waits = 0;
    bool m_shown = false;
    std::unique_ptr<KioskTimer> m_timer;
};
