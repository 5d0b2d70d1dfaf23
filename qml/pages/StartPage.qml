import QtQuick
import Kiosk

// The attract screen: the store's pictures (or its logo) above the language strip and the call to
// tap; the gear opens the staff passcode dialog.
Rectangle {
    id: page
    color: Theme.white

    StartPageState {
        id: start
    }
    Component.onCompleted: start.shown()

    // Out of sight, outside the window: makes ahead what the menu's first frame would make.
    RenderWarmUp {
        holder: page
        shown: page.visible
        picture: start.logoUrl
    }

    Item {
        id: attract
        objectName: "attractArea"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: panel.top

        AdCarousel {
            objectName: "attractCarousel"
            anchors.fill: parent
            visible: start.showCarousel
            urls: start.adPictures
            stopOnDrag: true
            fillMode: Image.Stretch
            onTapped: start.startClick()
        }

        Image {
            objectName: "companyLogo"
            anchors.centerIn: parent
            width: 400
            height: 400
            visible: !start.showCarousel
            source: start.logoUrl
            fillMode: Image.PreserveAspectFit
        }

        // The start tap loading the store's data.
        BusyRing {
            objectName: "attractLoading"
            anchors.centerIn: parent
            visible: start.loading
        }

        // A tap anywhere starts: on the pictures the carousel reports it (its view takes the press
        // from anything beneath it, and a drag turns the pictures instead); elsewhere, over the
        // logo, this handler does.
        TapHandler {
            enabled: !start.showCarousel
            onTapped: start.startClick()
        }

        KioskButton {
            objectName: "settingsGear"
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.margins: Theme.spaceS
            width: 50
            height: 50
            radius: width / 2
            color: Theme.transparent
            pressedColor: Theme.lightGrey
            text: Icons.named("settings")
            Accessible.name: "Settings"
            font.family: Icons.family
            fontSize: Theme.fontGlyph
            textColor: Theme.textSelection
            onTap: start.passCode()
        }
    }

    // The soft shadow above the lower panel.
    Rectangle {
        anchors.bottom: panel.top
        width: parent.width
        height: 16
        gradient: Gradient {
            GradientStop {
                position: 0
                color: Theme.transparent
            }
            GradientStop {
                position: 1
                color: Theme.panelShadow
            }
        }
    }

    Rectangle {
        id: panel
        anchors.bottom: parent.bottom
        width: parent.width
        height: 400
        color: Theme.white

        Row {
            id: strip
            width: parent.width
            height: 100

            LanguageHalf {
                objectName: "languageEnglish"
                label: "English"
                selected: start.languageIndex === 0
                onTap: start.chooseLanguage(0)
            }
            Item {
                width: 2
                height: parent.height
                Rectangle {
                    anchors.centerIn: parent
                    width: 2
                    height: 40
                    color: Theme.grey
                }
            }
            LanguageHalf {
                objectName: "languageChinese"
                label: "中文"
                selected: start.languageIndex === 1
                onTap: start.chooseLanguage(1)
            }
        }

        KioskButton {
            id: tapArea
            objectName: "tapToOrderArea"
            anchors.top: strip.bottom
            anchors.bottom: parent.bottom
            width: parent.width
            radius: 0
            color: Theme.white
            text: qsTr("tapOrder")
            onTap: start.startClick()

            contentItem: Column {
                Item {
                    width: 1
                    height: Theme.spaceL
                }
                Text {
                    objectName: "tapToOrder"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: tapArea.text
                    font.pixelSize: Theme.fontDisplay
                    font.weight: Font.Bold
                    color: Theme.primary
                }
                Item {
                    width: 1
                    height: Theme.gapAttractFooter
                }
                PoweredByZOVTRA {}
            }
        }
    }

    // One half of the language strip: the language's name, underlined while it is the chosen one.
    component LanguageHalf: KioskButton {
        id: half
        property string label
        property bool selected

        // Half the strip beside the 2-point divider.
        width: (parent.width - 2) / 2
        height: 100
        radius: 0
        color: Theme.white
        text: label

        contentItem: Item {
            Column {
                anchors.centerIn: parent
                spacing: 6
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: half.label
                    font.pixelSize: Theme.fontButton
                    font.weight: Font.Bold
                    color: half.selected ? Theme.primary : Theme.grey
                }
                Rectangle {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 100
                    height: Theme.borderMark
                    color: Theme.primary
                    visible: half.selected
                }
            }
        }
    }
}
