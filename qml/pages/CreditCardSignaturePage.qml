import QtQuick
import Kiosk

// The signature screen ("/ccSignature"): the pad, its clear button, and "confirm and pay".
Rectangle {
    id: page
    color: Theme.white

    CcSignaturePageState {
        id: pageState
    }

    TopAd {
        id: topAd
        anchors.top: parent.top
        anchors.horizontalCenter: parent.horizontalCenter
    }
    BottomAd {
        id: bottomAd
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
    }

    Column {
        anchors.top: topAd.bottom
        width: page.width

        Item { width: 1; height: Theme.gapBannerTop }
        TopTotalView {
            objectName: "banner"
            anchors.horizontalCenter: parent.horizontalCenter
            total: pageState.bannerTotal
        }
        Item { width: 1; height: Theme.gapSection }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("signature.pleaseSign")
            font.pixelSize: Theme.fontDialog
            font.weight: Font.Medium
            color: Theme.textSelection
        }
        Item { width: 1; height: Theme.gapTitle }
        Item {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 1000
            height: 500
            Rectangle {
                x: 100
                y: 100
                width: 800
                height: 300
                color: Theme.keyFace
                CcSignaturePad {
                    id: pad
                    padWidth: padArea.width
                    padHeight: padArea.height
                }
                // The strokes, drawn again whenever they change.
                Canvas {
                    id: padArea
                    objectName: "signaturePad"
                    anchors.fill: parent
                    onPaint: {
                        const ctx = getContext("2d")
                        ctx.reset()
                        ctx.lineWidth = 6
                        ctx.lineCap = "round"
                        ctx.lineJoin = "round"
                        ctx.strokeStyle = Theme.darkPrimary
                        ctx.fillStyle = Theme.darkPrimary
                        for (const path of pad.paths) {
                            ctx.beginPath()
                            if (path.length === 2) {
                                ctx.arc(path[0], path[1], 3, 0, 2 * Math.PI)
                                ctx.fill()
                                continue
                            }
                            ctx.moveTo(path[0], path[1])
                            for (let i = 2; i < path.length; i += 2)
                                ctx.lineTo(path[i], path[i + 1])
                            ctx.stroke()
                        }
                    }
                    Connections {
                        target: pad
                        function onStrokesChanged() { padArea.requestPaint() }
                    }
                    // Mouse presses and touches alike (a touch reaches the area as a press).
                    MouseArea {
                        anchors.fill: parent
                        preventStealing: true
                        onPressed: function (mouse) { pad.press(mouse.x, mouse.y) }
                        onPositionChanged: function (mouse) { pad.move(mouse.x, mouse.y) }
                        onReleased: function (mouse) { pad.release(mouse.x, mouse.y) }
                    }
                }
            }
            // The cross that clears the pad: a glyph on no face.
            KioskButton {
                objectName: "clearButton"
                x: 40 - Theme.spaceXs
                y: parent.height - 60 - height + Theme.spaceXs
                width: implicitContentWidth + 2 * Theme.spaceXs
                height: implicitContentHeight + 2 * Theme.spaceXs
                color: Theme.transparent
                pressedColor: Theme.lightPrimary
                text: Icons.named("close")
                font.family: Icons.family
                fontSize: Theme.fontGlyph
                textColor: Theme.primary
                Accessible.name: qsTr("signature.clear")
                onTap: pad.clear()
            }
            Rectangle {
                x: 20 + 40
                y: parent.height - 40
                width: 950 - 80
                height: Theme.borderMark
                color: Theme.primary
            }
        }
        Item { width: 1; height: Theme.spaceS }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 900
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: qsTr("signature.agree")
            font.pixelSize: Theme.fontFine
            font.weight: Font.Bold
            color: Theme.textSelection
        }
        Item { width: 1; height: Theme.spaceL }
        Item {
            width: page.width
            height: Theme.buttonHeight
            KioskButton {
                objectName: "confirmPayButton"
                visible: !pageState.busy
                anchors.centerIn: parent
                width: 543
                height: Theme.buttonHeight
                color: Theme.secondary
                text: qsTr("signature.confirmPay")
                onTap: pageState.confirmClick(pad)
            }
            ProgressRing {
                objectName: "progress"
                visible: pageState.busy
                anchors.centerIn: parent
                width: Theme.busyRingSmall
                height: Theme.busyRingSmall
            }
        }
    }
    // The maker's mark up to 200 under the confirm button, and never under the bottom band.
    PoweredByZOVTRA {
        objectName: "makersMark"
        anchors.bottom: bottomAd.top
        width: page.width
    }
}
