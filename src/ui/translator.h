#pragma once

// The customer texts: JSON tables under assets/i18n, one per supported locale.
//
// Screens name a text by its key ("youThere", "HomePage.welcome"); a dotted key walks nested
// objects of the table. The translator is installed as the application's QTranslator, so QML
// writes qsTr("youThere") and every such binding follows a change of locale
// (QQmlEngine::retranslate). A key missing from the current table falls back to the English table,
// then to the key itself.
//
// Locale codes come in several spellings ("en_us" and "zh_us" from the attract screen's language
// strip, "en_US" elsewhere); a code that is not a supported locale resolves by its language code,
// and anything else to the fallback "en_US".

#include <QHash>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTranslator>

#include <nlohmann/json.hpp>

class Translator : public QTranslator
{
    Q_OBJECT
    Q_PROPERTY(QString localeCode READ localeCode NOTIFY localeChanged)
public:
    static inline const QString kFallback = QStringLiteral("en_US");
    static inline const QStringList kSupported = {QStringLiteral("en_US"), QStringLiteral("zh_CH")};
    static inline const QString kDefaultFolder = QStringLiteral(":/assets/i18n");

    static Translator &instance();

    // Reads the table of every supported locale from the folder: "<locale>.json", or, when a
    // locale's own file is absent, "<language>.json". False when the fallback's table cannot be read.
    bool load(const QString &folder = kDefaultFolder);
    bool isLoaded() const { return !m_tables.isEmpty(); }

    // The supported locale a code stands for: exact match, else by language code, else the fallback.
    static QString resolve(const QString &code);
    // The starting locale for a device locale: the same rule.
    static QString startingLocale(const QLocale &device = QLocale::system());

    QString localeCode() const { return m_locale; }
    // Switches the locale (resolved as above); the screens follow at once.
    Q_INVOKABLE void setLocale(const QString &code);

    // The text of a key in the current locale.
    Q_INVOKABLE QString text(const QString &key) const;
    // The text of a key in one locale's own table; an empty string when that table lacks it.
    QString textIn(const QString &locale, const QString &key) const;

    // QTranslator
    QString translate(const char *context, const char *sourceText, const char *disambiguation = nullptr,
                      int n = -1) const override;
    bool isEmpty() const override { return false; }

signals:
    void localeChanged();

private:
    Translator() = default;
    static QString lookup(const nlohmann::ordered_json &table, const QString &key);

    QHash<QString, nlohmann::ordered_json> m_tables;
    QString m_locale = kFallback;
};
