import QtQuick
import Kiosk

// The kiosk's own keyboards at their design sizes, each in the light grey band the screens give it.
Rectangle {
    width: 1080
    height: 1920
    color: "white"

    Column {
        anchors.fill: parent
        spacing: 30

        Text {
            text: "Character keyboard"
            font.pixelSize: 30
            color: Theme.textSelection
            x: 20
        }
        Rectangle {
            width: parent.width
            height: 400
            color: "#EEEEEE"
            VirtualKeyboard {
                anchors.bottom: parent.bottom
                type: VirtualKeyboardState.Alphanumeric
            }
        }
        Text {
            text: "Capitals"
            font.pixelSize: 30
            color: Theme.textSelection
            x: 20
        }
        Rectangle {
            width: parent.width
            height: 400
            color: "#EEEEEE"
            VirtualKeyboard {
                anchors.bottom: parent.bottom
                type: VirtualKeyboardState.Alphanumeric
                alwaysCaps: true
            }
        }
        Row {
            width: parent.width
            Rectangle {
                width: parent.width / 2
                height: 400
                color: "#EEEEEE"
                VirtualKeyboard {
                    width: parent.width
                    anchors.bottom: parent.bottom
                    type: VirtualKeyboardState.Numeric
                }
            }
            Text {
                width: parent.width / 2
                text: "Numeric keyboard (left)\nand number pad (below)"
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: 30
                color: Theme.textSelection
                topPadding: 150
            }
        }
        NumberKeyPad {
            width: parent.width
        }
    }
}
