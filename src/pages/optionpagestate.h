#pragma once

// The option screen (`OptionPage`, "/option"): the item panel on top (ItemDescState) and the
// option wizard below it, a row of pages the guest walks through one at a time: the combo sections
// page, one size page per variant group (only for an entry priced by size) and one page per
// modifier group. Pages move only by program, through next and back.
//
// Set-up (start(), once): the groups come from the selected menu entry's item
// (TakingOrderProvider::selectedMenuItem()) over the loaded menu's groups (CartProvider); a new line
// without a size gets the entry's default size; every combo item gets its menu item from
// MyOrderProvider::menuItems. The page lists are fixed from then on; tiles, marks and badges follow
// the selected line whenever TakingOrderProvider notifies (`revision`).
//
// The wizard never changes the line itself: each tap is one operation of TakingOrderProvider.
// Next checks the combo sections' minimums on every page and the shown modifier group's minimum,
// and on the last page asks the POS server whether the order is valid before the screen closes.
// Back on the first page closes the screen and, for a line just added from the menu, deletes it.
// Next and back act once while their request is under way; the modifier quantity buttons go
// through the shared QuantityStepper, so quick taps are all counted. Taps are not held back while a
// request is under way, but every request of the screen shows the busy ring once it has waited
// BusySign::kDelay (`waiting`).
//
// The screen is opened with argument(menuItemId, isEdit); a combo choice with sizes or modifiers of
// its own opens "/combo-option" over it (ComboItemOptionPageState).

#include "kit/busysign.h"
#include "records/localApi.h"

#include <QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <QUrl>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <vector>

class QuantityStepper;

class OptionPageState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant menuItem READ menuItem WRITE setMenuItem NOTIFY setupChanged)
    Q_PROPERTY(bool isEdit READ isEdit WRITE setIsEdit NOTIFY setupChanged)
    Q_PROPERTY(int routeId READ routeId WRITE setRouteId NOTIFY setupChanged)
    Q_PROPERTY(QVariantList pages READ pages NOTIFY pagesChanged)
    Q_PROPERTY(QVariantList comboSections READ comboSectionsModel NOTIFY pagesChanged)
    Q_PROPERTY(int pageCount READ pageCount NOTIFY pagesChanged)
    Q_PROPERTY(int currentPage READ currentPage NOTIFY currentPageChanged)
    Q_PROPERTY(QString nextText READ nextText NOTIFY currentPageChanged)
    Q_PROPERTY(bool backEnabled READ backEnabled NOTIFY currentPageChanged)
    Q_PROPERTY(int revision READ revision NOTIFY revisionChanged)
    Q_PROPERTY(bool waiting READ waiting NOTIFY waitingChanged)
