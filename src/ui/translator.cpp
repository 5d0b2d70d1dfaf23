/*
 * Loads one JSON table per supported locale and answers keys from them: the current locale's table
 * first, then the fallback's, then the key itself. Codes pass through resolve(), so the current
 * locale is always a supported one. Until load() has run, text() gives back the keys. setLocale()
 * also moves the catalogue's locale and signals the screens on a real change.
 */
#include "translator.h"

#include "core/applocale.h"
#include "uimessagesink.h"

#include <QFile>

namespace {

// The services' translated texts come from here from the start.
[[maybe_unused]] const bool messageSinkInstalled = UiMessageSink::installOnce();

// Cuts at the first underscore, then at the first hyphen: "zh_us", "zh-CN" and "ZH" all give "zh".
QString languageOf(const QString &code)
{
    return code.section(QLatin1Char('_'), 0, 0).section(QLatin1Char('-'), 0, 0).toLower();
}

} // namespace

Translator &Translator::instance()
{
    static Translator *translator = new Translator; // installed on the application for its whole run
    return *translator;
}

bool Translator::load(const QString &folder)
{
    // Cleared first, so a second load keeps no table from the earlier folder.
    m_tables.clear();
    for (const QString &locale : kSupported) {
        QFile file(folder + QLatin1Char('/') + locale + QStringLiteral(".json"));
        if (!file.exists())
            file.setFileName(folder + QLatin1Char('/') + languageOf(locale) + QStringLiteral(".json"));
        if (!file.open(QIODevice::ReadOnly)) {
            qWarning("Translator: no table for %s in %s", qPrintable(locale), qPrintable(folder));
            continue;
        }
        const QByteArray bytes = file.readAll();
        // The last argument turns exceptions off: malformed text gives a discarded value, which
        // skips this locale and lets the others load.
        auto table = nlohmann::ordered_json::parse(bytes.begin(), bytes.end(), nullptr, false);
        if (table.is_discarded() || !table.is_object()) {
            qWarning("Translator: %s is not a JSON object", qPrintable(file.fileName()));
            continue;
        }
        m_tables.insert(locale, std::move(table));
    }
    return m_tables.contains(kFallback);
}

QString Translator::resolve(const QString &code)
{
    for (const QString &locale : kSupported) {
        if (locale == code)
            return locale;
    }
    // "zh_CN" has no exact match, but its language "zh" picks "zh_CH".
    const QString language = languageOf(code);
    for (const QString &locale : kSupported) {
        if (languageOf(locale) == language)
            return locale;
    }
    return kFallback;
}

QString Translator::startingLocale(const QLocale &device)
{
    return resolve(device.name());
}

void Translator::setLocale(const QString &code)
{
    // The catalogue's locale is set before the early return below, so it is put right even when
    // the screens' locale stays the same.
    const QString resolved = resolve(code);
    // The catalogue's names follow the screens' language (AppLocale::languageId).
    AppLocale::setCurrent(languageOf(resolved) == QStringLiteral("zh") ? QLocale(QLocale::Chinese, QLocale::China)
                                                                       : QLocale(QLocale::English, QLocale::UnitedStates));
    if (resolved == m_locale)
        return;
    m_locale = resolved;
    emit localeChanged();
}

QString Translator::lookup(const nlohmann::ordered_json &table, const QString &key)
{
    // A key stored flat, dots included, wins over the nested path.
    const std::string flat = key.toStdString();
    if (auto it = table.find(flat); it != table.end() && it->is_string())
        return QString::fromStdString(it->get<std::string>());
    const nlohmann::ordered_json *node = &table;
    for (const QString &part : key.split(QLatin1Char('.'))) {
        if (!node->is_object())
            return QString();
        auto it = node->find(part.toStdString());
        if (it == node->end())
            return QString();
        node = &*it;
    }
    return node->is_string() ? QString::fromStdString(node->get<std::string>()) : QString();
}

QString Translator::textIn(const QString &locale, const QString &key) const
{
    auto it = m_tables.constFind(locale);
    return it == m_tables.constEnd() ? QString() : lookup(*it, key);
}

QString Translator::text(const QString &key) const
{
    QString found = textIn(m_locale, key);
    // An empty text counts as missing, so it falls back too.
    if (found.isEmpty() && m_locale != kFallback)
        found = textIn(kFallback, key);
    return found.isEmpty() ? key : found;
}

QString Translator::translate(const char *, const char *sourceText, const char *, int) const
{
    if (!sourceText)
        return QString();
    return text(QString::fromUtf8(sourceText));
}
