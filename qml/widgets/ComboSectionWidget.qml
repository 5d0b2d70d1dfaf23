import QtQuick
import Kiosk

// The combo sections page of the option wizard: one block per section (title with its range,
// "required" or "optional", a 3-column grid of cards with minus and plus below each). The option
// screen's state makes every decision; a card tap may open "/combo-option".
Flickable {
    id: page
    required property OptionPageState optionState

    contentHeight: sections.height
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    flickableDirection: Flickable.VerticalFlick

    Column {
        id: sections
        width: page.width
        spacing: 20

        Repeater {
            model: page.optionState.comboSections
            Column {
                id: section
                required property var modelData
                required property int index
                width: sections.width
                spacing: 10

                OptionSectionTitle {
                    width: parent.width
                    title: section.modelData.title
                    label: section.modelData.label
                    required: section.modelData.required
                }

                Grid {
                    columns: 3
                    columnSpacing: 20
                    rowSpacing: 20
                    Repeater {
                        model: section.modelData.items
                        Item {
                            id: cell
                            required property var modelData
                            required property int index
                            readonly property int revision: page.optionState.revision
                            readonly property int count: revision >= 0 ? page.optionState.comboCount(section.index, index) : 0
                            width: (sections.width - 40) / 3
                            height: width * 1320 / 1070

                            // The card (`_displayComboItem`).
                            Rectangle {
                                objectName: "comboCard_" + section.index + "_" + cell.index
                                width: parent.width
                                height: 300
                                radius: 12
                                color: "white"
                                border.width: cell.count > 0 ? 5 : 1
                                border.color: cell.count > 0 ? Theme.secondary : "#E0E0E0"

                                Column {
                                    anchors.fill: parent
                                    anchors.margins: 12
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
                                        horizontalAlignment: Text.AlignHCenter
                                        elide: Text.ElideRight
                                        maximumLineCount: 1
                                        font.pixelSize: 28
                                        font.weight: Font.Medium
                                        color: Theme.textSelection
                                    }
                                    Text {
                                        width: parent.width
                                        text: cell.modelData.price
                                        horizontalAlignment: Text.AlignHCenter
                                        font.pixelSize: 24
                                        color: Theme.grey
                                    }
                                }
                                MouseArea {
                                    anchors.fill: parent
                                    onClicked: page.optionState.comboItemClick(section.index, cell.index)
                                }
                                OptionBadge {
                                    objectName: "comboBadge_" + section.index + "_" + cell.index
                                    count: cell.count
                                    anchors.right: parent.right
                                    anchors.top: parent.top
                                    anchors.margins: -8
                                }
                            }

                            OptionStepperRow {
                                namePrefix: "combo_" + section.index + "_" + cell.index
                                y: 310
                                width: parent.width
                                minusEnabled: cell.revision >= 0
                                              && page.optionState.comboMinusEnabled(section.index, cell.index)
                                onMinus: page.optionState.removeComboItem(section.index, cell.index)
                                onPlus: page.optionState.addComboItem(section.index, cell.index)
                            }
                        }
                    }
                }
            }
        }
    }
}
