import QtQuick
import Kiosk

// The customer's name, asked before the signature completes the payment when the store wants a
// name on the order. "confirm" with an empty field keeps the dialog open with "enterYourName". The
// name is not sent anywhere. A tap beside it does nothing.
Item {
    id: dialog
    property int routeId
    property string error

    DialogFrame {
        cardName: "namePanel"
        contentSpacing: 0

        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 500
            text: qsTr("signature.nameReason")
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font.pixelSize: Theme.fontButton
            font.weight: Font.Medium
            color: Theme.textSelection
        }
        Item { width: 1; height: Theme.gapSection }
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 500
            height: Theme.buttonHeight
            radius: Theme.radiusButton
            border.width: Theme.border
            border.color: Theme.primary
            TextInput {
                id: field
                objectName: "nameField"
                anchors.fill: parent
                anchors.margins: Theme.spaceS
                verticalAlignment: TextInput.AlignVCenter
                font.pixelSize: Theme.fontButton
                cursorDelegate: Rectangle { width: Theme.border; color: Theme.primary; visible: field.cursorVisible } // qmllint disable unqualified
                focus: true
                // The caret is here from the start: so is the keyboard.
                Component.onCompleted: {
                    forceActiveFocus()
                    Keyboard.showFor(field)
                }
                onTextChanged: dialog.error = ""
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: field.text === ""
                    text: qsTr("textEmail.yourName")
                    font.pixelSize: Theme.fontButton
                    color: Theme.grey
                }
            }
        }
        Text {
            objectName: "nameError"
            x: (parent.width - 500) / 2
            visible: dialog.error !== ""
            text: dialog.error === "" ? "" : qsTr(dialog.error)
            font.pixelSize: Theme.fontHint
            color: Theme.error
        }
        Item { width: 1; height: Theme.gapLarge - Theme.spaceM }

        buttons: KioskButton {
            objectName: "nameConfirm"
            width: 284
            height: Theme.buttonHeight
            color: Theme.darkPrimary
            text: qsTr("confirm")
            onTap: {
                dialog.error = field.text === "" ? "enterYourName" : ""
                if (dialog.error === "")
                    Shell.navigator.remove(dialog.routeId, field.text)
            }
        }
    }
}
