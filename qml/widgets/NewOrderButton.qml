import QtQuick
import Kiosk

// "Start a new order" under the top advertisement band of the payment screens: after the guest
// confirms, the kiosk returns to the attract screen and the order is voided in the background.
Item {
    id: row
    width: parent ? parent.width : 1080
    height: button.height + 2 * Theme.spaceS

    NewOrderButtonState {
        id: state
    }

    KioskButton {
        id: button
        objectName: "newOrderButton"
        x: Theme.spaceS
        y: Theme.spaceS
        width: implicitContentWidth + 2 * Theme.spaceS
        height: implicitContentHeight + 2 * Theme.spaceS
        color: Theme.background
        text: qsTr("startNewOrder")
        fontSize: Theme.fontCompact
        fontWeight: Font.Bold
        textColor: Theme.primary
        onTap: state.newOrderClick()
    }
}
