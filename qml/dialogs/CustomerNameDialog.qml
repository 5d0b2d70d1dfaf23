import QtQuick
import Kiosk

// The customer's name, asked before the signature completes the payment when the store wants a
// name on the order. "confirm" with an empty field keeps the dialog open with "enterYourName". The
// name is not sent anywhere.
Item {
    id: dialog
    property int routeId
    property string error

    MouseArea {
        anchors.fill: parent
    }
    Rectangle {
        objectName: "namePanel"
        anchors.centerIn: parent
        width: 716
        height: column.implicitHeight + 100
        radius: 20
        color: "white"

        Column {
            id: column
            anchors.centerIn: parent
            width: 500
            Text {
                width: 500
                text: "For better to reach you out. Please enter your name"
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                font.pixelSize: 30
                font.weight: Font.DemiBold
                color: Theme.textSelection
            }
            Item { width: 1; height: 50 }
            Rectangle {
                width: 500
                height: 80
                radius: 8
                border.width: 2
                border.color: Theme.primary
                TextInput {
                    id: field
                    objectName: "nameField"
                    anchors.fill: parent
                    anchors.margins: 16
                    verticalAlignment: TextInput.AlignVCenter
                    font.pixelSize: 30
                    cursorDelegate: Rectangle { width: 2; color: Theme.primary; visible: field.cursorVisible }
                    focus: true
                    Component.onCompleted: forceActiveFocus()
                    onTextChanged: dialog.error = ""
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        visible: field.text === ""
                        text: qsTr("textEmail.yourName")
                        font.pixelSize: 30
                        color: Theme.grey
                    }
                }
            }
            Text {
                objectName: "nameError"
                visible: dialog.error !== ""
                text: dialog.error === "" ? "" : qsTr(dialog.error)
                font.pixelSize: 22
                color: "#D32F2F"
            }
            Item { width: 1; height: 100 }
            KioskButton {
                objectName: "nameConfirm"
                anchors.horizontalCenter: parent.horizontalCenter
                width: 284
                height: 80
                radius: 8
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
}
