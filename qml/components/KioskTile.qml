import QtQuick
import QtQuick.Templates as T
import Kiosk

// A tile of the guest screens, on QtQuick.Templates: a face that holds more than a caption (a
// glyph over a label, a picture, a preset's percentage and amount), given as `contentItem`. A
// `chosen` tile takes `chosenColor`; pressed, the face turns a shade darker; disabled, the tile is
// faded and takes no tap. Its accessible name is `text`. A tap emits `tap()`.
T.AbstractButton {
    id: tile

    property color color: Theme.tile
    property color chosenColor: Theme.primary
    property bool chosen: false
    property color borderColor: Theme.transparent
    property int borderWidth: 0
    property real radius: Theme.radiusTile
    signal tap()

    focusPolicy: Qt.NoFocus
    opacity: enabled ? 1 : Theme.disabledOpacity
    Accessible.role: Accessible.Button
    Accessible.name: text

    onClicked: tile.tap()

    background: Rectangle {
        readonly property color face: tile.chosen ? tile.chosenColor : tile.color
        color: tile.down ? Theme.pressed(face) : face
        radius: tile.radius
        border.width: tile.borderWidth
        border.color: tile.borderColor
    }
}
