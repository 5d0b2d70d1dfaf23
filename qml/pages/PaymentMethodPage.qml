import QtQuick
import Kiosk
import "../components"
import "../widgets"

// The payment method screen ("/paymentMethod"): the adjustment line, the card, cash and wallet
// tiles, and back to the order review.
Rectangle {
    id: page
    property int routeId
    color: "white"

    PaymentMethodPageState {
        id: pageState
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

    Column {
        anchors.top: topAd.bottom
        anchors.bottom: bottomAd.top
        width: page.width

        Item { width: 1; height: 50 }
        TopTotalView {
            objectName: "banner"
            anchors.horizontalCenter: parent.horizontalCenter
            total: pageState.total
        }
        Item { width: 1; height: 98 }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("paymentMethod.wouldLike")
            font.pixelSize: 42
            font.weight: Font.DemiBold
            color: Theme.textSelection
        }
        Item {
            visible: pageState.adjustmentShown
            width: page.width
            height: 30
            Text {
                objectName: "adjustmentLine"
                anchors.centerIn: parent
                text: pageState.adjustmentText
                textFormat: Text.PlainText
                font.pixelSize: 30
                font.weight: Font.Bold
                color: Theme.primary
            }
        }
        Item { width: 1; height: 50 }
        Grid {
            id: grid
            objectName: "tileGrid"
            anchors.horizontalCenter: parent.horizontalCenter
            columns: pageState.columns
            readonly property real tileSize: (pageState.gridWidth - 152) / pageState.columns
            leftPadding: 0

            PaymentTile {
                objectName: "cardTile"
                glyph: Icons.glyph(Icons.Card)
                label: qsTr("paymentMethod.creditCard")
                amount: pageState.cardAmountText
                onTap: pageState.creditCardClick()
            }
            PaymentTile {
                objectName: "cashTile"
                visible: pageState.acceptCash
                glyph: Icons.glyph(Icons.Cash)
                label: qsTr("paymentMethod.cash")
                amount: pageState.cashAmountText
                onTap: pageState.cashPaymentClick()
            }
            PaymentTile {
                objectName: "walletTile1"
                visible: pageState.acceptWallet
                picture: "qrc:/assets/images/citconVenmo.png"
                onTap: pageState.qrcodeClick()
            }
            PaymentTile {
                objectName: "walletTile2"
                visible: pageState.acceptWallet
                picture: "qrc:/assets/images/citconAlipay.png"
                onTap: pageState.qrcodeClick()
            }
        }
        Item { width: 1; height: 10 }
        KioskButton {
            objectName: "backButton"
            anchors.horizontalCenter: parent.horizontalCenter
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
        Item { width: 1; height: 120 }
        PoweredByZOVTRA {
            width: page.width
        }
    }

    // One tile: light grey, rounded by 46, with a 10-point margin.
    component PaymentTile: Item {
        id: tile
        property string glyph
        property string label
        property string amount
        property url picture
        signal tap()

        width: grid.tileSize
        height: grid.tileSize

        Rectangle {
            anchors.fill: parent
            anchors.margins: 10
            radius: 46
            color: "#F2F2F2"

            Column {
                visible: tile.glyph !== ""
                anchors.centerIn: parent
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: tile.glyph
                    font.family: Icons.family
                    font.pixelSize: 120
                    color: Theme.primary
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: tile.label
                    font.pixelSize: 36
                    font.weight: Font.Bold
                    color: Theme.primary
                }
                Text {
                    objectName: tile.objectName + "Amount"
                    visible: tile.amount !== ""
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: tile.amount
                    font.pixelSize: 30
                    font.weight: Font.Bold
                    color: Theme.primary
                }
            }
            Image {
                visible: tile.picture != ""
                anchors.fill: parent
                anchors.margins: 60
                fillMode: Image.PreserveAspectFit
                source: tile.picture
            }
        }
        MouseArea {
            anchors.fill: parent
            onClicked: tile.tap()
        }
    }
}
