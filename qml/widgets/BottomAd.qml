import QtQuick

// The advertisement band at the bottom of a screen.
AdCarousel {
    objectName: "bottomAd"
    width: parent ? parent.width : 1080
}
