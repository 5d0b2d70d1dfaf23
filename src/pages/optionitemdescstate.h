#pragma once

// The item panel of the option screen (`ItemDescView`): the item's picture, name and description,
// the summary of the choices made so far (size, modifiers by group, combo choices), the quantity
// with minus and plus, the line total and remove. It shows the selected line as the POS server last
// answered and follows every notification of TakingOrderProvider.
//
// The item is the entry of MyOrderProvider::menuItems with the screen's item id; an item missing
// there shows its name from the name maps, no picture and no description. The quantity buttons go
// through the shared QuantityStepper, so quick taps are all counted; remove asks first (a keyed yes/no dialog) and,
// on "yes", deletes the line and closes the option screen. Remove acts once while it is open. A
// quantity under way for longer than BusySign::kDelay shows the busy ring (`waiting`).

#include "kit/busysign.h"
#include "kit/recordlistmodel.h"
#include "optionrules.h"
#include "records/localApi.h"

#include <QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <QStringList>
#include <QVariant>

class QuantityStepper;

class ItemDescState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant menuItem READ menuItem WRITE setMenuItem NOTIFY changed)
    Q_PROPERTY(int routeId READ routeId WRITE setRouteId NOTIFY changed)
    Q_PROPERTY(QString name READ name NOTIFY changed)
    Q_PROPERTY(QString description READ description NOTIFY changed)
    Q_PROPERTY(QString imageUrl READ imageUrl NOTIFY changed)
    Q_PROPERTY(QString variantText READ variantText NOTIFY changed)
    Q_PROPERTY(QStringList modifierTexts READ modifierTexts NOTIFY changed)
    Q_PROPERTY(RecordListModel *comboRows READ comboRows CONSTANT)
    Q_PROPERTY(int quantity READ quantity NOTIFY changed)
    Q_PROPERTY(bool minusEnabled READ minusEnabled NOTIFY changed)
    Q_PROPERTY(QString totalText READ totalText NOTIFY changed)
    Q_PROPERTY(bool waiting READ waiting NOTIFY waitingChanged)
public:
    explicit ItemDescState(QObject *parent = nullptr);
    ~ItemDescState() override;

    qint64 menuItemId() const { return m_menuItemId; }
    void setMenuItemId(qint64 id);
    // The screen's item as the option screen has it: a localApi::MenuItem or its id.
    QVariant menuItem() const { return m_menuItem; }
    void setMenuItem(const QVariant &item);
    // The option screen's route, which a confirmed remove closes.
    int routeId() const { return m_routeId; }
    void setRouteId(int id);

    QString name() const;
    QString description() const;
    // "" when the item has no picture.
    QString imageUrl() const;
    // The size's name, or "".
    QString variantText() const { return m_summary.variant; }
    QStringList modifierTexts() const { return m_summary.modifierGroups; }
    // One row per combo line, by orderIndex, keyed by the combo line's id: name, amount,
    // variantName, modifiers.
    RecordListModel *comboRows() const { return m_comboRows; }
    // The line's quantity (0 without a line), as last tapped while a change is under way.
    int quantity() const;
    bool minusEnabled() const { return quantity() > 1; }
    // "option.total" and the line's subtotal.
    QString totalText() const;
    bool waiting() const { return m_waiting.shown(); }

    // `_reduceQty`, `_addQty`, `_removeClick`.
    Q_INVOKABLE void reduceQty();
    Q_INVOKABLE void addQty();
    Q_INVOKABLE void removeClick();

    bool isRemoveOpen() const { return m_removeOpen; }

signals:
    void changed();
    void waitingChanged();
    // The confirmed remove closed the option screen.
    void closed();

private:
    void refresh();
    const localApi::MenuItem *item() const;
    QCoro::Task<> askRemove();

    qint64 m_menuItemId = 0;
    QVariant m_menuItem;
    int m_routeId = 0;
    bool m_removeOpen = false;
    OptionRules::Summary m_summary;
    RecordListModel *m_comboRows = nullptr;
    QuantityStepper *m_stepper = nullptr;
    BusySign m_waiting;
};
