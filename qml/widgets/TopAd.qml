import QtQuick

// The advertisement band at the top of a screen.
AdCarousel {
    objectName: "topAd"
    width: parent ? parent.width : 1080
}
