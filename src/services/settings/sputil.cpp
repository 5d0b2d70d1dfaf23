#include "sputil.h"

#include "core/workerthread.h"

#include <QCoreApplication>
#include <QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFuture>
#include <QPromise>
#include <QSettings>
#include <QStandardPaths>

#if defined(Q_OS_UNIX)
#include <fcntl.h>
#include <unistd.h>
#endif

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

SpUtil *SpUtil::s_instance = nullptr;
int SpUtil::s_writesAwaited = 0;

namespace {
constexpr auto kOrganization = "kiosk";
constexpr auto kApplication = "self-order-kiosk";
} // namespace

namespace {

// The store's QSettings write when the store says so (every write, its own thread's, the closing)
// and never by themselves from their thread's event loop: there the screens' thread would write a
// "soon" value to disk itself, before the store's own thread came to it.
class StoreSettings final : public QSettings
{
public:
    using QSettings::QSettings;

protected:
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::UpdateRequest)
            return true;
        return QSettings::event(event);
    }
};

std::unique_ptr<QSettings> openSettings()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    // The native format here is an INI file under the XDG config home. QSettings caches that
    // folder for the life of the process; the path is worked out at each opening instead, so that a
    // test or the demo can give the store a folder of its own.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return std::make_unique<StoreSettings>(folder + QLatin1Char('/') + QLatin1String(kOrganization) + QLatin1Char('/')
                                           + QLatin1String(kApplication) + QStringLiteral(".conf"),
                                       QSettings::IniFormat);
#else
    return std::make_unique<StoreSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                       QString::fromLatin1(kOrganization), QString::fromLatin1(kApplication));
#endif
}

// The store holds the staff passcode's hash and the store's addresses: only the kiosk's own user
// may read it. Its folder is closed to everybody else, and the file itself is made readable and
// writable by the owner alone, whatever the umask gave it (a file from an older version
// included). QSettings writes the file anew at each sync and keeps the mode of the file it
// replaces, so the mode is checked again after every write.
void keepPrivate(const QString &fileName)
{
    if (fileName.isEmpty() || !QFileInfo(fileName).isAbsolute())
        return;
    constexpr QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner;
    if (QFile::exists(fileName)) {
        if (QFile::permissions(fileName) != ownerOnly)
            QFile::setPermissions(fileName, ownerOnly);
        return;
    }
    QFile file(fileName);
    if (file.open(QIODevice::WriteOnly | QIODevice::Append))
        file.close();
    QFile::setPermissions(fileName, ownerOnly);
}

// Writes the store to disk, readable by its owner only.
void syncPrivately(QSettings &settings)
{
    settings.sync();
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    keepPrivate(settings.fileName());
#endif
}

// QSettings writes the file anew and renames it over the old one, the file's data synced; the
// rename itself is on the disk once the folder is synced too.
bool syncFolder(const QString &fileName)
{
#if defined(Q_OS_UNIX)
    const QByteArray folder = QFile::encodeName(QFileInfo(fileName).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
#else
    Q_UNUSED(fileName);
    return true;
#endif
}

// The state of the writer's hold (SpUtil::WriterHold), never destroyed: the writer's thread may
// still come to it as the process ends.
struct HoldState
{
    std::mutex mutex;
    std::condition_variable changed;
    bool up = false; // a hold is up
    bool holding = false; // and not released
    bool writerInside = false;
};

HoldState &holdState()
{
    static HoldState *state = new HoldState;
    return *state;
}

// On the writer's thread, before each write to disk.
void waitWhileHeld()
{
    HoldState &hold = holdState();
    std::unique_lock lock(hold.mutex);
    if (!hold.holding)
        return;
    hold.writerInside = true;
    hold.changed.notify_all();
    hold.changed.wait(lock, [&hold] { return !hold.holding; });
    hold.writerInside = false;
    hold.changed.notify_all();
}

} // namespace

// Writes the store's file on a thread of its own. Its QSettings, on the same file, shares the values
// the store holds (the QSettings of one process share a file's values), so each write puts on disk
// whatever the store holds then, and one write serves every request made before it began.
class SpUtil::DiskWriter
{
public:
    DiskWriter(const QString &fileName, QSettings::Format format)
        : m_thread([this, fileName, format] { run(fileName, format); })
    {
    }

    // Ends the thread once what was asked for is written.
    ~DiskWriter()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_one();
        m_thread.join();
    }

    void write(std::function<void(bool)> done)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_wanted = true;
            if (done)
                m_done.push_back(std::move(done));
        }
        m_wake.notify_one();
    }

private:
    void run(const QString &fileName, QSettings::Format format)
    {
        WorkerThread::becomeWorker("settings writer");
        // Made at the first write: a QSettings syncs its file as it is made, with whatever the
        // store holds by then.
        std::optional<StoreSettings> settings;
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_wanted || m_stop; });
            if (!m_wanted)
                return;
            m_wanted = false;
            std::vector<std::function<void(bool)>> done = std::exchange(m_done, {});
            lock.unlock();
            waitWhileHeld();
            if (!settings)
                settings.emplace(fileName, format);
            syncPrivately(*settings);
            const bool written = settings->status() == QSettings::NoError && syncFolder(fileName);
            for (std::function<void(bool)> &d : done)
                d(written);
            lock.lock();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_wanted = false;
    bool m_stop = false;
    std::vector<std::function<void(bool)>> m_done;
    std::thread m_thread; // last: it starts once the rest is made
};

SpUtil::SpUtil() : m_settings(openSettings())
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    const QString folder = QFileInfo(m_settings->fileName()).absolutePath();
    if (QDir().mkpath(folder))
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    keepPrivate(m_settings->fileName());
#endif
    for (const QString &key : m_settings->allKeys())
        m_values.insert(key, m_settings->value(key));
}

