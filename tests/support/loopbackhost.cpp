#include "loopbackhost.h"

#include <QString>

QHostAddress bindLoopbackHost(int first, const std::function<bool(const QHostAddress &)> &bind)
{
    constexpr int kEnd = 255;
    static int last = 0;
    const int count = kEnd - first;
    const int start = last >= first && last + 1 < kEnd ? last + 1 : first;
    for (int i = 0; i < count; ++i) {
        const int n = first + (start - first + i) % count;
        const QHostAddress address(QStringLiteral("127.0.0.%1").arg(n));
        if (bind(address)) {
            last = n;
            return address;
        }
    }
    return QHostAddress();
}
