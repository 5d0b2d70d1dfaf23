import QtQuick
import Kiosk

// The remove question of a line (the review's, outlined, and the option panel's): the shared
// yes-or-no dialog, which a tap outside its card closes as "no".
YesNoDialog {
    outlined: true
    closesOutside: true
}
