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
        radius: 20
        color: "white"

        Column {
            anchors.verticalCenter: parent.verticalCenter
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: 37
            anchors.rightMargin: 37
            anchors.verticalCenterOffset: 20 // the box's inner spacing: 40 at the top only
            spacing: 60

            Text {
                objectName: "idleQuestion"
                width: parent.width
                text: qsTr("youThere")
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                font.pixelSize: 42
                font.weight: Font.Medium
                color: Theme.textSelection
            }

            Rectangle {
                objectName: "idleYes"
                anchors.horizontalCenter: parent.horizontalCenter
                width: 300
                height: 80
                radius: 8
                color: "white"
                border.width: 2
                border.color: Theme.primary

                Text {
                    anchors.centerIn: parent
                    text: qsTr("yes")
                    font.pixelSize: 30
                    font.weight: Font.Bold
                    color: Theme.primary
                }

                MouseArea {
                    anchors.fill: parent
                    onClicked: Shell.navigator.remove(dialog.routeId, true)
                }
            }
        }
    }
}
