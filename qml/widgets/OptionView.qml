import QtQuick
import Kiosk

// The option wizard (`OptionView`): a card holding a row of pages that move only by program (300 ms,
// ease-in), and a footer with back and next. The pages are the combo sections page, the size
// pages and the modifier pages of OptionPageState.
Item {
    id: view
    required property OptionPageState optionState

    Rectangle {
        id: card
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: footer.top
        anchors.margins: 5
        radius: Theme.radiusCard
        color: Theme.background
        clip: true

        // The row of pages (`_optionsScrollPage`): nothing flicks it; x follows the page shown.
        Row {
            id: pages
            objectName: "optionPages"
            x: -view.optionState.currentPage * card.width
            height: card.height

            Behavior on x {
                enabled: Shell.animations
                NumberAnimation {
                    duration: 300
                    easing.type: Easing.InQuad
                }
            }

            Repeater {
                model: view.optionState.pages
                Item {
                    id: pageItem
                    required property var modelData
                    required property int index
                    objectName: "optionPage_" + index
                    width: card.width // qmllint disable unqualified
                    height: card.height // qmllint disable unqualified

                    Loader {
                        anchors.fill: parent
                        anchors.margins: Theme.spaceS
                        sourceComponent: pageItem.modelData.kind === "combo" ? comboPage : choicePage
                    }
                    Component {
                        id: comboPage
                        ComboSectionWidget {
                            optionState: view.optionState // qmllint disable unqualified
                        }
                    }
                    Component {
                        id: choicePage
                        OptionChoicePage {
                            optionState: view.optionState // qmllint disable unqualified
                            page: pageItem.modelData // qmllint disable unqualified
                            pageIndex: pageItem.index // qmllint disable unqualified
                        }
                    }
                }
            }
        }
    }

    // The footer (`_optionFooterView`): back 350 x 80, next filling the rest.
    Item {
        id: footer
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 132

        KioskButton {
            id: back
            objectName: "optionBack"
            anchors.left: parent.left
            anchors.leftMargin: Theme.spaceS
            anchors.verticalCenter: parent.verticalCenter
            width: 350
            height: 80
            enabled: view.optionState.backEnabled
            // Inactive: grey text on light grey, no border, not faded.
            opacity: 1
            color: enabled ? Theme.white : Theme.lightGrey
            borderWidth: enabled ? Theme.borderThin : 0
            borderColor: Theme.black
            text: qsTr("back")
            fontSize: Theme.fontHeading
            fontWeight: Font.Medium
            textColor: enabled ? Theme.textSelection : Theme.grey
            onTap: view.optionState.backClick()
        }
        KioskButton {
            objectName: "optionNext"
            anchors.left: back.right
            anchors.leftMargin: Theme.spaceS
            anchors.right: parent.right
            anchors.rightMargin: Theme.spaceS
            anchors.verticalCenter: parent.verticalCenter
            height: 80
            color: Theme.secondary
            text: view.optionState.nextText
            fontSize: Theme.fontHeading
            fontWeight: Font.Medium
            onTap: view.optionState.nextClick()
        }
    }
}
