import QtQuick
import Kiosk

// The combo choice screen ("/combo-option"): the size section and the modifier sections of one
// combo line in a scrolling card, and cancel and confirm. Its state is made by the combo sections
// page (ComboItemOptionPageState::open) and handed over as `pageState`.
Rectangle {
    id: page
    objectName: "comboOptionPage"
    property ComboItemOptionPageState pageState
    property int routeId: 0

    color: Theme.primary

    Rectangle {
        id: card
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: footer.top
        anchors.margins: 5
        anchors.topMargin: 40
        radius: Theme.radiusCard
        color: Theme.white

        // The list (`_optionView`).
        ListView {
            id: list
            objectName: "comboOptionList"
            anchors.fill: parent
            anchors.margins: Theme.spaceS
            clip: true
            spacing: Theme.spaceM
            boundsBehavior: Flickable.StopAtBounds
            model: page.pageState ? page.pageState.sections : []
            delegate: Column {
                id: section
                required property var modelData
                required property int index
                readonly property bool sizes: modelData.kind === "size"
                readonly property bool steppers: !sizes && modelData.allowSameOption === true
                width: list.width
                spacing: Theme.spaceXs

                OptionSectionTitle {
                    width: parent.width
                    title: section.modelData.title
                    label: section.modelData.label
                    required: section.modelData.required
                }
                Grid {
                    id: grid
                    readonly property real tileWidth: (section.width - 3 * Theme.spaceS) / 4
                    columns: 4
                    columnSpacing: Theme.spaceS
                    rowSpacing: section.steppers ? 1 : Theme.spaceS
                    Repeater {
                        model: section.modelData.tiles
                        Item {
                            id: cell
                            required property var modelData
                            readonly property int revision: page.pageState.revision
                            readonly property var itemId: section.sizes ? modelData.variantId : modelData.itemId
                            readonly property int quantity: revision >= 0 && !section.sizes
                                                            ? page.pageState.modifierQuantity(itemId) : 0
                            width: grid.tileWidth
                            height: section.steppers ? grid.tileWidth * 1520 / 1070 : grid.tileWidth

                            OptionTile {
                                objectName: (section.sizes ? "comboSizeTile_" : "comboModifierTile_") + cell.itemId
                                width: parent.width
                                height: section.sizes ? 240 : 230
                                name: cell.modelData.name
                                price: cell.modelData.price
                                selected: section.sizes && cell.revision >= 0
                                          && page.pageState.isVariantSelected(cell.itemId)
                                marked: !section.sizes && cell.quantity > 0
                                showBadge: !section.sizes
                                count: cell.quantity
                                onTap: {
                                    if (section.sizes)
                                        page.pageState.variantClick(cell.modelData.index)
                                    else
                                        page.pageState.optionClick(section.modelData.group, cell.itemId)
                                }
                            }
                            OptionStepperRow {
                                visible: section.steppers
                                namePrefix: "comboModifier_" + cell.itemId
                                y: 240
                                width: parent.width
                                minusEnabled: cell.quantity >= 1
                                onMinus: page.pageState.removeModifierItem(cell.itemId)
                                onPlus: page.pageState.addModifierItem(cell.itemId)
                            }
                        }
                    }
                }
            }
        }
    }

    // The footer (`_footerView`): cancel 350 x 80, confirm filling the rest.
    Item {
        id: footer
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 132

        KioskButton {
            id: cancel
            objectName: "comboCancel"
            anchors.left: parent.left
            anchors.leftMargin: Theme.spaceS
            anchors.verticalCenter: parent.verticalCenter
            width: 350
            height: 80
            color: Theme.white
            borderWidth: Theme.borderThin
            borderColor: Theme.black
            text: qsTr("cancel")
            fontSize: Theme.fontHeading
            fontWeight: Font.Medium
            textColor: Theme.textSelection
            onTap: page.pageState.backClick()
        }
        KioskButton {
            objectName: "comboConfirm"
            anchors.left: cancel.right
            anchors.leftMargin: Theme.spaceS
            anchors.right: parent.right
            anchors.rightMargin: Theme.spaceS
            anchors.verticalCenter: parent.verticalCenter
            height: 80
            color: Theme.secondary
            text: qsTr("confirm")
            fontSize: Theme.fontHeading
            fontWeight: Font.Medium
            onTap: page.pageState.confirmClick()
        }
    }

    // A tap's request under way for more than a moment; taps go on through it.
    BusyRing {
        objectName: "comboOptionBusy"
        anchors.centerIn: parent
        visible: page.pageState !== null && page.pageState.waiting
    }
}
