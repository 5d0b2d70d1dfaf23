import QtQuick
import Kiosk

// The advertisement band at the bottom of a screen: the store's bottom pictures as they were when
// the band was built, unless it is given pictures of its own.
AdCarousel {
    objectName: "bottomAd"
    width: parent ? parent.width : 1080
    urls: undefined
    Component.onCompleted: if (urls === undefined) urls = SettingsProvider.bottomAdImageUrls
}
