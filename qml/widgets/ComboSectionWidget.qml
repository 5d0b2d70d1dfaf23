import QtQuick
import Kiosk

// The combo sections page of the option wizard: one block per section (title with its range,
// "required" or "optional", a 3-column grid of cards with minus and plus below each). The option
// screen's state makes every decision; a card tap may open "/combo-option".
Flickable {
    id: page
    required property OptionPageState optionState

    objectName: "comboSections"
    contentHeight: sections.height
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    flickableDirection: Flickable.VerticalFlick

    Column {
        id: sections
        width: page.width
        spacing: Theme.spaceS

        Repeater {
            model: page.optionState.comboSections
            Column {
                id: section
                required property var modelData
                required property int index
                width: sections.width // qmllint disable unqualified
                spacing: Theme.spaceXs

                OptionSectionTitle {
                    width: parent.width
                    title: section.modelData.title
                    label: section.modelData.label
                    required: section.modelData.required
                }

                Grid {
                    columns: 3
                    columnSpacing: Theme.spaceS
                    rowSpacing: Theme.spaceS
                    Repeater {
                        model: section.modelData.items
                        Item {
                            id: cell
                            required property var modelData
                            required property int index
                            // The section's values, taken from outside the delegate once.
                            readonly property OptionPageState optionState: page.optionState // qmllint disable unqualified
                            readonly property int sectionIndex: section.index // qmllint disable unqualified
                            readonly property int revision: optionState.revision
                            readonly property int count: revision >= 0 ? optionState.comboCount(sectionIndex, index) : 0
                            width: (sections.width - 2 * Theme.spaceS) / 3 // qmllint disable unqualified
                            // Cells of (screen width - 10) / (screen height - 600).
                            height: width * 1320 / 1070

                            // The card (`_displayComboItem`): a white button.
                            KioskButton {
                                id: card
                                objectName: "comboCard_" + cell.sectionIndex + "_" + cell.index
                                width: parent.width
                                height: 300
                                radius: Theme.radiusButton
                                color: Theme.white
                                borderWidth: cell.count > 0 ? Theme.borderMark : 0
                                borderColor: Theme.secondary
                                text: cell.modelData.name
                                padding: 12
                                onTap: cell.optionState.comboItemClick(cell.sectionIndex, cell.index)

                                contentItem: Column {
                                    spacing: 6
                                    Item {
                                        width: parent.width
                                        height: 200
                                        Picture {
                                            anchors.fill: parent
                                            visible: cell.modelData.imageUrl !== ""
                                            source: cell.modelData.imageUrl
                                            fillMode: Image.PreserveAspectFit
                                        }
                                    }
                                    Text {
                                        width: parent.width
                                        text: cell.modelData.name
                                        textFormat: Text.PlainText
                                        horizontalAlignment: Text.AlignHCenter
                                        elide: Text.ElideRight
                                        maximumLineCount: 1
                                        font.pixelSize: Theme.fontBody
                                        font.weight: Font.Medium
                                        color: Theme.textSelection
                                    }
                                    Text {
                                        width: parent.width
                                        text: cell.modelData.price
                                        textFormat: Text.PlainText
                                        horizontalAlignment: Text.AlignHCenter
                                        font.pixelSize: Theme.fontLabel
                                        color: Theme.grey
                                    }
                                }
                            }
                            OptionBadge {
                                objectName: "comboBadge_" + cell.sectionIndex + "_" + cell.index
                                count: cell.count
                                anchors.right: card.right
                                anchors.top: card.top
                                anchors.margins: -8
                            }

                            OptionStepperRow {
                                namePrefix: "combo_" + cell.sectionIndex + "_" + cell.index
                                y: 310
                                width: parent.width
                                minusEnabled: cell.revision >= 0
                                              && cell.optionState.comboMinusEnabled(cell.sectionIndex, cell.index)
                                onMinus: cell.optionState.removeComboItem(cell.sectionIndex, cell.index)
                                onPlus: cell.optionState.addComboItem(cell.sectionIndex, cell.index)
                            }
                        }
                    }
                }
            }
        }
    }
}
