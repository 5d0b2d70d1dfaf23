import QtQuick
import Kiosk

// The receipt choice ("/receipt"): thanks, and the receipt kinds the store offers at their fixed
// places (text, e-mail, print), a place left empty when its kind is not offered.
Rectangle {
    id: page
    property int routeId
    color: Theme.white

    ReceiptState {
        id: receipt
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

    Item {
        objectName: "receiptView"
        anchors.top: topAd.bottom
        anchors.bottom: bottomAd.top
        width: parent.width

        Column {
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
                objectName: "pointsMessage"
                visible: receipt.showPointsMessage
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(implicitWidth, page.width - 100)
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: qsTr("receiptMethod.pointsMessage")
                font.pixelSize: Theme.fontDialog
                color: Theme.textSelection
            }
            Item { visible: receipt.showPointsMessage; width: 1; height: Theme.gapBlock }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: qsTr("receiptMethod.receiptGreeting")
                font.pixelSize: Theme.fontDialog
                font.weight: Font.Medium
                color: Theme.textSelection
            }
            Item { width: 1; height: Theme.gapFooter }
            // Up to three buttons in their fixed order, centred; a gap of 24 follows the first place
            // and the second, also when that place's button is left out.
            Row {
                objectName: "optionRow"
                anchors.horizontalCenter: parent.horizontalCenter
                OptionButton {
                    objectName: "textOption"
                    visible: receipt.showText
                    picture: "qrc:/assets/images/sms.png"
                    text: qsTr("receiptMethod.text")
                    onTap: receipt.receiptSelectClick("text")
                }
                Item { width: Theme.gapLabel; height: 1 }
                OptionButton {
                    objectName: "emailOption"
                    visible: receipt.showEmail
                    picture: "qrc:/assets/images/email.png"
                    text: qsTr("receiptMethod.email")
                    onTap: receipt.receiptSelectClick("email")
                }
                Item { width: Theme.gapLabel; height: 1 }
                OptionButton {
                    objectName: "printOption"
                    visible: receipt.showPrint
                    picture: "qrc:/assets/images/print.png"
                    text: qsTr("receiptMethod.print")
                    onTap: receipt.receiptSelectClick("print")
                }
            }
        }
        PoweredByZOVTRA {
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 40
            width: page.width
        }
    }

    // A receipt kind: its picture over its name on a light grey tile.
    component OptionButton: KioskTile {
        id: option
        property url picture

        width: Theme.receiptTileSize
        height: Theme.receiptTileSize

        contentItem: Item {
            Column {
                anchors.centerIn: parent
                Image {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: Theme.receiptPictureSize
                    height: Theme.receiptPictureSize
                    fillMode: Image.PreserveAspectFit
                    source: option.picture
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: option.text
                    font.pixelSize: Theme.fontIcon
                    font.weight: Font.Bold
                    color: Theme.primary
                }
            }
        }
    }
}
