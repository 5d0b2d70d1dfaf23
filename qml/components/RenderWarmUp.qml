import QtQuick
import Kiosk
// QtQuick has an ItemView of its own (the base of ListView and GridView).
import Kiosk as Menu

// Draws, outside the window, what the menu's first frame would otherwise make for the first time:
// one of the menu's own tiles (its QML types are compiled and the scene graph makes the pipelines
// of its rounded, clipped card and badge; its picture and placeholder, `picture` at a tile's size,
// are then in the picture cache), a small picture (the scene graph makes its texture atlas with the
// first one) and the theme's font in the weights the menu's tiles use (one glyph cache each). Made
// with the menu's first tiles, they held the screens' thread 20-50 ms in the tiles' layout and the
// render thread 20-30 ms on software OpenGL.
//
// The scene graph makes nothing for an item hidden or transparent, so this is drawn, but never in
// the window: its visual parent is the window's own content item, which no transition moves,
// fades or scales, and it lies wholly left of that item's left edge (the window's). Laid out in a
// page, it would come into sight wherever the page is moved: the entry transition starts a page 60
// points down, and fades it in. `shown` keeps it drawn only while the page that made it is.
Column {
    id: warmUp
    property url picture
    property bool shown: true
    // The item whose window it is drawn in: its page.
    required property Item holder

    objectName: "renderWarmUp"
    parent: holder.Window.contentItem
    visible: shown && parent !== null
    // A margin beyond the edge for the smoothing of its outermost pixels.
    x: -width - 16
    y: 0

    // About a tile's size on the menu.
    Menu.ItemView {
        objectName: "warmUpTile"
        width: 280
        height: 370
        enabled: false
        imageUrl: warmUp.picture
        logoUrl: warmUp.picture
        name: "Warm-up"
        prices: ["$0.00"]
        itemCount: 1
    }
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
