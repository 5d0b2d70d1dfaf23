#pragma once

// Named accessors over the settings store, and the name maps of the loaded menu.
//
// Every setter starts its write and does not wait for it; the next read sees the new value at
// once (see SpUtil).

#include <QHash>
#include <QString>

#include <optional>

class GlobalHelper
{
public:
    GlobalHelper() = delete;

    static QString posId(); // "deviceId"
    static void setPosId(const QString &value);
    static QString terminalName();
    static void setTerminalName(const QString &value);
    static QString versionNumber();
    static void setVersionNumber(const QString &value);
    static QString companyId();
    static void setCompanyId(const QString &value);
    static QString branchId();
    static void setBranchId(const QString &value);

    // "tip": the chosen tip, stored as the shortest decimal text that reads back to the same
    // value, always with a digit after the point ("2.5", "0.0"). 0.0 when nothing readable is
    // stored.
    static double tip();
    static void setTip(double value);

    // Name maps of the loaded menu: an entry's id as decimal text, to a map from a language id
    // ("1" English, "2" the second language) to the name.
    using NameMap = QHash<QString, QHash<QString, QString>>;
    static NameMap menuItemNameList;
    static NameMap variantsNameList;
    static NameMap modifierGroupNameList;
    static NameMap modifierItemNameList;
};
