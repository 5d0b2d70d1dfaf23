// The generated store data (tools/fixtures/make_store_data.py, written at build time): the POS
// simulator serves the normal store and the benchmark reads the large one, so both must read into
// the kiosk's data record, and the normal one must hold what the kiosk's data load and screens rely
// on: the kiosk's own staff, its branch, receipt printers, tip presets, advertisement pictures and
// a catalogue whose links all lead somewhere.

#include "records/extensions/menuschedule.h"
#include "records/localApi.h"
#include "services/settings/globalhelper.h"
#include "services/settings/settingskeys.h"
#include "services/settings/sputil.h"
#include "services/store/settingsprovider.h"
#include "services/store/storedata.h"
#include "support/fakehttpserver.h"
#include "support/testsettings.h"

#include <QCoroTask>
#include <QFile>
#include <QSet>
#include <QTest>

#include <algorithm>
#include <map>

namespace {

QByteArray fixtureText(const char *name)
{
    QFile file(QStringLiteral(KIOSK_GENERATED_FIXTURES_DIR "/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing generated fixture %s", name);
    return file.readAll();
}

localApi::InitData readFixture(const char *name)
{
    return localApi::InitData::fromJson(rec::parse(fixtureText(name).toStdString()));
}

const localApi::InitData &store()
{
    static const localApi::InitData data = readFixture("store-data.json");
    return data;
}

QString englishName(const rec::List<localApi::MenuName> &names)
{
    for (const localApi::MenuName &name : names) {
        if (name.languageID == 1)
            return name.localName.value_or(QString());
    }
    return {};
}

// The menus that the menu screen keeps at `now`, by their English names in display order.
QStringList menusShownAt(const rec::DateTime &now)
{
    std::vector<const localApi::Menu *> kept;
    for (const localApi::Menu &menu : store().menus) {
        if (!menu.active.value_or(false))
            continue;
        if (menu.isUsingSchedule.value_or(false)) {
            bool open = false;
            for (const localApi::MenuSchedule &schedule : menu.schedules)
                open = open || localApi::isActive(schedule, now);
            if (!open)
                continue;
        }
        if (menu.isForSelfOrder.value_or(false))
            kept.push_back(&menu);
    }
    std::stable_sort(kept.begin(), kept.end(),
                     [](const auto *a, const auto *b) { return a->orderIndex < b->orderIndex; });
    QStringList names;
    for (const localApi::Menu *menu : kept)
        names << englishName(menu->nameList);
    return names;
}

template<class Names>
bool namedInBothLanguages(const Names &names)
{
    bool english = false;
    bool chinese = false;
    for (const auto &name : names) {
        english = english || (name.languageID == 1 && name.localName && !name.localName->isEmpty());
        chinese = chinese || (name.languageID == 2 && name.localName && !name.localName->isEmpty());
    }
    return english && chinese;
}

} // namespace

class TestStoreFixture : public QObject
{
    Q_OBJECT

private slots:
    void readsAndWritesBack_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("leastItems");
        QTest::newRow("normal store") << "store-data.json" << 200;
        QTest::newRow("large store") << "store-data-large.json" << 600;
    }

    // What the data call's reader makes of the reply, written and read again. Some links come back
    // without their ids (read as "menuId", written as "menuID"; staff links likewise), so only
    // records without such keys are compared whole.
    void readsAndWritesBack()
    {
        QFETCH(QString, file);
        QFETCH(int, leastItems);
        const localApi::InitData data = readFixture(qPrintable(file));
        QVERIFY(int(data.menuItems.size()) >= leastItems);

        const localApi::InitData again = localApi::InitData::fromJson(rec::parse(rec::dump(data.toJson())));
        QCOMPARE(again.menuItems.size(), data.menuItems.size());
        QCOMPARE(again.menus.size(), data.menus.size());
        QVERIFY(again.selfOrderSetting == data.selfOrderSetting);
        QVERIFY(again.tipsSetting == data.tipsSetting);
        QVERIFY(again.modificationGroups == data.modificationGroups);
        QVERIFY(again.branches == data.branches);
    }

    // The first staff nick-named "Self order" is the kiosk's acting staff; the spelling must match
    // exactly, and the retired kiosk account "self order" must not be taken for it.
    void kioskStaff()
    {
        QStringList exact;
        bool lowerCase = false;
        for (const localApi::Staff &staff : store().staffs) {
            if (staff.nickName == QStringLiteral("Self order"))
                exact << QString::number(staff.id.value_or(-1));
            lowerCase = lowerCase || staff.nickName == QStringLiteral("self order");
        }
        QCOMPARE(exact.size(), 1);
        QVERIFY(lowerCase);
    }

