import QtQuick
import Kiosk

// The card screen ("/ccProcessing"): the sale starts once the page is shown; after a failure,
// "back" and "try again".
Rectangle {
    id: page
    color: Theme.white

    CcProcessingPageState {
        id: pageState
    }
    Component.onCompleted: pageState.start()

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

    Column {
        anchors.top: topAd.bottom
        width: page.width

        Item { width: 1; height: Theme.gapSection }
        TopTotalView {
            objectName: "banner"
            anchors.horizontalCenter: parent.horizontalCenter
            total: pageState.bannerTotal
        }
        Item { width: 1; height: Theme.gapTitle }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("ccProcessing.processingTitle")
            font.pixelSize: Theme.fontDialog
            font.weight: Font.Medium
            color: Theme.textSelection
        }
        Item { width: 1; height: Theme.gapTitle }
        Image {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 570
            height: 570
            fillMode: Image.PreserveAspectFit
            source: "qrc:/assets/images/ccMachine.png"
        }
        Item { width: 1; height: Theme.spaceXl }
        Item {
            width: page.width
            height: 100
            ProgressRing {
                objectName: "progress"
                anchors.centerIn: parent
                visible: pageState.processing
            }
            Row {
                objectName: "failureButtons"
                anchors.centerIn: parent
                visible: !pageState.processing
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
                    objectName: "tryAgainButton"
                    width: 284
                    height: 80
                    radius: Theme.radiusButton
                    color: Theme.darkPrimary
                    text: qsTr("ccProcessing.tryAgain")
                    onTap: pageState.tryAgainClick()
                }
            }
        }
        Item { width: 1; height: Theme.gapFooter }
        PoweredByZOVTRA {
            width: page.width
        }
    }
}
