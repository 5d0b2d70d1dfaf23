/*
 * Judges whether the kiosk is idle by comparing its unfinished network replies with those its
 * peers hold, and by checking that calls, worker threads and settings writes have nothing left to
 * do. The replies are found as children of the network managers, afresh on each call, so no state
 * is kept here. The waiting functions poll these checks through waitUntil.
 */
#include "kioskrest.h"

#include "services/rest/networkaccess.h"
#include "services/rest/replyreader.h"
#include "services/settings/sputil.h"

#include <QElapsedTimer>
#include <QNetworkReply>
#include <QThreadPool>
#include <QUrl>

QStringList repliesUnderWay()
{
    QStringList targets;
    for (const QNetworkAccessManager *manager : networkManagers()) {
        for (const QNetworkReply *reply : manager->findChildren<QNetworkReply *>()) {
            if (reply->isFinished())
                continue;
            const QUrl url = reply->url();
            // Fully encoded, as in a request line, so a space reads %20 and the text can equal a
            // target that a peer recorded.
            QString target = url.path(QUrl::FullyEncoded);
            if (url.hasQuery())
                target += QLatin1Char('?') + url.query(QUrl::FullyEncoded);
            targets.append(target);
        }
    }
    // kioskAtRest compares the lists with ==, so order counts, and so do duplicates: two requests
    // for one target must be held twice.
    targets.sort();
    return targets;
}

bool kioskAtRest(const QStringList &held)
{
    const QStringList underWay = repliesUnderWay();
    // Two calls in flight with one unfinished reply is not rest: one call has yet to take its
    // result.
    return underWay == held && callsInFlight() == underWay.size() && SpUtil::writesAwaited() == 0
        && QThreadPool::globalInstance()->activeThreadCount() == 0 && replyWorker().activeThreadCount() == 0
        && replyWorkUnderWay() == 0;
}

QString kioskUnderWay()
{
    QStringList replies;
    for (const QNetworkAccessManager *manager : networkManagers()) {
        for (const QNetworkReply *reply : manager->findChildren<QNetworkReply *>()) {
            if (!reply->isFinished())
                replies << reply->url().toString(QUrl::RemoveUserInfo);
        }
    }
    return QStringLiteral("replies under way [%1], calls in flight %2, pool threads %3, reply workers %4, "
                          "reply work %5, settings writes awaited %6")
        .arg(replies.join(QLatin1String(", ")))
        .arg(callsInFlight())
        .arg(QThreadPool::globalInstance()->activeThreadCount())
        .arg(replyWorker().activeThreadCount())
        .arg(replyWorkUnderWay())
        .arg(SpUtil::writesAwaited());
}

bool requestOut(const QString &path)
{
    for (const QNetworkAccessManager *manager : networkManagers()) {
        for (const QNetworkReply *reply : manager->findChildren<QNetworkReply *>()) {
            // The path is compared without its query. A reply on which the property was never set
            // reads as false.
            if (!reply->isFinished() && reply->url().path() == path && reply->property(kRequestOutProperty).toBool())
                return true;
        }
    }
    return false;
}

bool waitForRequestOut(const QString &path, int limitMs)
{
    return waitUntil([&path] { return requestOut(path); }, limitMs);
}

bool waitForRest(const std::function<QStringList()> &heldByPeers, int limitMs)
{
    const auto held = [&] { return heldByPeers ? heldByPeers() : QStringList(); };
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        // The limit covers all rounds together: with 5000 ms allowed and 1200 gone, the next wait
        // gets 3800, and never less than 0.
        const int left = std::max(0, limitMs - int(timer.elapsed()));
        if (!waitUntil([&] { return kioskAtRest(held()); }, left))
            return false;
        settle();
        // Checked again because what settle delivers may have started new work; if so, another
        // round begins.
        if (kioskAtRest(held()))
            return true;
    }
}
