import QtQuick
import QtQuick.VirtualKeyboard

// The on-screen keyboard (Qt Virtual Keyboard): shown by the input method when a field asks for it.
InputPanel {
    id: panel
    width: parent ? parent.width : 1080
    visible: active
}
