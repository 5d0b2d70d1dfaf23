#pragma once

// How the services speak to the guest without knowing the screens: a toast, and the text of a
// translation key. The user interface installs its sink at start-up (src/ui/uimessagesink.cpp);
// until one is installed a toast goes nowhere and a key is its own text, which is what a service
// test without the user interface sees. The user interface's sink takes toasts from any thread and
// shows them on its own.

#include "services/rest/callfailure.h"

#include <QString>

#include <chrono>

class MessageSink
{
public:
    enum class Position { Top, Center, Bottom };

    virtual ~MessageSink() = default;

    // The toast of a failed request (the overlay's three seconds).
    virtual void showMessage(const QString &message, Position position) = 0;
    // A toast of a given duration, with a mask that blocks the screen while it shows.
    virtual void showToast(const QString &message, Position position, std::chrono::milliseconds duration,
                           bool mask) = 0;
    // The text of a translation key in the current language.
    virtual QString text(const QString &key) const = 0;

    // Installs the sink (not owned; it must outlive every service call); nullptr goes back to the
    // silent default.
    static void install(MessageSink *sink);
    static MessageSink &current();
};

// What the services call.
namespace Messages {

inline void showMessage(const QString &message, MessageSink::Position position = MessageSink::Position::Top)
{
    MessageSink::current().showMessage(message, position);
}

inline void showToast(const QString &message, MessageSink::Position position, std::chrono::milliseconds duration,
                      bool mask)
{
    MessageSink::current().showToast(message, position, duration, mask);
}

inline QString text(const char *key)
{
    return MessageSink::current().text(QString::fromLatin1(key));
}

// A failed call in the guest's words: a short text of its kind in the current language, never the
// transport's or the peer's own text.
QString failureText(CallFailure kind);

// Shows a failed call to the guest in those words; its technical text goes to the kiosk's log.
void showFailure(CallFailure kind, const QString &technical,
                 MessageSink::Position position = MessageSink::Position::Top);

} // namespace Messages
