import QtQuick
import Kiosk

// The QR-code wallet payment ("/qrcodePay"): the total, the animated picture of a wallet held under
// the scanner, the countdown notice, back; the hidden scanner field takes the scanner's typing.
// The processing dialog and the help picture are drawn above the page while the state says so.
Rectangle {
    id: page
    color: Theme.white

    QrcodePayState {
        id: qr
        onRefocusScanner: {
            scanner.text = ""
            scanner.forceActiveFocus()
        }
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

    NewOrderButton {
        id: newOrder
        anchors.top: topAd.bottom
    }

    Column {
        objectName: "scanningView"
        anchors.top: newOrder.bottom
        anchors.bottom: bottomAd.top
        width: parent.width

        Item { width: 1; height: Theme.gapSection }
        TopTotalView {
            objectName: "totalBanner"
            anchors.horizontalCenter: parent.horizontalCenter
            total: qr.totalAmount
        }
        Item { width: 1; height: Theme.gapTitle }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("qrCodePay.title")
            font.pixelSize: Theme.fontDialog
            font.weight: Font.Medium
            color: Theme.textSelection
        }
        Item { width: 1; height: Theme.gapTitle }
        // A text button: the underlined words on no face.
        KioskTile {
            objectName: "helpButton"
            anchors.horizontalCenter: parent.horizontalCenter
            color: Theme.transparent
            text: qsTr("qrCodePay.help")
            padding: Theme.gapSmall
            topPadding: 0
            bottomPadding: 0
            onTap: qr.helpClick()
            contentItem: Text {
                text: qsTr("qrCodePay.help")
                font.pixelSize: Theme.fontButton
                font.underline: true
                color: Theme.secondary
            }
        }
        Item { width: 1; height: Theme.gapSmall }
        // The picture's 400 x 600 box, the countdown notice beside it.
        Item {
            width: parent.width
            height: Theme.walletPictureHeight
            AnimatedImage {
                objectName: "walletPicture"
                anchors.horizontalCenter: parent.horizontalCenter
                width: Theme.walletPictureWidth
                height: parent.height
                fillMode: Image.PreserveAspectFit
                source: "qrc:/assets/images/qrcPayment.gif"
                playing: Shell.animations
            }
            Column {
                objectName: "countdown"
                visible: qr.showCountdown
                x: (parent.width + Theme.walletPictureWidth) / 2
                width: (parent.width - Theme.walletPictureWidth) / 2
                Text {
                    objectName: "secondsLeft"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: qr.secondsLeft
                    font.pixelSize: Theme.fontDisplay
                    font.weight: Font.Bold
                    color: Theme.textSelection
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: qsTr("qrCodePay.actionRequired")
                    font.pixelSize: Theme.fontSmall
                    color: Theme.textSelection
                }
            }
        }
        Item { width: 1; height: Theme.gapPicture }
        KioskButton {
            objectName: "backButton"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 284
            height: 80
            color: Theme.white
            borderWidth: Theme.borderThin
            borderColor: Theme.darkBorder
            text: qsTr("back")
            textColor: Theme.textSelection
            fontWeight: Font.Bold
            onTap: qr.backClick()
        }
    }
    // The maker's mark 80 under "back" where the page has room, and never under the bottom band.
    PoweredByZOVTRA {
        objectName: "makersMark"
        anchors.bottom: bottomAd.top
        width: page.width
    }

    // Every press and every move of a drag anywhere sets the countdown back; the handler only
    // watches, so the touch goes on to the control beneath.
    Item {
        anchors.fill: parent
        z: 10
        PointHandler {
            onPointChanged: if (active) qr.touch()
            onActiveChanged: if (active) qr.touch()
        }
    }

    // Offstage: holds the focus and takes the scanner's typing.
    NoKeyboardEditableText {
        id: scanner
        objectName: "scanner"
        x: -100
        y: -100
        visible: true
        onSubmitted: (code) => qr.scan(code)
    }

    // The help picture: a tap anywhere closes it.
    DialogFrame {
        objectName: "helpDialog"
        visible: qr.helpOpen
        z: 20
        barrierColor: Theme.dialogBarrier
        cardWidth: Theme.walletHelpSize
        cardHeight: Theme.walletHelpSize
        cardColor: Theme.transparent
        margin: 0
        outsideTapActs: true
        onOutsideTap: qr.closeHelp()

        KioskTile {
            objectName: "helpPicture"
            width: parent.width
            height: parent.height
            color: Theme.transparent
            radius: Theme.radiusCard
            text: qsTr("qrCodePay.help")
            padding: 0
            onTap: qr.closeHelp()
            contentItem: Image {
                fillMode: Image.PreserveAspectFit
                source: "qrc:/assets/images/qrcHelp.png"
            }
        }
    }

    // The processing dialog; taps beside it do nothing.
    DialogFrame {
        id: processing
        objectName: "processingDialog"
        visible: qr.dialogOpen
        z: 20
        barrierColor: Theme.dialogBarrier
        cardWidth: Theme.walletStatusSize
        cardHeight: Theme.walletStatusSize
        margin: Theme.spaceS

        // The status in the middle of the card.
        Item {
            width: processing.contentWidth
            height: processing.contentHeight

            Column {
                anchors.centerIn: parent
                width: parent.width
                spacing: 0
                readonly property int status: qr.paymentStatus
                readonly property bool failure: status === QrcodePayState.InvalidBarcode
                                                || status === QrcodePayState.Failed
                                                || status === QrcodePayState.Cancelled

                Text {
                    objectName: "dialogTitle"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    font.pixelSize: Theme.fontTitle
                    font.weight: Font.Bold
                    color: Theme.textSelection
                    text: {
                        switch (parent.status) {
                        case QrcodePayState.Success: return qsTr("qrCodePay.paymentSuccessful")
                        case QrcodePayState.InvalidBarcode: return qsTr("qrCodePay.invalidBarcode")
                        case QrcodePayState.Failed: return qsTr("qrCodePay.paymentDeclined")
                        case QrcodePayState.Cancelled: return qsTr("qrCodePay.paymentCancelled")
                        default: return qsTr("qrCodePay.processingPayment")
                        }
                    }
                }
                Item { width: 1; height: Theme.spaceS }
                BusyRing {
                    objectName: "progress"
                    visible: parent.status === QrcodePayState.Pending
                    anchors.horizontalCenter: parent.horizontalCenter
                    radius: qr.showCancel ? Theme.busyRingSmall : Theme.busyRingLarge
                }
                Image {
                    objectName: "statusPicture"
                    visible: parent.status !== QrcodePayState.Pending
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 160
                    height: 160
                    fillMode: Image.PreserveAspectFit
                    source: parent.status === QrcodePayState.Success ? "qrc:/assets/images/tick.png"
                          : parent.status === QrcodePayState.InvalidBarcode ? "qrc:/assets/images/invalidBarcode.png"
                          : parent.status === QrcodePayState.Pending ? ""
                          : "qrc:/assets/images/declined.png"
                }
                Item { width: 1; height: Theme.gapHairline }
                Text {
                    visible: parent.status === QrcodePayState.InvalidBarcode || parent.status === QrcodePayState.Failed
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    font.pixelSize: Theme.fontBadge
                    color: Theme.textSelection
                    text: parent.status === QrcodePayState.InvalidBarcode ? qsTr("qrCodePay.barcodeDesc")
                                                                          : qsTr("qrCodePay.declinedDesc")
                }
                Item { width: 1; height: Theme.gapHairline }
                Button {
                    objectName: "cancelPayment"
                    visible: qr.showCancel && parent.status === QrcodePayState.Pending
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 150
                    height: 60
                    radius: Theme.radiusButton
                    color: Theme.grey
                    text: qsTr("cancel")
                    fontSize: Theme.fontButton
                    onTap: qr.cancelClick()
                }
                Button {
                    objectName: "tryAgain"
                    visible: parent.failure
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 200
                    height: 60
                    radius: Theme.radiusButton
                    color: Theme.secondary
                    text: qsTr("tryAgain")
                    fontSize: Theme.fontButton
                    onTap: qr.tryAgain()
                }
            }
        }
    }
}
