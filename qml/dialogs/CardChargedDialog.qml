import QtQuick
import Kiosk

// A card sale that the terminal approved but the order service did not record: the card was
// charged, so the guest shows the printed receipt at the counter and does not pay again. With
// `unconfirmed` the same for a card sale or wallet payment whose outcome is unknown: the money may
// have been taken, so the guest sees the counter with the order number instead of paying again.
// With `balanceLeft` a payment the POS server took whose order has more left to pay: what was
// received (`received`) and what is left (`stillDue`), the rest to be paid at the counter. With
// `alreadyPaid` an order the POS server holds with nothing left to pay, though not as paid: the
// guest shows the number at the counter and is not asked to pay.
// "ok" closes it with "ok" (PaymentEnd unlocks the order and returns to "/").
Item {
    id: dialog
    property int routeId
    property string orderNumber
    property bool unconfirmed: false
    property bool balanceLeft: false
    property bool alreadyPaid: false
    property real received: 0
    property real stillDue: 0

    DialogFrame {
        cardName: "cardChargedPanel"
        contentSpacing: Theme.spaceXs

        Text {
            objectName: "cardChargedTitle"
            width: parent.width
            text: dialog.balanceLeft ? qsTr("balanceLeft.title").replace("${paid}", Formats.dollarsOf(dialog.received))
                  : dialog.alreadyPaid ? qsTr("alreadyPaid.title")
                  : dialog.unconfirmed ? qsTr("ccProcessing.paymentUnconfirmed") : qsTr("signature.cardCharged")
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font.pixelSize: Theme.fontIcon
            font.weight: Font.Medium
            color: Theme.textSelection
        }
        Image {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 120
            height: 120
            fillMode: Image.PreserveAspectFit
            source: "qrc:/assets/images/warning.png"
        }
        Text {
            objectName: "cardChargedNumber"
            width: parent.width
            text: "# " + dialog.orderNumber
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            font.pixelSize: Theme.fontOrderNumber
            font.weight: Font.Bold
            color: Theme.primary
        }
        Text {
            objectName: "cardChargedHint"
            width: parent.width
            text: dialog.balanceLeft ? qsTr("balanceLeft.hint").replace("${left}", Formats.dollarsOf(dialog.stillDue))
                  : dialog.alreadyPaid ? qsTr("alreadyPaid.hint")
                  : dialog.unconfirmed ? qsTr("ccProcessing.seeCounterNotPayAgain") : qsTr("signature.showReceipt")
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font.pixelSize: Theme.fontButton
            color: Theme.textSelection
        }

        buttons: OutlinedButton {
            objectName: "cardChargedOk"
            text: qsTr("ok")
            onTap: DialogNavigatorKey.close("ok")
        }
    }
}
