#pragma once

// The loading overlay over every screen: a toast for short messages, and a blocking "loading"
// indicator for the few flows that wait in front of the guest or the staff.
//
// The overlay's look is fixed (white text on a black box of 90 % opacity, corners of 50, no mask
// unless asked), so a test reads what is shown from here and qml/components/LoadingOverlay.qml
// only draws it. Toasts end on the kiosk's clock.

#include <QObject>
#include <QString>

#include <chrono>
#include <memory>

class KioskTimer;
class QQuickWindow;

class LoadingView : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString toastText READ toastText NOTIFY changed)
    Q_PROPERTY(bool toastVisible READ toastVisible NOTIFY changed)
    Q_PROPERTY(Position toastPosition READ toastPosition NOTIFY changed)
    Q_PROPERTY(bool maskVisible READ maskVisible NOTIFY changed)
    Q_PROPERTY(bool loadingVisible READ loadingVisible NOTIFY changed)
    Q_PROPERTY(QString loadingText READ loadingText NOTIFY changed)
public:
    enum Position { Top, Center, Bottom };
    Q_ENUM(Position)

    static constexpr std::chrono::milliseconds kMessageDuration{3000};
    static constexpr std::chrono::milliseconds kDefaultDuration{2000};

    static LoadingView &instance();

    // The toast of a failed request: 3 seconds, at the top unless told otherwise.
    static void showMessage(const QString &message, Position position = Top);
    // The screens' own toasts: the overlay's default time of 2 seconds. A mask darkens the screen
    // and blocks it while the toast shows.
    static void showToast(const QString &message, Position position = Center,
                          std::chrono::milliseconds duration = kDefaultDuration, bool mask = false);
    // The screens have just started again under the toast (the attract screen has come): a toast
    // still up gets its whole time again, from now and once more from the window's next frame, the
    // first to show the new screen. What it says (why the order did not start, why the store's
    // data did not load) is for the guest in front of that screen, and the way back (the login
    // check's load, the new screen's first frame) would otherwise use its time up.
    static void toastAfresh(QQuickWindow *window);
    // The blocking indicator, with an optional text; a toast takes its place.
    static void show(const QString &text = QString());
    static void dismiss();

    Q_INVOKABLE void showMessageFromQml(const QString &message, int position = Top)
    {
        showMessage(message, Position(position));
    }
    Q_INVOKABLE void showToastFromQml(const QString &message, int position = Center)
    {
        showToast(message, Position(position));
    }

    QString toastText() const { return m_toastText; }
    bool toastVisible() const { return m_toastVisible; }
    Position toastPosition() const { return m_toastPosition; }
    bool maskVisible() const { return m_maskVisible; }
    bool loadingVisible() const { return m_loadingVisible; }
    QString loadingText() const { return m_loadingText; }

    // Clears everything at once (tests, and a fresh start of the root).
    void reset();

signals:
    void changed();
    // The toast's time started again at the first frame of the screen that came under it.
    void toastRestartedAtFrame();

private:
    LoadingView();
    ~LoadingView() override;
    void toast(const QString &message, Position position, std::chrono::milliseconds duration, bool mask);
    void hideToast();

    QString m_toastText;
    bool m_toastVisible = false;
    Position m_toastPosition = Top;
    bool m_maskVisible = false;
    bool m_loadingVisible = false;
    QString m_loadingText;
    std::unique_ptr<KioskTimer> m_timer;
    std::chrono::milliseconds m_duration{0};
};
