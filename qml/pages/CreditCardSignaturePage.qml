import QtQuick
import Kiosk

// The signature screen ("/ccSignature"): the pad, its clear button, and "confirm and pay".
Rectangle {
    id: page
    color: "white"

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

        Item { width: 1; height: 136 }
        TopTotalView {
            objectName: "banner"
            anchors.horizontalCenter: parent.horizontalCenter
            total: pageState.bannerTotal
        }
        Item { width: 1; height: 50 }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("signature.pleaseSign")
            font.pixelSize: 42
            font.weight: Font.DemiBold
            color: Theme.textSelection
        }
        Item { width: 1; height: 36 }
        Item {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 1000
            height: 500
            Rectangle {
                x: 100
                y: 100
                width: 800
                height: 300
                color: "#EEEEEE"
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
                        ctx.strokeStyle = "#056584"
                        ctx.fillStyle = "#056584"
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
            Text {
                objectName: "clearButton"
                x: 40
                y: parent.height - 60 - height
                text: Icons.named("close")
                font.family: Icons.family
                font.pixelSize: 50
                color: Theme.primary
                MouseArea {
                    anchors.fill: parent
                    anchors.margins: -10
                    onClicked: pad.clear()
                }
            }
            Rectangle {
                x: 20 + 40
                y: parent.height - 40
                width: 950 - 80
                height: 5
                color: Theme.primary
            }
        }
        Item { width: 1; height: 20 }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 900
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: qsTr("signature.agree")
            font.pixelSize: 18
            font.weight: Font.Bold
            color: Theme.textSelection
        }
        Item { width: 1; height: 40 }
        Item {
            width: page.width
            height: 80
            KioskButton {
                objectName: "confirmPayButton"
                visible: !pageState.busy
                anchors.centerIn: parent
                width: 543
                height: 80
                radius: 8
                color: Theme.secondary
                text: qsTr("signature.confirmPay")
                onTap: pageState.confirmClick(pad)
            }
            ProgressRing {
                objectName: "progress"
                visible: pageState.busy
                anchors.centerIn: parent
                width: 80
                height: 80
            }
        }
        Item { width: 1; height: 200 }
        PoweredByZOVTRA {
            width: page.width
        }
    }
}
