import QtQuick
import Kiosk

// The item panel on top of the option screen: picture, name, description and the summary of the
// choices, then the quantity, the line total and remove. ItemDescState decides everything.
Rectangle {
    id: panel
    property alias menuItemId: desc.menuItemId
    property alias routeId: desc.routeId
    readonly property alias state: desc

    height: 538
    color: Theme.primary

    ItemDescState {
        id: desc
    }

    Rectangle {
        anchors.fill: parent
        anchors.margins: 16
        radius: 24
        color: "white"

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
                anchors.leftMargin: picture.visible ? 24 : 0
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
                        elide: Text.ElideRight
                        font.pixelSize: 40
                        font.weight: Font.Bold
                        color: Theme.textSelection
                    }
                    Text {
                        objectName: "itemDescription"
                        width: parent.width
                        visible: desc.description !== ""
                        text: desc.description
                        wrapMode: Text.Wrap
                        maximumLineCount: 4
                        elide: Text.ElideRight
                        font.pixelSize: 26
                        color: Theme.grey
                    }
                    // The choices summary (`_optionsView`).
                    Text {
                        objectName: "itemVariant"
                        width: parent.width
                        visible: desc.variantText !== ""
                        text: desc.variantText
                        font.pixelSize: 28
                        font.weight: Font.Medium
                        color: Theme.textSelection
                    }
                    Repeater {
                        model: desc.modifierTexts
                        Text {
                            required property string modelData
                            objectName: "itemModifiers"
                            width: parent.width
                            text: modelData
                            wrapMode: Text.Wrap
                            maximumLineCount: 4
                            elide: Text.ElideRight
                            font.pixelSize: 26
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
                            width: parent.width
                            Item {
                                width: parent.width
                                height: comboName.implicitHeight
                                Text {
                                    id: comboName
                                    anchors.left: parent.left
                                    anchors.right: comboAmount.left
                                    text: comboRow.name
                                    elide: Text.ElideRight
                                    font.pixelSize: 26
                                    font.weight: Font.Medium
                                    color: Theme.textSelection
                                }
                                Text {
                                    id: comboAmount
                                    anchors.right: parent.right
                                    text: comboRow.amount
                                    font.pixelSize: 26
                                    color: Theme.textSelection
                                }
                            }
                            Text {
                                visible: comboRow.variantName !== ""
                                text: comboRow.variantName
                                font.pixelSize: 22
                                color: Theme.grey
                            }
                            Text {
                                width: parent.width
                                visible: comboRow.modifiers !== ""
                                text: comboRow.modifiers
                                wrapMode: Text.Wrap
                                maximumLineCount: 4
                                elide: Text.ElideRight
                                font.pixelSize: 22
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
            color: "#E0E0E0"
        }

        // The action row (`_actionButtonsView`).
        Item {
            id: actions
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.leftMargin: 20
            anchors.rightMargin: 20
            height: 80

            Row {
                id: quantity
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                width: 320
                height: 60
                Rectangle {
                    objectName: "qtyMinus"
                    width: 90
                    height: 60
                    radius: 8
                    color: desc.minusEnabled ? Theme.primary : "#E0E0E0"
                    enabled: desc.minusEnabled
                    Text {
                        anchors.centerIn: parent
                        text: Icons.glyph(Icons.Minus)
                        font.family: Icons.family
                        font.pixelSize: 34
                        color: "white"
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: desc.reduceQty()
                    }
                }
                Rectangle {
                    width: 140
                    height: 60
                    border.width: 1
                    border.color: Theme.grey
                    Text {
                        objectName: "qtyValue"
                        anchors.centerIn: parent
                        text: desc.quantity
                        font.pixelSize: 32
                        font.weight: Font.Bold
                        color: Theme.textSelection
                    }
                }
                Rectangle {
                    objectName: "qtyPlus"
                    width: 90
                    height: 60
                    radius: 8
                    color: Theme.secondary
                    Text {
                        anchors.centerIn: parent
                        text: Icons.glyph(Icons.Plus)
                        font.family: Icons.family
                        font.pixelSize: 34
                        color: "white"
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: desc.addQty()
                    }
                }
            }

            Text {
                objectName: "itemTotal"
                anchors.left: quantity.right
                anchors.right: remove.left
                anchors.verticalCenter: parent.verticalCenter
                horizontalAlignment: Text.AlignHCenter
                text: desc.totalText
                font.pixelSize: 34
                font.weight: Font.Bold
                color: Theme.textSelection
            }

            Rectangle {
                id: remove
                objectName: "itemRemove"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: 180
                height: 60
                radius: 8
                color: "white"
                border.width: 2
                border.color: "#E53935"
                Text {
                    anchors.centerIn: parent
                    text: qsTr("option.remove")
                    font.pixelSize: 28
                    font.weight: Font.Medium
                    color: "#E53935"
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: desc.removeClick()
                }
            }
        }
    }
}
