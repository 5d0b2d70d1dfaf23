#pragma once

// The user interface's message sink: the services' toasts go to the loading overlay and their
// translation keys to the translator. It is installed before main() runs, in every program that
// links the overlay or the translator (both refer to installOnce()), so no start-up step can forget
// it.

#include "services/messages/messagesink.h"

#include <QMutex>
#include <QString>

class UiMessageSink final : public MessageSink
{
public:
    void showMessage(const QString &message, Position position) override;
    void showToast(const QString &message, Position position, std::chrono::milliseconds duration,
                   bool mask) override;
    QString text(const QString &key) const override;

    // A guest a failed step has sent back to the attract screen, which speaks English, is still in
    // front of the kiosk: what the services tell them on the way back (the store's data reloaded
    // by the login check, say) stays in the guest's language, until the next guest chooses an order
    // type (OrderStart::begin) or the screens change language.
    void keepGuestLanguage(const QString &locale);
    void releaseGuestLanguage();

    static UiMessageSink &instance();
    // Installs the sink the first time it is called; answers true.
    static bool installOnce();

private:
    // Services may ask for a text on another thread.
    mutable QMutex m_mutex;
    QString m_guestLocale; // empty: the screens' own
};
