import QtQuick
import Kiosk

// "Are you still there?": asked after 60 seconds without a touch. "yes" closes it with true; the
// shell closes it with false when nobody answers.
Item {
    id: dialog
    property int routeId

    Rectangle {
        objectName: "idleBox"
        anchors.centerIn: parent
        width: 500
        height: 300
        radius: Theme.radiusCard
        color: Theme.white

        Column {
            anchors.verticalCenter: parent.verticalCenter
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: 37
            anchors.rightMargin: 37
            anchors.verticalCenterOffset: 20 // the box's inner spacing: 40 at the top only
            spacing: Theme.spaceXl

            Text {
                objectName: "idleQuestion"
                width: parent.width
                text: qsTr("youThere")
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                font.pixelSize: Theme.fontDialog
                font.weight: Font.Medium
                color: Theme.textSelection
            }

            KioskButton {
                objectName: "idleYes"
                anchors.horizontalCenter: parent.horizontalCenter
                width: 300
                height: 80
                color: Theme.white
                borderWidth: Theme.border
                borderColor: Theme.primary
                text: qsTr("yes")
                fontSize: Theme.fontButton
                fontWeight: Font.Bold
                textColor: Theme.primary
                onTap: Shell.navigator.remove(dialog.routeId, true)
            }
        }
    }
}
