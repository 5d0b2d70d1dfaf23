import QtQuick
import Kiosk

// The payment method screen ("/paymentMethod"): the adjustment line, the card, cash and wallet
// tiles, back to the order review, and the new-order button under the top band.
Rectangle {
    id: page
    property int routeId
    color: Theme.white

    PaymentMethodPageState {
        id: pageState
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
    BottomAd {
        id: bottomAd
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
    }

    Column {
        id: content
        anchors.top: newOrder.bottom
        width: page.width

        Item { width: 1; height: Theme.gapSection }
        TopTotalView {
            objectName: "banner"
            anchors.horizontalCenter: parent.horizontalCenter
            total: pageState.total
        }
        Item { width: 1; height: Theme.gapQuestion }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("paymentMethod.wouldLike")
            font.pixelSize: Theme.fontDialog
            font.weight: Font.Medium
            color: Theme.textSelection
        }
        Item {
            visible: pageState.adjustmentShown
            width: page.width
            height: Theme.spaceM
            Text {
                objectName: "adjustmentLine"
                anchors.centerIn: parent
                text: pageState.adjustmentText
                textFormat: Text.PlainText
                font.pixelSize: Theme.fontButton
                font.weight: Font.Bold
                color: Theme.primary
            }
        }
        Item { width: 1; height: Theme.gapSection }
        Grid {
            id: grid
            objectName: "tileGrid"
            anchors.horizontalCenter: parent.horizontalCenter
            columns: pageState.columns
            // The grid's width less its inset of 76 on either side, shared by the columns.
            readonly property real tileSize: (pageState.gridWidth - 2 * Theme.paymentGridInset) / pageState.columns

            PaymentTile {

                cellSize: grid.tileSize
                objectName: "cardTile"
                glyph: Icons.glyph(Icons.Card)
                text: qsTr("paymentMethod.creditCard")
                amount: pageState.cardAmountText
                onTap: pageState.creditCardClick()
            }
            PaymentTile {
                cellSize: grid.tileSize
                objectName: "cashTile"
                visible: pageState.acceptCash
                glyph: Icons.glyph(Icons.Cash)
                text: qsTr("paymentMethod.cash")
                amount: pageState.cashAmountText
                onTap: pageState.cashPaymentClick()
            }
            PaymentTile {
                cellSize: grid.tileSize
                objectName: "walletTile1"
                visible: pageState.acceptWallet
                text: qsTr("paymentMethod.wallet")
                picture: "qrc:/assets/images/citconVenmo.png"
                onTap: pageState.qrcodeClick()
            }
            PaymentTile {
                cellSize: grid.tileSize
                objectName: "walletTile2"
                visible: pageState.acceptWallet
                text: qsTr("paymentMethod.wallet")
                picture: "qrc:/assets/images/citconAlipay.png"
                onTap: pageState.qrcodeClick()
            }
        }
        Item { width: 1; height: Theme.gapHairline }
        KioskButton {
            objectName: "backButton"
            anchors.horizontalCenter: parent.horizontalCenter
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
    }
    // The maker's mark under the back button, or, when the tiles take two rows (cash and the
    // wallets), as low as it stands above the bottom band.
    PoweredByZOVTRA {
        width: page.width
        y: Math.min(content.y + content.height + Theme.gapFooter, bottomAd.y - height)
    }

    // The order read back before its amounts take a tap, for more than a moment.
    BusyRing {
        objectName: "paymentMethodBusy"
        anchors.centerIn: parent
        visible: pageState.waiting
    }

    // One tile: light grey, rounded by 46, with a 10-point margin in its cell; a glyph over its
    // label and amount, or a wallet's picture.
    component PaymentTile: KioskTile {
        id: tile
        property string glyph
        property string amount
        property url picture
        // The side of the square cell the tile stands in.
        property real cellSize

        width: cellSize
        height: cellSize
        topInset: Theme.spaceXs
        bottomInset: Theme.spaceXs
        leftInset: Theme.spaceXs
        rightInset: Theme.spaceXs
        padding: Theme.spaceXs

        contentItem: Item {
            Column {
                visible: tile.glyph !== ""
                anchors.centerIn: parent
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: tile.glyph
                    font.family: Icons.family
                    font.pixelSize: Theme.fontPayGlyph
                    color: Theme.primary
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: tile.text
                    font.pixelSize: Theme.fontLargeButton
                    font.weight: Font.Bold
                    color: Theme.primary
                }
                Text {
                    objectName: tile.objectName + "Amount"
                    visible: tile.amount !== ""
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: tile.amount
                    font.pixelSize: Theme.fontButton
                    font.weight: Font.Bold
                    color: Theme.primary
                }
            }
            Image {
                visible: tile.picture != ""
                anchors.fill: parent
                // The picture sits 60 inside the tile's face.
                anchors.margins: Theme.spaceXl - Theme.spaceXs
                fillMode: Image.PreserveAspectFit
                source: tile.picture
            }
        }
    }
}