    // The kiosk keeps its branch in the settings store as JSON text and reads it back: every
    // branch must come back equal.
    void branches()
    {
        const auto &branches = store().branches;
        QVERIFY(branches.size() >= 2);
        QSet<QString> ids;
        int thisBranch = 0;
        for (const localApi::Branch &branch : branches) {
            QVERIFY(branch.id && !branch.id->isEmpty());
            ids.insert(*branch.id);
            thisBranch += branch.isThisBranch.value_or(false) ? 1 : 0;
            QVERIFY(branch.name && branch.street && branch.phone);   // the text or e-mail receipt
            QVERIFY(!branch.openDays.empty());
            const localApi::Branch stored = localApi::Branch::fromJson(rec::parse(rec::dump(branch.toJson())));
            QVERIFY(stored == branch);
        }
        QCOMPARE(ids.size(), int(branches.size()));
        QCOMPARE(thisBranch, 1);
    }

    // The kiosk's own load of the data call, served the normal store: it finds its acting staff,
    // its branch, its pictures and logo, and has nothing to complain about.
    void theKioskLoadsIt()
    {
        const localApi::Branch *ours = nullptr;
        for (const localApi::Branch &branch : store().branches) {
            if (branch.isThisBranch.value_or(false))
                ours = &branch;
        }
        QVERIFY(ours);

        TestSettings settings;
        FakeHttpServer server;
        const QHostAddress address = listenOnLoopback({{&server, 5000}}, 140);
        QVERIFY(!address.isNull());
        server.on("GET", "/api/Data", FakeHttpServer::Reply::json(fixtureText("store-data.json")));
        server.on("POST", "/api/Log/error", FakeHttpServer::Reply::empty(200));
        SpUtil::putString(SettingsKeys::localServerIP, address.toString());
        GlobalHelper::setBranchId(*ours->id);
        GlobalHelper::setCompanyId(*ours->companyID);
        SettingsProvider &provider = SettingsProvider::instance();
        provider.reset();
        selfOrderStaff().reset();

        QCoro::waitFor(provider.setSetting());

        for (const auto &request : server.requests())
            QVERIFY2(request.path() != "/api/Log/error", request.body.constData());
        QVERIFY(selfOrderStaff() && selfOrderStaff()->active.value_or(false));
        QCOMPARE(*selfOrderStaff()->nickName, QStringLiteral("Self order"));
        QCOMPARE(GlobalHelper::branch().name, ours->name);
        QVERIFY(provider.selfOrderSetting);
        QVERIFY(!provider.topAdImageUrls().isEmpty() && !provider.bottomAdImageUrls().isEmpty());
        // The server keeps the logo's address with backslashes; the kiosk turns them round.
        QVERIFY(provider.companyLogoUrl().contains(QStringLiteral("/images/")));
        QVERIFY(!provider.companyLogoUrl().contains(QLatin1Char('\\')));
        QVERIFY(currentInitData() && currentInitData()->menuItems.size() == store().menuItems.size());
    }

    void printers()
    {
        int selfOrder = 0;
        for (const localApi::Printer &printer : store().printers) {
            QVERIFY(printer.id && printer.name);
            selfOrder += printer.selfOrderPrinter.value_or(false) ? 1 : 0;
        }
        QVERIFY(selfOrder >= 1);
        QVERIFY(selfOrder < int(store().printers.size()));
    }

    // Percentage presets above the threshold, fixed amounts below it, and a card surcharge.
    void tipsSetting()
    {
        QVERIFY(store().tipsSetting);
        const localApi::TipsSetting &tips = *store().tipsSetting;
        QVERIFY(tips.tipsThreshold && *tips.tipsThreshold > 0);
        QVERIFY(tips.isTipBeforeTax);
        for (const auto &preset : {tips.tip1Perc, tips.tip2Perc, tips.tip3Perc, tips.tip4Perc, tips.tip1Amt,
                                   tips.tip2Amt, tips.tip3Amt, tips.tip4Amt})
            QVERIFY(preset && *preset > 0);
        QVERIFY(tips.paymentAdjustmentType == 0);
        QVERIFY(tips.ccSurchargeValue && *tips.ccSurchargeValue > 0);
        QVERIFY(tips.ccSurchargeFlag);
    }

