import QtQuick
import Kiosk

// The "Terminal" tab: the local POS server, the card testing mode, and the terminal registration.
Item {
    id: tab

    SettingTerminalPageState {
        id: terminal
    }
    Component.onCompleted: terminal.start()
    Component.onDestruction: terminal.dispose()

    Flickable {
        anchors.fill: parent
        anchors.margins: 36
        contentHeight: rows.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: rows
            width: parent.width

            SettingRow {
                label: "Local Server IP"
                DropDown {
                    objectName: "localServerChoice"
                    choices: terminal.serverChoices
                    value: terminal.localServer
                    onChosen: value => terminal.chooseServer(value)
                }
            }
            Line {}
            SettingRow {
                label: "Credit Card Terminal Testing Mode"
                ToggleSwitch {
                    objectName: "testingModeSwitch"
                    checked: terminal.testingMode
                    onSwitched: value => terminal.setTestingMode(value)
                }
            }
            Line {}
            Item {
                width: 1
                height: Theme.spaceL
            }
            Button {
                objectName: "setTerminalButton"
                anchors.horizontalCenter: parent.horizontalCenter
                width: 400
                height: 90
                radius: Theme.radiusButton
                fontSize: Theme.fontLead
                text: "Set Terminal"
                onTap: terminal.setTerminal()
            }
        }
    }
}
