import QtQuick
import Kiosk

// "Start a new order" under the top advertisement band of the payment screens: after the guest
// confirms, the kiosk returns to the attract screen and the order is voided in the background.
Item {
    id: row
    width: parent ? parent.width : 1080
    height: button.height + 40

    NewOrderButtonState {
        id: state
    }

    Rectangle {
        id: button
        objectName: "newOrderButton"
        x: 20
        y: 20
        width: caption.implicitWidth + 40
        height: caption.implicitHeight + 40
        radius: 8
        color: Theme.background
        Text {
            id: caption
            anchors.centerIn: parent
            text: qsTr("startNewOrder")
            font.pixelSize: 25
            font.weight: Font.Bold
            color: Theme.primary
        }
        MouseArea {
            anchors.fill: parent
            onClicked: state.newOrderClick()
        }
    }
}
