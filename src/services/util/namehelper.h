#pragma once

// Display names of catalogue entries in the guest's language.

#include "core/applocale.h"

#include <QLocale>
#include <QString>

#include <optional>

class NameHelper
{
public:
    // Names from the maps that the menu load fills (GlobalHelper), in the current locale's language.
    // An id with no entry gives "Not found Item"; an entry without a name in the language gives "".
    static QString getItemName(qint64 id, const QLocale &locale);
    static QString getVariantName(qint64 id, const QLocale &locale);
    static QString getModifierName(qint64 id, const QLocale &locale);
    static QString getModifierGroupName(qint64 id, const QLocale &locale);

    static inline const QString notFound = QStringLiteral("Not found Item");

    // The first name record of the list in the locale's language: its fullName for a variant
    // group, else its localName; "" when none matches (there is no fall-back to the other
    // language) or the matching name is absent. NameList is any list of records with languageID,
    // localName and fullName.
    template<class NameList>
    static QString currentName(const NameList &nameList, const QLocale &locale, bool isVariantGroup = false);
};

template<class NameList>
QString NameHelper::currentName(const NameList &nameList, const QLocale &locale, bool isVariantGroup)
{
    const int language = AppLocale::languageIdOf(locale);
    for (const auto &name : nameList) {
        if (!name.languageID || *name.languageID != language)
            continue;
        // Catalogue name records carry localName, fullName or both.
        std::optional<QString> text;
        if (isVariantGroup) {
            if constexpr (requires { name.fullName; })
                text = name.fullName;
        } else {
            if constexpr (requires { name.localName; })
                text = name.localName;
        }
        return text.value_or(QString(""));
    }
    return QString("");
}
