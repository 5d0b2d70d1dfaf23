import QtQuick
import Kiosk

// A failed card sale: the terminal's message and "ok". A tap outside closes it like "ok".
Item {
    id: dialog
    property int routeId
    property string message

    DialogFrame {
        cardName: "cardFailurePanel"
        cardHeight: Theme.dialogHeight
        outsideTapActs: true
        onOutsideTap: DialogNavigatorKey.close()

        Text {
            objectName: "cardFailureMessage"
            width: parent.width
            height: parent.height
            text: dialog.message
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            wrapMode: Text.Wrap
            font.pixelSize: Theme.fontDialog
            font.weight: Font.Medium
            color: Theme.textSelection
        }

        buttons: OutlinedButton {
            objectName: "cardFailureOk"
            text: qsTr("ok")
            fontWeight: Font.Normal
            onTap: DialogNavigatorKey.close()
        }
    }
}
