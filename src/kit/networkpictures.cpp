#include "networkpictures.h"

#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QQmlEngine>
#include <QSet>
#include <QStandardPaths>

#include <map>
#include <memory>

namespace {

QString folderOrDefault(const QString &folder)
{
    if (!folder.isEmpty())
        return folder;
    return QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).filePath(QStringLiteral("pictures"));
}

// Watches one picture's reply for as long as the reply lives: a child of the reply, deleted with it.
class PictureWatch final : public QObject
{
public:
    // The image loader reads a reply only once it has finished.
    PictureWatch(QNetworkReply *reply, const CallLimits &limits)
        : QObject(reply), m_watch(reply, limits, CallWatch::Reading::WhenFinished)
    {
    }

private:
    CallWatch m_watch;
};

class PictureAccess final : public QNetworkAccessManager
{
public:
    PictureAccess(const CallLimits &limits, QObject *parent) : QNetworkAccessManager(parent), m_limits(limits)
    {
        // Like every other peer call: a redirect is not followed, so a picture address cannot send
        // the kiosk to another host (see createRequest).
        setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    }

protected:
    QNetworkReply *createRequest(Operation op, const QNetworkRequest &request, QIODevice *outgoingData) override
    {
        // The image loader follows a redirect itself, with a request of its own for the target:
        // the target of a redirect this manager answered is refused once, so the picture fails
        // and shows its placeholder.
        if (m_redirectTargets.remove(request.url())) {
            // The loader logs the failure as the unknown protocol "redirect-not-followed".
            QNetworkRequest refused(QUrl(QStringLiteral("redirect-not-followed:")));
            return QNetworkAccessManager::createRequest(op, refused, nullptr);
        }
        // A picture whose length is announced comes whole into the transport's buffer, where the
        // loader reads it once the reply has finished: its watch has nothing to keep.
        QNetworkRequest whole(request);
        receiveWholeWithin(whole, m_limits.maxReplyBytes);
        QNetworkReply *reply = QNetworkAccessManager::createRequest(op, whole, outgoingData);
        new PictureWatch(reply, m_limits);
        connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply] {
            const QVariant target = reply->attribute(QNetworkRequest::RedirectionTargetAttribute);
            if (target.isValid())
                m_redirectTargets.insert(reply->url().resolved(target.toUrl()));
        });
        return reply;
    }

private:
    CallLimits m_limits;
    QSet<QUrl> m_redirectTargets;
};

} // namespace

NetworkPictures::NetworkPictures(QString folder, qint64 maxBytes, CallLimits limits) :
    m_folder(folderOrDefault(folder)), m_maxBytes(maxBytes), m_limits(limits)
{
}

QNetworkAccessManager *NetworkPictures::create(QObject *parent)
{
    auto *manager = new PictureAccess(m_limits, parent);
    auto *cache = new QNetworkDiskCache(manager);
    cache->setCacheDirectory(m_folder);
    cache->setMaximumCacheSize(m_maxBytes);
    manager->setCache(cache);
    return manager;
}

void NetworkPictures::install(QQmlEngine &engine, const QString &folder, CallLimits limits)
{
    // The engine keeps a plain pointer: the factories live as long as the process.
    static std::map<QString, std::unique_ptr<NetworkPictures>> factories;
    const QString resolved = folderOrDefault(folder);
    auto &factory = factories[resolved];
    if (!factory)
        factory = std::make_unique<NetworkPictures>(resolved, kDefaultCacheBytes, limits);
    engine.setNetworkAccessManagerFactory(factory.get());
}
