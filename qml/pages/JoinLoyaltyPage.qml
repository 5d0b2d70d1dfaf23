import QtQuick
import Kiosk

// The loyalty screen ("/joinLoyalty"): join the rewards programme, sign in by phone number, or
// skip; each goes on to the menu. The fields are typed on the kiosk's own keyboards.
Rectangle {
    id: page
    property alias orderType: loyalty.orderType
    property int routeId
    color: Theme.white

    JoinLoyaltyState {
        id: loyalty
    }

    readonly property bool creating: loyalty.formMode === JoinLoyaltyState.CreateAccount
    // The other form moves the switch and the buttons under the guest's finger: no tap for a moment.
    onCreatingChanged: Shell.navigator.changedInPlace(page.routeId)

    TopAd {
        id: topAd
        anchors.top: parent.top
        anchors.horizontalCenter: parent.horizontalCenter
    }

    Column {
        anchors.top: topAd.bottom
        // 450 from the top of the page, under the top band.
        anchors.topMargin: Theme.loyaltyTop - Theme.adBandHeight
        x: Theme.loyaltyMargin
        width: parent.width - 2 * Theme.loyaltyMargin

        Text {
            objectName: "title"
            anchors.horizontalCenter: parent.horizontalCenter
            text: page.creating ? qsTr("JoinLoyalty.title") : qsTr("JoinLoyalty.welcomeBack")
            font.pixelSize: Theme.fontWelcome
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
        Item { width: 1; height: Theme.gapField }
        Row {
            visible: page.creating
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: Theme.gapLabel
            Field {
                form: loyalty
                objectName: "firstNameField"
                width: 440
                field: JoinLoyaltyState.FirstName
                value: loyalty.firstName
                hint: qsTr("JoinLoyalty.firstNamehintText")
                error: loyalty.firstNameError
            }
            Field {
                form: loyalty
                objectName: "lastNameField"
                width: 440
                field: JoinLoyaltyState.LastName
                value: loyalty.lastName
                hint: qsTr("JoinLoyalty.lastNamehintText")
            }
        }
        Item { width: 1; height: Theme.gapLabel }
        Field {
            form: loyalty
            objectName: "phoneField"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 904
            field: JoinLoyaltyState.Phone
            value: loyalty.phone
            hint: qsTr("JoinLoyalty.phoneNumberhintText")
            error: loyalty.phoneError
        }
        Item { width: 1; height: Theme.gapLabel }
        Field {
            form: loyalty
            objectName: "emailField"
            visible: page.creating
            anchors.horizontalCenter: parent.horizontalCenter
            width: 904
            field: JoinLoyaltyState.Email
            value: loyalty.email
            hint: qsTr("JoinLoyalty.emailhintText")
            error: loyalty.emailError
        }
        Item { width: 1; height: Theme.gapSection }
        // The button block, 904 x 300: the two buttons over the skip button.
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: Theme.spaceS
            Button {
                objectName: "memberSwitch"
                width: (Theme.loyaltyBlockWidth - Theme.spaceS) / 2
                height: Theme.loyaltyBlockHeight - Theme.spaceS - Theme.loyaltySkipHeight
                radius: Theme.radiusButton
                color: Theme.primary
                fontSize: Theme.fontSubtitle
                text: page.creating ? qsTr("JoinLoyalty.haveMember") : qsTr("JoinLoyalty.notAMember")
                onTap: loyalty.alreadyMemberClick()
            }
            Button {
                objectName: "joinOrSignIn"
                width: (Theme.loyaltyBlockWidth - Theme.spaceS) / 2
                height: Theme.loyaltyBlockHeight - Theme.spaceS - Theme.loyaltySkipHeight
                radius: Theme.radiusButton
                color: Theme.secondary
                fontSize: Theme.fontIcon
                text: page.creating ? qsTr("JoinLoyalty.joinNow") : qsTr("JoinLoyalty.confirm")
                onTap: page.creating ? loyalty.joinNowClick() : loyalty.signInClick()
            }
        }
        Item { width: 1; height: Theme.spaceS }
        KioskButton {
            objectName: "skipButton"
            anchors.horizontalCenter: parent.horizontalCenter
            width: Theme.loyaltyBlockWidth
            height: Theme.loyaltySkipHeight
            color: Theme.white
            borderWidth: Theme.borderThin
            borderColor: Theme.black
            text: qsTr("JoinLoyalty.skip")
            textColor: Theme.black
            fontSize: Theme.fontIcon
            onTap: loyalty.skipClick()
        }
        Item { width: 1; height: loyalty.showKeyboard ? Theme.spaceL : Theme.gapSignatureFooter }
        // "back" over a short black line.
        KioskTile {
            objectName: "backButton"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 284
            height: Theme.buttonHeight
            color: Theme.transparent
            text: qsTr("back")
            onTap: loyalty.backClick()
            contentItem: Item {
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
                        width: Theme.gapSection
                        height: Theme.border
                        color: Theme.black
                    }
                }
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
        height: Theme.keyPanelHeight
        color: Theme.keyFace
        VirtualKeyboard {
            objectName: "keyboard"
            anchors.centerIn: parent
            width: parent.width
            height: Theme.keyboardHeight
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
            radius: Theme.busyRingSmall
        }
    }

    // One field: read-only text on the kiosk's keyboards, its hint, and its message below.
    component Field: Item {
        id: fieldItem
        property JoinLoyaltyState form
        property int field
        property string value
        property string hint
        property string error

        height: Theme.loyaltyFieldHeight + (error !== "" ? Theme.loyaltyErrorHeight : 0)

        // The field takes taps like a control: a tap brings its keyboard.
        KioskTile {
            width: parent.width
            height: Theme.loyaltyFieldHeight
            radius: Theme.radiusDot
            color: Theme.white
            borderWidth: Theme.border
            borderColor: fieldItem.form.showKeyboard && fieldItem.form.currentField === fieldItem.field ? Theme.secondary : Theme.primary
            text: fieldItem.hint
            leftPadding: Theme.gapField
            rightPadding: Theme.spaceXs
            onTap: fieldItem.form.inputOnTap(fieldItem.field)
            contentItem: Text {
                verticalAlignment: Text.AlignVCenter
                elide: Text.ElideLeft
                font.pixelSize: Theme.fontLead
                text: fieldItem.value !== "" ? fieldItem.value : fieldItem.hint
                textFormat: Text.PlainText
                color: fieldItem.value !== "" ? Theme.textSelection : Theme.grey
            }
        }
        Text {
            y: Theme.loyaltyFieldHeight + 4
            x: Theme.spaceXs
            visible: fieldItem.error !== ""
            text: fieldItem.error === "" ? "" : qsTr(fieldItem.error)
            font.pixelSize: Theme.fontLabel
            color: Theme.error
        }
    }
}
