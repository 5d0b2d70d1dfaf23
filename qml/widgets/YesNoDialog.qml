import QtQuick
import Kiosk

// The guest screens' yes-or-no question: a 716 x 396 card with the question centred and the
// buttons "no" and "yes". Opened keyed (KitDialogs::askYesNo); closes with false or true.
// `outlined` gives both buttons a white face: "no" with a grey border, "yes" with a primary-colour
// border and caption. `closesOutside` makes a tap beside the card answer "no".
Item {
    id: dialog
    property int routeId
    property string question
    property bool outlined: false
    property bool closesOutside: false

    DialogFrame {
        cardName: "yesNoPanel"
        cardHeight: Theme.dialogHeight
        outsideTapActs: dialog.closesOutside
        onOutsideTap: {
            if (dialog.closesOutside)
                DialogNavigatorKey.close(false)
        }

        Text {
            objectName: "yesNoQuestion"
            width: parent.width
            height: parent.height
            text: qsTr(dialog.question)
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            wrapMode: Text.Wrap
            font.pixelSize: Theme.fontIcon
            font.weight: Font.Medium
            color: Theme.textSelection
        }

        buttons: [
            KioskButton {
                objectName: "yesNoNo"
                width: 284
                height: Theme.buttonHeight
                color: dialog.outlined ? Theme.white : Theme.grey
                textColor: dialog.outlined ? Theme.textSelection : Theme.white
                borderColor: dialog.outlined ? Theme.grey : Theme.transparent
                borderWidth: dialog.outlined ? Theme.borderThin : 0
                text: qsTr("no")
                onTap: DialogNavigatorKey.close(false)
            },
            KioskButton {
                objectName: "yesNoYes"
                width: 284
                height: Theme.buttonHeight
                color: dialog.outlined ? Theme.white : Theme.primary
                textColor: dialog.outlined ? Theme.primary : Theme.white
                borderColor: dialog.outlined ? Theme.primary : Theme.transparent
                borderWidth: dialog.outlined ? Theme.border : 0
                text: qsTr("yes")
                onTap: DialogNavigatorKey.close(true)
            }
        ]
    }
}
