import QtQuick
import QtQuick.Templates as T
import Kiosk

// An on/off switch of the setup tabs, on QtQuick.Templates. A tap reports the new value through
// `switched`; the owner sets `checked` (the switch never flips itself). Pressed, the track turns a
// shade darker; disabled, the switch is faded and takes no tap.
T.AbstractButton {
    id: toggle
    signal switched(bool value)

    width: 104
    height: 56
    checkable: false
    focusPolicy: Qt.NoFocus
    opacity: enabled ? 1 : Theme.disabledOpacity
    Accessible.role: Accessible.CheckBox
    Accessible.checkable: true
    Accessible.checked: checked

    onClicked: toggle.switched(!toggle.checked)

    readonly property color track: checked ? Theme.primary : Theme.fieldBorder

    background: Rectangle {
        radius: height / 2
        color: toggle.down ? Theme.pressed(toggle.track) : toggle.track
    }

    indicator: Rectangle {
        width: 48
        height: 48
        radius: width / 2
        y: 4
        x: toggle.checked ? toggle.width - width - 4 : 4
        color: Theme.white
    }
}
