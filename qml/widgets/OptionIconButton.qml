import QtQuick
import Kiosk

// A button showing one glyph of the icon font (the quantity buttons' minus and plus).
KioskButton {
    id: button
    property int codePoint
    property color glyphColor: Theme.primary

    color: Theme.transparent
    Accessible.name: codePoint === Icons.Minus ? "minus" : "plus"

    contentItem: Text {
        text: Icons.glyph(button.codePoint)
        font.family: Icons.family
        font.pixelSize: Theme.fontIcon
        color: button.glyphColor
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
}
