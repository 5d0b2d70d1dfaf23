import QtQuick
import Kiosk
import "../widgets"

// The attract screen: the store's pictures (or its logo) above the language strip and the call to
// tap; the gear opens the staff passcode dialog.
Rectangle {
    id: page
    color: "white"

    StartPageState {
        id: start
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

        // A tap anywhere starts; the carousel's drag still turns the pictures.
        TapHandler {
            onTapped: start.startClick()
        }

        Item {
            objectName: "settingsGear"
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.margins: 20
            width: 50
            height: 50
            Text {
                anchors.centerIn: parent
                text: Icons.named("settings")
                font.family: Icons.family
                font.pixelSize: 50
                color: Theme.textSelection
            }
            MouseArea {
                anchors.fill: parent
                onClicked: start.passCode()
            }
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
                color: "transparent"
            }
            GradientStop {
                position: 1
                color: Qt.rgba(0, 0, 0, 0.12)
            }
        }
    }

    Rectangle {
        id: panel
        anchors.bottom: parent.bottom
        width: parent.width
        height: 400
        color: "white"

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

        Item {
            objectName: "tapToOrderArea"
            anchors.top: strip.bottom
            anchors.bottom: parent.bottom
            width: parent.width

            Column {
                width: parent.width
                Item {
                    width: 1
                    height: 40
                }
                Text {
                    objectName: "tapToOrder"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: qsTr("tapOrder")
                    font.pixelSize: 80
                    font.weight: Font.ExtraBold
                    color: Theme.primary
                }
                Item {
                    width: 1
                    height: 80
                }
                PoweredByZOVTRA {}
            }

            MouseArea {
                anchors.fill: parent
                onClicked: start.startClick()
            }
        }
    }

    component LanguageHalf: Rectangle {
        id: half
        property string label
        property bool selected
        signal tap()

        width: (page.width - 2) / 2
        height: 100
        color: "white"

        Column {
            anchors.centerIn: parent
            spacing: 6
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: half.label
                font.pixelSize: 30
                font.weight: Font.Bold
                color: half.selected ? Theme.primary : Theme.grey
            }
            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 100
                height: 5
                color: Theme.primary
                visible: half.selected
            }
        }
        MouseArea {
            anchors.fill: parent
            onClicked: half.tap()
        }
    }
}
