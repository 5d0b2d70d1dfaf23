pragma Singleton
import QtQuick

// The application theme: every colour, the type scale, the spacing and the corner radii of the
// screens. Pages and controls take their values from here and write out no colour or size the
// theme names.
QtObject {
    // Roboto, and its CJK fallback, come in four faces: Font.Normal, Font.Medium, Font.Bold and
    // Font.Black. The screens ask for these weights only: a weight between two faces draws in
    // whichever of the two was added first.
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
    readonly property color keyFace: "#EEEEEE" // the passcode field, the signature pad
    readonly property color warning: "#FFEB3B" // the permission dialog's mark
    readonly property color red: "#F44336" // the remove icon
    readonly property color keyPanel: "#E3ECF2" // the tip screen's keypad panel
    readonly property color transparent: "transparent"

    // ---- colours: the translucent shades ----
    readonly property color toastFace: Qt.rgba(0, 0, 0, 0.9) // toasts and the loading indicator
    readonly property color panelShadow: Qt.rgba(0, 0, 0, 0.12) // above the attract screen's panel
    readonly property color tileShadow: Qt.rgba(0, 0, 0, 0.08) // under the order-type tiles
    readonly property color textShadow: Qt.rgba(0, 0, 0, 0.4) // under white text on a picture
    readonly property color veil: Qt.rgba(1, 1, 1, 0.94) // the login form over its picture
    readonly property color idleDot: Qt.rgba(1, 1, 1, 0.4) // a carousel's other pages
    readonly property color dialogBarrier: Qt.rgba(0, 0, 0, 0.5) // behind a dialog drawn by its page
    readonly property color busyVeil: Qt.rgba(0, 0, 0, 0.3) // over a form while its request runs
    readonly property color keyShadow: "#22000000" // under a number key

    // ---- type scale (design points) ----
    readonly property int fontBadge: 15
    readonly property int fontFine: 18 // the signature's agreement
    readonly property int fontSmall: 20
    readonly property int fontTotalRow: 21 // the review's total rows but the total
    readonly property int fontHint: 22 // a field's error line
    readonly property int fontLabel: 24
    readonly property int fontCompact: 25 // the new-order button, the menu footer, the slip's label
    readonly property int fontCaption: 26 // the login's version line
    readonly property int fontBody: 28
    readonly property int fontButton: 30
    readonly property int fontHeading: 32
    readonly property int fontLead: 34 // toasts, the close glyph of the settings dialog
    readonly property int fontSubtitle: 35 // the tip line
    readonly property int fontLargeButton: 36
    readonly property int fontEntry: 37 // the receipt's phone or e-mail field
    readonly property int fontIcon: 40
    readonly property int fontDialog: 42
    readonly property int fontLargeTitle: 44 // the about tab's product name
    readonly property int fontTitle: 45
    readonly property int fontKey: 48
    readonly property int fontGlyph: 50 // the attract screen's gear
    readonly property int fontWelcome: 56 // the loyalty screen's title
    readonly property int fontPreset: 60 // a tip preset's percentage
    readonly property int fontOrderNumber: 62 // the order number of the pay-at-the-counter dialogs
    readonly property int fontHero: 64 // the login's product name
    readonly property int fontTile: 70
    readonly property int fontDisplay: 80
    readonly property int fontSlipNumber: 90 // the cash completion's order number
    readonly property int fontPayGlyph: 120 // the payment tiles' glyphs
    readonly property int fontMark: 140 // the permission dialog's mark
    readonly property int fontTileGlyph: 188 // the order-type tiles' pictures
    readonly property int fontBigNumber: 200 // the card completion's order number

    // ---- spacing (design points) ----
    readonly property int spaceXs: 10
    readonly property int spaceS: 20
    readonly property int spaceM: 30
    readonly property int spaceL: 40
    readonly property int spaceXl: 60

    // ---- the screens' vertical gaps (design points) ----
    readonly property int gapHairline: 10
    readonly property int gapLoginNotice: 12 // the staff login: under its notice
    readonly property int gapSmall: 15
    readonly property int gapLabel: 24 // between the loyalty screen's fields
    readonly property int gapTitle: 36 // under a payment screen's title
    readonly property int gapTileLabel: 44 // an order-type tile: between its glyph and its label
    readonly property int gapField: 48
    readonly property int gapSection: 50 // above a banner, under a question
    readonly property int gapCardTop: 69 // the card completion: above the order-number label
    readonly property int gapPicture: 70 // under the wallet's picture
    readonly property int gapOrderTypeLine: 71 // the order-type screen: under its welcome and its question
    readonly property int gapTileGlyphTop: 77 // an order-type tile: above its glyph
    readonly property int gapCardTitle: 78 // the card completion: under "all set"
    readonly property int gapButtons: 80
    readonly property int gapAttractFooter: 80 // the attract screen: above the maker's mark
    readonly property int gapBlock: 90 // the receipt screens' blocks
    readonly property int gapQuestion: 98 // the payment method: under the banner
    readonly property int gapLarge: 100
    readonly property int gapFooter: 120 // above the maker's mark
    readonly property int gapBannerTop: 136 // above the banner of the signature and cash completion
    readonly property int gapOrderTypeBack: 138 // the order-type screen: above back
    readonly property int gapTipPresets: 140 // the tip screen: above the presets
    readonly property int gapCardBannerTop: 146 // the card completion: above "all set"
    readonly property int gapSignatureFooter: 200 // the signature screen: above the maker's mark
    readonly property int gapOrderTypeTop: 450 // the order-type screen: above its welcome

    // ---- dialogs (design points) ----
    readonly property int dialogWidth: 716 // the guest dialogs' card
    readonly property int dialogHeight: 396 // a question or a message with one row of buttons
    readonly property int counterDialogHeight: 550 // the pay-at-the-counter and charged-card cards
    readonly property int dialogTitleHeight: 68 // the band of a dialog with a title
    readonly property int noteDialogWidth: 816
    readonly property int noteDialogHeight: 414
    readonly property int noteBoxHeight: 144
    readonly property int idleDialogWidth: 500
    readonly property int idleDialogHeight: 300
    readonly property int setupDialogWidth: 760 // the branch choice and the permission notice
    readonly property int setupTitleHeight: 110 // their band, and the settings dialog's
    readonly property int passcodeDialogWidth: 1024
    readonly property int passcodeDialogHeight: 768
    readonly property int passcodeTitleHeight: 74
    readonly property int settingsDialogWidth: 1040
    readonly property int settingsDialogHeight: 1200
    readonly property int walletStatusSize: 450 // the wallet payment's processing dialog
    readonly property int walletHelpSize: 800 // the wallet payment's help picture
    readonly property int dialogButtonWidth: 300
    readonly property int buttonHeight: 80

    // ---- the payment method's tile grid ----
    readonly property int paymentGridInset: 76

    // ---- the tip screen ----
    readonly property int tipPresetSize: 200
    readonly property int tipFieldWidth: 420
    readonly property int tipFieldHeight: 130

    // ---- the wallet payment ----
    readonly property int walletPictureWidth: 400
    readonly property int walletPictureHeight: 600

    // ---- the receipt choice ----
    readonly property int receiptTileSize: 310
    readonly property int receiptPictureSize: 214

    // ---- the loyalty screen ----
    readonly property int loyaltyTop: 450 // the form's top, under the top band
    readonly property int loyaltyMargin: 72
    readonly property int loyaltyFieldHeight: 70
    readonly property int loyaltyErrorHeight: 34
    readonly property int loyaltyBlockWidth: 904
    readonly property int loyaltyBlockHeight: 300 // the two buttons over the skip button
    readonly property int loyaltySkipHeight: 100

    // ---- bands and panels ----
    readonly property int adBandHeight: 300 // the advertisement bands
    readonly property int keyPanelHeight: 400 // the keypad's and the keyboard's band
    readonly property int keyboardHeight: 330
    readonly property int busyRingOverlay: 50 // the loading overlay's
    readonly property int busyRingSmall: 80
    readonly property int busyRingLarge: 100

    // ---- corner radii and borders (design points) ----
    readonly property int radiusKey: 4 // the keyboards' keys
    readonly property int radiusDot: 5 // a carousel's dot, the loyalty badge
    readonly property int radiusButton: 8
    readonly property int radiusSheet: 12 // the settings dialog
    readonly property int radiusPanel: 16 // the setup dialogs' cards
    readonly property int radiusCard: 20
    readonly property int radiusLogin: 24 // the login form
    readonly property int radiusTile: 46
    readonly property int radiusToast: 50
    readonly property int borderThin: 1
    readonly property int border: 2
    readonly property int borderKey: 4
    readonly property int borderMark: 5
    readonly property int keyMargin: 5 // around a character key of the keyboard
    readonly property int keyRaise: 2 // a number key over its shadow

    // A pressed control's face: a shade darker than its own colour.
    function pressed(face) {
        return Qt.darker(face, 1.12)
    }
    // A disabled control is drawn at this opacity and takes no tap.
    readonly property real disabledOpacity: 0.4
}
