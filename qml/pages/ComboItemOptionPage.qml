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
                width: ListView.view.width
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
                            // The section's values, taken from outside the delegate once.
                            readonly property ComboItemOptionPageState pageState: page.pageState // qmllint disable unqualified
                            readonly property bool sizes: section.sizes // qmllint disable unqualified
                            readonly property bool steppers: section.steppers // qmllint disable unqualified
                            readonly property var group: section.modelData.group // qmllint disable unqualified
                            readonly property int revision: pageState.revision
                            readonly property var itemId: sizes ? modelData.variantId : modelData.itemId
                            readonly property int quantity: revision >= 0 && !sizes
                                                            ? pageState.modifierQuantity(itemId) : 0
                            width: grid.tileWidth // qmllint disable unqualified
                            height: steppers ? width * 1520 / 1070 : width

                            OptionTile {
                                objectName: (cell.sizes ? "comboSizeTile_" : "comboModifierTile_") + cell.itemId
                                width: parent.width
                                height: cell.sizes ? 240 : 230
                                name: cell.modelData.name
                                price: cell.modelData.price
                                selected: cell.sizes && cell.revision >= 0
                                          && cell.pageState.isVariantSelected(cell.itemId)
                                marked: !cell.sizes && cell.quantity > 0
                                showBadge: !cell.sizes
                                count: cell.quantity
                                onTap: {
                                    if (cell.sizes)
                                        cell.pageState.variantClick(cell.modelData.index)
                                    else
                                        cell.pageState.optionClick(cell.group, cell.itemId)
                                }
                            }
                            OptionStepperRow {
                                visible: cell.steppers
                                namePrefix: "comboModifier_" + cell.itemId
                                y: 240
                                width: parent.width
                                minusEnabled: cell.quantity >= 1
                                onMinus: cell.pageState.removeModifierItem(cell.itemId)
                                onPlus: cell.pageState.addModifierItem(cell.itemId)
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
