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
            readonly property int revision: choice.optionState.revision
            readonly property var itemId: choice.sizes ? modelData.variantId : modelData.itemId
            readonly property int quantity: revision >= 0 && !choice.sizes
                                            ? choice.optionState.modifierQuantity(itemId) : 0
            width: grid.cellWidth
            height: grid.cellHeight

            OptionTile {
                objectName: (choice.sizes ? "sizeTile_" : "modifierTile_") + cell.itemId
                visible: choice.sizes || cell.modelData.kind !== "empty"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.margins: Theme.spaceXs
                name: cell.modelData.name
                price: cell.modelData.price
                selected: cell.revision >= 0 && (choice.sizes ? choice.optionState.isVariantSelected(cell.itemId)
                                                 : cell.modelData.kind === "request"
                                                   && choice.optionState.hasModifier(cell.itemId))
                marked: !choice.sizes && cell.modelData.kind === "option" && cell.quantity > 0
                showBadge: !choice.sizes && cell.modelData.kind === "option"
                count: cell.quantity
                onTap: {
                    if (choice.sizes)
                        choice.optionState.variantClick(cell.itemId)
                    else if (cell.modelData.kind === "request")
                        choice.optionState.requestClick(choice.pageIndex, cell.itemId)
                    else if (cell.modelData.kind === "option")
                        choice.optionState.optionClick(choice.pageIndex, cell.itemId)
                }
            }
            OptionStepperRow {
                visible: choice.steppers && cell.modelData.kind === "option"
                namePrefix: "modifier_" + cell.itemId
                y: 250
                x: Theme.spaceXs
                width: parent.width - 2 * Theme.spaceXs
                minusEnabled: cell.quantity >= 1
                onMinus: choice.optionState.removeModifierItem(cell.itemId)
                onPlus: choice.optionState.addModifierItem(cell.itemId)
            }
        }
    }
}
