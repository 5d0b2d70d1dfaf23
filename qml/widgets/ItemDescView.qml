import QtQuick
import Kiosk

// The item panel on top of the option screen: picture, name, description and the summary of the
// choices, then the quantity, the line total and remove. ItemDescState decides everything.
Rectangle {
    id: panel
    // The item (a localApi::MenuItem or its id) and the option screen's route.
    property var menuItem
    property int routeId: 0
    // A quantity under way for more than a moment (the option screen shows the busy ring).
    readonly property bool waiting: desc.waiting

    height: 538
    color: Theme.primary

    ItemDescState {
        id: desc
        menuItem: panel.menuItem
        routeId: panel.routeId
    }

    Rectangle {
        anchors.fill: parent
        anchors.margins: 16
        radius: Theme.radiusCard
        color: Theme.white

        // The description area (`_descriptionView`).
        Item {
            id: description
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.bottom: divider.top
            anchors.margins: 12
            clip: true

            // Through the disk-cached network picture.
            Picture {
                id: picture
                objectName: "itemPicture"
                visible: desc.imageUrl !== ""
                width: visible ? 360 : 0
                height: 360
                anchors.verticalCenter: parent.verticalCenter
                source: desc.imageUrl
            }

            // A long summary scrolls within the panel.
            Flickable {
                id: summary
                objectName: "itemSummary"
                anchors.left: picture.right
                anchors.leftMargin: picture.visible ? Theme.spaceS : 0
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                contentHeight: texts.height
                interactive: contentHeight > height
                boundsBehavior: Flickable.StopAtBounds
                clip: true

                Column {
                    id: texts
                    width: summary.width
                    spacing: 6

                    Text {
                        objectName: "itemName"
                        width: parent.width
                        text: desc.name
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.pixelSize: Theme.fontIcon
                        font.weight: Font.Bold
                        color: Theme.textSelection
                    }
                    Text {
                        objectName: "itemDescription"
                        width: parent.width
                        visible: desc.description !== ""
                        text: desc.description
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        maximumLineCount: 4
                        elide: Text.ElideRight
                        font.pixelSize: Theme.fontLabel
                        color: Theme.grey
                    }
                    // The choices summary (`_optionsView`).
                    Text {
                        objectName: "itemVariant"
                        width: parent.width
                        visible: desc.variantText !== ""
                        text: desc.variantText
                        textFormat: Text.PlainText
                        font.pixelSize: Theme.fontLabel
                        font.weight: Font.Medium
                        color: Theme.textSelection
                    }
                    Repeater {
                        model: desc.modifierTexts
                        Text {
                            required property string modelData
                            objectName: "itemModifiers"
                            width: texts.width // qmllint disable unqualified
                            text: modelData
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            maximumLineCount: 4
                            elide: Text.ElideRight
                            font.pixelSize: Theme.fontLabel
                            color: Theme.textSelection
                        }
                    }
                    // Combo choices (`_comboItemsView`).
                    Repeater {
                        model: desc.comboRows
                        Column {
                            id: comboRow
                            required property string name
                            required property string amount
                            required property string variantName
                            required property string modifiers
                            objectName: "itemCombo"
                            width: texts.width // qmllint disable unqualified
                            Item {
                                width: parent.width
                                height: comboName.implicitHeight
                                Text {
                                    id: comboName
                                    anchors.left: parent.left
                                    anchors.right: comboAmount.left
                                    text: comboRow.name
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    font.pixelSize: Theme.fontLabel
                                    font.weight: Font.Medium
                                    color: Theme.textSelection
                                }
                                Text {
                                    id: comboAmount
                                    anchors.right: parent.right
                                    text: comboRow.amount
                                    textFormat: Text.PlainText
                                    font.pixelSize: Theme.fontLabel
                                    color: Theme.textSelection
                                }
                            }
                            Text {
                                visible: comboRow.variantName !== ""
                                text: comboRow.variantName
                                textFormat: Text.PlainText
                                font.pixelSize: Theme.fontSmall
                                color: Theme.grey
                            }
                            Text {
                                width: parent.width
                                visible: comboRow.modifiers !== ""
                                text: comboRow.modifiers
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                maximumLineCount: 4
                                elide: Text.ElideRight
                                font.pixelSize: Theme.fontSmall
                                color: Theme.grey
                            }
                        }
                    }
                }
            }
        }

        Rectangle {
            id: divider
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: actions.top
            height: 1
            color: Theme.lightGrey
        }

        // The action row (`_actionButtonsView`), 80 high.
        Item {
            id: actions
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.leftMargin: Theme.spaceS
            anchors.rightMargin: Theme.spaceS
            height: 80

            Row {
                id: quantity
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                width: 320
                height: 60
                OptionIconButton {
                    objectName: "qtyMinus"
                    width: 90
                    height: 60
                    enabled: desc.minusEnabled
                    opacity: 1
                    color: desc.minusEnabled ? Theme.primary : Theme.lightGrey
                    glyphColor: Theme.white
                    codePoint: Icons.Minus
                    onTap: desc.reduceQty()
                }
                Rectangle {
                    width: 140
                    height: 60
                    border.width: Theme.borderThin
                    border.color: Theme.grey
                    Text {
                        objectName: "qtyValue"
                        anchors.centerIn: parent
                        text: desc.quantity
                        textFormat: Text.PlainText
                        font.pixelSize: Theme.fontHeading
                        font.weight: Font.Bold
                        color: Theme.textSelection
                    }
                }
                OptionIconButton {
                    objectName: "qtyPlus"
                    width: 90
                    height: 60
                    color: Theme.secondary
                    glyphColor: Theme.white
                    codePoint: Icons.Plus
                    onTap: desc.addQty()
                }
            }

            Text {
                objectName: "itemTotal"
                anchors.left: quantity.right
                anchors.right: remove.left
                anchors.verticalCenter: parent.verticalCenter
                horizontalAlignment: Text.AlignHCenter
                text: desc.totalText
                textFormat: Text.PlainText
                font.pixelSize: Theme.fontLargeButton
                font.weight: Font.Bold
                color: Theme.textSelection
            }

            KioskButton {
                id: remove
                objectName: "itemRemove"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: 180
                height: 60
                color: Theme.white
                borderWidth: Theme.border
                borderColor: Theme.red
                text: qsTr("option.remove")
                fontSize: Theme.fontBody
                fontWeight: Font.Medium
                textColor: Theme.red
                onTap: desc.removeClick()
            }
        }
    }
}
