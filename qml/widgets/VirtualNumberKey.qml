import QtQuick
import Kiosk

// One key of NumberKeyPad: a white raised button with a bold digit (or the backspace icon), 100
// high with a margin of 2. An empty text is an empty cell.
Item {
    id: key
    property string text
    property bool backspace: false
    property real keyHeight: 100
    signal tapped()

    Rectangle {
        id: shadow
        visible: key.text !== "" || key.backspace
        x: 2
        y: 2 + 2
        width: key.width - 4
        height: Math.min(key.keyHeight, key.height - 4)
        radius: Theme.radiusKey
        color: Theme.keyShadow
    }
    Rectangle {
        visible: shadow.visible
        x: 2
        y: 2
        width: key.width - 4
        height: shadow.height
        radius: Theme.radiusKey
        color: area.pressed ? Theme.background : Theme.white

        Text {
            anchors.centerIn: parent
            text: key.backspace ? Icons.named("backspace") : key.text
            font.family: key.backspace ? Icons.family : Theme.fontFamily
            font.pixelSize: key.backspace ? 60 : 37
            font.weight: Font.Bold
            color: key.backspace ? Theme.primary : Theme.textSelection
        }
        MouseArea {
            id: area
            anchors.fill: parent
            onClicked: key.tapped()
        }
    }
}
