import QtQuick
import Kiosk

// The menu's category list: one cell per category link, the chosen one dark, the others light; a
// tap hands the cell's index to `changed`.
ListView {
    id: list
    property int selectedIndex: 0
    signal changed(int index)

    objectName: "categoryList"
    clip: true
    spacing: 10
    topMargin: 16
    leftMargin: 16
    rightMargin: 16
    boundsBehavior: Flickable.StopAtBounds

    delegate: Rectangle {
        id: cell
        required property int index
        required property var modelData
        readonly property bool chosen: index === list.selectedIndex

        objectName: "categoryCell_" + index
        width: list.width - list.leftMargin - list.rightMargin
        height: 150
        radius: 8
        color: chosen ? Theme.darkPrimary : Theme.lightPrimary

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
                color: cell.chosen ? "white" : Theme.darkPrimary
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
                font.pixelSize: 20
                font.weight: Font.Bold
                color: cell.chosen ? "white" : Theme.darkPrimary
            }
        }

        MouseArea {
            anchors.fill: parent
            onClicked: list.changed(cell.index)
        }
    }
}
