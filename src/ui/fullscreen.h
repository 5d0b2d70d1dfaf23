#pragma once

// Shows a window over its whole screen, with or without a window manager.
//
// QWindow::showFullScreen() only asks the window manager for the full-screen state; on an X server
// without one (as most kiosks run) the window keeps its first size at the corner. The window is
// therefore also given the screen's geometry itself, before it is shown and whenever the screen's
// geometry changes (a rotated or resized display).

class QWindow;

namespace FullScreen {

void show(QWindow &window);

} // namespace FullScreen
