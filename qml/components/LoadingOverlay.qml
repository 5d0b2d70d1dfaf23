import QtQuick
import Kiosk

// The loading overlay: toasts and the blocking loading indicator (LoadingView).
Item {
    id: overlay

    // The mask of a masked toast, and the loading indicator, block the screen beneath.
    Rectangle {
        anchors.fill: parent
        color: Theme.black
        opacity: 0.5
        visible: LoadingView.maskVisible
        MouseArea {
            anchors.fill: parent
        }
    }

    MouseArea {
        anchors.fill: parent
        visible: LoadingView.loadingVisible
    }

    Rectangle {
        objectName: "loadingIndicator"
        visible: LoadingView.loadingVisible
        anchors.centerIn: parent
        width: Math.max(220, loadingLabel.implicitWidth + 80)
        height: loadingLabel.text.length > 0 ? 240 : 180
        radius: Theme.radiusCard
        color: Theme.toastFace

        BusyRing {
            anchors.horizontalCenter: parent.horizontalCenter
            y: 40
            radius: Theme.busyRingOverlay
        }
        Text {
            id: loadingLabel
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 30
            text: LoadingView.loadingText
            textFormat: Text.PlainText
            color: Theme.white
            font.pixelSize: Theme.fontHeading
        }
    }

    Rectangle {
        id: toast
        objectName: "toast"
        visible: LoadingView.toastVisible
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(toastText.implicitWidth + 100, parent.width - 80)
        height: toastText.implicitHeight + 50
        y: LoadingView.toastPosition === LoadingView.Top ? parent.height * 0.1 - height / 2
           : LoadingView.toastPosition === LoadingView.Bottom ? parent.height * 0.9 - height / 2
           : (parent.height - height) / 2
        radius: Theme.radiusToast
        color: Theme.toastFace

        Text {
            id: toastText
            anchors.centerIn: parent
            width: Math.min(implicitWidth, overlay.width - 180)
            text: LoadingView.toastText
            textFormat: Text.PlainText
            color: Theme.white
            font.pixelSize: Theme.fontLead
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
        }
    }
}
