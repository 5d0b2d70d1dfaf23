import QtQuick
import Kiosk

// The staff passcode dialog of the attract screen: 1024 x 768, a title band, the code as dots and
// a keypad. It takes no typing from a keyboard. After too many wrong codes a line under the band
// counts the lockout down and the keypad is dimmed.
Item {
    id: dialog
    property int routeId

    PasscodeDialogState {
        id: passcode
        routeId: dialog.routeId
    }

    DialogFrame {
        cardName: "passcodeBox"
        cardWidth: Theme.passcodeDialogWidth
        cardHeight: Theme.passcodeDialogHeight
        cardRadius: 0
        margin: 0
        title: "Enter Employee Passcode"
        titleHeight: Theme.passcodeTitleHeight
        titleSize: Theme.fontBody
        titleWeight: Font.Normal

        band: KioskButton {
            objectName: "passcodeClose"
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.margins: Theme.spaceXs
            width: 46
            height: 46
            radius: width / 2
            color: Theme.white
            text: Icons.named("close")
            Accessible.name: "Close"
            font.family: Icons.family
            fontSize: Theme.fontBody
            textColor: Theme.primary
            onTap: passcode.close()
        }

        // Under the band: the lockout line over the code and the keypad.
        Item {
            width: parent.width
            height: parent.height

            Text {
                objectName: "passcodeLockout"
                anchors.top: parent.top
                anchors.topMargin: 14
                anchors.horizontalCenter: parent.horizontalCenter
                visible: passcode.lockoutSeconds > 0
                text: "Too many wrong codes. Try again in " + passcode.lockoutSeconds + " s."
                font.pixelSize: Theme.fontBody
                color: Theme.error
            }

            Column {
                opacity: passcode.lockoutSeconds > 0 ? Theme.disabledOpacity : 1
                anchors.top: parent.top
                anchors.topMargin: 68
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 24

                Rectangle {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 324
                    height: 68
                    color: Theme.keyFace
                    Text {
                        objectName: "passcodeDots"
                        anchors.centerIn: parent
                        text: "\u25CF".repeat(passcode.length)
                        font.pixelSize: Theme.fontKey
                        color: Theme.textSelection
                    }
                }

                Grid {
                    anchors.horizontalCenter: parent.horizontalCenter
                    columns: 3
                    spacing: 12

                    Repeater {
                        model: ["1", "2", "3", "4", "5", "6", "7", "8", "9"]
                        PasscodeButton {
                            required property string modelData
                            text: modelData
                            onTap: passcode.digit(modelData) // qmllint disable unqualified
                        }
                    }
                    PasscodeButton {
                        objectName: "passcodeBackspace"
                        text: Icons.named("backspace")
                        glyph: true
                        Accessible.name: "Backspace"
                        onTap: passcode.backspace()
                    }
                    PasscodeButton {
                        text: "0"
                        onTap: passcode.digit("0")
                    }
                    PasscodeButton {
                        objectName: "passcodeEnter"
                        text: Icons.glyph(Icons.Enter)
                        glyph: true
                        Accessible.name: "Enter"
                        filled: true
                        onTap: passcode.enter()
                    }
                }
            }
        }
    }
}
