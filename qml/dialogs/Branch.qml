import QtQuick
import Kiosk
import "../components"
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
            delegate: KioskButton {
                required property var modelData
                required property int index
                objectName: "branchRow_" + index
                width: list.width
                height: dialog.rowHeight
                radius: 0
                color: Theme.white
                pressedColor: Theme.lightPrimary
                leftPadding: Theme.spaceL
                rightPadding: Theme.spaceL
                horizontalAlignment: Text.AlignLeft
                text: choice.label(modelData)
                fontSize: Theme.fontHeading
                textColor: Theme.textSelection
                onTap: choice.choose(index)

                Rectangle {
                    anchors.bottom: parent.bottom
                    width: parent.width
                    height: Theme.borderThin
                    color: Theme.lightGrey
                }
            }
        }
    }
}
