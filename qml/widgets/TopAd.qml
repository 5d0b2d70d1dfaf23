import QtQuick
import Kiosk

// The advertisement band at the top of a screen: the store's top pictures as they were when the
// band was built (a later load shows on the next screen), unless it is given pictures of its own.
AdCarousel {
    objectName: "topAd"
    width: parent ? parent.width : 1080
    urls: undefined
    Component.onCompleted: if (urls === undefined) urls = SettingsProvider.topAdImageUrls
}
