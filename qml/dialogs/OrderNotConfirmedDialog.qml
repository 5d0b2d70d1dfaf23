import QtQuick
import Kiosk

// The POS server refused to read the guest's order (it does not know it as the kiosk does), so
// nothing can be paid here: the guest starts over, or takes the order number to the counter.
// Closes with "startOver" or "counter" (PaymentEnd::orderNotConfirmed acts on it).
Item {
    id: dialog
    property int routeId
    property string orderNumber

    DialogFrame {
        cardName: "orderNotConfirmedPanel"
        contentSpacing: Theme.spaceXs

        Text {
            objectName: "orderNotConfirmedTitle"
            width: parent.width
            text: qsTr("orderNotConfirmed.title")
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font.pixelSize: Theme.fontIcon
            font.weight: Font.Medium
            color: Theme.textSelection
        }
        Text {
            objectName: "orderNotConfirmedNumber"
            width: parent.width
            visible: dialog.orderNumber.length > 0
            text: "# " + dialog.orderNumber
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            font.pixelSize: Theme.fontOrderNumber
            font.weight: Font.Bold
            color: Theme.primary
        }
        Text {
            objectName: "orderNotConfirmedHint"
            width: parent.width
            text: qsTr("orderNotConfirmed.hint")
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font.pixelSize: Theme.fontButton
            color: Theme.textSelection
        }

        buttons: [
            OutlinedButton {
                objectName: "orderNotConfirmedStartOver"
                text: qsTr("orderNotConfirmed.startOver")
                onTap: DialogNavigatorKey.close("startOver")
            },
            OutlinedButton {
                objectName: "orderNotConfirmedCounter"
                borderColor: Theme.primary
                textColor: Theme.primary
                text: qsTr("orderNotConfirmed.seeCounter")
                onTap: DialogNavigatorKey.close("counter")
            }
        ]
    }
}
