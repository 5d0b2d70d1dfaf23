#include "orderstart.h"

#include "services/order/takingorderprovider.h"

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

void open(const QString &orderType)
{
    if (!opener()) {
        // The screens go on to the menu at once; the order's reply arrives on its own.
        TakingOrderProvider::instance().initOrder(orderType);
        return;
    }
    const Opener current = opener();
    current(orderType);
}

} // namespace OrderStart
