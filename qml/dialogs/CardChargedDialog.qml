import QtQuick
import Kiosk
import "../components"
import "../widgets"

// A card sale that the terminal approved but the order service did not record: the card was
// charged, so the guest shows the printed receipt at the counter and does not pay again. "ok"
// closes it with "ok" (PaymentEnd::chargedNotRecorded unlocks the order and returns to "/").
Item {
    id: dialog
    property int routeId
    property string orderNumber

    MouseArea {
        anchors.fill: parent
    }
    Rectangle {
        objectName: "cardChargedPanel"
        anchors.centerIn: parent
        width: 716
        height: column.implicitHeight + 100
        radius: 20
        color: "white"

        Column {
            id: column
            anchors.centerIn: parent
            width: parent.width - 80
            spacing: 30
            Text {
                objectName: "cardChargedTitle"
                width: parent.width
                text: qsTr("signature.cardCharged")
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                font.pixelSize: 40
                font.weight: Font.DemiBold
                color: Theme.textSelection
            }
            Image {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 120
                height: 120
                fillMode: Image.PreserveAspectFit
                source: "qrc:/assets/images/warning.png"
            }
            Text {
                objectName: "cardChargedNumber"
                width: parent.width
                text: "# " + dialog.orderNumber
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: 62
                font.weight: Font.Bold
                color: Theme.primary
            }
            Text {
                objectName: "cardChargedHint"
                width: parent.width
                text: qsTr("signature.showReceipt")
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                font.pixelSize: 30
                color: Theme.textSelection
            }
            KioskButton {
                objectName: "cardChargedOk"
                anchors.horizontalCenter: parent.horizontalCenter
                width: 300
                height: 80
                radius: 8
                text: qsTr("ok")
                onTap: DialogNavigatorKey.close("ok")
            }
        }
    }
}
