import QtQuick
import Kiosk

// "You don’t have permission": shown for a wrong or empty staff passcode; "OK" closes only this
// dialog.
Item {
    id: dialog
    property int routeId

    DialogFrame {
        cardName: "permissionBox"
        cardWidth: Theme.setupDialogWidth
        cardRadius: Theme.radiusPanel
        margin: 0
        title: "You don\u2019t have permission"
        titleName: "permissionTitle"
        titleHeight: Theme.setupTitleHeight
        titleSize: Theme.fontLargeButton

        Column {
            id: content
            topPadding: Theme.spaceL
            bottomPadding: Theme.spaceS
            width: parent.width
            spacing: Theme.gapTitle

            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: Icons.named("block")
                font.family: Icons.family
                font.pixelSize: Theme.fontMark
                color: Theme.warning
            }
            Text {
                width: parent.width - 120
                anchors.horizontalCenter: parent.horizontalCenter
                text: "Please grant yourself permission to Self Order and try again."
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                font.pixelSize: Theme.fontHeading
                color: Theme.textSelection
            }
            Button {
                objectName: "permissionOk"
                anchors.horizontalCenter: parent.horizontalCenter
                width: 320
                height: 88
                radius: Theme.radiusButton
                fontSize: Theme.fontLead
                text: "OK"
                onTap: Shell.navigator.remove(dialog.routeId)
            }
        }
    }
}
