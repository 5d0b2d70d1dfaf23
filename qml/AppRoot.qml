import QtQuick
import Kiosk

// The root of the screens: a 1080 x 1920 design canvas, scaled to fit its window and centred. Every
// size of the screens is in these design points. The scale is never 0, not even before the window
// has its size: items that measure themselves through the scene once (the touch keyboard's keys)
// would keep the sizes of a canvas shrunk to a point.
Rectangle {
    id: window
    color: Theme.black

    Item {
        id: design
        objectName: "designRoot"
        width: 1080
        height: 1920
        anchors.centerIn: parent
        scale: window.width > 0 && window.height > 0 ? Math.min(window.width / width, window.height / height) : 1
        clip: true

        Rectangle {
            anchors.fill: parent
            color: Theme.background
        }

        // While the touch keyboard is up, the screens move up just as far as the field being typed
        // in needs to show above it.
        readonly property real keyboardLift: {
            const panel = keyboardLoader.item
            const field = Window.activeFocusItem
            if (!panel || !panel.active || !Keyboard.visible || !field || panel.height <= 0)
                return 0
            const fieldBottom = field.mapToItem(routes, 0, field.height).y + Theme.spaceS
            return Math.max(0, Math.min(fieldBottom - (height - panel.height), panel.height))
        }

        RouteStack {
            id: routes
            objectName: "routeStack"
            anchors.fill: parent
            navigator: Shell.navigator
            transform: Translate { y: -design.keyboardLift }
        }

        LoadingOverlay {
            anchors.fill: parent
        }

        Loader {
            id: keyboardLoader
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            active: Shell.virtualKeyboard
            source: "components/KeyboardPanel.qml"
        }
    }
}
