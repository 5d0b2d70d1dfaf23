import QtQuick
import Kiosk

// The "Payment" tab: card payment on or off, and the card terminal's type, model and address.
Item {
    id: tab

    SettingPaymentPageState {
        id: payment
    }
    Component.onCompleted: payment.start()
    Component.onDestruction: payment.dispose()

    Flickable {
        anchors.fill: parent
        anchors.margins: 36
        contentHeight: rows.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: rows
            width: parent.width

            SettingRow {
                label: "Accept Credit Card Payment"
                ToggleSwitch {
                    objectName: "acceptCardSwitch"
                    checked: payment.acceptCard
                    onSwitched: value => payment.setSwitch(value)
                }
            }
            Line {
                visible: payment.acceptCard
            }
            SettingRow {
                visible: payment.acceptCard
                label: "Credit Card Terminal Type"
                DropDown {
                    objectName: "terminalTypeChoice"
                    choices: payment.typeChoices
                    value: payment.terminalType
                    onChosen: value => payment.chooseType(value)
                }
            }
            Line {
                visible: payment.acceptCard
            }
            SettingRow {
                visible: payment.acceptCard && payment.showModel
                label: "Terminal Model"
                DropDown {
                    objectName: "terminalModelChoice"
                    choices: payment.modelChoices
                    value: payment.terminalModel
                    onChosen: value => payment.chooseModel(value)
                }
            }
            Line {
                visible: payment.acceptCard && payment.showModel
            }
            SettingRow {
                visible: payment.acceptCard
                label: "Credit Card Terminal IP Address"
                DropDown {
                    objectName: "terminalAddressChoice"
                    choices: payment.addressChoices
                    value: payment.terminalAddress
                    onChosen: value => payment.chooseAddress(value)
                }
            }
            Line {
                visible: payment.acceptCard
            }
        }
    }
}
