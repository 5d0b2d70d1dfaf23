import QtQuick
import Kiosk

// One key of VirtualKeyboard: a white rounded box with the key's text, or the icon of its action.
// Character keys keep a margin of 5 all round; action keys fill their place.
Item {
    id: key
    property var keyData
    property string label
    property color textColor: Theme.textSelection
    property real fontSize: Theme.fontButton
    property bool bold: false
    signal tapped()
    signal held()
    signal released()

    readonly property bool isAction: keyData ? keyData.isAction : false
    readonly property int action: keyData ? keyData.action : -1

    Rectangle {
        id: face
        anchors.fill: parent
        anchors.margins: key.isAction ? 0 : 5
        radius: Theme.radiusKey
        color: area.pressed ? Theme.background : Theme.white

        Text {
            visible: !key.isAction
            anchors.centerIn: parent
            text: key.label
            color: key.textColor
            font.pixelSize: key.fontSize
            font.weight: key.bold ? Font.DemiBold : Font.Normal
        }

        // Backspace, Return and Shift are glyphs of the icon font; Space is drawn as a bar.
        Text {
            visible: key.isAction && key.action !== 3
            anchors.centerIn: parent
            rotation: key.action === 1 ? 90 : 0
            text: Icons.named(key.action === 0 ? "backspace" : key.action === 1 ? "return" : "shift")
            font.family: Icons.family
            font.pixelSize: key.action === 0 ? 50 : 40
            color: key.action === 0 ? Theme.primary : key.textColor
        }
        Item {
            visible: key.action === 3
            anchors.centerIn: parent
            width: Math.min(parent.width * 0.6, 60)
            height: 14
            Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 3; color: key.textColor }
            Rectangle { anchors.bottom: parent.bottom; anchors.left: parent.left; width: 3; height: parent.height; color: key.textColor }
            Rectangle { anchors.bottom: parent.bottom; anchors.right: parent.right; width: 3; height: parent.height; color: key.textColor }
        }
    }

    MouseArea {
        id: area
        anchors.fill: parent
        property bool heldDown: false
        onPressed: heldDown = false
        onClicked: if (!heldDown) key.tapped()
        onPressAndHold: {
            heldDown = true
            key.held()
        }
        onReleased: if (heldDown) key.released()
        onCanceled: if (heldDown) key.released()
    }
}
