import QtQuick
import Kiosk

// The yes/no question of the menu's cancel and the new-order button: a white card of 716 x 396
// with the question and "no" / "yes". A tap beside the card, or "no", closes it with false. "yes"
// closes it with true, or, when an owner is given, hands the answer to the owner, which closes the
// dialog when its work is done; until then (the owner's `voiding`) the dialog takes no answer, and
// once that has lasted a moment (the owner's `waiting`) the busy ring shows above the card.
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

    DialogFrame {
        cardName: "confirmPanel"
        cardHeight: Theme.dialogHeight
        outsideTapActs: true
        onOutsideTap: dialog.close(false)

        Text {
            objectName: "confirmQuestion"
            width: parent.width
            height: parent.height
            text: qsTr(dialog.question)
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            wrapMode: Text.Wrap
            font.pixelSize: Theme.fontDialog
            font.weight: Font.Medium
            color: Theme.textSelection
        }

        buttons: [
            OutlinedButton {
                objectName: "confirmNo"
                text: qsTr("no")
                onTap: dialog.close(false)
            },
            OutlinedButton {
                objectName: "confirmYes"
                borderColor: Theme.primary
                textColor: Theme.primary
                text: qsTr("yes")
                onTap: {
                    if (dialog.owner)
                        dialog.owner.confirm()
                    else
                        dialog.close(true)
                }
            }
        ]
    }

    // The owner's work under way for more than a moment, above the card.
    BusyRing {
        objectName: "confirmBusy"
        anchors.horizontalCenter: parent.horizontalCenter
        y: (parent.height - Theme.dialogHeight) / 2 - height - Theme.spaceM
        visible: dialog.owner !== null && dialog.owner.waiting === true
    }
}
