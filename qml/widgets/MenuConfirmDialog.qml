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
        radius: 20
        color: "white"

        // Taps on the panel stay on it.
        MouseArea {
            anchors.fill: parent
        }

        Column {
            x: 37
            y: 40
            width: parent.width - 74
            spacing: 60

            Text {
                objectName: "confirmQuestion"
                width: parent.width
                height: 176
                text: qsTr(dialog.question)
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                wrapMode: Text.Wrap
                font.pixelSize: 42
                font.weight: Font.Medium
                color: Theme.textSelection
            }
            Row {
                width: parent.width
                spacing: 20

                Rectangle {
                    objectName: "confirmNo"
                    width: (parent.width - 20) / 2
                    height: 80
                    radius: 8
                    color: "white"
                    border.width: 2
                    border.color: Theme.grey
                    Text {
                        anchors.centerIn: parent
                        text: qsTr("no")
                        font.pixelSize: 30
                        font.weight: Font.Bold
                        color: Theme.textSelection
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: dialog.close(false)
                    }
                }
                Rectangle {
                    objectName: "confirmYes"
                    width: (parent.width - 20) / 2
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
                        onClicked: {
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
}
