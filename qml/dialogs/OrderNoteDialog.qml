import QtQuick
import Kiosk

// The note dialog of an order line: the note in a field of at most 80 characters with its counter,
// "cancel" and "confirm". The field shows two lines and scrolls to the cursor beyond them. A tap
// outside does not close it.
Item {
    id: dialog
    property int routeId
    property ViewOrderNoteState dialogState

    DialogFrame {
        cardName: "notePanel"
        cardWidth: Theme.noteDialogWidth
        cardHeight: Theme.noteDialogHeight
        margin: Theme.gapLabel
        contentSpacing: Theme.spaceXs
        title: qsTr("viewOrder.addNotes")

        Rectangle {
            id: box
            width: parent.width
            height: Theme.noteBoxHeight
            radius: Theme.radiusButton
            border.width: Theme.border
            border.color: Theme.primary

            Flickable {
                id: lines
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                anchors.margins: Theme.spaceS
                height: 2 * metrics.height
                contentWidth: width
                contentHeight: field.contentHeight
                clip: true
                interactive: false
                // The cursor's line stays in view.
                function follow(rect) {
                    if (rect.y < contentY)
                        contentY = rect.y
                    else if (rect.y + rect.height > contentY + height)
                        contentY = rect.y + rect.height - height
                }

                TextEdit {
                    id: field
                    objectName: "noteField"
                    width: lines.width
                    text: dialog.dialogState ? dialog.dialogState.text : ""
                    textFormat: TextEdit.PlainText
                    wrapMode: TextEdit.Wrap
                    font.pixelSize: Theme.fontButton
                    color: Theme.textSelection
                    onCursorRectangleChanged: lines.follow(cursorRectangle)
                    // Return puts the keyboard away (TouchKeyboard); it adds no line break to the note.
                    Keys.onReturnPressed: (event) => event.accepted = true
                    Keys.onEnterPressed: (event) => event.accepted = true
                    TapHandler {
                        onTapped: {
                            field.forceActiveFocus()
                            dialog.dialogState.fieldTapped()
                        }
                    }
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
                }
            }
            FontMetrics {
                id: metrics
                font: field.font
            }
        }
        Text {
            objectName: "noteCounter"
            anchors.right: parent.right
            text: dialog.dialogState ? dialog.dialogState.counter : ""
            font.pixelSize: Theme.fontSmall
            color: Theme.grey
        }

        buttons: [
            OutlinedButton {
                objectName: "noteCancel"
                fontWeight: Font.Normal
                text: qsTr("cancel")
                onTap: dialog.dialogState.cancel()
            },
            KioskButton {
                objectName: "noteConfirm"
                width: Theme.dialogButtonWidth
                height: Theme.buttonHeight
                text: qsTr("confirm")
                onTap: dialog.dialogState.confirm()
            }
        ]
    }
}
