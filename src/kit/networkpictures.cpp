#include "networkpictures.h"

#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QQmlEngine>
#include <QStandardPaths>

#include <map>
#include <memory>

NetworkPictures::NetworkPictures(QString folder, qint64 maxBytes) : m_folder(std::move(folder)), m_maxBytes(maxBytes)
{
    if (m_folder.isEmpty())
        m_folder = QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).filePath(QStringLiteral("pictures"));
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
    auto &factory = factories[folder];
    if (!factory)
        factory = std::make_unique<NetworkPictures>(folder);
    engine.setNetworkAccessManagerFactory(factory.get());
}
