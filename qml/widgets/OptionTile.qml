import QtQuick
import Kiosk

// A choice tile of the option screens, 240 points high unless told: a white button with the name
// and, below it, the price. A selected tile is filled with the primary colour and has white texts;
// a marked tile has a 5-point border in the secondary colour, an unmarked one no border; the badge
// shows a count of 1 or more.
Item {
    id: tile
    property string name
    property string price
    property bool selected: false
    property bool marked: false
    property int count: 0
    property bool showBadge: false
    signal tap()

    height: 240

    KioskButton {
        anchors.fill: parent
        color: tile.selected ? Theme.primary : Theme.white
        radius: Theme.radiusButton
        borderWidth: tile.marked ? Theme.borderMark : 0
        borderColor: Theme.secondary
        text: tile.name
        padding: 12
        onTap: tile.tap()

        contentItem: Item {
            Column {
                anchors.centerIn: parent
                width: parent.width
                spacing: Theme.spaceXs
                Text {
                    width: parent.width
                    text: tile.name
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    maximumLineCount: 3
                    elide: Text.ElideRight
                    font.pixelSize: Theme.fontButton
                    font.weight: Font.Medium
                    color: tile.selected ? Theme.white : Theme.textSelection
                }
                Text {
                    width: parent.width
                    visible: tile.price !== ""
                    text: tile.price
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    font.pixelSize: Theme.fontLabel
                    color: tile.selected ? Theme.white : Theme.grey
                }
            }
        }
    }
    OptionBadge {
        objectName: tile.objectName + "Badge"
        visible: tile.showBadge && opacity > 0
        count: tile.count
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: -8
    }
}
