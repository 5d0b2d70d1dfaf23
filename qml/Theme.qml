pragma Singleton
import QtQuick

// The application theme: every colour, the type scale, the spacing and the corner radii of the
// screens. Pages and controls take their values from here and write out no colour or size the
// theme names.
QtObject {
    readonly property string fontFamily: "Roboto"
    readonly property int themeAnimationMs: 200

    // ---- colours: the theme's scheme ----
    readonly property color primary: "#6CBEBF"
    readonly property color lightPrimary: "#D1E7E5"
    readonly property color darkPrimary: "#056584"
    readonly property color background: "#F3F5F5"
    readonly property color secondary: "#2389A9"
    readonly property color textCursor: "#8A8A8A"
    readonly property color textSelection: "#4A4A4A"
    // The toolkit's error colour (refused input, discounts and promotions).
    readonly property color error: "#D32F2F"

    // ---- colours: the toolkit's plain colours the screens name ----
    readonly property color white: "#FFFFFF"
    readonly property color black: "#000000"
    readonly property color grey: "#9E9E9E"
    readonly property color lightGrey: "#E0E0E0" // dividers, inactive minus keys
    readonly property color fieldBorder: "#BDBDBD" // an idle text field's frame, a switch's off track
    readonly property color darkBorder: "#424242" // the thin dark border of a back button
    readonly property color tile: "#F2F2F2" // the light grey tiles of the order-type screen
    readonly property color keyFace: "#EEEEEE" // the passcode field
    readonly property color warning: "#FFEB3B" // the permission dialog's mark
    readonly property color red: "#F44336" // the remove icon

    // ---- colours: the translucent shades ----
    readonly property color toastFace: Qt.rgba(0, 0, 0, 0.9) // toasts and the loading indicator
    readonly property color panelShadow: Qt.rgba(0, 0, 0, 0.12) // above the attract screen's panel
    readonly property color tileShadow: Qt.rgba(0, 0, 0, 0.08) // under the order-type tiles
    readonly property color textShadow: Qt.rgba(0, 0, 0, 0.4) // under white text on a picture
    readonly property color veil: Qt.rgba(1, 1, 1, 0.94) // the login form over its picture
    readonly property color idleDot: Qt.rgba(1, 1, 1, 0.4) // a carousel's other pages
    readonly property color dialogBarrier: Qt.rgba(0, 0, 0, 0.5) // behind a dialog drawn by its page
    readonly property color busyVeil: Qt.rgba(0, 0, 0, 0.3) // over a form while its request runs

    // ---- type scale (design points) ----
    readonly property int fontBadge: 15
    readonly property int fontSmall: 20
    readonly property int fontLabel: 24
    readonly property int fontCaption: 26 // the login's version line
    readonly property int fontBody: 28
    readonly property int fontButton: 30
    readonly property int fontHeading: 32
    readonly property int fontLead: 34 // toasts, the close glyph of the settings dialog
    readonly property int fontLargeButton: 36
    readonly property int fontIcon: 40
    readonly property int fontDialog: 42
    readonly property int fontLargeTitle: 44 // the about tab's product name
    readonly property int fontTitle: 45
    readonly property int fontKey: 48
    readonly property int fontGlyph: 50 // the attract screen's gear
    readonly property int fontHero: 64 // the login's product name
    readonly property int fontTile: 70
    readonly property int fontDisplay: 80
    readonly property int fontMark: 140 // the permission dialog's mark
    readonly property int fontTileGlyph: 188 // the order-type tiles' pictures

    // ---- spacing (design points) ----
    readonly property int spaceXs: 10
    readonly property int spaceS: 20
    readonly property int spaceM: 30
    readonly property int spaceL: 40
    readonly property int spaceXl: 60

    // ---- corner radii and borders (design points) ----
    readonly property int radiusButton: 8
    readonly property int radiusCard: 20
    readonly property int radiusTile: 46
    readonly property int borderThin: 1
    readonly property int border: 2
    readonly property int borderKey: 4
    readonly property int borderMark: 5

    // A pressed control's face: a shade darker than its own colour.
    function pressed(face) {
        return Qt.darker(face, 1.12)
    }
    // A disabled control is drawn at this opacity and takes no tap.
    readonly property real disabledOpacity: 0.4
}
