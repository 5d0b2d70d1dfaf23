import QtQuick
import Kiosk

// The login check: the kit's busy ring while HomeState decides where the kiosk goes.
Rectangle {
    color: Theme.white

    HomeState {
        id: state
    }

    BusyRing {
        objectName: "loginCheckIndicator"
        anchors.centerIn: parent
    }

    Component.onCompleted: state.checkLogin()
}