SpUtil::~SpUtil()
{
    m_writer.reset();
    syncPrivately(*m_settings);
}

void SpUtil::writeSoon(std::function<void(bool)> done)
{
    if (!m_writer)
        m_writer = std::make_unique<DiskWriter>(m_settings->fileName(), m_settings->format());
    m_writer->write(std::move(done));
}

QCoro::Task<bool> SpUtil::onDisk()
{
    // Fulfilled on the store's own thread; the future's watcher resumes this task on the caller's.
    auto promise = std::make_shared<QPromise<bool>>();
    const QFuture<bool> written = promise->future();
    promise->start();
    writeSoon([promise](bool ok) {
        promise->addResult(ok);
        promise->finish();
    });
    struct Awaited
    {
        Awaited() { ++s_writesAwaited; }
        ~Awaited() { --s_writesAwaited; }
        Awaited(const Awaited &) = delete;
        Awaited &operator=(const Awaited &) = delete;
    } awaited;
    co_return co_await written;
}

int SpUtil::writesAwaited()
{
    return s_writesAwaited;
}

SpUtil::WriterHold::WriterHold()
{
    HoldState &hold = holdState();
    const std::lock_guard lock(hold.mutex);
    Q_ASSERT_X(!hold.up, "SpUtil::WriterHold", "one hold at a time");
    hold.up = true;
    hold.holding = true;
}

SpUtil::WriterHold::~WriterHold()
{
    HoldState &hold = holdState();
    std::unique_lock lock(hold.mutex);
    hold.holding = false;
    hold.changed.notify_all();
    hold.changed.wait(lock, [&hold] { return !hold.writerInside; });
    hold.up = false;
}

bool SpUtil::WriterHold::writerHeld() const
{
    HoldState &hold = holdState();
    const std::lock_guard lock(hold.mutex);
    return hold.writerInside;
}

void SpUtil::WriterHold::release()
{
    HoldState &hold = holdState();
    {
        const std::lock_guard lock(hold.mutex);
        hold.holding = false;
    }
    hold.changed.notify_all();
}

QCoro::Task<SpUtil *> SpUtil::getInstance()
{
    co_return openNow();
}

SpUtil *SpUtil::openNow()
{
    if (!s_instance)
        s_instance = new SpUtil();
    return s_instance;
}

bool SpUtil::isOpen()
{
    return s_instance != nullptr;
}

void SpUtil::close()
{
    delete s_instance;
    s_instance = nullptr;
}

QString SpUtil::fileName()
{
    return s_instance ? s_instance->m_settings->fileName() : QString();
}

QString SpUtil::getString(const QString &key, const QString &defValue)
{
    if (!s_instance)
        return defValue;
    const QVariant v = s_instance->m_values.value(key);
    if (!v.isValid())
        return defValue;
    return v.toString();
}

bool SpUtil::put(const QString &key, const QVariant &value)
{
    if (!s_instance)
        return false;
    s_instance->m_values.insert(key, value);
    s_instance->m_settings->setValue(key, value);
    syncPrivately(*s_instance->m_settings);
    return s_instance->m_settings->status() == QSettings::NoError;
}

bool SpUtil::putString(const QString &key, const QString &value)
{
    return put(key, value);
}

bool SpUtil::getBool(const QString &key)
{
    if (!s_instance)
        return false;
    const QVariant v = s_instance->m_values.value(key);
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    // The INI file gives every value back as text.
    return v.toString() == QLatin1String("true");
}

bool SpUtil::putBool(const QString &key, bool value)
{
    return put(key, value);
}

bool SpUtil::contains(const QString &key)
{
    return s_instance && s_instance->m_values.contains(key);
}

bool SpUtil::remove(const QString &key)
{
    if (!s_instance)
        return false;
    s_instance->m_values.remove(key);
    s_instance->m_settings->remove(key);
    syncPrivately(*s_instance->m_settings);
    return true;
}

void SpUtil::putStringSoon(const QString &key, const QString &value, std::function<void()> failed)
{
    if (!s_instance)
        return;
    s_instance->m_values.insert(key, value);
    s_instance->m_settings->setValue(key, value);
    std::function<void(bool)> done;
    if (failed) {
        done = [failed = std::move(failed)](bool ok) {
            if (QCoreApplication *app = QCoreApplication::instance(); app && !ok)
                QMetaObject::invokeMethod(app, failed, Qt::QueuedConnection);
        };
    }
    s_instance->writeSoon(std::move(done));
}

void SpUtil::removeSoon(const QString &key)
{
    if (!s_instance)
        return;
    s_instance->m_values.remove(key);
    s_instance->m_settings->remove(key);
    s_instance->writeSoon({});
}

QCoro::Task<bool> SpUtil::putStringOnDisk(const QString &key, const QString &value)
{
    if (!s_instance)
        co_return false;
    s_instance->m_values.insert(key, value);
    s_instance->m_settings->setValue(key, value);
    co_return co_await s_instance->onDisk();
}

QCoro::Task<bool> SpUtil::removeOnDisk(const QString &key)
{
    if (!s_instance)
        co_return false;
    s_instance->m_values.remove(key);
    s_instance->m_settings->remove(key);
    co_return co_await s_instance->onDisk();
}

rec::Json SpUtil::getObjectAwait(const QString &key)
{
    const QString text = getString(key);
    if (text.isEmpty())
        return rec::Json::object();
    rec::Json value;
    if (!rec::tryParse(text.toStdString(), value) || !value.is_object())
        return rec::Json::object();
    return value;
}
