import QtQuick
import QtQuick.VirtualKeyboard
import QtQuick.VirtualKeyboard.Settings
import Kiosk

// The on-screen keyboard (Qt Virtual Keyboard): shown by the input method when a field asks for it,
// hidden when the screens' top route changes or the focus leaves the text fields, and put away by
// Return or a tap outside the field and the keyboard (Keyboard).
//
// Its layout is the guest's language's where Qt Virtual Keyboard has one installed, else English
// (Keyboard.layoutFor), whatever the machine's locale is; it offers no language switch.
InputPanel {
    id: panel
    objectName: "keyboardPanel"
    width: parent ? parent.width : 1080
    visible: active

    readonly property string layout: Keyboard.layoutFor(I18n.localeCode, VirtualKeyboardSettings.availableLocales)
    onLayoutChanged: use(layout)

    function use(locale) {
        VirtualKeyboardSettings.locale = locale
        VirtualKeyboardSettings.activeLocales = [locale]
    }

    Component.onCompleted: {
        use(layout)
        Keyboard.follow(Shell.navigator)
        Keyboard.setPanel(panel)
    }
}
