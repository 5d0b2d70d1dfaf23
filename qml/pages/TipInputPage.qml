import QtQuick
import Kiosk

// The tip screen ("/tipInput"): preset tips, an amount typed on the keypad, no tip; confirm goes on
// to the card sale or the wallet payment. Pushed with its payment type as the route argument.
Rectangle {
    id: page
    property string paymentType
    property int routeId
    color: Theme.white

    TipInputPageState {
        id: pageState
        paymentType: page.paymentType
        routeId: page.routeId
    }

    TopAd {
        id: topAd
        anchors.top: parent.top
        anchors.horizontalCenter: parent.horizontalCenter
    }
    NewOrderButton {
        id: newOrder
        anchors.top: topAd.bottom
    }

    Column {
        anchors.top: newOrder.bottom
        width: page.width

        Item { width: 1; height: Theme.gapSection }
        TopTotalView {
            objectName: "banner"
            anchors.horizontalCenter: parent.horizontalCenter
            total: pageState.bannerTotal
        }
        Item { width: 1; height: Theme.spaceS }
        Text {
            objectName: "tipAmount"
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("tipInput.tipAmount").replace("${tip}", Formats.dollarsOf(pageState.selectionTip))
            font.pixelSize: Theme.fontSubtitle
            font.weight: Font.Medium
            color: Theme.textSelection
        }
        Item { width: 1; height: Theme.gapTipPresets }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            Repeater {
                model: pageState.presets
                // A 200 x 200 button with a 20-point margin.
                delegate: KioskTile {
                    id: presetButton
                    required property var modelData
                    required property int index
                    objectName: "preset_" + index
                    width: Theme.tipPresetSize + 2 * Theme.spaceS
                    height: Theme.tipPresetSize + 2 * Theme.spaceS
                    topInset: Theme.spaceS
                    bottomInset: Theme.spaceS
                    leftInset: Theme.spaceS
                    rightInset: Theme.spaceS
                    radius: Theme.radiusCard
                    color: Theme.background
                    chosen: pageState.selectionIndex === index // qmllint disable unqualified
                    text: modelData.percent !== "" ? modelData.percent : modelData.amount
                    onTap: pageState.tipClick(index) // qmllint disable unqualified
                    contentItem: Item {
                        Column {
                            anchors.centerIn: parent
                            Text {
                                visible: presetButton.modelData.percent !== ""
                                anchors.horizontalCenter: parent.horizontalCenter
                                text: presetButton.modelData.percent
                                font.pixelSize: Theme.fontPreset
                                font.weight: Font.Bold
                                color: presetButton.chosen ? Theme.white : Theme.primary
                            }
                            Text {
                                anchors.horizontalCenter: parent.horizontalCenter
                                text: presetButton.modelData.amount
                                font.pixelSize: Theme.fontLargeButton
                                font.weight: Font.Bold
                                color: presetButton.chosen ? Theme.white : Theme.primary
                            }
                        }
                    }
                }
            }
        }
        Item { width: 1; height: Theme.spaceL }
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: Theme.tipFieldWidth
            height: Theme.tipFieldHeight
            radius: Theme.radiusButton
            border.width: Theme.border
            border.color: Theme.grey
            Column {
                anchors.centerIn: parent
                spacing: Theme.spaceXs
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: qsTr("tipInput.enterTip")
                    font.pixelSize: Theme.fontButton
                    color: Theme.textSelection
                }
                Text {
                    objectName: "amountField"
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 222
                    horizontalAlignment: Text.AlignHCenter
                    text: pageState.amountText
                    font.pixelSize: Theme.fontIcon
                    font.weight: Font.Bold
                    color: Theme.darkPrimary
                }
            }
        }
        Item { width: 1; height: Theme.spaceL }
        KioskButton {
            objectName: "noTipButton"
            readonly property bool chosen: pageState.selectionIndex === -1
            anchors.horizontalCenter: parent.horizontalCenter
            width: Theme.dialogButtonWidth
            height: Theme.buttonHeight
            color: chosen ? Theme.primary : Theme.background
            textColor: chosen ? Theme.white : Theme.primary
            fontWeight: Font.Bold
            text: qsTr("tipInput.noTip")
            onTap: pageState.noTipClick()
        }
        Item { width: 1; height: Theme.spaceL }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: Theme.spaceM
            KioskButton {
                objectName: "backButton"
                width: 284
                height: Theme.buttonHeight
                color: Theme.white
                borderColor: Theme.black
                borderWidth: Theme.borderThin
                textColor: Theme.textSelection
                fontWeight: Font.Bold
                text: qsTr("back")
                onTap: pageState.backClick()
            }
            KioskButton {
                objectName: "confirmButton"
                width: 284
                height: Theme.buttonHeight
                color: Theme.darkPrimary
                text: qsTr("confirm")
                onTap: pageState.confirmClick()
            }
        }
    }

    NumberKeyPad {
        objectName: "tipKeyPad"
        anchors.bottom: parent.bottom
        width: page.width
        color: Theme.keyPanel
        onKeyPress: function (key) {
            if (key.isBackspace)
                pageState.backSpaceClick()
            else if (key.text !== "")
                pageState.numberClick(key.text)
        }
    }
}
