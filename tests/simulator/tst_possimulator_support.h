#pragma once

// Starting the POS simulator in a test: on a loopback address of its own, with the project's
// store-data fixture, and the kiosk's settings pointed at it. Items for an order are picked from
// the store's data by what they offer (sizes, modifiers, combo sections), not by fixed ids.

#include "orderservice.h"
#include "possimulator.h"
#include "storecatalogue.h"

#include "services/settings/globalhelper.h"
#include "services/settings/sputil.h"
#include "support/faultproxy.h"
#include "support/loopbackhost.h"

#include <QHostAddress>

#include <algorithm>
#include <memory>
#include <optional>

namespace simtest {

// A simulator listening on a 127.0.0.N, N from `first` up (support/loopbackhost.h), where all its
// ports are free (other tests bind their own N at the same time); nothing when none is, or the
// data does not load. `config` gives the simulator's own settings; its address is chosen here.
inline std::unique_ptr<possim::PosSimulator> startSimulator(int first, QString *error = nullptr,
                                                            possim::SimulatorConfig config = {})
{
    if (config.storeDataPath.isEmpty())
        config.storeDataPath = QStringLiteral(POSSIM_STORE_DATA);
    auto simulator = std::make_unique<possim::PosSimulator>(config);
    std::optional<QString> failure;
    QString noHost;
    const QHostAddress address = bindLoopbackHost(first, [&](const QHostAddress &host) {
        config.posAddress = host;
        config.vendorAddress = host;
        config.vendorPort = 8080;
        simulator->setConfig(config);
        failure = simulator->start();
        // Only a host taken already is passed over.
        return !failure || !failure->startsWith(QLatin1String("cannot listen"));
    }, &noHost);
    if (address.isNull() || failure) {
        if (error)
            *error = address.isNull() ? noHost : *failure;
        return nullptr;
    }
    return simulator;
}

// Points the kiosk's settings at the simulator, as the demo does.
inline void pointKioskAt(const possim::PosSimulator &simulator, const QString &deviceId)
{
    for (const auto &[key, value] : simulator.kioskSettings())
        SpUtil::putString(key, value);
    GlobalHelper::setPosId(deviceId);
}

// Points the kiosk's settings at a FaultProxy in front of the simulator, on `proxy` and the
// simulator's ports: the POS server (the card sale goes through its payment service) and the vendor.
// The simulator of a test serves both on one address, which the proxy forwards to.
inline void pointKioskThrough(const possim::PosSimulator &simulator, const QHostAddress &proxy)
{
    const QString upstream = simulator.config().posAddress.toString();
    for (auto [key, value] : simulator.kioskSettings())
        SpUtil::putString(key, value.replace(upstream, proxy.toString()));
}

// Puts the proxy in front of the simulator, on the simulator's ports of the first free 127.0.0.N
// from `first` up, and points the kiosk at it. False when no address is free.
inline bool putProxyInFront(FaultProxy &proxy, const possim::PosSimulator &simulator, int first)
{
    const possim::SimulatorConfig &config = simulator.config();
    const QHostAddress address = proxy.listenOnLoopback(
        {possim::PosSimulator::kOrderPort, possim::PosSimulator::kPaymentPort, config.vendorPort}, config.posAddress, first);
    if (address.isNull())
        return false;
    pointKioskThrough(simulator, address);
    return true;
}

// The requests the simulator received, oldest first, as "GET /api/Data" (no query).
inline QStringList calls(const possim::PosSimulator &simulator)
{
    QStringList list;
    for (const auto &entry : simulator.requests())
        list.append(*entry.method + QLatin1Char(' ') + entry.target->section(QLatin1Char('?'), 0, 0));
    return list;
}

// A menu entry the kiosk can add: the menu's id, the item and its link.
struct Pick
{
    qint64 menuId = 0;
    const localApi::MenuItem *item = nullptr;
    const localApi::MapperMenuMenuItem *link = nullptr;
    explicit operator bool() const { return item != nullptr; }
};

// The first item on a self-order menu that is for sale and matches.
template<class Match>
Pick findItem(const possim::StoreCatalogue &store, Match match)
{
    for (const auto &menu : store.data().menus) {
        if (!menu.active.value_or(false) || !menu.isForSelfOrder.value_or(false) || !menu.id)
            continue;
        for (const auto &category : menu.menuCategories) {
            for (const auto &link : category.items) {
                const localApi::MenuItem *item = store.item(link.menuItemID.value_or(0));
                if (!item || item->isSoldOut.value_or(false) || !item->active.value_or(true))
                    continue;
                if (!store.menuLink(*menu.id, *item->id))
                    continue;
                if (match(*item))
                    return Pick{*menu.id, item, &link};
            }
        }
    }
    return {};
}

// A group of options whose guest may take one option more than once.
inline bool takesAnOptionTwice(const localApi::ModifierGroup &group)
{
    return group.allowSameOption.value_or(false) && group.maxSelections.value_or(0) >= 2;
}

// A dish in sizes with a group of options that may be taken more than once, not a combo.
inline Pick findDishInSizes(const possim::StoreCatalogue &store)
{
    return findItem(store, [&](const localApi::MenuItem &item) {
        if (store.variantGroupsOf(item).isEmpty() || !item.comboSections.empty())
            return false;
        const auto groups = store.modifierGroupsOf(item);
        return std::any_of(groups.begin(), groups.end(), [](const auto *group) { return takesAnOptionTwice(*group); });
    });
}

inline Pick findCombo(const possim::StoreCatalogue &store)
{
    return findItem(store, [](const localApi::MenuItem &item) { return !item.comboSections.empty(); });
}

// A size of the item's first size group other than `current`.
inline qint64 otherSize(const possim::StoreCatalogue &store, const localApi::MenuItem &item,
                        std::optional<qint64> current)
{
    const auto &sizes = store.variantGroupsOf(item).front()->variantList;
    return *(sizes.back().id == current ? sizes.front().id : sizes.back().id);
}

} // namespace simtest
