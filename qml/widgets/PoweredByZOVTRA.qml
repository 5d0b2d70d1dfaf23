import QtQuick
import Kiosk

// The maker's mark: icon and name, centred, 50 design points high.
Item {
    width: parent ? parent.width : row.implicitWidth
    height: 50

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 20

        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: Icons.glyph(Icons.MakersMark)
            font.family: Icons.family
            font.pixelSize: Theme.fontIcon
            color: Theme.primary
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: "Powered By ZOVTRA"
            font.pixelSize: Theme.fontButton
            font.weight: Font.Medium
            color: Theme.primary
        }
    }
}
