import QtQuick
import Kiosk
import "../widgets"

// The remove question of a line (the review's, outlined, and the option panel's): the shared
// yes-or-no dialog, which a tap outside its panel closes as "no".
Item {
    id: dialog
    property int routeId
    property string question
    property bool outlined: true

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
        outlined: dialog.outlined
    }
}
