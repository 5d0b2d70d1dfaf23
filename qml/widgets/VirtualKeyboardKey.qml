import QtQuick
import Kiosk

// One key of VirtualKeyboard, a kit tile: a white rounded face with the key's text, or the icon of
// its action; pressed, the face darkens. Character keys keep a margin of 5 all round; action keys
// fill their place. A tap emits `tap()`; a long press emits `held()` instead (and `released()` or
// `canceled()` when it ends). Its accessible name is its character or its action's name.
KioskTile {
    id: key
    property var keyData
    property string label
    property color textColor: Theme.textSelection
    property real fontSize: Theme.fontButton
    property bool bold: false
    signal held()

    readonly property bool isAction: keyData ? keyData.isAction : false
    readonly property int keyAction: keyData ? keyData.action : -1

    color: Theme.white
    radius: Theme.radiusKey
    padding: 0
    readonly property real margin: isAction ? 0 : Theme.keyMargin
    leftInset: margin
    rightInset: margin
    topInset: margin
    bottomInset: margin
    text: !isAction ? label : keyAction === 0 ? "Backspace" : keyAction === 1 ? "Return" : keyAction === 2 ? "Shift" : "Space"

    onPressAndHold: key.held()

    contentItem: Item {
        Text {
            visible: !key.isAction
            anchors.centerIn: parent
            text: key.label
            color: key.textColor
            font.pixelSize: key.fontSize
            font.weight: key.bold ? Font.Medium : Font.Normal
        }

        // Backspace, Return and Shift are glyphs of the icon font; Space is drawn as a bar.
        Text {
            visible: key.isAction && key.keyAction !== 3
            anchors.centerIn: parent
            rotation: key.keyAction === 1 ? 90 : 0
            text: Icons.named(key.keyAction === 0 ? "backspace" : key.keyAction === 1 ? "return" : "shift")
            font.family: Icons.family
            font.pixelSize: key.keyAction === 0 ? Theme.fontGlyph : Theme.fontIcon
            color: key.keyAction === 0 ? Theme.primary : key.textColor
        }
        Item {
            visible: key.keyAction === 3
            anchors.centerIn: parent
            width: Math.min(parent.width * 0.6, 60)
            height: 14
            Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 3; color: key.textColor }
            Rectangle { anchors.bottom: parent.bottom; anchors.left: parent.left; width: 3; height: parent.height; color: key.textColor }
            Rectangle { anchors.bottom: parent.bottom; anchors.right: parent.right; width: 3; height: parent.height; color: key.textColor }
        }
    }
}
