#pragma once

// The kiosk's settings store: texts, truth values and JSON objects by key.
//
// The whole configuration of the kiosk lives here (server addresses, the store it belongs to, the
// card terminal, the printer, and a few values passed between screens). It is a QSettings file in
// the platform's native format: on Linux an INI file under $XDG_CONFIG_HOME, so a test or the demo
// points XDG_CONFIG_HOME at a folder of its own. A write is seen by the next read at once and is
// written to disk before the write returns (the "soon" writes: shortly after, on a thread of the
// store's own; the "on disk" writes: on that thread too, awaited). Reads never fail: a missing value reads as "", false or an empty object, and so
// does every read before the store is opened; writes before that store nothing and answer false.

#include "records/engine/record.h"

#include <QCoroTask>
#include <QHash>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

class QSettings;

class SpUtil
{
public:
    // Opens the store once per process and answers the one instance. The opening is synchronous
    // (QSettings reads its file on construction), so two callers can never race inside it.
    static QCoro::Task<SpUtil *> getInstance();
    static SpUtil *openNow();
    static bool isOpen();
    // Writes what is pending and closes the store; the next getInstance() opens it again.
    static void close();
    // The file behind the store (empty while closed).
    static QString fileName();

    static QString getString(const QString &key, const QString &defValue = QString());
    static bool putString(const QString &key, const QString &value);
    static bool getBool(const QString &key);
    static bool putBool(const QString &key, bool value);
    // True when something is stored under the key.
    static bool contains(const QString &key);
    static bool remove(const QString &key);
    // The same writes, put on disk by the store's own thread: the value is read at once, and the
    // calling thread does not wait for the disk (a lock file and the file, each synced to it: 3 to
    // 150 ms on a loaded machine). A write that fails calls `failed` on the thread that runs the
    // application's event loop. Closing the store waits for them. For every value a guest's way
    // writes, while the guest waits on the screens (the open-order mark as the menu loads, the tip,
    // the member signed in).
    static void putStringSoon(const QString &key, const QString &value, std::function<void()> failed = {});
    static void removeSoon(const QString &key);
    // The same writes, awaited: the value is read at once, the store's own thread puts it on disk,
    // and the task answers once the file holding it (and everything written before it) is synced to
    // the disk, its folder too (true), or the write failed (false). For a value that must be on disk
    // before money moves (the open-order mark's removal, a kept card sale or wallet payment): a
    // kiosk that dies right after the money's request finds at its next start what was written
    // before it. The screens' thread does not wait for the disk meanwhile.
    static QCoro::Task<bool> putStringOnDisk(const QString &key, const QString &value);
    static QCoro::Task<bool> removeOnDisk(const QString &key);
    // The awaited writes not answered yet: while there are any, a money step waits for the disk.
    static int writesAwaited();

    // A disk as slow as a test needs: while a hold is up, the store's own thread waits before each
    // write to disk it makes, until the hold is released or goes. Its end releases the writer and
    // returns only once the writer has left the hold, so nothing of it outlives its owner: a test
    // that holds the writer for ever lets it go by letting the hold go, however the test ends. The
    // writer runs no code of the test's (a hook of the test's own, on the writer's thread, could
    // still be in use as its owner went). One hold at a time. Closing the store while the hold
    // holds waits for ever (the closing waits for the writer): the hold goes first.
    class WriterHold
    {
    public:
        WriterHold();
        ~WriterHold();
        WriterHold(const WriterHold &) = delete;
        WriterHold &operator=(const WriterHold &) = delete;

        // Whether the writer waits in the hold now.
        bool writerHeld() const;
        // Lets the writer go, now and at every later write.
        void release();
    };

    // The JSON object stored as text under the key; an empty object when the store is closed,
    // nothing is stored, the text is "" or it is not a JSON object.
    static rec::Json getObjectAwait(const QString &key);
    // The record read from getObjectAwait(key); never absent. A stored object that does not read as
    // the record gives a record with every field absent, and the reader's error in *error.
    template<class T>
    static T getObj(const QString &key, QString *error = nullptr)
    {
        try {
            return T::fromJson(getObjectAwait(key));
        } catch (const rec::ReadError &e) {
            if (error)
                *error = QString::fromStdString(e.what());
            return T::fromJson(rec::Json::object());
        }
    }
    // Stores the record's JSON text, or "" for an absent record.
    template<class T>
    static bool putObject(const QString &key, const T *record)
    {
        return putString(key, objectText(record));
    }
    // The same, put on disk by the store's own thread (putStringSoon).
    template<class T>
    static void putObjectSoon(const QString &key, const T *record)
    {
        putStringSoon(key, objectText(record));
    }

private:
    template<class T>
    static QString objectText(const T *record)
    {
        return record ? QString::fromStdString(rec::dump(record->toJson())) : QString("");
    }

    SpUtil();
    ~SpUtil();

    // Stores the value and writes it to disk at once; false while closed or when the write failed.
    static bool put(const QString &key, const QVariant &value);

    // Asks the store's own thread to write the file (made at the first "soon" write); `done` is
    // called on that thread with whether the write succeeded.
    void writeSoon(std::function<void(bool)> done);
    // Asks the store's own thread to write the file and answers once it has.
    QCoro::Task<bool> onDisk();

    class DiskWriter;
    std::unique_ptr<QSettings> m_settings;
    // What the store holds, read from here: a read of the QSettings would wait while the store's
    // own thread writes the file (the QSettings of a file share one lock, held while it is written).
    QHash<QString, QVariant> m_values;
    std::unique_ptr<DiskWriter> m_writer;
    static SpUtil *s_instance;
    static int s_writesAwaited;
};
