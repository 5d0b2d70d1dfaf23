import QtQuick
import Kiosk

// The minus and plus buttons under a tile: minus in the primary colour while it is enabled, light
// grey and inactive otherwise; plus always enabled.
Row {
    id: row
    property bool minusEnabled: false
    property string namePrefix
    property int buttonHeight: 60
    signal minus()
    signal plus()

    spacing: 0

    Item {
        objectName: row.namePrefix + "Minus"
        width: row.width / 2
        height: row.buttonHeight
        enabled: row.minusEnabled
        Text {
            anchors.centerIn: parent
            text: Icons.glyph(Icons.Minus)
            font.family: Icons.family
            font.pixelSize: 44
            color: row.minusEnabled ? Theme.primary : "#D6D6D6"
        }
        MouseArea {
            anchors.fill: parent
            onClicked: row.minus()
        }
    }
    Item {
        objectName: row.namePrefix + "Plus"
        width: row.width / 2
        height: row.buttonHeight
        Text {
            anchors.centerIn: parent
            text: Icons.glyph(Icons.Plus)
            font.family: Icons.family
            font.pixelSize: 44
            color: Theme.primary
        }
        MouseArea {
            anchors.fill: parent
            onClicked: row.plus()
        }
    }
}
