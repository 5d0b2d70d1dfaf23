import QtQuick
import Kiosk

// The option screen ("/option"): the item panel over the option wizard. Opened with
// OptionPageState::argument(menuItemId, isEdit), or with the item itself as `menuItem`.
Rectangle {
    id: page
    objectName: "optionPage"
    property var menuItemId: 0
    property var menuItem
    property bool isEdit: false
    property int routeId: 0

    color: Theme.white

    OptionPageState {
        id: wizardState
        menuItem: page.menuItem !== undefined ? page.menuItem : page.menuItemId
        isEdit: page.isEdit
        routeId: page.routeId
        Component.onCompleted: start()
    }

    // Another step brings its own tiles, and its own "Next" or "Add to Cart", under the guest's
    // finger: no tap for a moment.
    readonly property int step: wizardState.currentPage
    onStepChanged: Shell.navigator.changedInPlace(page.routeId)

    ItemDescView {
        id: panel
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        menuItem: wizardState.menuItem
        routeId: page.routeId
    }

    OptionView {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: panel.bottom
        anchors.bottom: parent.bottom
        optionState: wizardState
    }

    // A request of the wizard or of the panel under way for more than a moment; taps go on
    // through it.
    BusyRing {
        objectName: "optionBusy"
        anchors.centerIn: parent
        visible: wizardState.waiting || panel.waiting
    }
}
