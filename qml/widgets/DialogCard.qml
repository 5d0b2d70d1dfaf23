import QtQuick
import Kiosk

// The card of a dialog: a white card, 760 points wide, under a title band in the primary colour.
// What the card holds is placed beneath the band; the card is as high as the band and
// `contentHeight`.
Rectangle {
    id: card
    property string title
    // The object name of the title's text.
    property alias titleName: titleText.objectName
    property real contentHeight: 0
    default property alias content: body.data

    width: 760
    height: band.height + contentHeight
    radius: Theme.radiusPanel
    color: Theme.white
    clip: true

    Rectangle {
        id: band
        width: parent.width
        height: 110
        color: Theme.primary
        Text {
            id: titleText
            anchors.centerIn: parent
            text: card.title
            font.pixelSize: Theme.fontLargeButton
            font.weight: Font.Bold
            color: Theme.white
        }
    }

    Item {
        id: body
        anchors.top: band.bottom
        width: parent.width
        height: card.contentHeight
    }
}
