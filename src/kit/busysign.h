#pragma once

// When a wait shows the busy ring: a wait that ends within kDelay shows nothing (a quick reply does
// not flash a ring), a longer one shows it until the last wait under way has ended. Waits overlap:
// begin() and end() are counted. Runs on the kiosk's clock.

#include <QObject>
#include <QPointer>

#include <chrono>
#include <memory>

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

    bool shown() const { return m_shown; }
    int waits() const { return m_waits; }

signals:
    void shownChanged();

private:
    void setShown(bool shown);

    int m_waits = 0;
    bool m_shown = false;
    std::unique_ptr<KioskTimer> m_timer;
};
