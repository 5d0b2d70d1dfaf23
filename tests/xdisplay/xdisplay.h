#pragma once

// What the tests on a real X display share: real pointer taps (xdotool, through the X server as a
// touch screen's would come) and the folder their screenshots go to.

#include "support/testwait.h"

#include <QDir>
#include <QEvent>
#include <QWindow>
#include <QPoint>
#include <QQuickItem>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace xdisplay {

// The first visible item of that object name in the visual tree (routes are drawn by a Repeater,
// outside the object tree's parents).
inline QQuickItem *findItem(QQuickItem *root, const QString &objectName)
{
    if (!root)
        return nullptr;
    if (root->objectName() == objectName && root->isVisible())
        return root;
    for (QQuickItem *child : root->childItems()) {
        if (QQuickItem *found = findItem(child, objectName))
            return found;
    }
    return nullptr;
}

// Whether an animation of the scene under `root` runs: an entry transition or a panel sliding in,
// during which a tap may land where the target no longer is. Endless ones (a busy ring) are left
// out.
inline bool animating(QObject *root)
{
    if (!root)
        return false;
    if (root->inherits("QQuickAbstractAnimation") && root->property("running").toBool()
        && root->property("loops").toInt() != -1)
        return true;
    for (QObject *child : root->children()) {
        if (animating(child))
            return true;
    }
    if (auto *item = qobject_cast<QQuickItem *>(root)) {
        for (QQuickItem *child : item->childItems()) {
            if (child->parent() != root && animating(child))
                return true;
        }
    }
    return false;
}

// Whether the X tools the tests drive are installed (Debian packages xdotool, x11-utils).
inline QString missingTool()
{
    for (const char *tool : {"xdotool", "xwininfo"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            return QString::fromLatin1(tool);
    }
    return {};
}

// Runs an X tool; its standard output, or nothing when it failed.
inline std::optional<QString> run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(kPatienceMs) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0)
        return std::nullopt;
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

// A press and release of the first button at a point of the screen. (The X server takes the move
// and the click in order; "--sync" would wait for ever when the pointer is there already.)
inline bool tap(QPoint screenPoint)
{
    return run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"),
                                           QString::number(screenPoint.x()), QString::number(screenPoint.y()),
                                           QStringLiteral("click"), QStringLiteral("1")})
        .has_value();
}

// Two taps at a point of the screen, the second `gapMs` after the first, as the X server sends
// them (Qt makes a double click of the second press).
inline bool doubleTap(QPoint screenPoint, int gapMs)
{
    return run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(screenPoint.x()),
                                           QString::number(screenPoint.y()), QStringLiteral("click"),
                                           QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("--delay"),
                                           QString::number(gapMs), QStringLiteral("1")})
        .has_value();
}

// Counts the mouse releases the window receives: real clicks reach it on the X server's time.
class ReleaseCounter : public QObject
{
public:
    explicit ReleaseCounter(QWindow &window) : m_window(window) { m_window.installEventFilter(this); }
    ~ReleaseCounter() override { m_window.removeEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonRelease)
            ++count;
        return false;
    }

private:
    QWindow &m_window;
};

// Where the tests' screenshots go: $KIOSK_SCREENSHOT_DIR, else the build tree's x-screenshots/.
inline QString screenshotFolder()
{
    QString folder = qEnvironmentVariable("KIOSK_SCREENSHOT_DIR");
    if (folder.isEmpty())
        folder = QStringLiteral(KIOSK_BINARY_DIR "/x-screenshots");
    QDir().mkpath(folder);
    return folder;
}

} // namespace xdisplay
