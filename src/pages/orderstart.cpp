#include "orderstart.h"

#include <QtGlobal>

namespace OrderStart {

namespace {

Opener &opener()
{
    static Opener instance;
    return instance;
}

} // namespace

void setOpener(Opener value)
{
    opener() = std::move(value);
}

bool hasOpener()
{
    return bool(opener());
}

void open(const QString &orderType)
{
    if (!opener()) {
        qWarning("OrderStart: no current order to open a \"%s\" order in", qPrintable(orderType));
        return;
    }
    const Opener current = opener();
    current(orderType);
}

} // namespace OrderStart
