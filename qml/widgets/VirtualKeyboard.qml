import QtQuick
import Kiosk

// The kiosk's own keyboard at the bottom of a screen. It draws the rows of its state and reports
// each press through keyPress(key) (a VirtualKeyboardKey: text, capsText, keyType, action); the
// owner applies the key to its own text. A held Backspace repeats every 250 ms.
Item {
    id: keyboard
    property alias type: keys.type
    property alias alwaysCaps: keys.alwaysCaps
    property color textColor: Theme.textSelection
    property real fontSize: Theme.fontButton
    readonly property VirtualKeyboardState keys: VirtualKeyboardState { id: keys }
    signal keyPress(var key)

    width: parent ? parent.width : 1080
    height: 330

    // Key texts turn semi-bold from the owner's first change of the settings after creation on.
    property bool _rebuilt: false
    property bool _created: false
    Component.onCompleted: _created = true
    onTextColorChanged: if (_created) _rebuilt = true
    onFontSizeChanged: if (_created) _rebuilt = true
    onTypeChanged: if (_created) _rebuilt = true
    onAlwaysCapsChanged: if (_created) _rebuilt = true

    Connections {
        target: keys
        function onKeyPress(key) { keyboard.keyPress(key) }
    }

    Column {
        anchors.fill: parent
        readonly property real rowHeight: keyboard.height / 5
        spacing: keys.type === VirtualKeyboardState.Numeric
                 ? (keyboard.height - 4 * rowHeight) / 3 : 0

        Repeater {
            model: keys.rows
            delegate: Row {
                id: row
                required property var modelData
                required property int index
                readonly property int rowIndex: index
                width: keyboard.width // qmllint disable unqualified
                Repeater {
                    model: row.modelData
                    delegate: VirtualKeyboardKey {
                        required property var modelData
                        required property int index
                        objectName: "vkey_" + row.rowIndex + "_" + index // qmllint disable unqualified
                        width: keyboard.width / row.modelData.length // qmllint disable unqualified
                        height: keyboard.height / 5 // qmllint disable unqualified
                        keyData: modelData
                        label: keys.capsShown ? modelData.capsText : modelData.text // qmllint disable unqualified
                        textColor: keyboard.textColor // qmllint disable unqualified
                        fontSize: keyboard.fontSize // qmllint disable unqualified
                        bold: keyboard._rebuilt // qmllint disable unqualified
                        onTap: keys.tap(row.rowIndex, index) // qmllint disable unqualified
                        onHeld: if (modelData.isAction && modelData.action === 0) keys.backspaceHeld()
                        onReleased: keys.backspaceReleased() // qmllint disable unqualified
                        onCanceled: keys.backspaceReleased() // qmllint disable unqualified
                    }
                }
            }
        }
    }
}
