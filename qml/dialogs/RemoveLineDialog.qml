import QtQuick
import Kiosk
import "../widgets"

// The review's remove question: the shared yes-or-no dialog with outlined buttons, which a tap
// outside its card closes as "no".
YesNoDialog {
    outlined: true
    closesOutside: true
}
