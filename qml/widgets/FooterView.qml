import QtQuick
import Kiosk

// The menu's footer: the order's summary over the cancel and review buttons.
Rectangle {
    id: footer
    color: "white"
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
                elide: Text.ElideRight
                font.pixelSize: 25
                font.weight: Font.Bold
                color: "white"
            }
            Text {
                objectName: "itemCountText"
                width: parent.width / 3
                height: parent.height
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                text: state.hasLines ? state.itemCount + qsTr("menu.itemInCart") : qsTr("menu.emptyCart")
                elide: Text.ElideRight
                font.pixelSize: 25
                font.weight: Font.Bold
                color: "white"
            }
            Text {
                objectName: "subtotalText"
                width: parent.width / 3
                height: parent.height
                horizontalAlignment: Text.AlignRight
                verticalAlignment: Text.AlignVCenter
                text: qsTr("menu.subTotal") + state.subtotal
                elide: Text.ElideLeft
                font.pixelSize: 25
                font.weight: Font.Bold
                color: "white"
            }
        }
    }

    Row {
        x: 20
        y: summary.height + 20
        width: parent.width - 40
        spacing: 20

        Rectangle {
            objectName: "cancelButton"
            width: 350
            height: 80
            radius: 8
            color: "white"
            border.width: 1
            border.color: "black"
            Text {
                anchors.centerIn: parent
                text: qsTr("menu.cancel")
                font.pixelSize: 30
                font.weight: Font.Bold
                color: Theme.textSelection
            }
            MouseArea {
                anchors.fill: parent
                onClicked: state.cancelClick()
            }
        }
        Rectangle {
            objectName: "viewOrderButton"
            readonly property bool enabled_: state.hasLines
            width: parent.width - 350 - 20
            height: 80
            radius: 8
            color: Theme.darkPrimary
            opacity: enabled_ ? 1 : 0.4
            Text {
                anchors.centerIn: parent
                text: qsTr("menu.viewOrder")
                font.pixelSize: 30
                font.weight: Font.Bold
                color: "white"
            }
            MouseArea {
                anchors.fill: parent
                enabled: parent.enabled_
                onClicked: state.viewOrderClick()
            }
        }
    }
}
