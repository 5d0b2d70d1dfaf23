#pragma once

// The user interface's message sink: the services' toasts go to the loading overlay and their
// translation keys to the translator. It is installed before main() runs, in every program that
// links the overlay or the translator (both refer to installOnce()), so no start-up step can forget
// it.

#include "services/messages/messagesink.h"

class UiMessageSink final : public MessageSink
{
public:
    void showMessage(const QString &message, Position position) override;
    void showToast(const QString &message, Position position, std::chrono::milliseconds duration,
                   bool mask) override;
    QString text(const QString &key) const override;

    static UiMessageSink &instance();
    // Installs the sink the first time it is called; answers true.
    static bool installOnce();
};
