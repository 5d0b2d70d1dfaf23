import QtQuick
import Kiosk
import "../widgets"

// The order-type screen ("/home"): to go or stay, and back to the attract screen.
Rectangle {
    id: page
    color: "white"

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
            height: 450
        }
        Text {
            objectName: "welcome"
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("HomePage.welcome")
            font.pixelSize: 80
            font.weight: Font.Bold
            color: Theme.primary
        }
        Item {
            width: 1
            height: 71
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("HomePage.where")
            font.pixelSize: 42
            font.weight: Font.Bold
            color: Theme.textSelection
        }
        Item {
            width: 1
            height: 71
        }
        Row {
            Item {
                width: 91
                height: 1
            }
            OrderTypeTile {
                objectName: "toGoTile"
                icon: Icons.glyph(Icons.ToGo)
                label: qsTr("HomePage.toGo")
                onTap: home.orderTypeClick("to go")
            }
            Item {
                width: 30
                height: 1
            }
            OrderTypeTile {
                objectName: "stayTile"
                icon: Icons.glyph(Icons.Stay)
                label: qsTr("HomePage.stay")
                onTap: home.orderTypeClick("stay")
            }
        }
        Item {
            width: 1
            height: 138
        }
        Rectangle {
            objectName: "backButton"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 284
            height: 80
            radius: 8
            color: "white"
            border.width: 1
            border.color: "#424242"
            Text {
                anchors.centerIn: parent
                text: qsTr("back")
                font.pixelSize: 30
                font.weight: Font.Bold
                color: Theme.textSelection
            }
            MouseArea {
                anchors.fill: parent
                onClicked: home.backClick()
            }
        }
        Item {
            width: 1
            height: 120
        }
        PoweredByZOVTRA {
            width: page.width
        }
    }

    // One tile (`content`): 433 x 421, light grey, rounded by 46, with a soft shadow.
    component OrderTypeTile: Item {
        id: tile
        property string icon
        property string label
        signal tap()

        width: 433
        height: 421

        Rectangle {
            x: 0
            y: 6
            width: parent.width
            height: parent.height
            radius: 46
            color: Qt.rgba(0, 0, 0, 0.08)
        }
        Rectangle {
            anchors.fill: parent
            radius: 46
            color: "#F2F2F2"

            Column {
                anchors.horizontalCenter: parent.horizontalCenter
                Item {
                    width: 1
                    height: 77
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: tile.icon
                    font.family: Icons.family
                    font.pixelSize: 188
                    color: Theme.primary
                }
                Item {
                    width: 1
                    height: 44
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: tile.label
                    font.pixelSize: 70
                    font.weight: Font.Bold
                    color: Theme.primary
                }
            }
        }
        MouseArea {
            anchors.fill: parent
            onClicked: tile.tap()
        }
    }
}
