import QtQuick
import Kiosk

// The menu ("/menu"): the top advertisement band (when the store has top pictures), the category
// list beside the item grid, and the footer. While the catalogue loads the busy ring shows in the
// middle, above the footer.
Rectangle {
    id: page
    property int routeId

    objectName: "menuPage"
    color: Theme.background

    MenuPageState {
        id: menu
        routeId: page.routeId
    }
    Component.onCompleted: menu.load()

    // Another category starts at its top. A load's own swap leaves a grid already at its top to
    // make its tiles at its next layout, a turn of the event loop after the swap: forced here, the
    // tiles would be made inside the swap's turn, and the screens' thread held for both at once.
    Connections {
        target: menu
        function onSelectedIndexChanged() {
            if (!menu.loading || !grid.view.atYBeginning)
                grid.view.positionViewAtBeginning()
        }
    }

    Column {
        objectName: "menuContent"
        anchors.fill: parent

        Loader {
            width: parent.width
            active: menu.showTopAd
            visible: active
            sourceComponent: TopAd {}
        }

        Item {
            width: parent.width
            height: page.height - (menu.showTopAd ? 300 : 0) - 10 - footer.height

            Rectangle {
                id: categoryColumn
                width: 192
                height: parent.height
                visible: !menu.loading
                color: Theme.white
                CategoryListView {
                    anchors.fill: parent
                    model: menu.categories
                    selectedIndex: menu.selectedIndex
                    onChanged: index => menu.categoryOnChanged(index)
                }
            }
            ItemGridView {
                id: grid
                visible: !menu.loading
                x: categoryColumn.width + 10
                y: 16
                width: parent.width - x - 10
                height: parent.height - y
                items: menu.items
                logoUrl: menu.logoUrl
                categoryName: menu.categoryName
                onTileTapped: row => menu.addToOrderClick(row)
            }
        }
        Item {
            width: 1
            height: Theme.gapHairline
        }
        FooterView {
            id: footer
            width: parent.width
        }
    }

    // The catalogue loading, or a tile's line on its way from the order service.
    BusyRing {
        objectName: "menuLoading"
        anchors.centerIn: parent
        visible: menu.loading || menu.adding
    }
}
