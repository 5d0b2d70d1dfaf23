import QtQuick
import Kiosk

// The card completion screen ("/ccPaymentComplete"): "all set", the order number, and "done".
Rectangle {
    id: page
    color: Theme.white

    PaymentCompletePageState {
        id: pageState
    }

    TopAd {
        id: topAd
        anchors.top: parent.top
        anchors.horizontalCenter: parent.horizontalCenter
    }
    BottomAd {
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
    }

    Column {
        anchors.top: topAd.bottom
        width: page.width

        Item { width: 1; height: Theme.gapCardBannerTop }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("ccComplete.allSet")
            font.pixelSize: Theme.fontDisplay
            font.weight: Font.Bold
            color: Theme.primary
        }
        Item { width: 1; height: Theme.gapCardTitle }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 611
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: qsTr("ccComplete.ccCompleteTitle")
            font.pixelSize: Theme.fontIcon
            font.weight: Font.Medium
            color: Theme.textSelection
        }
        Item { width: 1; height: Theme.gapCardTop }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("ccComplete.orderNumber")
            font.pixelSize: Theme.fontTitle
            font.weight: Font.Bold
            color: Theme.primary
        }
        Item { width: 1; height: Theme.spaceM }
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 640
            height: 400
            radius: Theme.radiusTile
            color: Theme.background
            border.width: 1
            border.color: Theme.lightGrey
            Text {
                objectName: "orderNumber"
                anchors.centerIn: parent
                text: pageState.orderNumber
                textFormat: Text.PlainText
                font.pixelSize: Theme.fontBigNumber
                font.weight: Font.Black
                color: Theme.primary
            }
        }
        Item { width: 1; height: Theme.spaceM }
        KioskButton {
            objectName: "doneButton"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 284
            height: 80
            radius: Theme.radiusButton
            text: qsTr("done")
            onTap: pageState.doneClick()
        }
        Item { width: 1; height: Theme.gapFooter }
        PoweredByZOVTRA {
            width: page.width
        }
    }
}
