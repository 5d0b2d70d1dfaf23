/*
 * Four lookups that differ only in the map they read share one two-step search: the id as decimal
 * text picks an entry, then the language id, also as text, picks the name in it.
 */
#include "namehelper.h"

#include "core/applocale.h"
#include "services/settings/globalhelper.h"

namespace {

QString lookUp(const GlobalHelper::NameMap &map, qint64 id, const QLocale &locale)
{
    const auto entry = map.constFind(QString::number(id));
    // The end iterator must not be dereferenced, so a missing id returns before the entry is read.
    if (entry == map.constEnd())
        return NameHelper::notFound;
    return entry->value(QString::number(AppLocale::languageIdOf(locale)), QString(""));
}

} // namespace

QString NameHelper::getItemName(qint64 id, const QLocale &locale)
{
    return lookUp(GlobalHelper::menuItemNameList, id, locale);
}

QString NameHelper::getVariantName(qint64 id, const QLocale &locale)
{
    return lookUp(GlobalHelper::variantsNameList, id, locale);
}

QString NameHelper::getModifierName(qint64 id, const QLocale &locale)
{
    return lookUp(GlobalHelper::modifierItemNameList, id, locale);
}

QString NameHelper::getModifierGroupName(qint64 id, const QLocale &locale)
{
    return lookUp(GlobalHelper::modifierGroupNameList, id, locale);
}
