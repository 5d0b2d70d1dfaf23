import QtQuick
import Kiosk

// The "Printers" tab: the receipt printer.
Item {
    id: tab

    SettingPrinterPageState {
        id: printer
    }
    Component.onCompleted: printer.start()

    Column {
        anchors.fill: parent
        anchors.margins: 36

        SettingRow {
            label: "Receipt Printer"
            DropDown {
                objectName: "printerChoice"
                choices: printer.choices
                value: printer.chosenValue
                onChosen: value => printer.choose(value)
            }
        }
    }
}
