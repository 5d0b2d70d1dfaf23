import QtQuick
import QtQuick.Templates as T
import Kiosk

// One line of the order review: picture, name with size, promotions, modifiers, combo picks, note,
// the quantity stepper, edit, note, the price with the promotions' amounts, and remove. Every text
// comes worked out from the line's row; every tap goes to the review's state by the line's id.
Rectangle {
    id: tile
    required property ViewOrderPageState pageState
    required property string lineId
    required property string name
    required property var promotions
    required property string modifierSummary
    required property var comboLines
    required property string note
    required property string price
    required property var promotionAmounts
    required property string imageUrl
    required property int quantity
    required property bool canReduce

    objectName: "orderLine_" + lineId
    height: 190
    radius: Theme.radiusButton
    color: Theme.tile

    Row {
        anchors.fill: parent
        anchors.margins: Theme.spaceXs

        Picture {
            objectName: "linePicture"
            width: 155
            height: parent.height
            source: tile.imageUrl
        }

        Column {
            width: 306
            height: parent.height
            leftPadding: 16
            rightPadding: 8
            clip: true

            Text {
                objectName: "lineName"
                width: parent.width - 24
                text: tile.name
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                font.pixelSize: Theme.fontLabel
                font.weight: Font.Bold
                color: Theme.textSelection
            }
            Repeater {
                model: tile.promotions
                delegate: Text {
                    required property string modelData
                    width: 282
                    text: modelData
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.pixelSize: Theme.fontSmall
                    color: Theme.error
                }
            }
            Text {
                objectName: "lineModifiers"
                visible: text !== ""
                width: parent.width - 24
                text: tile.modifierSummary
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 3
                elide: Text.ElideRight
                font.pixelSize: Theme.fontSmall
                color: Theme.textCursor
            }
            Repeater {
                model: tile.comboLines
                delegate: Text {
                    required property string modelData
                    width: 282
                    text: modelData
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    maximumLineCount: 4
                    elide: Text.ElideRight
                    font.pixelSize: Theme.fontSmall
                    color: Theme.textCursor
                }
            }
            Text {
                objectName: "lineNote"
                visible: text !== ""
                width: parent.width - 24
                text: tile.note
                textFormat: Text.PlainText
                maximumLineCount: 1
                elide: Text.ElideRight
                font.pixelSize: Theme.fontSmall
                color: Theme.error
            }
        }

        // The quantity stepper: minus, the quantity in its frame, plus.
        Row {
            width: 150
            anchors.verticalCenter: parent.verticalCenter

            IconButton {
                objectName: "lineMinus"
                glyph: Icons.glyph(Icons.Minus)
                enabled: tile.canReduce
                onTap: tile.pageState.reduceQty(tile.lineId)
            }
            Rectangle {
                width: 70
                height: 40
                border.width: 1
                border.color: Theme.grey
                color: Theme.white
                Text {
                    objectName: "lineQuantity"
                    anchors.centerIn: parent
                    text: tile.quantity
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.fontLabel
                    color: Theme.textSelection
                }
            }
            IconButton {
                objectName: "linePlus"
                glyph: Icons.glyph(Icons.Plus)
                onTap: tile.pageState.addQty(tile.lineId)
            }
        }

        Item {
            width: 12
            height: 1
        }
        KioskButton {
            objectName: "lineEdit"
            anchors.verticalCenter: parent.verticalCenter
            width: 109
            height: 40
            radius: Theme.radiusButton
            fontSize: Theme.fontSmall
            text: qsTr("viewOrder.edit")
            onTap: tile.pageState.editClick(tile.lineId)
        }
        IconButton {
            objectName: "lineNoteButton"
            anchors.verticalCenter: parent.verticalCenter
            glyph: Icons.glyph(Icons.Note)
            glyphColor: Theme.primary
            onTap: tile.pageState.commentClick(tile.lineId)
        }

        Column {
            width: parent.width - 155 - 306 - 150 - 12 - 109 - 40 - 40
            anchors.verticalCenter: parent.verticalCenter
            Text {
                objectName: "linePrice"
                width: parent.width
                text: tile.price
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignRight
                font.pixelSize: Theme.fontLabel
                font.weight: Font.Bold
                color: Theme.textSelection
            }
            Repeater {
                model: tile.promotionAmounts
                delegate: Text {
                    required property string modelData
                    width: parent.width
                    text: modelData
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignRight
                    font.pixelSize: Theme.fontSmall
                    color: Theme.error
                }
            }
        }

        IconButton {
            objectName: "lineRemove"
            anchors.verticalCenter: parent.verticalCenter
            glyph: Icons.glyph(Icons.Remove)
            glyphColor: Theme.red
            onTap: tile.pageState.deleteClick(tile.lineId)
        }
    }

    // A 40 x 40 glyph button on the panel's colour.
    component IconButton: T.AbstractButton {
        id: button
        property string glyph
        property color glyphColor: Theme.textSelection
        signal tap()
        width: 40
        height: 40
        focusPolicy: Qt.NoFocus
        opacity: enabled ? 1 : Theme.disabledOpacity
        Accessible.name: objectName
        onClicked: button.tap()
        contentItem: Text {
            text: button.glyph
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            font.family: Icons.family
            font.pixelSize: Theme.fontButton
            color: button.down ? Theme.pressed(button.glyphColor) : button.glyphColor
        }
    }
}
