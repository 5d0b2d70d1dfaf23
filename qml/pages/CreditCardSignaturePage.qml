import QtQuick
import QtQuick.Shapes
import Kiosk
import "../widgets"

// The signature screen ("/ccSignature"): the pad, its clear button, and "confirm and pay".
Rectangle {
    id: page
    color: "white"

    CcSignaturePageState {
        id: state
    }

    TopAd {
        id: topAd
        anchors.top: parent.top
        anchors.horizontalCenter: parent.horizontalCenter
    }
    BottomAd {
        id: bottomAd
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
    }

    Column {
        anchors.top: topAd.bottom
        width: page.width

        Item { width: 1; height: 136 }
        TopTotalView {
            objectName: "banner"
            anchors.horizontalCenter: parent.horizontalCenter
            total: state.bannerTotal
        }
        Item { width: 1; height: 50 }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("signature.pleaseSign")
            font.pixelSize: 42
            font.weight: Font.DemiBold
            color: Theme.textSelection
        }
        Item { width: 1; height: 36 }
        Item {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 1000
            height: 500
            Rectangle {
                x: 100
                y: 100
                width: 800
                height: 300
                color: "#EEEEEE"
                CcSignaturePad {
                    id: pad
                    objectName: "signaturePad"
                    anchors.fill: parent
                }
            }
            Text {
                objectName: "clearButton"
                x: 40
                y: parent.height - 60 - height
                text: Icons.named("close")
                font.family: Icons.family
                font.pixelSize: 50
                color: Theme.primary
                MouseArea {
                    anchors.fill: parent
                    anchors.margins: -10
                    onClicked: pad.clear()
                }
            }
            Rectangle {
                x: 20 + 40
                y: parent.height - 40
                width: 950 - 80
                height: 5
                color: Theme.primary
            }
        }
        Item { width: 1; height: 20 }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 900
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: qsTr("signature.agree")
            font.pixelSize: 18
            font.weight: Font.Bold
            color: Theme.textSelection
        }
        Item { width: 1; height: 40 }
        Item {
            width: page.width
            height: 80
            Button {
                objectName: "confirmPayButton"
                visible: !state.busy
                anchors.centerIn: parent
                width: 543
                height: 80
                radius: 8
                color: Theme.secondary
                text: qsTr("signature.confirmPay")
                onTap: state.confirmClick(pad)
            }
            Item {
                objectName: "progress"
                id: ring
                visible: state.busy
                anchors.centerIn: parent
                width: 80
                height: 80
                property real share: 0
                SequentialAnimation on share {
                    running: ring.visible && Shell.animations
                    loops: Animation.Infinite
                    NumberAnimation { from: 0; to: 1; duration: 2000 }
                    NumberAnimation { from: 1; to: 0; duration: 2000 }
                }
                Shape {
                    anchors.fill: parent
                    ShapePath {
                        strokeColor: Theme.primary
                        strokeWidth: 8
                        fillColor: "transparent"
                        PathAngleArc {
                            centerX: 40; centerY: 40; radiusX: 34; radiusY: 34
                            startAngle: -90
                            sweepAngle: 360 * Math.max(ring.share, 0.15)
                        }
                    }
                }
            }
        }
        Item { width: 1; height: 200 }
        PoweredByZOVTRA {
            width: page.width
        }
    }
}
