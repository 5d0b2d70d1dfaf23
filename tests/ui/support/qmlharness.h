#pragma once

// Loads real QML offscreen and taps its controls by object name, so a test proves that a screen's
// bindings reach its state object. The window is the 1080 x 1920 design canvas at scale 1, drawn by
// the software renderer; transitions are switched off so every frame shows the end state.
//
// QML warnings (a failed binding, an unknown property) are collected: a test fails on any. The
// setup tabs' LAN probe is pointed at a loopback subnet (127.0.134.x).

#include "support/testwait.h"

#include <QImage>
#include <QPoint>
#include <QQuickView>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QQuickItem;
class QQuickWindow;

namespace uitest {
// The "text" property of an item; "" when there is no item.
QString textOf(QQuickItem *item);
// A screen or dialog just shown takes no tap for a moment (TapGuard, src/kit/tapguard.h), as a
// guest takes at least that long to reach for it: moves the kiosk's manual clock past the moment
// of every guard in the window that still holds, or on the system clock waits until none does.
// Every test that taps a screen it has just brought up goes through here (QmlHarness::tap does);
// false when a guard still holds after the limit.
bool waitOutTapGuards(QQuickWindow &window);
} // namespace uitest

class QmlHarness
{
public:
    QmlHarness();
    ~QmlHarness();
    QmlHarness(const QmlHarness &) = delete;
    QmlHarness &operator=(const QmlHarness &) = delete;

    // The application's root (qml/AppRoot.qml) over the current AppShell.
    bool loadRoot();
    // A single page or control, placed in a 1080 x 1920 canvas, with its initial properties.
    bool loadPage(const QUrl &source, const QVariantMap &properties = {});
    // A page as the route stack shows it: filling the whole design canvas.
    bool loadScreen(const QUrl &source, QVariantMap properties = {});

    QQuickView &view() { return *m_view; }
    // The loaded page or control (loadPage), or the root.
    QQuickItem *item() const { return m_item; }

    // The topmost visible item of that object name, or nullptr.
    QQuickItem *find(const QString &objectName) const;
    bool isShown(const QString &objectName) const { return find(objectName) != nullptr; }
    // Clicks the centre of the visible item of that name, once the screens just shown take taps
    // (waitOutTapGuards); false when there is none.
    bool tap(const QString &objectName);
    // For a test that presses by hand (a held press, a stroke, a drag): uitest::waitOutTapGuards
    // on the view.
    bool waitOutTapGuards();
    // The centre of the visible item of that name in the window, once laid out; nothing when there
    // is none.
    std::optional<QPoint> centreOf(const QString &objectName);
    // A finger's tap at a point of the window, once the screens just shown take taps; false when
    // they still do not after the limit.
    bool tapAt(QPoint point);
    // The same tap at once, in the moment a screen just shown takes none (the second tap of a
    // double tap).
    void tapNowAt(QPoint point);
    // The same, its press stamped `afterLastTap` after the release of the harness's last tap in the
    // input events' own time, whatever the kiosk's clock says: the second tap of a double tap that
    // the kiosk reads late. (Qt's test clicks are otherwise stamped half a second apart.)
    void tapNowAt(QPoint point, std::chrono::milliseconds afterLastTap);
    // Whether the visible item of that name lies under the point of the window.
    bool covers(const QString &objectName, QPoint point);
    // Lets bindings, loaders and posted events settle.
    void settle();
    // A barcode scanner (a keyboard wedge): the code typed as keys, then Return, into whatever holds
    // the focus.
    void scan(const QString &code);
    // Runs the event loop until the condition holds (a reply over loopback, a probe); false when it
    // still does not after the limit.
    bool waitFor(const std::function<bool()> &condition, int limitMs = kPatienceMs);

    QImage grab();

    QStringList warnings() const { return m_warnings; }

private:
    // Waits out the guards and draws the window until a frame is drawn with none holding; false
    // when one still holds after a few.
    bool readyForTheFinger();

    std::unique_ptr<QQuickView> m_view;
    QQuickItem *m_item = nullptr;
    QStringList m_warnings;
};
