#pragma once

// One kiosk per settings folder. What a restart settles (a kept card sale or wallet payment, an
// order left open) lies in the settings store, and every kiosk on that store settles it at its
// start: two kiosks on one folder (a launcher started twice, a watchdog restarting a kiosk it
// thought hung) would record one card sale twice and tell the kitchen twice. The application holds
// this lock, a file beside the store's, for its whole run; a second start on the folder gives up
// before it has sent or written anything.
//
// The lock is Qt's QLockFile, never taken as stale by its age: it stays as long as its kiosk runs.
// A kiosk that died (killed, a power cut) leaves the file, and the next start takes it over: its
// process has gone or is another program, or the machine has booted since. A file that names no
// kiosk at all (one that died while making it) is taken over too, unless another process still has
// it open.

#include <QLockFile>
#include <QString>

class SettingsFolderLock
{
public:
    // The exit status of a kiosk that did not start because it could not take the lock: a launcher
    // tells it from a kiosk that failed.
    static constexpr int kRefusedExitStatus = 3;

    // The lock of the folder that holds the store's file (SpUtil::fileName()); not taken yet.
    explicit SettingsFolderLock(const QString &storeFile);
    SettingsFolderLock(const SettingsFolderLock &) = delete;
    SettingsFolderLock &operator=(const SettingsFolderLock &) = delete;

    // Takes the lock at once, never waiting for it: false when a running kiosk holds it or it
    // cannot be made, with the reason in refusal(). Released when the object goes.
    bool take();
    // For the staff: which folder, and why this kiosk cannot run on it.
    QString refusal() const { return m_refusal; }

    // The lock's file beside the store's file.
    static QString lockFileName(const QString &storeFile);

private:
    QString m_folder;
    QLockFile m_lock;
    QString m_refusal;
};
