import QtQuick
import Kiosk
import "../components"
import "../widgets"

// The tip screen ("/tipInput"): preset tips, an amount typed on the keypad, no tip; confirm goes on
// to the card sale or the wallet payment. Pushed with its payment type as the route argument.
Rectangle {
    id: page
    property string paymentType
    property int routeId
    color: "white"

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
    BottomAd {
        id: bottomAd
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
    }

    // The upper part fits between the top band and the keypad: the gaps are tighter than on the
    // other payment screens.
    Column {
        anchors.top: topAd.bottom
        width: page.width

        Item { width: 1; height: 30 }
        TopTotalView {
            objectName: "banner"
            anchors.horizontalCenter: parent.horizontalCenter
            total: pageState.bannerTotal
        }
        Item { width: 1; height: 20 }
        Text {
            objectName: "tipAmount"
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("tipInput.tipAmount").replace("{tip}", pageState.selectionTip.toFixed(2))
            font.pixelSize: 35
            font.weight: Font.DemiBold
            color: Theme.textSelection
        }
        Item { width: 1; height: 40 }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            Repeater {
                model: pageState.presets
                delegate: Item {
                    required property var modelData
                    required property int index
                    width: 240
                    height: 240
                    Rectangle {
                        id: presetButton
                        objectName: "preset_" + index
                        readonly property bool chosen: pageState.selectionIndex === index
                        anchors.fill: parent
                        anchors.margins: 20
                        radius: 20
                        color: chosen ? Theme.primary : Theme.background
                        Column {
                            anchors.centerIn: parent
                            Text {
                                visible: modelData.percent !== ""
                                anchors.horizontalCenter: parent.horizontalCenter
                                text: modelData.percent
                                font.pixelSize: 60
                                font.weight: Font.Bold
                                color: presetButton.chosen ? "white" : Theme.primary
                            }
                            Text {
                                anchors.horizontalCenter: parent.horizontalCenter
                                text: modelData.amount
                                font.pixelSize: 36
                                font.weight: Font.Bold
                                color: presetButton.chosen ? "white" : Theme.primary
                            }
                        }
                        MouseArea {
                            anchors.fill: parent
                            onClicked: pageState.tipClick(index)
                        }
                    }
                }
            }
        }
        Item { width: 1; height: 30 }
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 420
            height: 130
            radius: 8
            border.width: 2
            border.color: Theme.grey
            Column {
                anchors.centerIn: parent
                spacing: 10
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: qsTr("tipInput.enterTip")
                    font.pixelSize: 30
                    color: Theme.textSelection
                }
                Text {
                    objectName: "amountField"
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 222
                    horizontalAlignment: Text.AlignHCenter
                    text: pageState.amountText
                    font.pixelSize: 40
                    font.weight: Font.Bold
                    color: Theme.darkPrimary
                }
            }
        }
        Item { width: 1; height: 30 }
        Rectangle {
            id: noTip
            objectName: "noTipButton"
            readonly property bool chosen: pageState.selectionIndex === -1
            anchors.horizontalCenter: parent.horizontalCenter
            width: 300
            height: 80
            radius: 8
            color: chosen ? Theme.primary : Theme.background
            Text {
                anchors.centerIn: parent
                text: qsTr("tipInput.noTip")
                font.pixelSize: 30
                font.weight: Font.Bold
                color: noTip.chosen ? "white" : Theme.primary
            }
            MouseArea {
                anchors.fill: parent
                onClicked: pageState.noTipClick()
            }
        }
        Item { width: 1; height: 30 }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 30
            KioskButton {
                objectName: "backButton"
                width: 284
                height: 80
                color: Theme.white
                borderColor: Theme.black
                borderWidth: 1
                textColor: Theme.textSelection
                fontWeight: Font.Bold
                text: qsTr("back")
                onTap: pageState.backClick()
            }
            KioskButton {
                objectName: "confirmButton"
                width: 284
                height: 80
                radius: 8
                color: Theme.darkPrimary
                text: qsTr("confirm")
                onTap: pageState.confirmClick()
            }
        }
    }

    NumberKeyPad {
        objectName: "tipKeyPad"
        anchors.bottom: bottomAd.top
        width: page.width
        color: "#E3ECF2"
        onKeyPress: function (key) {
            if (key.isBackspace)
                pageState.backSpaceClick()
            else if (key.text !== "")
                pageState.numberClick(key.text)
        }
    }
}
