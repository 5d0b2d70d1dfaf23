import QtQuick
import Kiosk

// A thin grey rule: 1352 design points, so inside a narrower container it takes the container's
// full width.
Rectangle {
    width: parent ? Math.min(1352, parent.width) : 1352
    height: 1
    color: Theme.grey
}
