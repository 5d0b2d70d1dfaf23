import QtQuick
import Kiosk

// The "System Settings" dialog: the menu beside the selected tab. A tab exists only while it is
// selected, so each one starts when it comes into view and is disposed (and saves) when it leaves.
Item {
    id: dialog
    property int routeId
    property SettingsState dialogState

    // The tabs in the menu's order.
    readonly property list<Component> tabs: [
        Component { SettingPaymentPage {} },
        Component { SettingPrinterPage {} },
        Component { SettingTerminalPage {} },
        Component { SettingAboutPage {} }
    ]

    DialogFrame {
        cardName: "settingsPanel"
        cardWidth: Theme.settingsDialogWidth
        cardHeight: Theme.settingsDialogHeight
        cardRadius: Theme.radiusSheet
        margin: 0
        title: "System Settings"
        titleHeight: Theme.setupTitleHeight
        titleSize: Theme.fontIcon

        band: KioskButton {
            objectName: "settingsClose"
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.margins: 12
            width: 60
            height: 60
            radius: width / 2
            color: Theme.white
            text: Icons.named("close")
            Accessible.name: "Close"
            font.family: Icons.family
            fontSize: Theme.fontLead
            textColor: Theme.primary
            onTap: dialog.dialogState.close()
        }

        // Under the band: the menu beside the selected tab.
        Item {
            id: panel
            width: parent.width
            height: parent.height

            Column {
                id: menu
                width: 220
                Repeater {
                    model: dialog.dialogState ? dialog.dialogState.menuTitles : []
                    KioskButton {
                        required property string modelData
                        required property int index
                        readonly property bool selected: dialog.dialogState.selectedIndex === index // qmllint disable unqualified
                        objectName: "settingsMenu_" + modelData
                        width: menu.width // qmllint disable unqualified
                        height: 100
                        radius: 0
                        color: selected ? Theme.primary : Theme.white
                        leftPadding: 36
                        horizontalAlignment: Text.AlignLeft
                        text: modelData
                        fontSize: Theme.fontHeading
                        fontWeight: Font.Medium
                        textColor: selected ? Theme.white : Theme.primary
                        onTap: dialog.dialogState.select(index) // qmllint disable unqualified
                    }
                }
            }

            Rectangle {
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                anchors.left: menu.right
                width: 1
                color: Theme.lightGrey
            }

            // The paged view: it cannot be swiped; the menu moves it.
            Item {
                id: tabArea
                objectName: "settingsTabArea"
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                anchors.left: menu.right
                anchors.leftMargin: 1
                anchors.right: parent.right
                clip: true

                Item {
                    id: strip
                    height: tabArea.height
                    width: tabArea.width * dialog.tabs.length
                    x: -(dialog.dialogState ? dialog.dialogState.selectedIndex : 0) * tabArea.width

                    Behavior on x {
                        enabled: Shell.animations
                        NumberAnimation {
                            duration: 500
                            // The standard ease curve.
                            easing.type: Easing.BezierSpline
                            easing.bezierCurve: [0.25, 0.1, 0.25, 1.0, 1, 1]
                        }
                    }

                    Repeater {
                        model: dialog.tabs
                        Loader {
                            required property Component modelData
                            required property int index
                            x: index * tabArea.width // qmllint disable unqualified
                            width: tabArea.width // qmllint disable unqualified
                            height: tabArea.height // qmllint disable unqualified
                            active: dialog.dialogState !== null && dialog.dialogState.selectedIndex === index // qmllint disable unqualified
                            sourceComponent: modelData
                        }
                    }
                }
            }
        }
    }
}
