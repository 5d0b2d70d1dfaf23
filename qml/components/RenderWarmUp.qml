import QtQuick
import Kiosk

// Draws, outside the window (above its parent's top edge), what the menu's first frame would
// otherwise make for the first time: a small picture (the scene graph makes its texture atlas with
// the first one) and the theme's font in the weights the menu's tiles use (one glyph cache each).
// Made in the menu's first frame with tiles, they held the render thread 20-30 ms on software
// OpenGL, and the screens' thread with it at its next frame.
Column {
    objectName: "renderWarmUp"
    anchors.bottom: parent.top

    Image {
        objectName: "warmUpPicture"
        source: "qrc:/assets/images/warning.png"
    }
    Repeater {
        model: [Font.Normal, Font.Medium, Font.Bold]
        Text {
            required property int modelData
            // Every printable ASCII character: what the store's names and prices are mostly made of.
            text: " !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~"
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontSmall
            font.weight: modelData
        }
    }
}
