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

        RouteStack {
            objectName: "routeStack"
            anchors.fill: parent
            navigator: Shell.navigator
        }

        LoadingOverlay {
            anchors.fill: parent
        }

        Loader {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            active: Shell.virtualKeyboard
            source: "components/KeyboardPanel.qml"
        }
    }
}
