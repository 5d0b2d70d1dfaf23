import QtQuick
import Kiosk

// The frame of every guest dialog: a barrier over the screen, a white card centred on it, and a
// row of buttons at the card's foot. A tap on the barrier emits `outsideTap()` (a dialog that a
// tap beside it closes answers it and sets `outsideTapActs`; the others leave it, and a tap there
// acts on nothing); a tap on the card stays on the card. The
// card is `cardWidth` by `cardHeight`; without a height it is as high as what it holds. What the
// dialog puts in the frame is placed in the card above the buttons, `contentSpacing` apart; with a
// fixed height, that area is the card's height less the margins and the button row. A `title`
// puts a band of `titleHeight` in the primary colour across the card's top, the title centred on
// it in white (`titleSize`, `titleWeight`); `band` holds what else the band carries (a close
// button). A dialog drawn by its page rather than pushed as a route gives the barrier its shade
// (`barrierColor`); a picture shown as a dialog gives the card no face (`cardColor`). The frame takes
// no tap for a moment after it shows (TapGuard), so a page-drawn dialog does not take the rest of
// the double tap that opened it.
Item {
    id: frame

    property real cardWidth: Theme.dialogWidth
    property real cardHeight: 0
    property alias cardName: card.objectName
    property real contentSpacing: Theme.spaceM
    // Around what the card holds and under its buttons.
    property real margin: Theme.spaceL
    property string title
    property real titleHeight: Theme.dialogTitleHeight
    property real titleSize: Theme.fontButton
    property int titleWeight: Font.Bold
    property alias titleName: titleText.objectName
    property alias band: titleBand.data
    property real cardRadius: Theme.radiusCard
    property color cardColor: Theme.white
    property color barrierColor: Theme.transparent
    // A tap on the barrier closes the dialog: the screen it uncovers takes nothing more of that
    // tap (TapGuard). Otherwise a tap beside the dialog acts on nothing, and arms no guard.
    property bool outsideTapActs: false
    readonly property real contentWidth: body.width
    readonly property real contentHeight: body.height
    default property alias content: body.data
    property alias buttons: buttonRow.data
    signal outsideTap()

    anchors.fill: parent

    Rectangle {
        anchors.fill: parent
        color: frame.barrierColor
        MouseArea {
            objectName: "dialogBarrier"
            anchors.fill: parent
            readonly property bool tapBarrier: !frame.outsideTapActs
            onClicked: frame.outsideTap()
        }
    }

    Rectangle {
        id: card
        anchors.centerIn: parent
        width: frame.cardWidth
        readonly property real bandHeight: frame.title !== "" ? frame.titleHeight : 0
        height: frame.cardHeight > 0 ? frame.cardHeight
                                     : bandHeight + body.implicitHeight + buttonBlock.height + 2 * frame.margin
        radius: frame.cardRadius
        color: frame.cardColor
        clip: frame.title !== ""

        // Taps on the card stay on it.
        MouseArea {
            anchors.fill: parent
        }

        Rectangle {
            id: titleBand
            visible: frame.title !== ""
            width: parent.width
            height: card.bandHeight
            color: Theme.primary
            Text {
                id: titleText
                anchors.centerIn: parent
                text: frame.title
                font.pixelSize: frame.titleSize
                font.weight: frame.titleWeight
                color: Theme.white
            }
        }

        Column {
            id: body
            x: frame.margin
            y: card.bandHeight + frame.margin
            width: card.width - 2 * frame.margin
            height: frame.cardHeight > 0 ? card.height - card.bandHeight - 2 * frame.margin - buttonBlock.height
                                         : implicitHeight
            spacing: frame.contentSpacing
        }

        Item {
            id: buttonBlock
            anchors.bottom: parent.bottom
            anchors.bottomMargin: frame.margin
            width: parent.width
            height: buttonRow.children.length > 0 ? buttonRow.height + Theme.spaceM : 0
            Row {
                id: buttonRow
                anchors.bottom: parent.bottom
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: Theme.spaceL
            }
        }
    }

    TapGuard {
        objectName: "dialogTapGuard"
        anchors.fill: parent
    }
}
