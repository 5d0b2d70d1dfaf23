import QtQuick
import Kiosk

// A choice tile of the option screens, 240 points high unless told: the name and, below it, the
// price. A selected tile is filled with the primary colour and has white texts; a marked tile has a
// 5-point border in the secondary colour; the badge shows a count of 1 or more.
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

    Rectangle {
        id: face
        anchors.fill: parent
        radius: 12
        color: tile.selected ? Theme.primary : "white"
        border.width: tile.marked ? 5 : 1
        border.color: tile.marked ? Theme.secondary : "#E0E0E0"

        Column {
            anchors.centerIn: parent
            width: parent.width - 24
            spacing: 12
            Text {
                width: parent.width
                text: tile.name
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                maximumLineCount: 3
                elide: Text.ElideRight
                font.pixelSize: 30
                font.weight: Font.Medium
                color: tile.selected ? "white" : Theme.textSelection
            }
            Text {
                width: parent.width
                visible: tile.price !== ""
                text: tile.price
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: 26
                color: tile.selected ? "white" : Theme.grey
            }
        }
        MouseArea {
            anchors.fill: parent
            onClicked: tile.tap()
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
