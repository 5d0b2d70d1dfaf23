import QtQuick
import Kiosk

// The shared controls on one sheet, at their design sizes.
Rectangle {
    id: sheet
    width: 1080
    height: 1920
    color: "white"

    TopAd {
        id: top
        anchors.top: parent.top
    }

    Column {
        anchors.top: top.bottom
        anchors.topMargin: 60
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 50

        TopTotalView {
            anchors.horizontalCenter: parent.horizontalCenter
            total: 12.5
        }
        Button {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 480
            height: 90
            radius: 8
            fontSize: 36
            text: "Log In"
        }
        Button {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 480
            height: 90
            radius: 45
            fontSize: 36
            color: Theme.darkPrimary
            text: "Set Terminal"
        }
        Item {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 900
            height: 40
            Line {
                anchors.verticalCenter: parent.verticalCenter
            }
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 40
            Repeater {
                model: [Icons.Minus, Icons.Plus, Icons.Note, Icons.Remove, Icons.Card, Icons.Cash, Icons.ToGo,
                    Icons.Stay, Icons.Enter]
                Text {
                    required property int modelData
                    text: Icons.glyph(modelData)
                    font.family: Icons.family
                    font.pixelSize: 60
                    color: Theme.primary
                }
            }
        }
        PoweredByZOVTRA {
            width: 1080
        }
    }

    BottomAd {
        anchors.bottom: parent.bottom
    }
}
