#include "globalhelper.h"

#include "services/util/numbertext.h"
#include "settingskeys.h"
#include "sputil.h"

std::vector<localApi::MapperMenuMenuItem> GlobalHelper::mapperMenuMenuItems;
GlobalHelper::NameMap GlobalHelper::menuItemNameList;
GlobalHelper::NameMap GlobalHelper::variantsNameList;
GlobalHelper::NameMap GlobalHelper::modifierGroupNameList;
GlobalHelper::NameMap GlobalHelper::modifierItemNameList;

QString GlobalHelper::posId()
{
    return SpUtil::getString(SettingsKeys::deviceId);
}

void GlobalHelper::setPosId(const QString &value)
{
    SpUtil::putString(SettingsKeys::deviceId, value);
}

QString GlobalHelper::terminalName()
{
    return SpUtil::getString(SettingsKeys::terminalName);
}

void GlobalHelper::setTerminalName(const QString &value)
{
    SpUtil::putString(SettingsKeys::terminalName, value);
}

QString GlobalHelper::versionNumber()
{
    return SpUtil::getString(SettingsKeys::versionNumber);
}

void GlobalHelper::setVersionNumber(const QString &value)
{
    SpUtil::putString(SettingsKeys::versionNumber, value);
}

QString GlobalHelper::companyId()
{
    return SpUtil::getString(SettingsKeys::companyId);
}

void GlobalHelper::setCompanyId(const QString &value)
{
    SpUtil::putString(SettingsKeys::companyId, value);
}

QString GlobalHelper::branchId()
{
    return SpUtil::getString(SettingsKeys::branchId);
}

void GlobalHelper::setBranchId(const QString &value)
{
    SpUtil::putString(SettingsKeys::branchId, value);
}

double GlobalHelper::tip()
{
    return storedTip().value_or(0.0);
}

std::optional<double> GlobalHelper::storedTip()
{
    bool ok = false;
    const double value = SpUtil::getString(SettingsKeys::tip).toDouble(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

void GlobalHelper::setTip(double value)
{
    // The tip screen's Confirm, as the card's or the wallet's screen comes: the store's own thread
    // puts it on disk (SpUtil::putStringSoon), where a synced write of the screens' thread held the
    // next screen up to hundreds of milliseconds on a busy machine. Those screens read it at once.
    SpUtil::putStringSoon(SettingsKeys::tip, NumberText::decimal(value));
}

localApi::Branch GlobalHelper::branch(QString *error)
{
    return SpUtil::getObj<localApi::Branch>(SettingsKeys::branch, error);
}

void GlobalHelper::setBranch(const localApi::Branch *branch)
{
    // Every load of the store's data names the branch again (after each order, while the next
    // guest's menu loads), and it seldom changes: it is written only when it changed, and then by
    // the store's own thread, as the new order's open-order mark is, not by the screens' thread.
    if (SpUtil::contains(SettingsKeys::branch)
        && (branch ? GlobalHelper::branch() == *branch : SpUtil::getString(SettingsKeys::branch).isEmpty()))
        return;
    SpUtil::putObjectSoon(SettingsKeys::branch, branch);
}
