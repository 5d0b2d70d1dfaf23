import QtQuick
import Kiosk
// QtQuick has an ItemView of its own (the base of ListView and GridView).
import Kiosk as Menu

// The menu's item grid: the category's name over a grid of three columns of tiles. Tiles are made
// only for the rows in view (and the view's cache), so a category of hundreds of items stays cheap.
Item {
    id: grid
    property var items
    property url logoUrl
    property string categoryName
    signal tileTapped(int row)

    readonly property alias view: view

    Text {
        objectName: "categoryHeading"
        width: parent.width
        height: 45
        text: grid.categoryName
        // Names come from the store's data: shown as they are, never as markup.
        textFormat: Text.PlainText
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        font.pixelSize: Theme.fontHeading
        font.weight: Font.Bold
        color: Theme.textSelection
    }

    GridView {
        id: view
        objectName: "itemGrid"
        y: 45 + 20
        width: parent.width
        height: parent.height - y
        clip: true
        model: grid.items
        // Three columns, 10 apart; a cell keeps the shape of the canvas less the bands around the
        // grid (1080 : 1435).
        cellWidth: width / 3
        cellHeight: (cellWidth - 10) * (1920 - 485) / 1080
        cacheBuffer: cellHeight
        // No current item: the view would keep its tile made wherever the grid scrolls.
        currentIndex: -1
        boundsBehavior: Flickable.StopAtBounds

        delegate: Item {
            id: cell
            required property int index
            required property url imageUrl
            required property string name
            required property var prices
            required property int itemCount

            objectName: "itemCell_" + index
            width: view.cellWidth // qmllint disable unqualified
            height: view.cellHeight // qmllint disable unqualified

            Menu.ItemView {
                x: 5
                width: parent.width - 10
                height: parent.height
                imageUrl: cell.imageUrl
                logoUrl: grid.logoUrl // qmllint disable unqualified
                name: cell.name
                prices: cell.prices
                itemCount: cell.itemCount
                onTap: grid.tileTapped(cell.index) // qmllint disable unqualified
            }
        }
    }
}
