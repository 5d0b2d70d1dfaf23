#pragma once

// Pictures from the POS server and the vendor load through the QML engine's network access, with a
// disk cache of bounded size in the kiosk's cache folder, so a picture already seen loads from disk
// after a restart. qml/widgets/Picture.qml shows the screen's placeholder in place of a picture
// that fails to load.

#include <QQmlNetworkAccessManagerFactory>
#include <QString>

class QQmlEngine;

class NetworkPictures : public QQmlNetworkAccessManagerFactory
{
public:
    static constexpr qint64 kDefaultCacheBytes = 64LL * 1024 * 1024;

    // An empty folder means the kiosk's cache folder ("pictures" under the cache location).
    explicit NetworkPictures(QString folder = QString(), qint64 maxBytes = kDefaultCacheBytes);

    QNetworkAccessManager *create(QObject *parent) override;

    QString folder() const { return m_folder; }
    qint64 maxBytes() const { return m_maxBytes; }

    // Installs a factory on the engine (the engine does not own it; one per process is kept).
    static void install(QQmlEngine &engine, const QString &folder = QString());

private:
    QString m_folder;
    qint64 m_maxBytes;
};