public:
    explicit OptionPageState(QObject *parent = nullptr);
    ~OptionPageState() override;

    // The route argument of "/option" for the selected line's item.
    static QVariantMap argument(qint64 menuItemId, bool isEdit);

    qint64 menuItemId() const { return m_menuItemId; }
    void setMenuItemId(qint64 id);
    // The screen's item as the pusher hands it over: a localApi::MenuItem or its id; only the id
    // is read.
    QVariant menuItem() const { return m_menuItem; }
    void setMenuItem(const QVariant &item);
    bool isEdit() const { return m_isEdit; }
    void setIsEdit(bool edit);
    int routeId() const { return m_routeId; }
    void setRouteId(int id);

    // Page descriptors: {kind: "combo" | "size" | "modifier", title, label, required, ...}; a size
    // page's "tiles" are {variantId, name, price}, a modifier page's {itemId, name, price, kind:
    // "request" | "option" | "empty", allowSameOption}.
    QVariantList pages() const { return m_pages; }
    // {title, label, required, items: [{name, imageUrl, price}]} per section, in order.
    QVariantList comboSectionsModel() const { return m_comboModel; }
    int pageCount() const;
    int currentPage() const { return m_currentPage; }
    QString nextText() const;
    bool backEnabled() const { return !(m_isEdit && m_currentPage == 0); }
    int revision() const { return m_revision; }
    // A request of the screen under way for longer than BusySign::kDelay.
    bool waiting() const { return m_waiting.shown(); }

    // The set-up (`initState`); the page calls it once its properties are set.
    Q_INVOKABLE void start();

    // Marks and badges of the selected line, as the server last answered (and the quantity as the
    // guest last tapped it while a change is under way).
    Q_INVOKABLE bool isVariantSelected(qint64 variantId) const;
    Q_INVOKABLE bool hasModifier(qint64 modifierItemId) const;
    Q_INVOKABLE qint64 modifierQuantity(qint64 modifierItemId) const;
    Q_INVOKABLE int comboCount(int section, int item) const;
    Q_INVOKABLE bool comboMinusEnabled(int section, int item) const;

    // Size tile (`_variantClick`).
    Q_INVOKABLE void variantClick(qint64 variantId);
    // Option tile, and special-request tile (`_requestItemClick`) of the page's group.
    Q_INVOKABLE void optionClick(int page, qint64 modifierItemId);
    Q_INVOKABLE void requestClick(int page, qint64 modifierItemId);
    // Minus and plus under an option (`_removeModifierItem`, `_addModifierItem`).
    Q_INVOKABLE void removeModifierItem(qint64 modifierItemId);
    Q_INVOKABLE void addModifierItem(qint64 modifierItemId);
    // Footer (`_nextOrSkipClick`, `_backClick`).
    Q_INVOKABLE void nextClick();
    Q_INVOKABLE void backClick();

    // Combo sections page: the card (`_itemClick`), plus and minus below it. A card whose choice
    // opens "/combo-option" is ignored while any pick is under way, and every card while such a
    // pick runs or its screen is open.
    Q_INVOKABLE void comboItemClick(int section, int item);
    Q_INVOKABLE void addComboItem(int section, int item);
    Q_INVOKABLE void removeComboItem(int section, int item);

    // What the set-up found (tests).
    const std::vector<localApi::ModifierGroup> &modifierGroups() const { return m_modifierGroups; }
    const std::vector<localApi::VariantGroup> &variantGroups() const { return m_variantGroups; }
    const std::vector<localApi::ComboSection> &comboSections() const { return m_comboSections; }
    bool isMultiPrice() const { return m_multiPrice; }
    // The modifier group of the page shown, or none.
    const localApi::ModifierGroup *currentModifierGroup() const;
    bool isNextBusy() const { return m_nextBusy; }

signals:
    void setupChanged();
    void pagesChanged();
    void currentPageChanged();
    void revisionChanged();
    void waitingChanged();
    // The screen closed itself (its route was removed).
    void closed();

private:
    void buildPages();
    void refresh();
    void moveTo(int page);
    void close();
    bool modifierCheckPasses(const localApi::ModifierGroup &group);
    bool comboCheckPasses();
    const localApi::ComboItem *comboItemAt(int section, int item) const;
    qint64 serverModifierQuantity(qint64 modifierItemId) const;

    QCoro::Task<> requestTap(int page, qint64 modifierItemId);
    QCoro::Task<> nextTap();
    QCoro::Task<> comboTap(localApi::ComboItem item);

    qint64 m_menuItemId = 0;
    QVariant m_menuItem;
    bool m_isEdit = false;
    int m_routeId = 0;
    bool m_started = false;
    bool m_closed = false;
    bool m_nextBusy = false;
    int m_comboPicksInFlight = 0;
    // A combo choice with options is being picked, or its combo option screen is open.
    bool m_comboOptionTap = false;
    bool m_multiPrice = false;
    int m_currentPage = 0;
    int m_revision = 0;

    std::vector<localApi::ModifierGroup> m_modifierGroups;
    std::vector<localApi::VariantGroup> m_variantGroups;
    std::vector<localApi::ComboSection> m_comboSections;
    // What each page shows: the combo sections page, a variant group or a modifier group.
    struct Page
    {
        enum Kind { Combo, Size, Modifier } kind;
        int group = -1;
    };
    std::vector<Page> m_pageList;
    QVariantList m_pages;
    QVariantList m_comboModel;
    QuantityStepper *m_modifierSteps = nullptr;
    BusySign m_waiting;
};
