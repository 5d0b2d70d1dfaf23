#pragma once

// The combo choice screen (`ComboItemOptionPage`, "/combo-option"): the sizes and modifiers of one
// combo line (TakingOrderProvider::selectedComboDetail()), in one scrolling card: the size section
// when the combo item is priced by size (its enabled prices), then one section per modifier group
// of its menu item. Every tap is sent at once; cancel closes the screen with the result "cancel"
// (the opener decides what becomes of the combo line), confirm closes it with no result once every
// modifier group has its minimum.
//
// The opener makes the state with the chosen combo item (open()), which the QML page receives as
// its property "pageState"; the state goes when its route has left the stack. The modifier quantity
// buttons go through the shared QuantityStepper; cancel and confirm act once. Taps are not held back
// while a request is under way, but each request shows the busy ring once it has waited
// BusySign::kDelay (`waiting`).

#include "kit/busysign.h"
#include "records/localApi.h"

#include <QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <QPointer>
#include <QUrl>
#include <QVariant>
#include <QVariantList>

#include <vector>

class Navigator;
class QuantityStepper;

class ComboItemOptionPageState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the combo sections page")
    Q_PROPERTY(int routeId READ routeId WRITE setRouteId NOTIFY routeIdChanged)
    Q_PROPERTY(QVariantList sections READ sections NOTIFY sectionsChanged)
    Q_PROPERTY(int revision READ revision NOTIFY revisionChanged)
    Q_PROPERTY(bool waiting READ waiting NOTIFY waitingChanged)
public:
    explicit ComboItemOptionPageState(localApi::ComboItem comboItem, QObject *parent = nullptr);
    ~ComboItemOptionPageState() override;

    // Pushes "/combo-option" for the combo item on the navigator and answers the result it closes
    // with ("cancel", or none).
    static QCoro::Task<QVariant> open(Navigator &navigator, localApi::ComboItem comboItem);

    const localApi::ComboItem &comboItem() const { return m_comboItem; }
    int routeId() const { return m_routeId; }
    void setRouteId(int id);
    // {kind: "size", title, label, required, tiles: [{index, variantId, name, price}]} when priced by
    // size, then {kind: "modifier", group, title, label, required, allowSameOption, tiles: [{itemId, name,
    // price}]} per group.
    QVariantList sections() const { return m_sections; }
    int revision() const { return m_revision; }
    bool waiting() const { return m_waiting.shown(); }
    const std::vector<localApi::ModifierGroup> &modifierGroups() const { return m_modifierGroups; }

    Q_INVOKABLE bool isVariantSelected(qint64 variantId) const;
    Q_INVOKABLE bool hasModifier(qint64 modifierItemId) const;
    Q_INVOKABLE qint64 modifierQuantity(qint64 modifierItemId) const;

    // Size tile (`_variantClick`): the enabled price at that position of the size section.
    Q_INVOKABLE void variantClick(int index);
    // Modifier tile of the group at that position of modifierGroups (a section's "group").
    Q_INVOKABLE void optionClick(int group, qint64 modifierItemId);
    Q_INVOKABLE void removeModifierItem(qint64 modifierItemId);
    Q_INVOKABLE void addModifierItem(qint64 modifierItemId);
    // Footer (`_backClick`, `_confirmClick`).
    Q_INVOKABLE void backClick();
    Q_INVOKABLE void confirmClick();

signals:
    void routeIdChanged();
    void sectionsChanged();
    void revisionChanged();
    void waitingChanged();

private:
    void build();
    void refresh();
    void close(const QVariant &result);

    localApi::ComboItem m_comboItem;
    std::vector<localApi::ComboItemPrice> m_enabledPrices;
    std::vector<localApi::ModifierGroup> m_modifierGroups;
    QVariantList m_sections;
    QPointer<Navigator> m_navigator;
    int m_routeId = 0;
    int m_revision = 0;
    bool m_closed = false;
    QuantityStepper *m_modifierSteps = nullptr;
    BusySign m_waiting;
};
