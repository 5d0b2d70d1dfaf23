import QtQuick
import Kiosk
import "../components"
import "../widgets"

// The card completion screen ("/ccPaymentComplete"): "all set", the order number, and "done".
Rectangle {
    id: page
    color: "white"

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

        Item { width: 1; height: 146 }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("ccComplete.allSet")
            font.pixelSize: 80
            font.weight: Font.ExtraBold
            color: Theme.primary
        }
        Item { width: 1; height: 78 }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 611
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: qsTr("ccComplete.ccCompleteTitle")
            font.pixelSize: 40
            font.weight: Font.DemiBold
            color: Theme.textSelection
        }
        Item { width: 1; height: 69 }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("ccComplete.orderNumber")
            font.pixelSize: 45
            font.weight: Font.Bold
            color: Theme.primary
        }
        Item { width: 1; height: 30 }
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 640
            height: 400
            radius: 46
            color: Theme.background
            border.width: 1
            border.color: "#E0E0E0"
            Text {
                objectName: "orderNumber"
                anchors.centerIn: parent
                text: pageState.orderNumber
                textFormat: Text.PlainText
                font.pixelSize: 200
                font.weight: Font.Black
                color: Theme.primary
            }
        }
        Item { width: 1; height: 30 }
        KioskButton {
            objectName: "doneButton"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 284
            height: 80
            radius: 8
            text: qsTr("done")
            onTap: pageState.doneClick()
        }
        Item { width: 1; height: 120 }
        PoweredByZOVTRA {
            width: page.width
        }
    }
}
