/*
 * Keeps one process-wide sink pointer and answers current() with a silent static sink while it is
 * null. A failed call's kind becomes a translation key, whose text the current sink supplies and
 * then shows.
 */
#include "messagesink.h"

#include <QtDebug>

namespace {

class SilentSink final : public MessageSink
{
public:
    void showMessage(const QString &, Position) override { }
    void showToast(const QString &, Position, std::chrono::milliseconds, bool) override { }
    QString text(const QString &key) const override { return key; }
};

SilentSink &silentSink()
{
    static SilentSink sink;
    return sink;
}

// Returns a reference to the pointer itself, so that install() can assign through it.
MessageSink *&installed()
{
    static MessageSink *sink = nullptr;
    return sink;
}

} // namespace

void MessageSink::install(MessageSink *sink)
{
    installed() = sink;
}

MessageSink &MessageSink::current()
{
    MessageSink *sink = installed();
    return sink ? *sink : silentSink();
}

QString Messages::failureText(CallFailure kind)
{
    switch (kind) {
    case CallFailure::Unreachable:
        return text("callFailure.unreachable");
    case CallFailure::TimedOut:
    case CallFailure::ConnectionLost:
        return text("callFailure.noReply");
    case CallFailure::TooLarge:
    case CallFailure::Unreadable:
        return text("callFailure.unreadable");
    case CallFailure::None:
    case CallFailure::Refused:
        break;
    }
    // Also reached by a value outside the enumerators, so every kind ends in some text.
    return text("callFailure.refused");
}

void Messages::showFailure(CallFailure kind, const QString &technical, MessageSink::Position position)
{
    qWarning().noquote() << "call failed:" << technical;
    showMessage(failureText(kind), position);
}
