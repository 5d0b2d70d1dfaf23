import QtQuick
import QtQuick.Templates as T
import Kiosk

// One key of the staff passcode pad: a 100 x 100 square framed in the primary colour around its
// digit (or an icon glyph), or, filled, the enter key. Pressed, its face turns a shade darker.
T.Button {
    id: key
    property bool glyph: false
    property bool filled: false
    signal tap()

    readonly property color face: filled ? Theme.primary : Theme.white

    objectName: "passcodeKey_" + text
    width: 100
    height: 100
    focusPolicy: Qt.NoFocus
    Accessible.name: text
    onClicked: key.tap()

    background: Rectangle {
        color: key.down ? Theme.pressed(key.face) : key.face
        border.width: key.filled ? 0 : Theme.borderKey
        border.color: Theme.primary
    }

    contentItem: Text {
        text: key.text
        font.family: key.glyph ? Icons.family : Theme.fontFamily
        font.pixelSize: key.glyph ? Theme.fontIcon : Theme.fontKey
        font.weight: key.glyph ? Font.Normal : Font.Bold
        color: key.filled ? Theme.white : Theme.primary
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
}
