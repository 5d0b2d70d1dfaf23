import QtQuick
import Kiosk

// The receipt choice ("/receipt"): thanks, and the receipt kinds the store offers at their fixed
// places (text, e-mail, print), a place left empty when its kind is not offered.
Rectangle {
    id: page
    color: Theme.white

    ReceiptState {
        id: receipt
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

            Item { width: 1; height: 90 }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: qsTr("thankYou")
                font.pixelSize: Theme.fontDisplay
                font.weight: Font.Bold
                color: Theme.primary
            }
            Item { width: 1; height: 90 }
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
            Item { visible: receipt.showPointsMessage; width: 1; height: 90 }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: qsTr("receiptMethod.receiptGreeting")
                font.pixelSize: Theme.fontDialog
                font.weight: Font.DemiBold
                color: Theme.textSelection
            }
            Item { width: 1; height: 120 }
            // Three fixed places of 310 with a gap of 24 after the first and the second.
            Item {
                objectName: "optionRow"
                anchors.horizontalCenter: parent.horizontalCenter
                width: 3 * 310 + 2 * 24
                height: 310
                OptionButton {
                    objectName: "textOption"
                    x: 0
                    visible: receipt.showText
                    picture: "qrc:/assets/images/sms.png"
                    label: qsTr("receiptMethod.text")
                    onTap: receipt.receiptSelectClick("text")
                }
                OptionButton {
                    objectName: "emailOption"
                    x: 310 + 24
                    visible: receipt.showEmail
                    picture: "qrc:/assets/images/email.png"
                    label: qsTr("receiptMethod.email")
                    onTap: receipt.receiptSelectClick("email")
                }
                OptionButton {
                    objectName: "printOption"
                    x: 2 * (310 + 24)
                    visible: receipt.showPrint
                    picture: "qrc:/assets/images/print.png"
                    label: qsTr("receiptMethod.print")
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

    component OptionButton: Rectangle {
        id: option
        property url picture
        property string label
        signal tap()

        width: 310
        height: 310
        radius: Theme.radiusTile
        color: Theme.tile

        Column {
            anchors.centerIn: parent
            Image {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 214
                height: 214
                fillMode: Image.PreserveAspectFit
                source: option.picture
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: option.label
                font.pixelSize: Theme.fontIcon
                font.weight: Font.Bold
                color: Theme.primary
            }
        }
        MouseArea {
            anchors.fill: parent
            onClicked: option.tap()
        }
    }
}
