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

    OptionIconButton {
        objectName: row.namePrefix + "Minus"
        width: row.width / 2
        height: row.buttonHeight
        codePoint: Icons.Minus
        enabled: row.minusEnabled
        // Drawn light grey rather than faded.
        opacity: 1
        glyphColor: row.minusEnabled ? Theme.primary : Theme.lightGrey
        onTap: row.minus()
    }
    OptionIconButton {
        objectName: row.namePrefix + "Plus"
        width: row.width / 2
        height: row.buttonHeight
        codePoint: Icons.Plus
        onTap: row.plus()
    }
}
