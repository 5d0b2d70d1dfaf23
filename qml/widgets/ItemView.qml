import QtQuick
import QtQuick.Templates as T
import Kiosk

// One tile of the menu grid: a card with the item's picture and name, the prices under it, and a
// badge with how many of the item the order holds. Only the card takes the tap.
Item {
    id: tile
    property url imageUrl
    property url logoUrl
    property string name
    property var prices: []
    property int itemCount: 0
    signal tap()

    Rectangle {
        id: shadow
        x: card.x + 2
        y: card.y + 5
        width: card.width
        height: card.height
        radius: Theme.radiusCard
        color: Theme.tileShadow
    }

    T.AbstractButton {
        id: card
        objectName: "itemCard"
        width: parent.width
        height: 15 + 200 + 80
        focusPolicy: Qt.NoFocus
        Accessible.name: tile.name
        onClicked: tile.tap()

        background: Rectangle {
            radius: Theme.radiusCard
            color: card.down ? Theme.pressed(Theme.white) : Theme.white
        }

        // The card's content, clipped to its rounded corners.
        contentItem: Item {
            clip: true

            Picture {
                objectName: "itemPicture"
                x: 15
                y: 15
                width: parent.width - 30
                height: 200
                source: tile.imageUrl
                // The company logo while the picture loads and when it fails; an item whose picture
                // id names no image has no address and shows no picture.
                placeholder: String(tile.imageUrl) !== "" ? tile.logoUrl : ""
                // Decoded at the tile's size, not at the picture's own.
                sourceWidth: width
                sourceHeight: height
                fillMode: Image.PreserveAspectFit
            }
            Text {
                objectName: "itemName"
                x: 15
                y: 215
                width: parent.width - 30
                height: 80
                text: tile.name
                // Names come from the store's data: shown as they are, never as markup.
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontSmall
                font.weight: Font.Medium
                color: Theme.textSelection
            }
        }
    }

    Row {
        objectName: "itemPrices"
        y: card.height + 10
        width: parent.width
        height: 50
        Repeater {
            model: tile.prices
            Text {
                required property string modelData
                width: tile.width / tile.prices.length // qmllint disable unqualified
                height: 50
                text: modelData
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontSmall
                font.weight: Font.Medium
                color: Theme.textSelection
            }
        }
    }

    Rectangle {
        objectName: "itemBadge"
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.topMargin: 15
        anchors.rightMargin: 20
        visible: tile.itemCount >= 1
        width: Math.max(height, badgeText.implicitWidth + 20)
        height: badgeText.implicitHeight + 20
        radius: height / 2
        color: Theme.secondary
        scale: visible ? 1 : 0
        Behavior on scale {
            enabled: Shell.animations
            NumberAnimation { duration: 100 }
        }
        Text {
            id: badgeText
            objectName: "itemBadgeText"
            anchors.centerIn: parent
            text: tile.itemCount
            font.pixelSize: Theme.fontBadge
            font.weight: Font.Bold
            color: Theme.white
        }
    }
}
