#pragma once

// The frame a simulator test starts from: a settings store of the test's own, the POS simulator on
// a loopback address of its own, and the kiosk's settings pointed at it. What a test needs beyond
// that (the branch the staff login chose, the simulated card terminal, the store's settings loaded)
// is one call each, so that the test's own set-up shows which of them it takes.

#include "tst_possimulator_support.h"

#include "services/order/takingorderprovider.h"
#include "services/settings/settingskeys.h"
#include "services/store/settingsprovider.h"
#include "support/testsettings.h"
#include "support/testwait.h"

#include <QCoroTask>

#include <algorithm>
#include <memory>

namespace simtest {

// An item the guest adds with one tap: no combo, no sizes, no group of options that must be chosen.
inline bool needsNoChoices(const possim::StoreCatalogue &store, const localApi::MenuItem &item)
{
    if (!item.comboSections.empty() || !store.variantGroupsOf(item).isEmpty())
        return false;
    const auto groups = store.modifierGroupsOf(item);
    return std::none_of(groups.begin(), groups.end(), [](const auto *g) { return g->minSelections.value_or(0) > 0; });
}

class SimulatorFixture
{
public:
    // Opens a fresh settings store, starts the simulator on the first free 127.0.0.N from
    // `firstAddress` up and points the kiosk at it as the device `posId`. False, with the reason in
    // error(), when the simulator cannot start.
    bool start(int firstAddress, const QString &posId)
    {
        m_settings = std::make_unique<TestSettings>();
        m_error.clear();
        m_sim = startSimulator(firstAddress, &m_error);
        if (!m_sim)
            return false;
        pointKioskAt(*m_sim, posId);
        return true;
    }

    // The simulator first, then the settings store it was pointed from.
    void stop()
    {
        m_sim.reset();
        m_settings.reset();
    }

    QString error() const { return m_error; }
    possim::PosSimulator &sim() const { return *m_sim; }

    // The store's company and its first branch, and the terminal's name, as the staff login leaves them.
    void chooseFirstBranch(const QString &terminalName) const
    {
        const auto &store = m_sim->store();
        GlobalHelper::setCompanyId(store.companyId());
        GlobalHelper::setBranchId(*store.branches().front()->id);
        GlobalHelper::setTerminalName(terminalName);
    }

    // The kiosk's card terminal is the simulator's, of the type it answers as.
    void useSimulatedCardTerminal() const
    {
        SpUtil::putString(SettingsKeys::terminalIp, m_sim->config().posAddress.toString());
        SpUtil::putString(SettingsKeys::ccTerminalType, QStringLiteral("pax"));
    }

    // No order under way, and the store's settings loaded afresh as the login check loads them.
    static void loadStoreSettings()
    {
        TakingOrderProvider::instance().reset();
        SettingsProvider::instance().reset();
        QCoro::waitFor(SettingsProvider::instance().setSetting());
    }

    // The requests received from the `from`-th on, as "GET /path" (no query). Log lines are left
    // out: they are sent and not awaited, so they come in any order.
    QStringList callsSince(qsizetype from) const
    {
        QStringList list;
        const auto &log = m_sim->requests();
        for (qsizetype i = from; i < log.size(); ++i) {
            if (log[i].target->startsWith(QLatin1String("/api/Log/")))
                continue;
            list.append(*log[i].method + QLatin1Char(' ') + log[i].target->section(QLatin1Char('?'), 0, 0));
        }
        return list;
    }

    // The first item that needs no choices.
    Pick itemWithoutChoices() const
    {
        const auto &store = m_sim->store();
        return findItem(store, [&](const localApi::MenuItem &item) { return needsNoChoices(store, item); });
    }

    // An order of `orderType` opened with one line of an item that needs no choices.
    bool openOrderWithOneItem(const QString &orderType) const
    {
        const Pick pick = itemWithoutChoices();
        if (!pick)
            return false;
        auto &provider = TakingOrderProvider::instance();
        QCoro::waitFor(provider.initOrder(orderType));
        return QCoro::waitFor(provider.addItem(*pick.link, pick.menuId)).has_value();
    }

private:
    std::unique_ptr<TestSettings> m_settings;
    std::unique_ptr<possim::PosSimulator> m_sim;
    QString m_error;
};

} // namespace simtest
