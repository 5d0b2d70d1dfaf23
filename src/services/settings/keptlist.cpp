#include "keptlist.h"

#include "core/clock.h"

#include <QCoroFuture>
#include <QFuture>
#include <QPromise>

#include <memory>

QCoro::Task<DiskWrite> withinDiskWriteLimit(QCoro::Task<bool> write)
{
    // Whichever comes first answers: the write or the limit. The write's own task runs on after a
    // time-out and answers nobody.
    auto promise = std::make_shared<QPromise<DiskWrite>>();
    const QFuture<DiskWrite> answered = promise->future();
    promise->start();
    const auto answer = [promise](DiskWrite::Outcome outcome) {
        if (promise->future().isFinished())
            return;
        promise->addResult(DiskWrite{outcome});
        promise->finish();
    };
    KioskTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &KioskTimer::timeout, &limit, [answer] { answer(DiskWrite::TooSlow); });
    limit.start(kDiskWriteLimit);
    // The limit is the context: a write that answers after this task has ended calls nothing.
    QCoro::connect(std::move(write), &limit,
                   [answer](bool written) { answer(written ? DiskWrite::Written : DiskWrite::Failed); });
    co_return co_await answered;
}
