import QtQuick
import Kiosk
import "../widgets"

// The branch choice of the staff login: one row per offered branch; a tap confirms that branch.
// The dialog has no control that closes it.
Item {
    id: dialog
    property int routeId
    property var branches: []
    property string companyId
    property string token

    BranchState {
        id: choice
        branches: dialog.branches
        companyId: dialog.companyId
        token: dialog.token
    }

    readonly property int rowHeight: 100

    DialogCard {
        objectName: "branchCard"
        anchors.centerIn: parent
        title: "Please select a branch"
        titleName: "branchHeader"
        contentHeight: list.height

        ListView {
            id: list
            objectName: "branchList"
            width: parent.width
            // Five rows at most; more scroll.
            height: Math.min(count, 5) * dialog.rowHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: choice.branches
            delegate: Rectangle {
                required property var modelData
                required property int index
                objectName: "branchRow_" + index
                width: list.width
                height: dialog.rowHeight
                color: tap.pressed ? Theme.lightPrimary : "white"

                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    x: 40
                    width: parent.width - 80
                    elide: Text.ElideRight
                    text: choice.label(modelData)
                    font.pixelSize: 32
                    color: Theme.textSelection
                }
                Rectangle {
                    anchors.bottom: parent.bottom
                    width: parent.width
                    height: 1
                    color: Theme.lightGrey
                }
                MouseArea {
                    id: tap
                    anchors.fill: parent
                    onClicked: choice.choose(index)
                }
            }
        }
    }
}
