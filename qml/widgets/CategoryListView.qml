import QtQuick
import QtQuick.Layouts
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
        readonly property bool chosen: index === list.selectedIndex // qmllint disable unqualified
        readonly property color color: chosen ? Theme.darkPrimary : Theme.lightPrimary
        readonly property color inkColor: chosen ? Theme.white : Theme.darkPrimary

        objectName: "categoryCell_" + index
        width: ListView.view.width - ListView.view.leftMargin - ListView.view.rightMargin
        height: 150
        focusPolicy: Qt.NoFocus
        Accessible.name: modelData.name
        onClicked: list.changed(cell.index) // qmllint disable unqualified

        background: Rectangle {
            radius: Theme.radiusButton
            color: cell.down ? Theme.pressed(cell.color) : cell.color
        }

        // The glyph and the name spread evenly from top to bottom: three equal gaps.
        contentItem: ColumnLayout {
            spacing: 0

            Item { Layout.fillHeight: true }
            Text {
                Layout.alignment: Qt.AlignHCenter
                text: cell.modelData.glyph
                visible: text !== ""
                font.family: Icons.family
                font.pixelSize: Theme.fontGlyph
                color: cell.inkColor
            }
            Item { Layout.fillHeight: true }
            Text {
                Layout.fillWidth: true
                Layout.leftMargin: Theme.radiusButton
                Layout.rightMargin: Theme.radiusButton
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
            Item { Layout.fillHeight: true }
        }
    }
}
