#include "loadingview.h"

#include "core/clock.h"
#include "uimessagesink.h"

#include <QPointer>
#include <QQuickWindow>

namespace {
// The services' toasts come here from the start.
[[maybe_unused]] const bool messageSinkInstalled = UiMessageSink::installOnce();
} // namespace

LoadingView::LoadingView() = default;
LoadingView::~LoadingView() = default;

LoadingView &LoadingView::instance()
{
    static LoadingView *view = new LoadingView; // lives as long as the process; QML holds it too
    return *view;
}

void LoadingView::showMessage(const QString &message, Position position)
{
    instance().toast(message, position, kMessageDuration, false);
}

void LoadingView::showToast(const QString &message, Position position, std::chrono::milliseconds duration, bool mask)
{
    instance().toast(message, position, duration, mask);
}

void LoadingView::toastAfresh(QQuickWindow *window)
{
    LoadingView &self = instance();
    if (!self.m_toastVisible || !self.m_timer)
        return;
    self.m_timer->start(self.m_duration);
    if (!window)
        return;
    // The first frame synchronised from now on is the first that shows the new screen; a frame
    // the render thread swaps meanwhile was synchronised before. Both signals come from the render
    // thread: the restart is queued to this one.
    const KioskTimer *timer = self.m_timer.get();
    const QPointer<QQuickWindow> drawn(window);
    connect(
        window, &QQuickWindow::afterSynchronizing, &self,
        [&self, timer, drawn] {
            if (!drawn)
                return;
            connect(
                drawn, &QQuickWindow::frameSwapped, &self,
                [&self, timer] {
                    if (self.m_toastVisible && self.m_timer.get() == timer) {
                        self.m_timer->start(self.m_duration);
                        emit self.toastRestartedAtFrame();
                    }
                },
                Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
        },
        Qt::ConnectionType(Qt::DirectConnection | Qt::SingleShotConnection));
}

void LoadingView::show(const QString &text)
{
    LoadingView &self = instance();
    self.hideToast();
    self.m_loadingVisible = true;
    self.m_loadingText = text;
    emit self.changed();
}

void LoadingView::dismiss()
{
    LoadingView &self = instance();
    self.m_loadingVisible = false;
    self.m_loadingText.clear();
    emit self.changed();
}

void LoadingView::toast(const QString &message, Position position, std::chrono::milliseconds duration, bool mask)
{
    // A fresh timer each time: it follows whichever clock is installed now.
    m_timer = std::make_unique<KioskTimer>();
    m_timer->setSingleShot(true);
    connect(m_timer.get(), &KioskTimer::timeout, this, [this] {
        hideToast();
        emit changed();
    });
    m_loadingVisible = false;
    m_loadingText.clear();
    m_toastText = message;
    m_toastPosition = position;
    m_toastVisible = true;
    m_maskVisible = mask;
    m_duration = duration;
    m_timer->start(duration);
    emit changed();
}

void LoadingView::hideToast()
{
    m_toastVisible = false;
    m_maskVisible = false;
    if (m_timer)
        m_timer->stop();
}

void LoadingView::reset()
{
    hideToast();
    m_timer.reset();
    m_toastText.clear();
    m_loadingVisible = false;
    m_loadingText.clear();
    emit changed();
}
