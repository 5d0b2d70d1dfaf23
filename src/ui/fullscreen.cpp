#include "fullscreen.h"

#include <QScreen>
#include <QWindow>

namespace FullScreen {

void show(QWindow &window)
{
    const auto cover = [&window] {
        if (QScreen *screen = window.screen())
            window.setGeometry(screen->geometry());
    };
    const auto follow = [&window, cover](QScreen *screen) {
        if (!screen)
            return;
        QObject::connect(screen, &QScreen::geometryChanged, &window, cover);
        cover();
    };
    QObject::connect(&window, &QWindow::screenChanged, &window, follow);
    follow(window.screen());
    window.showFullScreen();
}

} // namespace FullScreen
