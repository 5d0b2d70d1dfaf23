import QtQuick
import Kiosk

// The "xN" badge in a tile's top right corner: shown while the count is 1 or more, fading in and
// out over 300 ms.
Rectangle {
    id: badge
    property int count: 0

    width: Math.max(56, label.implicitWidth + Theme.spaceS)
    height: 56
    radius: height / 2
    color: Theme.secondary
    opacity: count >= 1 ? 1 : 0
    visible: opacity > 0

    Behavior on opacity {
        enabled: Shell.animations
        NumberAnimation {
            duration: 300
        }
    }

    Text {
        id: label
        anchors.centerIn: parent
        text: "x" + badge.count
        color: Theme.white
        font.pixelSize: Theme.fontBody
        font.weight: Font.Bold
    }
}
