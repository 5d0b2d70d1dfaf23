#include "networkaccess.h"

#include <QNetworkProxy>

QNetworkAccessManager &networkAccess()
{
    static QNetworkAccessManager *manager = [] {
        auto *m = new QNetworkAccessManager;
        m->setProxy(QNetworkProxy::NoProxy);
        m->setAutoDeleteReplies(false);
        return m;
    }();
    return *manager;
}
