#include "settingsfolderlock.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

QString SettingsFolderLock::lockFileName(const QString &storeFile)
{
    return QFileInfo(storeFile).absolutePath() + "/running.lock"_L1;
}

SettingsFolderLock::SettingsFolderLock(const QString &storeFile)
    : m_folder(QDir::toNativeSeparators(QFileInfo(storeFile).absolutePath())), m_lock(lockFileName(storeFile))
{
    // A kiosk runs for days: a lock is stale only when its kiosk is gone, never for its age.
    m_lock.setStaleLockTime(0);
}

bool SettingsFolderLock::take()
{
    m_refusal.clear();
    if (m_lock.tryLock(0))
        return true;
    qint64 pid = 0;
    QString host;
    QString program;
    if (m_lock.error() == QLockFile::LockFailedError && !m_lock.getLockInfo(&pid, &host, &program)) {
        // A file that names no kiosk: one died between making it and writing itself into it. Qt
        // removes it only while no other process has it open, so a kiosk that is writing itself
        // in at this moment keeps its lock.
        if (m_lock.removeStaleLockFile() && m_lock.tryLock(0))
            return true;
        m_lock.getLockInfo(&pid, &host, &program);
    }
    switch (m_lock.error()) {
    case QLockFile::NoError:
        return true;
    case QLockFile::LockFailedError:
        m_refusal = pid > 0 ? u"Another kiosk runs on the settings in %1 (process %2 on %3). This one ends; "
                               "a kiosk of its own needs a settings folder of its own (XDG_CONFIG_HOME)."_s
                                  .arg(m_folder)
                                  .arg(pid)
                                  .arg(host.isEmpty() ? u"this machine"_s : host)
                            : u"Another kiosk is starting on the settings in %1. This one ends."_s.arg(m_folder);
        break;
    case QLockFile::PermissionError:
        m_refusal = u"The settings folder %1 cannot be written, so this kiosk cannot hold it as its own. "
                     "It ends."_s.arg(m_folder);
        break;
    case QLockFile::UnknownError:
        m_refusal = u"The lock %1 could not be made (is the disk full?). This kiosk ends."_s.arg(
            QDir::toNativeSeparators(m_lock.fileName()));
        break;
    }
    return false;
}
