import QtQuick
import Kiosk

// A size or modifier page of the option wizard (`_optionItemView`): the title row over a 4-column
// grid of tiles, with the minus and plus row under the options of a group that takes the same
// option again.
Item {
    id: choice
    required property OptionPageState optionState
    required property var page
    required property int pageIndex
    readonly property bool sizes: page.kind === "size"
    readonly property bool steppers: !sizes && page.allowSameOption === true

    OptionSectionTitle {
        id: title
        width: parent.width
        title: choice.page.title
        label: choice.page.label
        required: choice.page.required
    }
    GridView {
        id: grid
        anchors.top: title.bottom
        anchors.topMargin: Theme.spaceXs
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        cellWidth: width / 4
        // Tiles of (screen width - 10) / (screen height - 485).
        cellHeight: cellWidth * 1435 / 1070
        model: choice.page.tiles
        delegate: Item {
            id: cell
            required property var modelData
            // The page's values, taken from outside the delegate once.
            readonly property OptionPageState optionState: choice.optionState // qmllint disable unqualified
            readonly property bool sizes: choice.sizes // qmllint disable unqualified
            readonly property bool steppers: choice.steppers // qmllint disable unqualified
            readonly property int pageIndex: choice.pageIndex // qmllint disable unqualified
            readonly property int revision: optionState.revision
            readonly property var itemId: sizes ? modelData.variantId : modelData.itemId
            readonly property int quantity: revision >= 0 && !sizes
                                            ? optionState.modifierQuantity(itemId) : 0
            width: grid.cellWidth // qmllint disable unqualified
            height: grid.cellHeight // qmllint disable unqualified

            OptionTile {
                objectName: (cell.sizes ? "sizeTile_" : "modifierTile_") + cell.itemId
                visible: cell.sizes || cell.modelData.kind !== "empty"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.margins: Theme.spaceXs
                name: cell.modelData.name
                price: cell.modelData.price
                selected: cell.revision >= 0 && (cell.sizes ? cell.optionState.isVariantSelected(cell.itemId)
                                                 : cell.modelData.kind === "request"
                                                   && cell.optionState.hasModifier(cell.itemId))
                marked: !cell.sizes && cell.modelData.kind === "option" && cell.quantity > 0
                showBadge: !cell.sizes && cell.modelData.kind === "option"
                count: cell.quantity
                onTap: {
                    if (cell.sizes)
                        cell.optionState.variantClick(cell.itemId)
                    else if (cell.modelData.kind === "request")
                        cell.optionState.requestClick(cell.pageIndex, cell.itemId)
                    else if (cell.modelData.kind === "option")
                        cell.optionState.optionClick(cell.pageIndex, cell.itemId)
                }
            }
            OptionStepperRow {
                visible: cell.steppers && cell.modelData.kind === "option"
                namePrefix: "modifier_" + cell.itemId
                y: 250
                x: Theme.spaceXs
                width: parent.width - 2 * Theme.spaceXs
                minusEnabled: cell.quantity >= 1
                onMinus: cell.optionState.removeModifierItem(cell.itemId)
                onPlus: cell.optionState.addModifierItem(cell.itemId)
            }
        }
    }
}
