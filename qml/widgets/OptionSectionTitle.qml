import QtQuick
import Kiosk

// The title row of an option page or section: the title at the left, "required" (in the primary
// colour) or "optional" at the right.
Item {
    id: row
    property string title
    property string label
    property bool required: false

    height: 80

    Text {
        anchors.left: parent.left
        anchors.right: labelText.left
        anchors.rightMargin: Theme.spaceS
        anchors.verticalCenter: parent.verticalCenter
        text: row.title
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font.pixelSize: Theme.fontLargeButton
        font.weight: Font.Bold
        color: Theme.textSelection
    }
    Text {
        id: labelText
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        text: row.label
        textFormat: Text.PlainText
        font.pixelSize: Theme.fontButton
        color: row.required ? Theme.primary : Theme.grey
    }
}
