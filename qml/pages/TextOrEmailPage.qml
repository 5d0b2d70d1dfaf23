import QtQuick
import Kiosk

// The text or e-mail receipt entry ("/textOrEmail"): the phone number on the number pad, or the
// e-mail address on the on-screen keyboard; confirm checks the entry and sends the receipt.
Rectangle {
    id: page
    property alias receiptType: entry.receiptType
    color: Theme.white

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

        Item { width: 1; height: Theme.gapBlock }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("thankYou")
            font.pixelSize: Theme.fontDisplay
            font.weight: Font.Bold
            color: Theme.primary
        }
        Item { width: 1; height: Theme.gapBlock }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: entry.isText ? qsTr("textEmail.textTitle") : qsTr("textEmail.emailtitle")
            font.pixelSize: Theme.fontDialog
            font.weight: Font.Medium
            color: Theme.textSelection
        }
        Item { width: 1; height: Theme.gapLarge }
        Image {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 214
            height: 214
            fillMode: Image.PreserveAspectFit
            source: entry.isText ? "qrc:/assets/images/sms.png" : "qrc:/assets/images/email.png"
        }
        Item { width: 1; height: Theme.spaceXl }
        Item {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 890
            height: box.height + (error.visible ? error.height + 8 : 0)
            Rectangle {
                x: 0
                y: 4
                width: box.width
                height: box.height
                radius: Theme.radiusButton
                color: Theme.tileShadow
            }
            Rectangle {
                id: box
                width: 890
                height: 100
                radius: Theme.radiusButton
                color: Theme.white
                border.width: Theme.borderThin
                border.color: Theme.lightGrey
                Text {
                    objectName: "entryField"
                    anchors.fill: parent
                    anchors.margins: 15
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideLeft
                    font.pixelSize: Theme.fontEntry
                    font.weight: Font.Medium
                    readonly property string value: entry.isText ? entry.phoneText : entry.emailText
                    text: value !== "" ? value : (entry.isText ? qsTr("textEmail.yourNumber") : qsTr("textEmail.yourEmail"))
                    textFormat: Text.PlainText
                    color: value !== "" ? Theme.textSelection : Theme.grey
                }
            }
            Text {
                id: error
                objectName: "entryError"
                anchors.top: box.bottom
                anchors.topMargin: 8
                x: Theme.gapSmall
                visible: entry.errorKey !== ""
                text: entry.errorKey === "" ? "" : qsTr(entry.errorKey)
                font.pixelSize: Theme.fontLabel
                color: Theme.error
            }
        }
        // The message takes its room from the gap above the buttons.
        Item { width: 1; height: Theme.gapSignatureFooter - (error.visible ? error.height + error.anchors.topMargin : 0) }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 30
            KioskButton {
                objectName: "backButton"
                width: 284
                height: 80
                color: Theme.white
                borderWidth: Theme.borderThin
                borderColor: Theme.darkBorder
                text: qsTr("back")
                textColor: Theme.textSelection
                fontWeight: Font.Bold
                onTap: entry.backClick()
            }
            Button {
                objectName: "confirmButton"
                width: 284
                height: 80
                radius: Theme.radiusButton
                color: Theme.secondary
                text: qsTr("confirm")
                fontSize: Theme.fontButton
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
        color: Theme.keyFace
        VirtualKeyboard {
            objectName: "keyboard"
            anchors.centerIn: parent
            width: parent.width
            height: 330
            type: VirtualKeyboardState.Alphanumeric
            alwaysCaps: false
            fontSize: Theme.fontButton
            onKeyPress: (key) => entry.keyPress(key.text, key.capsText, key.isAction, key.action)
        }
    }
}
