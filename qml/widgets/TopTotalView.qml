import QtQuick
import Kiosk

// The framed amount banner of the payment screens: "total" followed by the amount in dollars.
Rectangle {
    id: view
    property real total: 0

    width: 672
    height: label.implicitHeight + 2 * border.width + 20
    radius: Theme.radiusCard
    color: Theme.transparent
    border.width: 8
    border.color: Theme.primary

    Text {
        id: label
        objectName: "totalText"
        anchors.centerIn: parent
        text: qsTr("total") + Formats.dollarsOf(view.total)
        font.pixelSize: Theme.fontDisplay
        font.weight: Font.Bold
        color: Theme.primary
    }
}
