import QtQuick
import Kiosk

// A payment that cannot be completed at the kiosk: the guest is sent to the counter with the
// order's number. With `notStarted` the payment never started (nothing was charged). "ok" closes it
// with "ok", on which the opener returns the kiosk to "/" (KitDialogs::payAtCounter). A tap beside
// it does nothing.
Item {
    id: dialog
    property int routeId
    property string orderNumber
    property bool notStarted: false

    DialogFrame {
        cardName: "payAtCounterPanel"
        cardHeight: Theme.counterDialogHeight
        contentSpacing: Theme.spaceXs

        Text {
            objectName: "payAtCounterTitle"
            width: parent.width
            text: dialog.notStarted ? qsTr("paymentNotStarted.title") : qsTr("ccProcessing.paymentFailed")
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
            objectName: "payAtCounterNumber"
            width: parent.width
            text: "# " + dialog.orderNumber
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            font.pixelSize: Theme.fontOrderNumber
            font.weight: Font.Bold
            color: Theme.primary
        }
        Text {
            objectName: "payAtCounterHint"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 660
            text: dialog.notStarted ? qsTr("paymentNotStarted.hint") : qsTr("ccProcessing.proceedToCashier")
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font.pixelSize: Theme.fontButton
            color: Theme.textSelection
        }

        buttons: OutlinedButton {
            objectName: "payAtCounterOk"
            text: qsTr("ok")
            onTap: DialogNavigatorKey.close("ok")
        }
    }
}
