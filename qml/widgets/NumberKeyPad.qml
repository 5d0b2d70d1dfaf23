import QtQuick
import Kiosk

// The 0-9 pad with its backspace key, in a light grey band 400 high: an empty column of 250 on
// the left, the digits in the middle, the backspace key at the top of a 250 column on the right.
// Each press is reported through keyPress(key) (a VirtualNumberKey: text, keyType, isBackspace).
Rectangle {
    id: pad
    readonly property NumberKeyPadState keys: NumberKeyPadState { id: keys }
    signal keyPress(var key)

    width: parent ? parent.width : 1080
    height: 400
    color: Theme.keyFace

    Connections {
        target: keys
        function onKeyPress(key) { pad.keyPress(key) }
    }

    Grid {
        id: grid
        x: 250
        width: pad.width - 500
        height: pad.height
        columns: 3
        Repeater {
            model: keys.cells
            delegate: VirtualNumberKey {
                required property string modelData
                required property int index
                objectName: modelData === "" ? "" : "numberKey_" + modelData
                width: grid.width / 3 // qmllint disable unqualified
                height: grid.height / 4 // qmllint disable unqualified
                text: modelData
                onTap: keys.tapCell(index) // qmllint disable unqualified
            }
        }
    }

    VirtualNumberKey {
        objectName: "numberKeyBackspace"
        x: pad.width - 250
        width: 184
        height: 99
        keyHeight: 95
        backspace: true
        onTap: keys.tapBackspace()
    }
}
