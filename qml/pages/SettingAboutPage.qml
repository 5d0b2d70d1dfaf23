import QtQuick
import QtQuick.Controls.Basic
import Kiosk

// The "About" tab: the kiosk's version, and the change of the staff passcode.
Item {
    id: tab

    SettingAboutPageState {
        id: about
    }

    Column {
        anchors.centerIn: parent
        width: parent.width - 120
        spacing: 24

        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "ZOVTRA Kiosk "
            font.pixelSize: Theme.fontLargeTitle
            font.weight: Font.Bold
            color: Theme.primary
        }
        Text {
            objectName: "aboutVersion"
            anchors.horizontalCenter: parent.horizontalCenter
            text: about.versionLine
            font.pixelSize: Theme.fontHeading
            color: Theme.textSelection
        }

        Item {
            width: 1
            height: Theme.spaceXl
        }
        Line {}
        Text {
            text: "Staff Passcode"
            font.pixelSize: Theme.fontHeading
            font.weight: Font.Medium
            color: Theme.textSelection
        }
        PasscodeField {
            id: newCode
            objectName: "newPasscode"
            placeholderText: "New passcode (4 digits)"
        }
        PasscodeField {
            id: repeatedCode
            objectName: "repeatedPasscode"
            placeholderText: "New passcode again"
        }
        Text {
            objectName: "passcodeError"
            visible: about.passcodeError.length > 0
            text: about.passcodeError
            font.pixelSize: Theme.fontLabel
            color: Theme.error
        }
        Button {
            objectName: "changePasscodeButton"
            width: 400
            height: 84
            radius: Theme.radiusButton
            fontSize: Theme.fontButton
            text: "Change Passcode"
            onTap: {
                about.changePasscode(newCode.text, repeatedCode.text)
                // The codes do not stay on the screen, right or wrong.
                newCode.clear()
                repeatedCode.clear()
            }
        }
    }

    component PasscodeField: TextField {
        width: 400
        height: 80
        font.pixelSize: Theme.fontButton
        echoMode: TextInput.Password
        maximumLength: 4
        inputMethodHints: Qt.ImhDigitsOnly
        validator: RegularExpressionValidator {
            regularExpression: /[0-9]{0,4}/
        }
        background: Rectangle {
            radius: Theme.radiusButton
            border.width: 2
            border.color: parent.activeFocus ? Theme.primary : Theme.fieldBorder
        }
    }
}
