import QtQuick
import Kiosk

// The yes/no question of the menu's cancel and the new-order button: a white panel of 716 x 396
// with the question and "no" / "yes". A tap beside the panel, or "no", closes it with false. "yes"
// closes it with true, or, when an owner is given, hands the answer to the owner, which closes the
// dialog when its work is done; until then (the owner's `voiding`) the dialog takes no answer.
Item {
    id: dialog
    property int routeId
    property string question
    property var owner: null

    function close(answer) {
        if (dialog.owner && dialog.owner.voiding)
            return
        Shell.navigator.remove(dialog.routeId, answer)
    }

    MouseArea {
        objectName: "outsideDialog"
        anchors.fill: parent
        onClicked: dialog.close(false)
    }

    Rectangle {
        objectName: "confirmPanel"
        anchors.centerIn: parent
        width: 716
        height: 396
        radius: Theme.radiusCard
        color: Theme.white

        // Taps on the panel stay on it.
        MouseArea {
            anchors.fill: parent
        }

        Column {
            x: 37
            y: 40
            width: parent.width - 74
            spacing: Theme.spaceXl

            Text {
                objectName: "confirmQuestion"
                width: parent.width
                height: 176
                text: qsTr(dialog.question)
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                wrapMode: Text.Wrap
                font.pixelSize: Theme.fontDialog
                font.weight: Font.Medium
                color: Theme.textSelection
            }
            Row {
                width: parent.width
                spacing: Theme.spaceS

                KioskButton {
                    objectName: "confirmNo"
                    width: (parent.width - Theme.spaceS) / 2
                    height: 80
                    color: Theme.white
                    borderWidth: Theme.border
                    borderColor: Theme.grey
                    text: qsTr("no")
                    fontSize: Theme.fontButton
                    fontWeight: Font.Bold
                    textColor: Theme.textSelection
                    onTap: dialog.close(false)
                }
                KioskButton {
                    objectName: "confirmYes"
                    width: (parent.width - Theme.spaceS) / 2
                    height: 80
                    color: Theme.white
                    borderWidth: Theme.border
                    borderColor: Theme.primary
                    text: qsTr("yes")
                    fontSize: Theme.fontButton
                    fontWeight: Font.Bold
                    textColor: Theme.primary
                    onTap: {
                        if (dialog.owner)
                            dialog.owner.confirm()
                        else
                            dialog.close(true)
                    }
                }
            }
        }
    }
}
