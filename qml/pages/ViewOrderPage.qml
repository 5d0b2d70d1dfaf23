import QtQuick
import Kiosk

// The order review ("/viewOrder"): the lines of the order as tiles, the promotion code entry when
// the store offers codes, the totals, back and check-out.
Rectangle {
    id: page
    property int routeId
    color: Theme.white

    ViewOrderPageState {
        id: reviewState
    }
    Component.onCompleted: reviewState.start()

    // A line gone moves the lines below it up under the guest's finger: no tap for a moment.
    Connections {
        target: reviewState
        function onLineRemoved() { Shell.navigator.changedInPlace(page.routeId) }
    }

    TopAd {
        id: topAd
        objectName: "viewOrderTopAd"
        anchors.top: parent.top
        visible: SettingsProvider.topAdImageUrls.length > 0
        height: visible ? 300 : 0
    }

    // The review area: the title and the lines, in the height the other parts leave.
    Item {
        id: area
        anchors.top: topAd.bottom
        anchors.bottom: footer.top
        width: parent.width

        Text {
            id: title
            objectName: "reviewTitle"
            width: parent.width
            height: 200
            text: qsTr("viewOrder.reviewOrder")
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            font.pixelSize: Theme.fontTitle
            font.weight: Font.Bold
            color: Theme.primary
        }

        ListView {
            id: lines
            objectName: "orderLines"
            anchors.top: title.bottom
            anchors.bottom: parent.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: Theme.spaceM
            anchors.rightMargin: Theme.spaceM
            anchors.bottomMargin: Theme.spaceM
            clip: true
            spacing: Theme.spaceS
            model: reviewState.lines
            delegate: OrderLineTile {
                width: ListView.view.width
                pageState: reviewState // qmllint disable unqualified
            }
        }
    }

    // The soft shadow above the footer.
    Rectangle {
        anchors.bottom: footer.top
        width: parent.width
        height: 16
        gradient: Gradient {
            GradientStop {
                position: 0
                color: Theme.transparent
            }
            GradientStop {
                position: 1
                color: Theme.panelShadow
            }
        }
    }

    Rectangle {
        id: footer
        objectName: "viewOrderFooter"
        anchors.bottom: parent.bottom
        width: parent.width
        height: reviewState.footerHeight
        color: Theme.white

        // The totals area: the item count on the left, the total rows on the right.
        Item {
            id: totals
            anchors.top: parent.top
            anchors.bottom: promotion.top
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: Theme.spaceL
            anchors.rightMargin: Theme.spaceL

            Text {
                objectName: "itemCount"
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("viewOrder.itemInOrder").replace("{count}", reviewState.itemCount)
                textFormat: Text.PlainText
                font.pixelSize: Theme.fontButton
                font.weight: Font.Bold
                color: Theme.textSelection
            }

            Column {
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                spacing: 6

                Repeater {
                    model: reviewState.totals
                    delegate: Row {
                        id: totalRow
                        required property var modelData
                        anchors.right: parent.right
                        spacing: 24
                        readonly property bool red: modelData.kind === "discount" || modelData.kind === "promotion"
                        readonly property bool bold: modelData.kind === "total"
                        readonly property int size: bold ? Theme.fontLabel : Theme.fontTotalRow

                        Text {
                            objectName: "totalLabel_" + totalRow.modelData.kind
                            text: {
                                switch (totalRow.modelData.kind) {
                                case "subtotal": return qsTr("viewOrder.subtotal")
                                case "discount": return qsTr("viewOrder.discount")
                                case "tax": return qsTr("viewOrder.tax")
                                case "total": return qsTr("viewOrder.total")
                                }
                                return totalRow.modelData.label
                            }
                            textFormat: Text.PlainText
                            horizontalAlignment: Text.AlignRight
                            font.pixelSize: totalRow.size
                            font.weight: totalRow.bold ? Font.Bold : Font.Normal
                            color: totalRow.red ? Theme.error : Theme.textSelection
                        }
                        Text {
                            objectName: "totalAmount_" + totalRow.modelData.kind
                            width: 170
                            text: totalRow.modelData.amount
                            textFormat: Text.PlainText
                            horizontalAlignment: Text.AlignRight
                            font.pixelSize: totalRow.size
                            font.weight: totalRow.bold ? Font.Bold : Font.Normal
                            color: totalRow.red ? Theme.error : Theme.textSelection
                        }
                    }
                }
            }
        }

        PromotionCodeEntry {
            id: promotion
            anchors.bottom: buttons.top
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: Theme.spaceL
            anchors.rightMargin: Theme.spaceL
            entry: reviewState.promotion
            visible: reviewState.promotion.available
            height: visible ? 200 : 0
        }

        // The button row: back, and check-out in the rest of the row.
        Item {
            id: buttons
            anchors.bottom: parent.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: Theme.spaceL
            anchors.rightMargin: Theme.spaceL
            height: 132

            KioskButton {
                id: back
                objectName: "viewOrderBack"
                anchors.verticalCenter: parent.verticalCenter
                width: 350
                height: 80
                color: Theme.white
                borderWidth: Theme.borderThin
                borderColor: Theme.black
                textColor: Theme.black
                text: qsTr("back")
                onTap: reviewState.backClick()
            }
            KioskButton {
                objectName: "checkOut"
                anchors.left: back.right
                anchors.leftMargin: Theme.spaceS
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                height: 80
                color: Theme.secondary
                enabled: reviewState.canCheckOut
                text: qsTr("viewOrder.checkOut")
                onTap: reviewState.checkOutClick()
            }
        }
    }

    // A line's change, the promotion code or the cash order under way for more than a moment.
    BusyRing {
        objectName: "reviewBusy"
        anchors.centerIn: parent
        visible: reviewState.waiting
    }
}
