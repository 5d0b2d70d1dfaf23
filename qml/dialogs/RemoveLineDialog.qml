import QtQuick
import Kiosk

// The review's remove question: the shared yes-or-no dialog with outlined buttons, which a tap
// outside its panel closes as "no".
Item {
    id: dialog
    property int routeId
    property string question

    MouseArea {
        objectName: "removeOutside"
        anchors.fill: parent
        onClicked: DialogNavigatorKey.close(false)
    }
    // A tap on the panel between its buttons stays on the panel.
    MouseArea {
        anchors.centerIn: parent
        width: 716
        height: 396
    }
    YesNoDialog {
        anchors.fill: parent
        routeId: dialog.routeId
        question: dialog.question
        outlined: true
    }
}
