import QtQuick
import QtQuick.Controls.Basic
import Kiosk

// The staff login ("/login"): user name and password of the vendor's account, then the branch
// choice. The screen's decisions are LoginPageState's.
Item {
    id: page

    LoginPageState {
        id: login
    }
    Component.onCompleted: login.start()

    Image {
        anchors.fill: parent
        source: "qrc:/assets/images/starter-image.jpg"
        fillMode: Image.PreserveAspectCrop
    }

    Flickable {
        anchors.fill: parent
        contentHeight: Math.max(height, card.height + 240)
        boundsBehavior: Flickable.StopAtBounds

        Rectangle {
            id: card
            width: 820
            height: form.implicitHeight + 120
            x: (parent.width - width) / 2
            y: Math.max(120, (page.height - height) / 2)
            radius: Theme.radiusLogin
            color: Theme.veil

            Column {
                id: form
                x: 60
                y: 60
                width: parent.width - 120
                spacing: 28

                Text {
                    width: parent.width
                    text: "ZOVTRA Self Order"
                    horizontalAlignment: Text.AlignHCenter
                    font.pixelSize: Theme.fontHero
                    font.weight: Font.Bold
                    color: Theme.primary
                }
                Text {
                    width: parent.width
                    text: "Please log in with your ZOVTRA account"
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    font.pixelSize: Theme.fontButton
                    color: Theme.textSelection
                }
                Item {
                    width: 1
                    height: Theme.gapLoginNotice
                }

                LoginField {
                    id: userName
                    objectName: "userNameField"
                    width: parent.width
                    icon: Icons.named("email")
                    placeholderText: "Username / Email"
                    // Typed as it stands: no capital first letter, no word suggestions.
                    inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhPreferLowercase | Qt.ImhNoPredictiveText
                    error: login.userNameError
                    errorName: "userNameError"
                    onTextEdited: login.userNameText = text
                    onPressed: login.fieldTapped()
                }
                LoginField {
                    id: password
                    objectName: "passwordField"
                    width: parent.width
                    icon: Icons.named("key")
                    placeholderText: "Password"
                    echoMode: TextInput.Password
                    error: login.passcodeError
                    errorName: "passwordError"
                    onTextEdited: login.passcodeText = text
                    onPressed: login.fieldTapped()
                }

                Button {
                    objectName: "logInButton"
                    width: parent.width
                    height: 96
                    radius: Theme.radiusButton
                    fontSize: Theme.fontLargeButton
                    text: "Log In"
                    onTap: login.logIn()
                }

                Row {
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: 20
                    Image {
                        anchors.verticalCenter: parent.verticalCenter
                        source: "qrc:/assets/images/logo-topleft.png"
                        height: 56
                        fillMode: Image.PreserveAspectFit
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Powered By ZOVTRA"
                        font.pixelSize: Theme.fontBody
                        font.weight: Font.Medium
                        color: Theme.primary
                    }
                }
            }
        }
    }

    Text {
        objectName: "versionLine"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 30
        text: login.versionLine
        font.pixelSize: Theme.fontCaption
        color: Theme.white
        style: Text.Raised
        styleColor: Theme.textShadow
    }

    // A text field of the form with its icon, and its validation message under it.
    component LoginField: Column {
        id: field
        property alias text: input.text
        property alias placeholderText: input.placeholderText
        property alias echoMode: input.echoMode
        property alias inputMethodHints: input.inputMethodHints
        property string icon
        property string error
        property string errorName
        signal textEdited()
        signal pressed()

        spacing: 8

        TextField {
            id: input
            objectName: field.objectName + "Input"
            width: field.width
            height: 96
            leftPadding: 90
            font.pixelSize: Theme.fontHeading
            color: Theme.textSelection
            placeholderTextColor: Theme.grey
            background: Rectangle {
                radius: Theme.radiusButton
                color: Theme.white
                border.width: input.activeFocus ? 3 : 2
                border.color: field.error.length > 0 ? Theme.error : input.activeFocus ? Theme.primary : Theme.fieldBorder
            }
            onTextEdited: field.textEdited()
            onPressed: field.pressed()

            Text {
                x: 28
                anchors.verticalCenter: parent.verticalCenter
                text: field.icon
                font.family: Icons.family
                font.pixelSize: Theme.fontLargeButton
                color: Theme.primary
            }
        }
        Text {
            objectName: field.errorName
            visible: field.error.length > 0
            leftPadding: 12
            text: field.error
            textFormat: Text.PlainText
            font.pixelSize: Theme.fontLabel
            color: Theme.error
        }
    }
}
