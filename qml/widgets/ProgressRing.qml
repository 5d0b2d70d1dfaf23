import QtQuick
import Kiosk

// The circular progress of the payment screens: its filled share runs forward and back over 2
// seconds while it shows.
Canvas {
    id: ring
    property real share: 0
    property color color: Theme.primary

    width: 90
    height: 90
    onShareChanged: requestPaint()

    SequentialAnimation {
        running: ring.visible && Shell.animations
        loops: Animation.Infinite
        NumberAnimation { target: ring; property: "share"; from: 0; to: 1; duration: 2000 }
        NumberAnimation { target: ring; property: "share"; from: 1; to: 0; duration: 2000 }
    }

    onPaint: {
        const ctx = getContext("2d")
        ctx.reset()
        ctx.lineWidth = 8
        ctx.lineCap = "round"
        ctx.strokeStyle = ring.color
        ctx.beginPath()
        const r = Math.min(width, height) / 2 - 6
        const start = -Math.PI / 2
        ctx.arc(width / 2, height / 2, r, start, start + 2 * Math.PI * Math.max(ring.share, 0.15), false)
        ctx.stroke()
    }
}
