import QtQuick
import Kiosk

// The option wizard (`OptionView`): a card holding a row of pages that move only by program (300 ms,
// ease-in), and a footer with back and next. The pages are the combo sections page, the size
// pages and the modifier pages of OptionPageState.
Item {
    id: view
    required property OptionPageState optionState

    Rectangle {
        id: card
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: footer.top
        anchors.margins: 5
        radius: 16
        color: Theme.background
        clip: true

        // The row of pages (`_optionsScrollPage`): no flicking; x follows the page shown.
        Row {
            id: pages
            objectName: "optionPages"
            x: -view.optionState.currentPage * card.width
            height: card.height

            Behavior on x {
                enabled: Shell.animations
                NumberAnimation {
                    duration: 300
                    easing.type: Easing.InQuad
                }
            }

            Repeater {
                model: view.optionState.pages
                Item {
                    id: pageItem
                    required property var modelData
                    required property int index
                    objectName: "optionPage_" + index
                    width: card.width
                    height: card.height

                    Loader {
                        anchors.fill: parent
                        anchors.margins: 20
                        sourceComponent: pageItem.modelData.kind === "combo" ? comboPage : choicePage
                        property var pageData: pageItem.modelData
                        property int pageIndex: pageItem.index
                    }
                }
            }
        }
    }

    Component {
        id: comboPage
        ComboSectionWidget {
            optionState: view.optionState
        }
    }

    // A size or modifier page (`_optionItemView`): the title row over a 4-column grid.
    Component {
        id: choicePage
        Item {
            id: choice
            readonly property var page: parent.pageData
            readonly property int pageIndex: parent.pageIndex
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
                anchors.topMargin: 10
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                cellWidth: width / 4
                cellHeight: cellWidth * 1435 / 1070
                model: choice.page.tiles
                delegate: Item {
                    id: cell
                    required property var modelData
                    required property int index
                    readonly property int revision: view.optionState.revision
                    readonly property var itemId: choice.sizes ? modelData.variantId : modelData.itemId
                    readonly property int quantity: revision >= 0 && !choice.sizes
                                                    ? view.optionState.modifierQuantity(itemId) : 0
                    width: grid.cellWidth
                    height: grid.cellHeight

                    OptionTile {
                        objectName: (choice.sizes ? "sizeTile_" : "modifierTile_") + cell.itemId
                        visible: choice.sizes || cell.modelData.kind !== "empty"
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.margins: 10
                        name: cell.modelData.name
                        price: cell.modelData.price
                        selected: cell.revision >= 0 && (choice.sizes ? view.optionState.isVariantSelected(cell.itemId)
                                                         : cell.modelData.kind === "request"
                                                           && view.optionState.hasModifier(cell.itemId))
                        marked: !choice.sizes && cell.modelData.kind === "option" && cell.quantity > 0
                        showBadge: !choice.sizes && cell.modelData.kind === "option"
                        count: cell.quantity
                        onTap: {
                            if (choice.sizes)
                                view.optionState.variantClick(cell.itemId)
                            else if (cell.modelData.kind === "request")
                                view.optionState.requestClick(choice.pageIndex, cell.itemId)
                            else if (cell.modelData.kind === "option")
                                view.optionState.optionClick(choice.pageIndex, cell.itemId)
                        }
                    }
                    OptionStepperRow {
                        visible: choice.steppers && cell.modelData.kind === "option"
                        namePrefix: "modifier_" + cell.itemId
                        y: 250
                        x: 10
                        width: parent.width - 20
                        minusEnabled: cell.quantity >= 1
                        onMinus: view.optionState.removeModifierItem(cell.itemId)
                        onPlus: view.optionState.addModifierItem(cell.itemId)
                    }
                }
            }
        }
    }

    // The footer (`_optionFooterView`): back 350 x 80, next filling the rest.
    Item {
        id: footer
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 132

        Rectangle {
            id: back
            objectName: "optionBack"
            anchors.left: parent.left
            anchors.leftMargin: 20
            anchors.verticalCenter: parent.verticalCenter
            width: 350
            height: 80
            radius: 8
            enabled: view.optionState.backEnabled
            color: enabled ? "white" : "#E0E0E0"
            border.width: enabled ? 1 : 0
            border.color: "black"
            Text {
                anchors.centerIn: parent
                text: qsTr("back")
                font.pixelSize: 32
                font.weight: Font.Medium
                color: back.enabled ? Theme.textSelection : Theme.grey
            }
            MouseArea {
                anchors.fill: parent
                onClicked: view.optionState.backClick()
            }
        }
        Rectangle {
            objectName: "optionNext"
            anchors.left: back.right
            anchors.leftMargin: 20
            anchors.right: parent.right
            anchors.rightMargin: 20
            anchors.verticalCenter: parent.verticalCenter
            height: 80
            radius: 8
            color: Theme.secondary
            Text {
                objectName: "optionNextText"
                anchors.centerIn: parent
                text: view.optionState.nextText
                font.pixelSize: 32
                font.weight: Font.Medium
                color: "white"
            }
            MouseArea {
                anchors.fill: parent
                onClicked: view.optionState.nextClick()
            }
        }
    }
}
