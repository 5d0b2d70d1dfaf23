import QtQuick
import QtQuick.Templates as T
import Kiosk

// The base of every button of the screens, on QtQuick.Templates: a face (`color`, optional border,
// rounded corners) and a caption (`text`, at `fontSize` and `fontWeight` in the control's font:
// the application's font with its CJK fallback unless a glyph font is given as `font.family`).
// Pressed, the face turns a shade darker (or `pressedColor`); disabled, the button is faded and
// takes no tap. Its accessible name is its caption unless one is given. A tap emits `tap()` (and
// the template's `clicked()`). A control that shows more than a caption replaces `contentItem`
// and keeps the rest.
T.Button {
    id: control

    property color color: Theme.primary
    property color textColor: Theme.white
    property color pressedColor: Theme.pressed(color)
    property color borderColor: Theme.transparent
    property int borderWidth: 0
    property real radius: Theme.radiusButton
    property real fontSize: Theme.fontButton
    property int fontWeight: Font.Normal
    property int horizontalAlignment: Text.AlignHCenter
    signal tap()

    implicitWidth: 300
    implicitHeight: 80
    font.pixelSize: fontSize
    font.weight: fontWeight
    focusPolicy: Qt.NoFocus
    opacity: enabled ? 1 : Theme.disabledOpacity
    Accessible.name: text

    onClicked: control.tap()

    contentItem: Text {
        text: control.text
        textFormat: Text.PlainText
        // The whole font, not its first family: the CJK fallback stays behind Roboto.
        font: control.font
        color: control.textColor
        horizontalAlignment: control.horizontalAlignment
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    background: Rectangle {
        color: control.down ? control.pressedColor : control.color
        radius: control.radius
        border.width: control.borderWidth
        border.color: control.borderColor
    }
}
