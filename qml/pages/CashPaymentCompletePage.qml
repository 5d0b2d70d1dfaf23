import QtQuick
import Kiosk

// The cash completion screen ("/cashPaymentComplete"): the amount to pay at the counter, the
// order-number ticket, and "done".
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

        Item { width: 1; height: Theme.gapBannerTop }
        TopTotalView {
            objectName: "banner"
            anchors.horizontalCenter: parent.horizontalCenter
            total: pageState.cashTotal
        }
        Item { width: 1; height: Theme.spaceS }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            // The Chinese warning's two sentences on one line: at 820 its last two characters
            // wrapped alone onto a second.
            width: page.width - 2 * Theme.spaceXl
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: qsTr("cashComplete.completeWarning")
            font.pixelSize: Theme.fontDialog
            font.weight: Font.Medium
            color: Theme.textSelection
        }
        Item { width: 1; height: Theme.gapHairline }
        Image {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 624
            height: 524
            source: "qrc:/assets/images/slipNumber.png"
            Rectangle {
                anchors.centerIn: parent
                width: 280
                height: 160
                color: Theme.white
                Column {
                    anchors.centerIn: parent
                    Text {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: qsTr("cashComplete.orderNumber")
                        font.pixelSize: Theme.fontCompact
                        font.weight: Font.Bold
                        color: Theme.primary
                    }
                    Text {
                        objectName: "orderNumber"
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: pageState.orderNumber
                        textFormat: Text.PlainText
                        font.pixelSize: Theme.fontSlipNumber
                        font.weight: Font.Black
                        color: Theme.secondary
                    }
                }
            }
        }
        Item { width: 1; height: Theme.gapLarge }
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
