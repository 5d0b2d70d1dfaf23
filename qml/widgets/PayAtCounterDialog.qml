import QtQuick
import Kiosk

// A payment that cannot be completed at the kiosk: the guest is sent to the counter with the
// order's number. "ok" closes it with "ok", on which the opener returns the kiosk to "/"
// (KitDialogs::payAtCounter).
Item {
    id: dialog
    property int routeId
    property string orderNumber

    Rectangle {
        objectName: "payAtCounterPanel"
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
                objectName: "payAtCounterTitle"
                width: parent.width
                text: qsTr("ccProcessing.paymentFailed")
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                font.pixelSize: 44
                font.weight: Font.Bold
                color: Theme.textSelection
            }
            Image {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 160
                height: 160
                fillMode: Image.PreserveAspectFit
                source: "qrc:/assets/images/warning.png"
            }
            Text {
                objectName: "payAtCounterNumber"
                width: parent.width
                text: "# " + dialog.orderNumber
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: 60
                font.weight: Font.Bold
                color: Theme.primary
            }
            Text {
                objectName: "payAtCounterHint"
                width: parent.width
                text: qsTr("ccProcessing.proceedToCashier")
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                font.pixelSize: 36
                color: Theme.textSelection
            }
            Button {
                objectName: "payAtCounterOk"
                anchors.horizontalCenter: parent.horizontalCenter
                width: 284
                height: 80
                radius: 8
                text: qsTr("ok")
                onTap: DialogNavigatorKey.close("ok")
            }
        }
    }
}
