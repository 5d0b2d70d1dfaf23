import QtQuick
import Kiosk

// An advertisement carousel, 300 design points high: one page per picture address, each picture
// covering its page. Two or more pictures turn every 3 seconds and loop, with a row of dots; one
// stands still with a single bar; none leave the band blank. A tap on a picture says so (tapped); a
// drag turns the pictures and is no tap.
Item {
    id: carousel
    property var urls: []
    property alias state: pages
    property bool stopOnDrag: false
    property int fillMode: Image.PreserveAspectCrop

    signal tapped()

    height: 300
    clip: true

    CarouselState {
        id: pages
        count: carousel.urls ? carousel.urls.length : 0
        stopOnDrag: carousel.stopOnDrag
        active: carousel.visible
    }

    PathView {
        id: view
        objectName: "carouselPages"
        anchors.fill: parent
        model: pages.count > 1 ? carousel.urls : []
        visible: pages.count > 1
        snapMode: PathView.SnapOneItem
        highlightRangeMode: PathView.StrictlyEnforceRange
        preferredHighlightBegin: 0.5
        preferredHighlightEnd: 0.5
        highlightMoveDuration: pages.transitionMs
        pathItemCount: Math.min(pages.count, 3)
        currentIndex: pages.currentIndex
        onCurrentIndexChanged: pages.currentIndex = currentIndex
        onDraggingChanged: if (dragging) pages.userDragged()

        path: Path {
            startX: -carousel.width
            startY: carousel.height / 2
            PathLine {
                x: 2 * carousel.width
                y: carousel.height / 2
            }
        }

        delegate: Image {
            required property var modelData
            width: PathView.view.width
            height: PathView.view.height
            source: modelData
            fillMode: carousel.fillMode // qmllint disable unqualified
            asynchronous: false

            // On the page itself: the view takes every press for its drag, so nothing beneath it
            // sees a tap; a handler of the page gives the tap up once the drag begins.
            TapHandler {
                onTapped: carousel.tapped() // qmllint disable unqualified
            }
        }
    }

    // One picture: it stands still, and the guest can still swipe it (nowhere to go).
    Image {
        objectName: "carouselSingle"
        anchors.fill: parent
        visible: pages.count === 1
        source: pages.count === 1 ? carousel.urls[0] : ""
        fillMode: carousel.fillMode

        TapHandler {
            onTapped: carousel.tapped()
        }
    }

    // The page indicator: 10 points inside the bottom edge.
    Row {
        objectName: "carouselIndicator"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 10
        spacing: 3
        visible: pages.count > 0

        Repeater {
            model: pages.count > 1 ? pages.count : 0
            Rectangle {
                required property int index
                width: 10
                height: 10
                radius: Theme.radiusDot
                color: index === pages.currentIndex ? Theme.white : Theme.idleDot // qmllint disable unqualified
            }
        }
        Rectangle {
            visible: pages.count === 1
            width: 10
            height: 2
            color: Theme.white
        }
    }
}
