import QtQuick
import Kiosk

// Draws the navigator's stack: one item per route, in stack order. A route is drawn while no page
// lies above it, so a dialog shows over the screen that opened it and a pushed page hides both.
Item {
    id: stack
    property var navigator

    Repeater {
        model: stack.navigator
        delegate: RouteItem {}
    }
}
