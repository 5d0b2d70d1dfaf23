import QtQuick
import Kiosk

// What the second route table shows for a name it does not know.
Rectangle {
    color: Theme.white

    Text {
        objectName: "invalidUrl"
        anchors.centerIn: parent
        text: "Invalid URL"
        font.pixelSize: Theme.fontIcon
        color: Theme.black
    }
}
