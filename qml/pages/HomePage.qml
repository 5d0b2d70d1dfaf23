import QtQuick
import QtQuick.Templates as T
import Kiosk

// The order-type screen ("/home"): to go or stay, and back to the attract screen.
Rectangle {
    id: page
    color: Theme.white

    HomePageState {
        id: home
    }

    TopAd {
        anchors.top: parent.top
        anchors.horizontalCenter: parent.horizontalCenter
    }
    BottomAd {
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
    }

    Column {
        anchors.top: parent.top
        anchors.horizontalCenter: parent.horizontalCenter

        Item {
            width: 1
            height: Theme.gapOrderTypeTop
        }
        Text {
            objectName: "welcome"
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("HomePage.welcome")
            font.pixelSize: Theme.fontDisplay
            font.weight: Font.Bold
            color: Theme.primary
        }
        Item {
            width: 1
            height: Theme.gapOrderTypeLine
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("HomePage.where")
            font.pixelSize: Theme.fontDialog
            font.weight: Font.Bold
            color: Theme.textSelection
        }
        Item {
            width: 1
            height: Theme.gapOrderTypeLine
        }
        Row {
            Item {
                width: 91
                height: 1
            }
            OrderTypeTile {
                objectName: "toGoTile"
                glyph: Icons.glyph(Icons.ToGo)
                label: qsTr("HomePage.toGo")
                onTap: home.orderTypeClick("to go")
            }
            Item {
                width: 30
                height: 1
            }
            OrderTypeTile {
                objectName: "stayTile"
                glyph: Icons.glyph(Icons.Stay)
                label: qsTr("HomePage.stay")
                onTap: home.orderTypeClick("stay")
            }
        }
        Item {
            width: 1
            height: Theme.gapOrderTypeBack
        }
        KioskButton {
            objectName: "backButton"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 284
            height: 80
            color: Theme.white
            borderWidth: Theme.borderThin
            borderColor: Theme.darkBorder
            text: qsTr("back")
            fontSize: Theme.fontButton
            fontWeight: Font.Bold
            textColor: Theme.textSelection
            onTap: home.backClick()
        }
        Item {
            width: 1
            height: Theme.gapFooter
        }
        PoweredByZOVTRA {
            width: page.width
        }
    }

    // One tile (`content`): 433 x 421, light grey, rounded by 46, with a soft shadow.
    component OrderTypeTile: T.AbstractButton {
        id: tile
        property string glyph
        property string label
        signal tap()

        focusPolicy: Qt.NoFocus
        Accessible.name: label
        onClicked: tile.tap()

        width: 433
        height: 421

        Rectangle {
            x: 0
            y: 6
            width: parent.width
            height: parent.height
            radius: Theme.radiusTile
            color: Theme.tileShadow
        }
        Rectangle {
            anchors.fill: parent
            radius: Theme.radiusTile
            color: tile.down ? Theme.pressed(Theme.tile) : Theme.tile

            Column {
                anchors.horizontalCenter: parent.horizontalCenter
                Item {
                    width: 1
                    height: Theme.gapTileGlyphTop
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: tile.glyph
                    font.family: Icons.family
                    font.pixelSize: Theme.fontTileGlyph
                    color: Theme.primary
                }
                Item {
                    width: 1
                    height: Theme.gapTileLabel
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: tile.label
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.fontTile
                    font.weight: Font.Bold
                    color: Theme.primary
                }
            }
        }
    }
}
