import QtQuick
import Kiosk

// "Are you still there?": asked after 60 seconds without a touch. "yes" closes it with true; the
// shell closes it with false when nobody answers.
Item {
    id: dialog
    property int routeId

    DialogFrame {
        cardName: "idleBox"
        cardWidth: Theme.idleDialogWidth
        cardHeight: Theme.idleDialogHeight

        Text {
            objectName: "idleQuestion"
            width: parent.width
            height: parent.height
            text: qsTr("youThere")
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            wrapMode: Text.Wrap
            font.pixelSize: Theme.fontDialog
            font.weight: Font.Medium
            color: Theme.textSelection
        }

        buttons: OutlinedButton {
            objectName: "idleYes"
            borderColor: Theme.primary
            textColor: Theme.primary
            text: qsTr("yes")
            onTap: Shell.navigator.remove(dialog.routeId, true)
        }
    }
}
