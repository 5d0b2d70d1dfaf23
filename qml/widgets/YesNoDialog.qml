import QtQuick
import Kiosk

// The guest screens' yes-or-no question: a 716 x 396 panel with the question centred and the
// buttons "no" and "yes". Opened keyed (KitDialogs::askYesNo); closes with false or true.
// `outlined` gives both buttons a white face: "no" with a grey border, "yes" with a primary-colour
// border and caption.
Item {
    id: dialog
    property int routeId
    property string question
    property bool outlined: false

    Rectangle {
        objectName: "yesNoPanel"
        anchors.centerIn: parent
        width: 716
        height: 396
        radius: 20
        color: "white"

        Text {
            objectName: "yesNoQuestion"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.bottom: buttons.top
            anchors.margins: 40
            text: qsTr(dialog.question)
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            wrapMode: Text.Wrap
            font.pixelSize: 40
            font.weight: Font.Medium
            color: Theme.textSelection
        }

        Row {
            id: buttons
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 50
            spacing: 40

            Button {
                objectName: "yesNoNo"
                width: 284
                height: 80
                radius: 8
                color: dialog.outlined ? Theme.white : Theme.grey
                textColor: dialog.outlined ? Theme.textSelection : Theme.white
                borderColor: dialog.outlined ? Theme.grey : "transparent"
                borderWidth: dialog.outlined ? Theme.borderThin : 0
                text: qsTr("no")
                onTap: DialogNavigatorKey.close(false)
            }
            Button {
                objectName: "yesNoYes"
                width: 284
                height: 80
                radius: 8
                color: dialog.outlined ? Theme.white : Theme.primary
                textColor: dialog.outlined ? Theme.primary : Theme.white
                borderColor: dialog.outlined ? Theme.primary : "transparent"
                borderWidth: dialog.outlined ? Theme.border : 0
                text: qsTr("yes")
                onTap: DialogNavigatorKey.close(true)
            }
        }
    }
}
