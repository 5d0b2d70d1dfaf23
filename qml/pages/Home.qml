import QtQuick
import Kiosk

// The login check: a small activity indicator while HomeState decides where the kiosk goes.
Rectangle {
    color: Theme.white

    HomeState {
        id: state
    }

    // A ring of radius 10 with a turning arc, drawn once and turned by an animator, which runs
    // beside the screens' thread where the renderer allows it.
    Item {
        objectName: "loginCheckIndicator"
        anchors.centerIn: parent
        width: 20
        height: 20

        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: Theme.transparent
            border.width: 3
            border.color: Theme.lightPrimary
        }

        Canvas {
            id: arc
            anchors.fill: parent
            onPaint: {
                const context = getContext("2d")
                context.reset()
                context.lineWidth = 3
                context.lineCap = "round"
                context.strokeStyle = Theme.darkPrimary
                context.beginPath()
                context.arc(width / 2, height / 2, width / 2 - 1.5, 0, Math.PI * 1.5, false)
                context.stroke()
            }

            RotationAnimator on rotation {
                from: 0
                to: 360
                duration: 900
                loops: Animation.Infinite
                // Still in the tests and the tour, whose pictures show one moment.
                running: Shell.animations
            }
        }
    }

    Component.onCompleted: state.checkLogin()
}
