#pragma once

// Pictures from the POS server and the vendor load through the QML engine's network access, with a
// disk cache of bounded size in the kiosk's cache folder, so a picture already seen loads from disk
// after a restart. qml/widgets/Picture.qml shows the screen's placeholder in place of a picture
// that fails to load.
//
// Every picture is a call like any other: it has a whole-call deadline and a size limit (CallWatch),
// so a server that never answers, trickles its reply or sends far too much fails the picture, which
// then shows its placeholder, instead of holding a loader or filling the kiosk's memory.

#include "services/rest/networkaccess.h"

#include <QQmlNetworkAccessManagerFactory>
#include <QString>

#include <chrono>

class QQmlEngine;

class NetworkPictures : public QQmlNetworkAccessManagerFactory
{
public:
    static constexpr qint64 kDefaultCacheBytes = 64LL * 1024 * 1024;
    // A full-screen advertisement picture is a few megabytes at most.
    static constexpr qint64 kMaxPictureBytes = 16LL * 1024 * 1024;
    static constexpr std::chrono::milliseconds kDeadline{30'000};

    // An empty folder means the kiosk's cache folder ("pictures" under the cache location).
    explicit NetworkPictures(QString folder = QString(), qint64 maxBytes = kDefaultCacheBytes,
                             CallLimits limits = defaultLimits());

    // Called by the engine on its picture loader's thread; the picture calls' deadlines run on that
    // thread, on the system's clock (KioskTimer follows a test's manual clock on the main thread only).
    QNetworkAccessManager *create(QObject *parent) override;

    QString folder() const { return m_folder; }
    qint64 maxBytes() const { return m_maxBytes; }
    const CallLimits &limits() const { return m_limits; }

    static CallLimits defaultLimits() { return CallLimits{.deadline = kDeadline, .maxReplyBytes = kMaxPictureBytes}; }

    // Installs a factory on the engine (the engine does not own it; one per folder is kept for the
    // process, with the limits it was first made with).
    static void install(QQmlEngine &engine, const QString &folder = QString(), CallLimits limits = defaultLimits());

private:
    QString m_folder;
    qint64 m_maxBytes;
    CallLimits m_limits;
};
