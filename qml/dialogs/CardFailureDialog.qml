import QtQuick
import Kiosk
import "../widgets"

// A failed card sale: the terminal's message and "ok". A tap outside closes it like "ok".
Item {
    id: dialog
    property int routeId
    property string message

    MouseArea {
        anchors.fill: parent
        onClicked: DialogNavigatorKey.close()
    }
    Rectangle {
        objectName: "cardFailurePanel"
        anchors.centerIn: parent
        width: 716
        height: 396
        radius: 20
        color: "white"
        MouseArea {
            anchors.fill: parent // taps on the card stay on it
        }
        Text {
            objectName: "cardFailureMessage"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.bottom: ok.top
            anchors.margins: 40
            text: dialog.message
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            wrapMode: Text.Wrap
            font.pixelSize: 42
            font.weight: Font.Medium
            color: Theme.textSelection
        }
        Rectangle {
            id: ok
            objectName: "cardFailureOk"
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 40
            width: 300
            height: 80
            radius: 8
            color: "white"
            border.width: 2
            border.color: Theme.grey
            Text {
                anchors.centerIn: parent
                text: qsTr("ok")
                font.pixelSize: 30
                color: Theme.textSelection
            }
            MouseArea {
                anchors.fill: parent
                onClicked: DialogNavigatorKey.close()
            }
        }
    }
}
