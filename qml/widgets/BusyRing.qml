import QtQuick
import Kiosk

// A request under way: a light ring with a dot of the primary colour that runs round it while the
// application animates (in tests and the tour it stands still, and still shows).
Item {
    id: ring
    property real radius: Theme.busyRingLarge

    width: 2 * radius
    height: 2 * radius

    Rectangle {
        anchors.fill: parent
        radius: ring.radius
        color: Theme.transparent
        border.width: ring.radius / 6
        border.color: Theme.lightGrey
    }
    Item {
        id: arc
        anchors.fill: parent
        Rectangle {
            x: ring.radius - width / 2
            width: ring.radius / 4
            height: ring.radius / 4
            y: (ring.radius / 6 - height) / 2
            radius: width / 2
            color: Theme.primary
        }
        RotationAnimation on rotation {
            running: ring.visible && Shell.animations
            from: 0
            to: 360
            duration: 1000
            loops: Animation.Infinite
        }
    }
}
