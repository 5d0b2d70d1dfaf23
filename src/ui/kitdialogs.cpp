#include "kitdialogs.h"

#include "dialoghelper.h"
#include "loadingview.h"
#include "route/navigator.h"

#include <QColor>
#include <QPointer>

namespace KitDialogs {

namespace {
// The guest dialogs dim the screen underneath.
const QColor kBarrier(0, 0, 0, 138);
} // namespace

int openYesNo(Navigator &navigator, const QString &question)
{
    return DialogHelper::showOn(navigator, kYesNoDialog, {{QStringLiteral("question"), question}}, kBarrier,
                                true);
}

QCoro::Task<bool> askYesNo(Navigator &navigator, QString question)
{
    const int id = openYesNo(navigator, question);
    const QVariant result = co_await navigator.popped(id);
    co_return result.toBool();
}

QCoro::Task<bool> askRemove(Navigator &navigator, QString question, bool outlined)
{
    const int id = DialogHelper::showOn(navigator, kRemoveDialog,
                                        {{QStringLiteral("question"), question}, {QStringLiteral("outlined"), outlined}},
                                        kBarrier, true);
    const QVariant result = co_await navigator.popped(id);
    co_return result.toBool();
}

int openPayAtCounter(Navigator &navigator, const QString &orderNumber)
{
    return DialogHelper::showOn(navigator, kPayAtCounterDialog, {{QStringLiteral("orderNumber"), orderNumber}}, kBarrier,
                                true);
}

QCoro::Task<> payAtCounter(Navigator &navigator, QString orderNumber)
{
    QPointer<Navigator> guard(&navigator);
    const int id = openPayAtCounter(navigator, orderNumber);
    const QVariant result = co_await navigator.popped(id);
    if (guard && result.toString() == QLatin1String("ok"))
        guard->pushNamedAndRemoveAll(QStringLiteral("/"));
}

void toastMiddle(const QString &message)
{
    LoadingView::showToast(message, LoadingView::Center, LoadingView::kDefaultDuration);
}

void toastTop(const QString &message)
{
    LoadingView::showToast(message, LoadingView::Top, LoadingView::kDefaultDuration);
}

} // namespace KitDialogs
