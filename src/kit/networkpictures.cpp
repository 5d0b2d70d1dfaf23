#include "networkpictures.h"

#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QQmlEngine>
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

} // namespace

NetworkPictures::NetworkPictures(QString folder, qint64 maxBytes) :
    m_folder(folderOrDefault(folder)), m_maxBytes(maxBytes)
{
}

QNetworkAccessManager *NetworkPictures::create(QObject *parent)
{
    auto *manager = new QNetworkAccessManager(parent);
    auto *cache = new QNetworkDiskCache(manager);
    cache->setCacheDirectory(m_folder);
    cache->setMaximumCacheSize(m_maxBytes);
    manager->setCache(cache);
    return manager;
}

void NetworkPictures::install(QQmlEngine &engine, const QString &folder)
{
    // The engine keeps a plain pointer: the factories live as long as the process.
    static std::map<QString, std::unique_ptr<NetworkPictures>> factories;
    const QString resolved = folderOrDefault(folder);
    auto &factory = factories[resolved];
    if (!factory)
        factory = std::make_unique<NetworkPictures>(resolved);
    engine.setNetworkAccessManagerFactory(factory.get());
}
