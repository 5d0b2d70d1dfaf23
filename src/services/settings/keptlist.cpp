#include "keptlist.h"

#include "core/clock.h"

#include <coroutine>
#include <memory>
#include <optional>
#include <utility>

namespace {

// The first of the write's answer and the limit. The waiting task resumes within the call that
// answers, not from a later event: between the write's answer and the money step's request no turn
// of the event loop may find the kiosk at rest (no write awaited, nothing under way), or a test
// moving the clock while the kiosk rests would move it past the step.
class FirstAnswer
{
public:
    void give(DiskWrite::Outcome outcome)
    {
        if (m_outcome)
            return;
        m_outcome = outcome;
        if (m_waiting)
            std::exchange(m_waiting, {}).resume();
    }

    // What the task awaits: it holds the shared answer, not the answer itself, so that a copy of it
    // (g++ 12 copies an awaited lvalue into the coroutine's frame) still waits on the one answer.
    class Awaiter
    {
    public:
        explicit Awaiter(std::shared_ptr<FirstAnswer> first) : m_first(std::move(first)) {}
        bool await_ready() const noexcept { return m_first->m_outcome.has_value(); }
        void await_suspend(std::coroutine_handle<> waiting) noexcept { m_first->m_waiting = waiting; }
        DiskWrite await_resume() const noexcept { return DiskWrite{*m_first->m_outcome}; }

    private:
        std::shared_ptr<FirstAnswer> m_first;
    };

private:
    std::optional<DiskWrite::Outcome> m_outcome;
    std::coroutine_handle<> m_waiting;
};

} // namespace

QCoro::Task<DiskWrite> withinDiskWriteLimit(QCoro::Task<bool> write)
{
    // Shared with the write's callback, which may come after this task has ended; it then answers
    // nobody. The write's own task runs on after a time-out.
    auto first = std::make_shared<FirstAnswer>();
    // Deleted later: the limit may end this task from inside its own signal.
    const auto later = [](KioskTimer *timer) { timer->deleteLater(); };
    std::unique_ptr<KioskTimer, decltype(later)> limit(new KioskTimer, later);
    limit->setSingleShot(true);
    QObject::connect(limit.get(), &KioskTimer::timeout, limit.get(), [first] { first->give(DiskWrite::TooSlow); });
    limit->start(kDiskWriteLimit);
    QCoro::connect(std::move(write), limit.get(),
                   [first](bool written) { first->give(written ? DiskWrite::Written : DiskWrite::Failed); });
    FirstAnswer::Awaiter answer(first);
    co_return co_await answer;
}
