import QtQuick
import QtQuick.Templates as T
import Kiosk

// The menu's category list: one cell per category link, the chosen one dark, the others light; a
// tap hands the cell's index to `changed`.
ListView {
    id: list
    property int selectedIndex: 0
    signal changed(int index)

    objectName: "categoryList"
    clip: true
    spacing: Theme.spaceXs
    topMargin: 16
    leftMargin: 16
    rightMargin: 16
    boundsBehavior: Flickable.StopAtBounds

    delegate: T.AbstractButton {
        id: cell
        required property int index
        required property var modelData
        readonly property bool chosen: index === list.selectedIndex
        readonly property color color: chosen ? Theme.darkPrimary : Theme.lightPrimary
        readonly property color inkColor: chosen ? Theme.white : Theme.darkPrimary

        objectName: "categoryCell_" + index
        width: list.width - list.leftMargin - list.rightMargin
        height: 150
        focusPolicy: Qt.NoFocus
        Accessible.name: modelData.name
        onClicked: list.changed(cell.index)

        background: Rectangle {
            radius: Theme.radiusButton
            color: cell.down ? Theme.pressed(cell.color) : cell.color
        }

        contentItem: Item {
            Column {
                anchors.centerIn: parent
                width: parent.width - 16
                spacing: 12

                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: cell.modelData.glyph
                    visible: text !== ""
                    font.family: Icons.family
                    font.pixelSize: 50
                    color: cell.inkColor
                }
                Text {
                    width: parent.width
                    text: cell.modelData.name
                    // Names come from the store's data: shown as they are, never as markup.
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    font.pixelSize: Theme.fontSmall
                    font.weight: Font.Bold
                    color: cell.inkColor
                }
            }
        }
    }
}
