import QtQuick
import Kiosk

// An on/off switch of the setup tabs. A tap reports the new value; the owner sets `checked`.
Rectangle {
    id: toggle
    property bool checked: false
    signal toggled(bool value)

    width: 104
    height: 56
    radius: height / 2
    color: checked ? Theme.primary : Theme.fieldBorder

    Rectangle {
        width: 48
        height: 48
        radius: 24
        y: 4
        x: toggle.checked ? toggle.width - width - 4 : 4
        color: "white"
    }

    MouseArea {
        anchors.fill: parent
        onClicked: toggle.toggled(!toggle.checked)
    }
}
