#pragma once

// Named accessors over the settings store, and the name maps of the loaded menu.
//
// Every setter writes through SpUtil; the next read sees the new value. The staff's settings are on
// disk when the setter returns; what a guest's way writes (the tip, the branch a load of the store's
// data names) is put there by the store's own thread (SpUtil::putStringSoon).

#include "records/localApi.h"

#include <QHash>
#include <QString>

#include <optional>
#include <vector>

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
    // stored; storedTip() tells that case apart.
    static double tip();
    static std::optional<double> storedTip();
    static void setTip(double value);

    // "branch": the chosen branch, kept as its writer's JSON text. Never absent: nothing stored,
    // or a stored text that no longer reads, gives a branch whose every field is absent (and the
    // reader's error in *error).
    static localApi::Branch branch(QString *error = nullptr);
    // Stores the branch, or "" for none.
    static void setBranch(const localApi::Branch *branch);

    // The item links the menu screen offers, in its order (the review screen's edit of a line).
    static std::vector<localApi::MapperMenuMenuItem> mapperMenuMenuItems;

    // Name maps of the loaded menu: an entry's id as decimal text, to a map from a language id
    // ("1" English, "2" the second language) to the name.
    using NameMap = QHash<QString, QHash<QString, QString>>;
    static NameMap menuItemNameList;
    static NameMap variantsNameList;
    static NameMap modifierGroupNameList;
    static NameMap modifierItemNameList;
};
