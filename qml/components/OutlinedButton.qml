import QtQuick
import Kiosk

// The dialogs' plain answer: a white button of the dialog size with a grey 2-point frame
// ("ok", "no", "cancel"); `borderColor` and `textColor` make the primary-colour "yes".
KioskButton {
    width: Theme.dialogButtonWidth
    height: Theme.buttonHeight
    color: Theme.white
    borderWidth: Theme.border
    borderColor: Theme.grey
    textColor: Theme.textSelection
    fontWeight: Font.Bold
}
