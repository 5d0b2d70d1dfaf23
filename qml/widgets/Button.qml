import QtQuick
import Kiosk

// A plain rounded button: a box filled with `color` (the primary colour unless given) and a white
// caption. Without an onTap handler a tap does nothing.
Rectangle {
    id: button
    property string text
    property real fontSize: 30
    signal tap()

    color: Theme.primary

    Text {
        anchors.centerIn: parent
        text: button.text
        color: "white"
        font.pixelSize: button.fontSize
    }

    MouseArea {
        anchors.fill: parent
        onClicked: button.tap()
    }
}
