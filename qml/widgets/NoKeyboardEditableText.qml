import QtQuick
import Kiosk

// A text field that is never painted and never brings up a touch keyboard: it holds the keyboard
// focus and takes typed keys, as a barcode scanner sends them (the code, then Return). It is a
// plain item that takes key events, not an input-method client, so focusing it opens no keyboard;
// a keyboard already up is put away when it takes the focus.
//
// The owner reads and clears `text`, and asks for the focus again after each submission through
// its focusNode (a NoKeyboardEditableTextFocusNode) or forceActiveFocus(); submitted(text) comes
// with every Return or Enter.
Item {
    id: field
    property string text
    property NoKeyboardEditableTextFocusNode focusNode: null
    signal submitted(string text)

    Connections {
        target: field.focusNode
        function onFocusRequested() { field.forceActiveFocus() }
    }

    width: 1
    height: 1
    focus: true
    activeFocusOnTab: false

    Component.onCompleted: forceActiveFocus()
    onActiveFocusChanged: {
        if (focusNode)
            focusNode.setHasFocus(activeFocus)
        if (activeFocus && Keyboard.visible)
            Keyboard.hide()
    }

    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            field.submitted(field.text)
            event.accepted = true
        } else if (event.key === Qt.Key_Backspace) {
            field.text = field.text.slice(0, -1)
            event.accepted = true
        } else if (event.text.length > 0 && event.text.charCodeAt(0) >= 32) {
            field.text += event.text
            event.accepted = true
        }
    }
}
