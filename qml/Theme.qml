pragma Singleton
import QtQuick

// The application theme: every colour and the font of the screens.
QtObject {
    readonly property string fontFamily: "Roboto"
    readonly property color primary: "#6CBEBF"
    readonly property color lightPrimary: "#D1E7E5"
    readonly property color darkPrimary: "#056584"
    readonly property color background: "#F3F5F5"
    readonly property color secondary: "#2389A9"
    readonly property color textCursor: "#8A8A8A"
    readonly property color textSelection: "#4A4A4A"
    readonly property color grey: "#9E9E9E"
    readonly property int themeAnimationMs: 200
}
