import QtQuick
import Kiosk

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

    DialogFrame {
        cardName: "branchCard"
        cardWidth: Theme.setupDialogWidth
        cardRadius: Theme.radiusPanel
        margin: 0
        title: "Please select a branch"
        titleName: "branchHeader"
        titleHeight: Theme.setupTitleHeight
        titleSize: Theme.fontLargeButton

        ListView {
            id: list
            objectName: "branchList"
            width: parent.width
            // Five rows at most; more scroll.
            height: Math.min(count, 5) * dialog.rowHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: choice.branches
            // One row: the branch's button above a divider.
            delegate: Item {
                id: row
                required property var modelData
                required property int index
                objectName: "branchRow_" + index
                width: ListView.view.width
                height: dialog.rowHeight // qmllint disable unqualified

                KioskButton {
                    anchors.fill: parent
                    radius: 0
                    color: Theme.white
                    pressedColor: Theme.lightPrimary
                    leftPadding: Theme.spaceL
                    rightPadding: Theme.spaceL
                    horizontalAlignment: Text.AlignLeft
                    text: choice.label(row.modelData) // qmllint disable unqualified
                    fontSize: Theme.fontHeading
                    textColor: Theme.textSelection
                    onTap: choice.choose(row.index) // qmllint disable unqualified
                }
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
