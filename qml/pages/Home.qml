import QtQuick
import QtQuick.Controls.Basic
import Kiosk

// The login check: a small activity indicator while HomeState decides where the kiosk goes.
Rectangle {
    color: "white"

    HomeState {
        id: state
    }

    BusyIndicator {
        objectName: "loginCheckIndicator"
        anchors.centerIn: parent
        width: 20
        height: 20
        running: true
    }

    Component.onCompleted: state.checkLogin()
}
