/*
 * Passes the services' messages to the loading overlay on the user-interface thread and answers
 * their text keys through the translator. A kept guest locale is asked first; a mutex guards it,
 * and a change of the translator's locale clears it.
 */
#include "uimessagesink.h"

#include "loadingview.h"
#include "translator.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

namespace {

LoadingView::Position overlayPosition(MessageSink::Position position)
{
    switch (position) {
    case MessageSink::Position::Top:
        return LoadingView::Top;
    case MessageSink::Position::Center:
        return LoadingView::Center;
    case MessageSink::Position::Bottom:
        return LoadingView::Bottom;
    }
    return LoadingView::Top;
}

[[maybe_unused]] const bool installedAtStart = UiMessageSink::installOnce();

// The overlay lives on the user-interface thread; a service on a worker thread hands its toast over.
template<class Show>
void onUiThread(Show show)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread())
        show();
    else
        QMetaObject::invokeMethod(app, show, Qt::QueuedConnection);
}

} // namespace

void UiMessageSink::showMessage(const QString &message, Position position)
{
    // Captured by value, since a queued call runs after the caller's arguments are gone.
    onUiThread([message, position] { LoadingView::showMessage(message, overlayPosition(position)); });
}

void UiMessageSink::showToast(const QString &message, Position position, std::chrono::milliseconds duration,
                              bool mask)
{
    onUiThread([message, position, duration, mask] {
        LoadingView::showToast(message, overlayPosition(position), duration, mask);
    });
}

QString UiMessageSink::text(const QString &key) const
{
    const Translator &translator = Translator::instance();
    QString guestLocale;
    {
        // Copied out under the lock, so the lookups below run without holding it.
        QMutexLocker lock(&m_mutex);
        guestLocale = m_guestLocale;
    }
    if (!guestLocale.isEmpty()) {
        if (QString kept = translator.textIn(guestLocale, key); !kept.isEmpty())
            return kept;
    }
    return translator.text(key);
}

// Call it once the screens are back in their own language: before that, the guest's locale equals
// the current one and is stored as empty.
void UiMessageSink::keepGuestLanguage(const QString &locale)
{
    // Whoever chooses a language next is the one the kiosk speaks to.
    static const QMetaObject::Connection chosen = QObject::connect(
        &Translator::instance(), &Translator::localeChanged, [] { UiMessageSink::instance().releaseGuestLanguage(); });
    Q_UNUSED(chosen);
    const QString resolved = Translator::resolve(locale);
    QMutexLocker lock(&m_mutex);
    m_guestLocale = resolved == Translator::instance().localeCode() ? QString() : resolved;
}

void UiMessageSink::releaseGuestLanguage()
{
    QMutexLocker lock(&m_mutex);
    m_guestLocale.clear();
}

UiMessageSink &UiMessageSink::instance()
{
    static UiMessageSink sink;
    return sink;
}

bool UiMessageSink::installOnce()
{
    // Static initialisers of several source files call this in no fixed order; the function's
    // static makes the installation happen once.
    static const bool done = (MessageSink::install(&instance()), true);
    return done;
}
