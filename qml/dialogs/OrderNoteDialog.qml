import QtQuick
import Kiosk
import "../components"

// The note dialog of an order line: the note in a field of at most 80 characters with its counter,
// "cancel" and "confirm". A tap outside does not close it.
Item {
    id: dialog
    property int routeId
    property ViewOrderNoteState dialogState

    Rectangle {
        objectName: "notePanel"
        anchors.centerIn: parent
        width: 816
        height: 414
        radius: Theme.radiusCard
        color: Theme.white
        clip: true

        Rectangle {
            id: header
            width: parent.width
            height: 68
            color: Theme.primary
            Text {
                anchors.centerIn: parent
                text: qsTr("viewOrder.addNotes")
                font.pixelSize: Theme.fontButton
                font.weight: Font.Bold
                color: Theme.white
            }
        }

        Rectangle {
            id: box
            anchors.top: header.bottom
            anchors.topMargin: 24
            anchors.horizontalCenter: parent.horizontalCenter
            width: parent.width - 60
            height: 144
            radius: Theme.radiusButton
            border.width: Theme.border
            border.color: Theme.primary

            TextEdit {
                id: field
                objectName: "noteField"
                anchors.fill: parent
                anchors.margins: 14
                text: dialog.dialogState ? dialog.dialogState.text : ""
                textFormat: TextEdit.PlainText
                wrapMode: TextEdit.Wrap
                font.pixelSize: Theme.fontButton
                color: Theme.textSelection
                // Input stops at the limit: the state keeps the first 80 characters.
                onTextChanged: {
                    if (!dialog.dialogState)
                        return
                    dialog.dialogState.text = text
                    if (text !== dialog.dialogState.text) {
                        text = dialog.dialogState.text
                        cursorPosition = text.length
                    }
                }
                TapHandler {
                    onTapped: {
                        field.forceActiveFocus()
                        dialog.dialogState.fieldTapped()
                    }
                }
            }
        }
        Text {
            objectName: "noteCounter"
            anchors.top: box.bottom
            anchors.topMargin: 6
            anchors.right: box.right
            text: dialog.dialogState ? dialog.dialogState.counter : ""
            font.pixelSize: Theme.fontSmall
            color: Theme.grey
        }

        Row {
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 30
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 40

            KioskButton {
                objectName: "noteCancel"
                width: 300
                height: 80
                color: Theme.white
                borderWidth: Theme.border
                borderColor: Theme.grey
                textColor: Theme.textSelection
                text: qsTr("cancel")
                onTap: dialog.dialogState.cancel()
            }
            KioskButton {
                objectName: "noteConfirm"
                width: 300
                height: 80
                text: qsTr("confirm")
                onTap: dialog.dialogState.confirm()
            }
        }
    }
}
