import QtQuick
import Kiosk
import "../widgets"

// The text or e-mail receipt entry ("/textOrEmail"): the phone number on the number pad, or the
// e-mail address on the on-screen keyboard; confirm checks the entry and sends the receipt.
Rectangle {
    id: page
    property alias receiptType: entry.receiptType
    color: "white"

    TextOrEmailState {
        id: entry
    }

    TopAd {
        id: topAd
        anchors.top: parent.top
        anchors.horizontalCenter: parent.horizontalCenter
    }

    Column {
        anchors.top: topAd.bottom
        width: parent.width

        Item { width: 1; height: 90 }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("thankYou")
            font.pixelSize: 80
            font.weight: Font.Bold
            color: Theme.primary
        }
        Item { width: 1; height: 90 }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: entry.isText ? qsTr("textEmail.textTitle") : qsTr("textEmail.emailtitle")
            font.pixelSize: 42
            font.weight: Font.DemiBold
            color: Theme.textSelection
        }
        Item { width: 1; height: 100 }
        Image {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 214
            height: 214
            fillMode: Image.PreserveAspectFit
            source: entry.isText ? "qrc:/assets/images/sms.png" : "qrc:/assets/images/email.png"
        }
        Item { width: 1; height: 60 }
        Item {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 890
            height: box.height + (error.visible ? error.height + 8 : 0)
            Rectangle {
                x: 0
                y: 4
                width: box.width
                height: box.height
                radius: 8
                color: Qt.rgba(0, 0, 0, 0.08)
            }
            Rectangle {
                id: box
                width: 890
                height: 100
                radius: 8
                color: "white"
                border.width: 1
                border.color: "#E0E0E0"
                Text {
                    objectName: "entryField"
                    anchors.fill: parent
                    anchors.margins: 15
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideLeft
                    font.pixelSize: 37
                    font.weight: Font.DemiBold
                    readonly property string value: entry.isText ? entry.phoneText : entry.emailText
                    text: value !== "" ? value : (entry.isText ? qsTr("textEmail.yourNumber") : qsTr("textEmail.yourEmail"))
                    color: value !== "" ? Theme.textSelection : Theme.grey
                }
            }
            Text {
                id: error
                objectName: "entryError"
                anchors.top: box.bottom
                anchors.topMargin: 8
                x: 15
                visible: entry.errorKey !== ""
                text: entry.errorKey === "" ? "" : qsTr(entry.errorKey)
                font.pixelSize: 24
                color: "#D32F2F"
            }
        }
        Item { width: 1; height: 200 - (error.visible ? error.height + 8 : 0) }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 30
            Rectangle {
                objectName: "backButton"
                width: 284
                height: 80
                radius: 8
                color: "white"
                border.width: 1
                border.color: "#424242"
                Text {
                    anchors.centerIn: parent
                    text: qsTr("back")
                    font.pixelSize: 30
                    font.weight: Font.Bold
                    color: Theme.textSelection
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: entry.backClick()
                }
            }
            Button {
                objectName: "confirmButton"
                width: 284
                height: 80
                radius: 8
                color: Theme.secondary
                text: qsTr("confirm")
                fontSize: 30
                onTap: entry.confirmClick()
            }
        }
    }

    NumberKeyPad {
        objectName: "numberPad"
        visible: entry.isText
        anchors.bottom: parent.bottom
        width: parent.width
        onKeyPress: (key) => key.isBackspace ? entry.backSpaceClick() : entry.numberClick(key.text)
    }
    Rectangle {
        visible: !entry.isText
        anchors.bottom: parent.bottom
        width: parent.width
        height: 400
        color: "#EEEEEE"
        VirtualKeyboard {
            objectName: "keyboard"
            anchors.centerIn: parent
            width: parent.width
            height: 330
            type: VirtualKeyboardState.Alphanumeric
            alwaysCaps: false
            fontSize: 30
            onKeyPress: (key) => entry.keyPress(key.text, key.capsText, key.isAction, key.action)
        }
    }
}
