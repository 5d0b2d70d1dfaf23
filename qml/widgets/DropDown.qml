import QtQuick
import QtQuick.Controls.Basic
import Kiosk

// A drop-down of the setup tabs over a list of choices {label, value}. It shows `value` only while
// one of its choices has that value; a pick reports the chosen value and leaves showing it to the
// owner (which sets `value`).
ComboBox {
    id: box
    property var choices: []
    property string value
    signal chosen(string value)

    width: 340
    height: 72
    font.pixelSize: Theme.fontBody
    model: choices
    textRole: "label"
    valueRole: "value"

    function sync() {
        currentIndex = indexOfValue(value)
    }
    onValueChanged: sync()
    onCountChanged: sync()
    onModelChanged: sync()
    Component.onCompleted: sync()
    onActivated: index => {
        box.chosen(valueAt(index))
        sync()
    }

    delegate: ItemDelegate {
        required property var modelData
        required property int index
        objectName: "choice_" + index
        width: box.width // qmllint disable unqualified
        height: 72
        text: modelData.label
        font.pixelSize: Theme.fontBody
        highlighted: box.highlightedIndex === index // qmllint disable unqualified
    }

    // The popup lives in the window's overlay, outside the scaled design canvas: it takes the
    // canvas's scale when it opens.
    popup.transformOrigin: Item.TopLeft
    popup.onAboutToShow: popup.scale = box.mapToItem(null, 0, 0, 100, 100).width / 100
}
