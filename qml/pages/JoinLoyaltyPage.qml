import QtQuick
import Kiosk
import "../widgets"
import "../components"

// The loyalty screen ("/joinLoyalty"): join the rewards programme, sign in by phone number, or
// skip; each goes on to the menu. The fields are typed on the kiosk's own keyboards.
Rectangle {
    id: page
    property alias orderType: loyalty.orderType
    color: Theme.white

    JoinLoyaltyState {
        id: loyalty
    }

    readonly property bool creating: loyalty.formMode === JoinLoyaltyState.CreateAccount

    TopAd {
        id: topAd
        anchors.top: parent.top
        anchors.horizontalCenter: parent.horizontalCenter
    }

    Column {
        anchors.top: topAd.bottom
        anchors.topMargin: 150
        x: 72
        width: parent.width - 144

        Text {
            objectName: "title"
            anchors.horizontalCenter: parent.horizontalCenter
            text: page.creating ? qsTr("JoinLoyalty.title") : qsTr("JoinLoyalty.welcomeBack")
            font.pixelSize: 56
            font.weight: Font.Bold
            color: Theme.primary
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: page.creating ? qsTr("JoinLoyalty.join") : qsTr("JoinLoyalty.enterPhone")
            font.pixelSize: Theme.fontIcon
            font.weight: Font.Bold
            color: Theme.textSelection
        }
        Item { width: 1; height: 48 }
        Row {
            visible: page.creating
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 24
            Field {
                objectName: "firstNameField"
                width: 440
                field: JoinLoyaltyState.FirstName
                value: loyalty.firstName
                hint: qsTr("JoinLoyalty.firstNamehintText")
                error: loyalty.firstNameError
            }
            Field {
                objectName: "lastNameField"
                width: 440
                field: JoinLoyaltyState.LastName
                value: loyalty.lastName
                hint: qsTr("JoinLoyalty.lastNamehintText")
            }
        }
        Item { width: 1; height: 24 }
        Field {
            objectName: "phoneField"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 904
            field: JoinLoyaltyState.Phone
            value: loyalty.phone
            hint: qsTr("JoinLoyalty.phoneNumberhintText")
            error: loyalty.phoneError
        }
        Item { width: 1; height: 24 }
        Field {
            objectName: "emailField"
            visible: page.creating
            anchors.horizontalCenter: parent.horizontalCenter
            width: 904
            field: JoinLoyaltyState.Email
            value: loyalty.email
            hint: qsTr("JoinLoyalty.emailhintText")
            error: loyalty.emailError
        }
        Item { width: 1; height: 50 }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 20
            Button {
                objectName: "memberSwitch"
                width: 442
                height: 100
                radius: Theme.radiusButton
                color: Theme.primary
                fontSize: 35
                text: page.creating ? qsTr("JoinLoyalty.haveMember") : qsTr("JoinLoyalty.notAMember")
                onTap: loyalty.alreadyMemberClick()
            }
            Button {
                objectName: "joinOrSignIn"
                width: 442
                height: 100
                radius: Theme.radiusButton
                color: Theme.secondary
                fontSize: Theme.fontIcon
                text: page.creating ? qsTr("JoinLoyalty.joinNow") : qsTr("JoinLoyalty.confirm")
                onTap: page.creating ? loyalty.joinNowClick() : loyalty.signInClick()
            }
        }
        Item { width: 1; height: 20 }
        KioskButton {
            objectName: "skipButton"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 904
            height: 100
            color: Theme.white
            borderWidth: Theme.borderThin
            borderColor: Theme.black
            text: qsTr("JoinLoyalty.skip")
            textColor: Theme.black
            fontSize: Theme.fontIcon
            onTap: loyalty.skipClick()
        }
        Item { width: 1; height: loyalty.showKeyboard ? 40 : 200 }
        Item {
            objectName: "backButton"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 284
            height: 80
            Column {
                anchors.centerIn: parent
                spacing: 4
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: qsTr("back")
                    font.pixelSize: Theme.fontSmall
                    font.weight: Font.Bold
                    color: Theme.textSelection
                }
                Rectangle {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 50
                    height: 2
                    color: Theme.black
                }
            }
            MouseArea {
                anchors.fill: parent
                onClicked: loyalty.backClick()
            }
        }
    }

    BottomAd {
        visible: !loyalty.showKeyboard
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
    }
    NumberKeyPad {
        objectName: "numberPad"
        visible: loyalty.showNumberPad
        anchors.bottom: parent.bottom
        width: parent.width
        onKeyPress: (key) => loyalty.numberClick(key.text, key.isBackspace)
    }
    Rectangle {
        objectName: "keyboardBand"
        visible: loyalty.showLetters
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
            onKeyPress: (key) => loyalty.keyClick(key.text, key.capsText, key.isAction, key.action)
        }
    }

    // While the account service answers: the progress, and no taps.
    Rectangle {
        objectName: "busyOverlay"
        visible: loyalty.busy
        anchors.fill: parent
        color: Theme.busyVeil
        MouseArea {
            anchors.fill: parent
        }
        BusyRing {
            anchors.centerIn: parent
            radius: 80
        }
    }

    // One field: read-only text on the kiosk's keyboards, its hint, and its message below.
    component Field: Item {
        id: fieldItem
        property int field
        property string value
        property string hint
        property string error

        height: 70 + (error !== "" ? 34 : 0)

        Rectangle {
            width: parent.width
            height: 70
            radius: 5
            color: Theme.white
            border.width: Theme.border
            border.color: loyalty.showKeyboard && loyalty.currentField === fieldItem.field ? Theme.secondary : Theme.primary
            Text {
                anchors.fill: parent
                anchors.leftMargin: 48
                anchors.rightMargin: 12
                verticalAlignment: Text.AlignVCenter
                elide: Text.ElideLeft
                font.pixelSize: 34
                text: fieldItem.value !== "" ? fieldItem.value : fieldItem.hint
                textFormat: Text.PlainText
                color: fieldItem.value !== "" ? Theme.textSelection : Theme.grey
            }
            MouseArea {
                anchors.fill: parent
                onClicked: loyalty.inputOnTap(fieldItem.field)
            }
        }
        Text {
            y: 74
            x: 12
            visible: fieldItem.error !== ""
            text: fieldItem.error === "" ? "" : qsTr(fieldItem.error)
            font.pixelSize: Theme.fontLabel
            color: Theme.error
        }
    }
}
