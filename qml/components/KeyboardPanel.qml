import QtQuick
import QtQuick.VirtualKeyboard
import QtQuick.VirtualKeyboard.Settings
import Kiosk

// The on-screen keyboard (Qt Virtual Keyboard): shown by the input method when a field asks for it,
// hidden when the screens' top route changes or the focus leaves the text fields, and put away by
// Return or a tap outside the field and the keyboard (Keyboard).
//
// Its locale is English whatever the machine's is, so its layouts are the English ones installed
// with Qt Virtual Keyboard, and it offers no language switch.
InputPanel {
    id: panel
    objectName: "keyboardPanel"
    width: parent ? parent.width : 1080
    visible: active

    Component.onCompleted: {
        VirtualKeyboardSettings.locale = "en_US"
        VirtualKeyboardSettings.activeLocales = ["en_US"]
        Keyboard.follow(Shell.navigator)
        Keyboard.setPanel(panel)
    }
}
