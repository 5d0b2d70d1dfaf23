import QtQuick
import Kiosk

// A plain rounded button: a box filled with `color` (the primary colour unless given) and a white
// caption, with the pressed and disabled states of KioskButton. Without an onTap handler a tap
// does nothing.
KioskButton {
}
