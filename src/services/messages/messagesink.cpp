#include "messagesink.h"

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
