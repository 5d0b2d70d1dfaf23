#include "workerthread.h"

#include <QThread>

#if defined(Q_OS_LINUX)
#include <algorithm>
#include <cerrno>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace WorkerThread {

void becomeWorker(const char *name)
{
#if defined(Q_OS_LINUX)
    // QThread's priorities below normal change nothing on Linux (every SCHED_OTHER thread has the
    // one static priority 0) but the idle one, which any program's busy loop would starve. The nice
    // value is the thread's own on Linux; a thread starts with its maker's.
    const auto thread = static_cast<id_t>(::syscall(SYS_gettid));
    errno = 0;
    const int nice = ::getpriority(PRIO_PROCESS, thread);
    if (errno == 0)
        ::setpriority(PRIO_PROCESS, thread, std::min(nice + kNiceSteps, 19));
#else
    QThread::currentThread()->setPriority(QThread::LowPriority);
#endif
    // Named last: a thread listed under its name already runs at its lower priority.
    nameThisThread(name);
}

void nameThisThread(const char *name)
{
#if defined(Q_OS_LINUX)
    pthread_setname_np(pthread_self(), name);
#else
    QThread::currentThread()->setObjectName(QString::fromLatin1(name));
#endif
}

} // namespace WorkerThread
