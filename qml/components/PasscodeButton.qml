import QtQuick
import Kiosk

// One key of the staff passcode pad: a 100 x 100 square framed in the primary colour around its
// digit (or an icon glyph), or, filled, the enter key.
Rectangle {
    id: key
    property string text
    property bool glyph: false
    property bool filled: false
    signal tap()

    objectName: "passcodeKey_" + text
    width: 100
    height: 100
    color: filled ? Theme.primary : "white"
    border.width: filled ? 0 : 4
    border.color: Theme.primary

    Text {
        anchors.centerIn: parent
        text: key.text
        font.family: key.glyph ? Icons.family : Theme.fontFamily
        font.pixelSize: key.glyph ? 40 : 48
        font.weight: key.glyph ? Font.Normal : Font.Bold
        color: key.filled ? "white" : Theme.primary
    }

    MouseArea {
        anchors.fill: parent
        onClicked: key.tap()
    }
}