    // The screens expect five of the options to be set, and every picture of type 1 or 2 to carry
    // an address on the picture server.
    void selfOrderSetting()
    {
        QVERIFY(store().selfOrderSetting);
        const localApi::SelfOrderSetting &setting = *store().selfOrderSetting;
        QVERIFY(setting.showStayToGo && setting.enableRewards && setting.acceptCashPmt && setting.acceptCitconPmt
                && setting.displayCustomerName);
        std::map<qint64, int> byType;
        for (const localApi::KioskADImage &image : setting.kioskADImagesList) {
            ++byType[image.type.value_or(-1)];
            QVERIFY(image.url && image.url->contains(QStringLiteral("/images/")));
        }
        QVERIFY(byType[1] >= 2);
        QVERIFY(byType[2] >= 2);   // dealt to the top and the bottom banner
        QVERIFY(!setting.receiptOptions.empty());
    }

    // Every id the catalogue names leads to a record of the data: the menus' category and item
    // links, the items' groups, taxes, pictures and sizes, the combo sections' items, the logo.
    void catalogueLinks()
    {
        const localApi::InitData &data = store();
        std::map<qint64, const localApi::MenuCategory *> categories;
        std::map<qint64, const localApi::MenuItem *> items;
        std::map<qint64, const localApi::VariantGroup *> variantGroups;
        QSet<qint64> modifierGroups, images, taxes;
        for (const auto &category : data.menuCategories)
            categories[category.id.value_or(-1)] = &category;
        for (const auto &item : data.menuItems)
            items[item.id.value_or(-1)] = &item;
        for (const auto &group : data.variantGroups)
            variantGroups[group.id.value_or(-1)] = &group;
        for (const auto &group : data.modificationGroups)
            modifierGroups.insert(group.id.value_or(-1));
        for (const auto &image : data.images) {
            QVERIFY(image.imageUrl);
            images.insert(image.id.value_or(-1));
        }
        for (const auto &tax : data.taxes)
            taxes.insert(tax.id.value_or(-1));

        QStringList problems;
        for (const localApi::Menu &menu : data.menus) {
            for (const localApi::MapperMenuMenuCategory &link : menu.menuCategories) {
                if (link.menuID != menu.id || !categories.count(link.menuCategoryID.value_or(-1)))
                    problems << QStringLiteral("menu %1: category link %2").arg(*menu.id).arg(*link.menuCategoryID);
                for (const localApi::MapperMenuMenuItem &itemLink : link.items) {
                    const QString where = QStringLiteral("menu %1, item link %2").arg(*menu.id).arg(
                        itemLink.menuItemID.value_or(-1));
                    const auto item = items.find(itemLink.menuItemID.value_or(-1));
                    if (itemLink.menuID != menu.id || itemLink.menuCategoryId != link.menuCategoryID
                        || item == items.end() || !itemLink.defaultPrice) {
                        problems << where;
                        continue;
                    }
                    // A link in sizes prices each size of the item's own variant group.
                    if (itemLink.multiPrice.value_or(false) != !item->second->variantGroups.empty()
                        || itemLink.multiPrice.value_or(false) == itemLink.prices.empty())
                        problems << where + QStringLiteral(": sizes");
                    QSet<qint64> sizes;
                    for (const auto &groupLink : item->second->variantGroups) {
                        const auto group = variantGroups.find(groupLink.variantGroupID.value_or(-1));
                        if (group == variantGroups.end())
                            continue;
                        for (const auto &variant : group->second->variantList)
                            sizes.insert(variant.id.value_or(-1));
                    }
                    for (const auto &price : itemLink.prices) {
                        if (!price.price || !sizes.contains(price.variantId.value_or(-1)))
                            problems << where + QStringLiteral(": price of variant %1").arg(*price.variantId);
                    }
                }
            }
        }
        for (const localApi::MenuItem &item : data.menuItems) {
            const QString where = QStringLiteral("item %1").arg(*item.id);
            if (!namedInBothLanguages(item.nameList))
                problems << where + QStringLiteral(": names");
            if (item.imageID && !images.contains(*item.imageID))
                problems << where + QStringLiteral(": picture");
            for (const auto &link : item.modifierGroups) {
                if (!modifierGroups.contains(link.modifierGroupID.value_or(-1)))
                    problems << where + QStringLiteral(": modifier group");
            }
            for (const auto &link : item.variantGroups) {
                if (!variantGroups.count(link.variantGroupID.value_or(-1)))
                    problems << where + QStringLiteral(": variant group");
            }
            for (const auto &link : item.taxes) {
                if (!taxes.contains(link.taxId.value_or(-1)))
                    problems << where + QStringLiteral(": tax");
            }
            for (const localApi::ComboSection &section : item.comboSections) {
                if (section.items.empty() || section.menuItemId != item.id)
                    problems << where + QStringLiteral(": combo section");
                for (const localApi::ComboItem &offer : section.items) {
                    if (offer.sectionId != section.id || !items.count(offer.menuItemId.value_or(-1))
                        || offer.menuItem || !offer.price)
                        problems << where + QStringLiteral(": combo item %1").arg(offer.menuItemId.value_or(-1));
                }
            }
        }
        for (const localApi::ModifierGroup &group : data.modificationGroups) {
            if (!namedInBothLanguages(group.nameList) || group.modifierItems.empty())
                problems << QStringLiteral("modifier group %1").arg(*group.id);
            for (const auto &modifier : group.modifierItems) {
                if (!namedInBothLanguages(modifier.nameList) || !modifier.price)
                    problems << QStringLiteral("modifier %1").arg(*modifier.id);
            }
        }
        QVERIFY2(problems.isEmpty(), qPrintable(problems.mid(0, 20).join(QLatin1Char('\n'))));

        QVERIFY(data.company && data.company->imageID);
        QVERIFY(images.contains(*data.company->imageID));
    }

