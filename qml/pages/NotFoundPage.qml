import QtQuick

// What the second route table shows for a name it does not know.
Rectangle {
    color: "white"

    Text {
        objectName: "invalidUrl"
        anchors.centerIn: parent
        text: "Invalid URL"
        font.pixelSize: 40
        color: "black"
    }
}
