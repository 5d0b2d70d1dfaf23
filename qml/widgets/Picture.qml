import QtQuick

// A picture from the network (through the engine's disk cache) that keeps its place: until it has
// loaded, and when it fails, the screen's placeholder shows instead, at the same size.
Item {
    id: picture
    property url source
    property url placeholder
    property int fillMode: Image.PreserveAspectCrop
    // The size the picture is decoded at (a tile's size rather than the picture's own); 0 for the
    // picture's own.
    property int sourceWidth: 0
    property int sourceHeight: 0
    readonly property bool loaded: image.status === Image.Ready
    readonly property bool failed: image.status === Image.Error || String(picture.source) === ""

    clip: true

    Image {
        id: image
        objectName: "pictureImage"
        anchors.fill: parent
        source: picture.source
        fillMode: picture.fillMode
        sourceSize.width: picture.sourceWidth
        sourceSize.height: picture.sourceHeight
        asynchronous: true
        visible: picture.loaded
    }
    Image {
        objectName: "picturePlaceholder"
        anchors.fill: parent
        source: picture.placeholder
        fillMode: Image.PreserveAspectFit
        visible: !picture.loaded
    }
}