    // What the menu screen's filters meet: a store of a hundred and more modifier groups of both
    // kinds, combo items, items in sizes, and the items and categories it must leave out.
    void casesTheMenuScreenFilters()
    {
        const localApi::InitData &data = store();
        QVERIFY(data.modificationGroups.size() >= 100);
        QSet<QString> groupTypes;
        for (const auto &group : data.modificationGroups)
            groupTypes.insert(group.type.value_or(QString()));
        QCOMPARE(groupTypes, (QSet<QString>{QStringLiteral("0"), QStringLiteral("1")}));

        int combos = 0, sized = 0, soldOut = 0, byWeight = 0, inactive = 0, counterOnly = 0;
        for (const localApi::MenuItem &item : data.menuItems) {
            combos += item.comboSections.empty() ? 0 : 1;
            sized += item.variantGroups.empty() ? 0 : 1;
            soldOut += item.isSoldOut.value_or(false) ? 1 : 0;
            byWeight += item.useScale.value_or(false) ? 1 : 0;
            inactive += item.active.value_or(true) ? 0 : 1;
            counterOnly += item.isForSelfOrder.value_or(true) ? 0 : 1;
        }
        QVERIFY(combos >= 5 && sized >= 20);
        QVERIFY(soldOut >= 1 && byWeight >= 1 && inactive >= 1 && counterOnly >= 1);

        int hiddenCategories = 0;
        for (const auto &category : data.menuCategories)
            hiddenCategories += category.active.value_or(false) && category.isForSelfOrder.value_or(false) ? 0 : 1;
        QCOMPARE(hiddenCategories, 2);
    }

    void menusShown_data()
    {
        QTest::addColumn<QString>("now");
        QTest::addColumn<QStringList>("menus");
        // 2024-03-04 is a Monday.
        QTest::newRow("Monday morning") << "2024-03-04T09:00:00" << QStringList{"All Day"};
        QTest::newRow("Monday lunch") << "2024-03-04T12:00:00" << QStringList{"All Day", "Lunch"};
        QTest::newRow("Wednesday dinner") << "2024-03-06T18:30:00" << QStringList{"All Day", "Dinner"};
        QTest::newRow("Tuesday after midnight") << "2024-03-05T01:00:00" << QStringList{"All Day"};
        QTest::newRow("Friday late") << "2024-03-08T23:30:00" << QStringList{"All Day", "Dinner"};
        QTest::newRow("Saturday after midnight") << "2024-03-09T01:00:00" << QStringList{"All Day", "Dinner"};
        QTest::newRow("Sunday lunch") << "2024-03-10T12:30:00" << QStringList{"All Day"};
    }

    // The always-open menu, the scheduled ones at their hours (the late dinner runs past midnight),
    // never the menu without schedules, the counter's menu or the inactive one. Every schedule
    // must read: a malformed one would end the menu load.
    void menusShown()
    {
        QFETCH(QString, now);
        QFETCH(QStringList, menus);
        try {
            QCOMPARE(menusShownAt(*rec::DateTime::parseIso(now.toStdString())), menus);
        } catch (const localApi::MalformedScheduleError &e) {
            QFAIL(e.what());
        }
    }
};

QTEST_GUILESS_MAIN(TestStoreFixture)
#include "tst_storefixture.moc"
