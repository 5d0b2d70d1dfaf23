import QtQuick
import Kiosk

// One row of a setup tab: its label at the left, its control at the right.
Item {
    id: row
    property string label
    default property alias control: slot.data

    width: parent ? parent.width : 600
    height: 110

    Text {
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width - slot.width - 30
        text: row.label
        wrapMode: Text.Wrap
        font.pixelSize: Theme.fontBody
        color: Theme.textSelection
    }

    Item {
        id: slot
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: childrenRect.width
        height: childrenRect.height
    }
}
