import QtQuick
import Kiosk

// A bare 1080 x 1920 canvas on which a single page or control is shown on its own (the UI tests
// and the screenshot tour).
Rectangle {
    width: 1080
    height: 1920
    color: Theme.background
}
