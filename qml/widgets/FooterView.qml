import QtQuick
import Kiosk

// The menu's footer: the order's summary over the cancel and review buttons.
Rectangle {
    id: footer
    color: Theme.white
    height: 185

    FooterViewState {
        id: state
    }

    Rectangle {
        id: summary
        width: parent.width
        height: 55
        color: Theme.primary

        Row {
            x: 20
            width: parent.width - 40
            height: parent.height

            Text {
                objectName: "orderTypeText"
                width: parent.width / 3
                height: parent.height
                verticalAlignment: Text.AlignVCenter
                text: qsTr("menu.yourOrder") + " - " + state.orderType
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: Theme.fontCompact
                font.weight: Font.Bold
                color: Theme.white
            }
            Text {
                objectName: "itemCountText"
                width: parent.width / 3
                height: parent.height
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                text: state.hasLines ? state.itemCount + qsTr("menu.itemInCart") : qsTr("menu.emptyCart")
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: Theme.fontCompact
                font.weight: Font.Bold
                color: Theme.white
            }
            Text {
                objectName: "subtotalText"
                width: parent.width / 3
                height: parent.height
                horizontalAlignment: Text.AlignRight
                verticalAlignment: Text.AlignVCenter
                text: qsTr("menu.subTotal") + state.subtotal
                textFormat: Text.PlainText
                elide: Text.ElideLeft
                font.pixelSize: Theme.fontCompact
                font.weight: Font.Bold
                color: Theme.white
            }
        }
    }

    Row {
        x: 20
        y: summary.height + 20
        width: parent.width - 40
        spacing: Theme.spaceS

        KioskButton {
            objectName: "cancelButton"
            width: 350
            height: 80
            color: Theme.white
            borderWidth: Theme.borderThin
            borderColor: Theme.black
            text: qsTr("menu.cancel")
            fontSize: Theme.fontButton
            fontWeight: Font.Bold
            textColor: Theme.textSelection
            onTap: state.cancelClick()
        }
        KioskButton {
            objectName: "viewOrderButton"
            width: parent.width - 350 - Theme.spaceS
            height: 80
            enabled: state.hasLines
            color: Theme.darkPrimary
            text: qsTr("menu.viewOrder")
            fontSize: Theme.fontButton
            fontWeight: Font.Bold
            onTap: state.viewOrderClick()
        }
    }
}
