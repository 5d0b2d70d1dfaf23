import QtQuick
import Kiosk

// One route of the stack: its screen or dialog, the dialog's barrier, the entry transition, and the
// guard that keeps a route just come to the top, or whose screen just changed in place, from taking
// the rest of a double tap meant for what was there before.
Item {
    id: route
    required property int index
    required property int routeId
    required property int kind
    required property url source
    required property var properties
    required property string routeName
    required property int transition
    required property color barrier
    required property bool covered
    required property bool onTop
    required property int changes

    readonly property bool isDialog: kind === Navigator.Dialog
    readonly property bool animate: Shell.animations && transition !== Navigator.NoTransition

    objectName: "route_" + routeId
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    z: index
    visible: !covered

    // A dialog's barrier takes every tap beside the dialog and does not close it.
    Rectangle {
        id: barrierRect
        anchors.fill: parent
        visible: route.isDialog
        color: route.barrier
        opacity: route.animate ? 0 : 1
        MouseArea {
            anchors.fill: parent
            // A tap here acts on nothing: it arms no guard (TapGuard).
            readonly property bool tapBarrier: true
        }
    }

    Item {
        id: content
        width: parent.width
        height: parent.height

        Loader {
            id: loader
            anchors.fill: parent
            onLoaded: {
                if (item && ("routeId" in item))
                    item.routeId = route.routeId
            }
        }
    }

    // Pushed, uncovered as the route above it leaves, or changed in place: no tap for a moment.
    TapGuard {
        id: guard
        objectName: "routeTapGuard"
        anchors.fill: parent
        enabled: route.onTop
    }
    onChangesChanged: guard.rearm()

    Component.onCompleted: {
        loader.setSource(route.source, route.properties || {})
        if (route.animate)
            entry.start()
    }

    ParallelAnimation {
        id: entry

        NumberAnimation {
            target: barrierRect
            property: "opacity"
            from: 0
            to: 1
            duration: route.transition === Navigator.DropIn ? 200 : 150
        }
        NumberAnimation {
            target: content
            property: "opacity"
            from: 0
            to: 1
            duration: route.transition === Navigator.DropIn ? 200
                      : route.transition === Navigator.DialogFade ? 150 : 300
            easing.type: Easing.OutCubic
        }
        // DialogHelper.show: from 200 points above, along ease-in-out-back.
        NumberAnimation {
            target: content
            property: "y"
            from: route.transition === Navigator.DropIn ? -200
                  : route.transition === Navigator.DefaultTransition ? 60 : 0
            to: 0
            duration: route.transition === Navigator.DropIn ? 200 : 300
            easing.type: route.transition === Navigator.DropIn ? Easing.BezierSpline : Easing.OutCubic
            easing.bezierCurve: [0.68, -0.55, 0.265, 1.55, 1, 1]
        }
        NumberAnimation {
            target: content
            property: "x"
            from: route.transition === Navigator.SlideFromRight ? route.width : 0
            to: 0
            duration: 300
            easing.type: Easing.OutCubic
        }
    }
}
