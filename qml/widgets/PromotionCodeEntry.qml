import QtQuick
import Kiosk

// The promotion code entry of the order review: the label, the code field with the apply/remove
// button in one box, and the outcome of the last action.
Item {
    id: entry
    required property PromotionCodeState entry

    readonly property color errorColor: "#D32F2F"

    Column {
        anchors.fill: parent
        anchors.topMargin: 10
        spacing: 12

        Text {
            text: qsTr("viewOrder.promoCode")
            font.pixelSize: 26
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
                radius: 8
                color: Qt.rgba(0, 0, 0, 0.08)
            }
            Rectangle {
                anchors.fill: parent
                radius: 8
                border.width: 1
                border.color: "black"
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
                    font.pixelSize: 30
                    color: Theme.textSelection
                    onTextEdited: entry.entry.code = text
                    TapHandler {
                        onTapped: {
                            field.forceActiveFocus()
                            entry.entry.fieldTapped()
                        }
                    }
                }
                Rectangle {
                    objectName: "promoAction"
                    anchors.left: field.right
                    anchors.right: parent.right
                    height: parent.height
                    color: Theme.secondary
                    opacity: entry.entry.busy ? 0.6 : 1
                    Text {
                        anchors.centerIn: parent
                        text: entry.entry.applied ? qsTr("viewOrder.remove") : qsTr("viewOrder.apply")
                        font.pixelSize: 30
                        font.weight: Font.Bold
                        color: "white"
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: entry.entry.action()
                    }
                }
            }
        }

        Text {
            objectName: "promoMessage"
            width: parent.width
            text: entry.entry.message
            elide: Text.ElideRight
            font.pixelSize: 24
            font.weight: Font.Bold
            color: entry.entry.applied ? Theme.primary : entry.errorColor
        }
    }
}
