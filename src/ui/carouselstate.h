#pragma once

// The page logic of an advertisement carousel: which picture shows, and when it turns.
//
// With two or more pictures it turns to the next every 3 seconds and loops endlessly; with one it
// stands still (and its indicator is a single bar instead of dots). The attract screen's carousel
// stops turning for good once the guest drags it (stopOnDrag); the bands of the other screens keep
// turning. The turn runs on the kiosk's clock.

#include <QObject>

#include <chrono>
#include <memory>
#include <QtQml/qqmlregistration.h>

class KioskTimer;

class CarouselState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int count READ count WRITE setCount NOTIFY countChanged)
    Q_PROPERTY(int currentIndex READ currentIndex WRITE setCurrentIndex NOTIFY currentIndexChanged)
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY turningChanged)
    Q_PROPERTY(bool stopOnDrag READ stopOnDrag WRITE setStopOnDrag NOTIFY turningChanged)
    Q_PROPERTY(bool turning READ turning NOTIFY turningChanged)
    Q_PROPERTY(bool loops READ loops NOTIFY countChanged)
    Q_PROPERTY(int transitionMs READ transitionMs CONSTANT)
public:
    static constexpr std::chrono::milliseconds kInterval{3000};
    static constexpr std::chrono::milliseconds kTransition{300};

    explicit CarouselState(QObject *parent = nullptr);
    ~CarouselState() override;

    int count() const { return m_count; }
    void setCount(int count);
    int currentIndex() const { return m_currentIndex; }
    void setCurrentIndex(int index);
    // Whether the carousel is on screen; it turns only then.
    bool active() const { return m_active; }
    void setActive(bool active);
    bool stopOnDrag() const { return m_stopOnDrag; }
    void setStopOnDrag(bool stop);

    bool loops() const { return m_count >= 2; }
    bool turning() const;
    int transitionMs() const { return int(kTransition.count()); }

    // The guest dragged the pictures.
    Q_INVOKABLE void userDragged();

signals:
    void countChanged();
    void currentIndexChanged();
    void turningChanged();

private:
    void update();
    void turn();

    int m_count = 0;
    int m_currentIndex = 0;
    bool m_active = true;
    bool m_stopOnDrag = false;
    bool m_dragged = false;
    std::unique_ptr<KioskTimer> m_timer;
};
