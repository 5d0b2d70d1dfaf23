import QtQuick
import Kiosk

// The guest's order cannot be paid here, for the `reason` PaymentEnd::orderNotPayable gives: the POS
// server refused to read it ("notConfirmed": it does not know it as the kiosk does), the staff
// voided or cancelled it there ("voided"), or every line was taken off it ("nothingToPay"). The
// guest starts over, or takes the order number to the counter.
// Closes with "startOver" or "counter" (PaymentEnd::orderNotPayable acts on it).
Item {
    id: dialog
    property int routeId
    property string orderNumber
    property string reason: "notConfirmed"

    DialogFrame {
        cardName: "orderNotConfirmedPanel"
        contentSpacing: Theme.spaceXs

        Text {
            objectName: "orderNotConfirmedTitle"
            width: parent.width
            text: dialog.reason === "voided" ? qsTr("orderVoided.title")
                  : dialog.reason === "nothingToPay" ? qsTr("nothingToPay.title") : qsTr("orderNotConfirmed.title")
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
            text: dialog.reason === "voided" ? qsTr("orderVoided.hint")
                  : dialog.reason === "nothingToPay" ? qsTr("nothingToPay.hint") : qsTr("orderNotConfirmed.hint")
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
