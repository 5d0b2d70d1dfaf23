import QtQuick
import Kiosk

// The promotion code entry of the order review: the label, the code field with the apply/remove
// button in one box, and the outcome of the last action.
Item {
    id: entry
    required property PromotionCodeState entry

    Column {
        anchors.fill: parent
        anchors.topMargin: 10
        spacing: 12

        Text {
            text: qsTr("viewOrder.promoCode")
            font.pixelSize: Theme.fontLabel
            font.weight: Font.Bold
            color: Theme.textSelection
        }

        Item {
            width: parent.width
            height: 80

            // The soft shadow under the box.
            Rectangle {
                x: 0
                y: 4
                width: parent.width
                height: parent.height
                radius: Theme.radiusButton
                color: Theme.tileShadow
            }
            Rectangle {
                anchors.fill: parent
                radius: Theme.radiusButton
                border.width: Theme.borderThin
                border.color: Theme.black
                clip: true

                TextInput {
                    id: field
                    objectName: "promoCodeField"
                    x: 20
                    width: 630
                    height: parent.height
                    verticalAlignment: TextInput.AlignVCenter
                    text: entry.entry.code
                    inputMethodHints: Qt.ImhUppercaseOnly | Qt.ImhNoPredictiveText
                    font.pixelSize: Theme.fontButton
                    color: Theme.textSelection
                    onTextEdited: entry.entry.code = text
                    TapHandler {
                        onTapped: {
                            field.forceActiveFocus()
                            entry.entry.fieldTapped()
                        }
                    }
                }
                KioskButton {
                    objectName: "promoAction"
                    anchors.left: field.right
                    anchors.right: parent.right
                    height: parent.height
                    radius: 0
                    color: Theme.secondary
                    fontWeight: Font.Bold
                    enabled: !entry.entry.busy
                    text: entry.entry.applied ? qsTr("viewOrder.remove") : qsTr("viewOrder.apply")
                    onTap: entry.entry.action()
                }
            }
        }

        Text {
            objectName: "promoMessage"
            width: parent.width
            text: entry.entry.message
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: Theme.fontLabel
            font.weight: Font.Bold
            color: entry.entry.applied ? Theme.primary : Theme.error
        }
    }
}
