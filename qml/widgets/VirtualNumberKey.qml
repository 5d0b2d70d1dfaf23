import QtQuick
import Kiosk

// One cell of NumberKeyPad: a white raised key, a kit tile, with a bold digit (or the backspace
// icon), `keyHeight` high with a margin of 2; pressed, the face darkens. An empty text is an empty
// cell. A tap emits `tap()`; the key's accessible name is its digit or "Backspace".
Item {
    id: cell
    property string text
    property bool backspace: false
    property real keyHeight: 100
    signal tap()

    readonly property real faceHeight: Math.min(keyHeight, height - 2 * Theme.keyRaise)

    Rectangle {
        visible: key.visible
        x: Theme.keyRaise
        y: 2 * Theme.keyRaise
        width: cell.width - 2 * Theme.keyRaise
        height: cell.faceHeight
        radius: Theme.radiusKey
        color: Theme.keyShadow
    }
    KioskTile {
        id: key
        visible: cell.text !== "" || cell.backspace
        x: Theme.keyRaise
        y: Theme.keyRaise
        width: cell.width - 2 * Theme.keyRaise
        height: cell.faceHeight
        color: Theme.white
        radius: Theme.radiusKey
        padding: 0
        text: cell.backspace ? "Backspace" : cell.text
        onTap: cell.tap()

        contentItem: Text {
            text: cell.backspace ? Icons.named("backspace") : cell.text
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            font.family: cell.backspace ? Icons.family : Theme.fontFamily
            font.pixelSize: cell.backspace ? Theme.fontPreset : Theme.fontEntry
            font.weight: Font.Bold
            color: cell.backspace ? Theme.primary : Theme.textSelection
        }
    }
}
