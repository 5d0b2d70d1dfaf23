// The translation tables and the locale codes that select them.

#include "core/applocale.h"
#include "ui/translator.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// QVERIFY returns from this helper alone, so a failed open marks the test as failed while the
// caller runs on. The file is flushed and closed when it goes out of scope, which lets the caller
// load it straight afterwards.
void write(const QString &path, const QByteArray &text)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

} // namespace

// Checks how locale codes are resolved, how keys are looked up and what happens when a table lacks
// a key or cannot be read. The tests share the one Translator instance, and some load other tables
// into it, so init() loads the default ones again and returns to English before each test.
class TranslationsTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(Translator::instance().load());
        Translator::instance().setLocale(QStringLiteral("en_US"));
    }

    void resolve_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("locale");
        QTest::newRow("English of the language strip") << "en_us" << "en_US";
        QTest::newRow("Chinese of the language strip") << "zh_us" << "zh_CH";
        QTest::newRow("exact English") << "en_US" << "en_US";
        QTest::newRow("exact Chinese") << "zh_CH" << "zh_CH";
        // The language part decides and the region is passed over: "zh" and "zh_TW" both end at
        // zh_CH, "en_GB" at en_US. A language without a table falls to en_US.
        QTest::newRow("language code alone") << "zh" << "zh_CH";
        QTest::newRow("other English") << "en_GB" << "en_US";
        QTest::newRow("Taiwanese Chinese") << "zh_TW" << "zh_CH";
        QTest::newRow("unsupported language") << "fr_FR" << "en_US";
        QTest::newRow("empty") << "" << "en_US";
        QTest::newRow("C locale") << "C" << "en_US";
    }
    void resolve()
    {
        QFETCH(QString, code);
        QFETCH(QString, locale);
        QCOMPARE(Translator::resolve(code), locale);
        // A QLocale may spell its name differently from the code it was built from, so the
        // starting locale is compared with what that name resolves to, not with the row's own
        // code.
        QCOMPARE(Translator::startingLocale(QLocale(code)), Translator::resolve(QLocale(code).name()));
    }

    void switchingTheLocale()
    {
        Translator &t = Translator::instance();
        t.setLocale(QStringLiteral("zh_us"));
        QCOMPARE(t.localeCode(), QStringLiteral("zh_CH"));
        QCOMPARE(t.text(QStringLiteral("yes")), QStringLiteral("是的"));
        QCOMPARE(t.text(QStringLiteral("HomePage.toGo")), QStringLiteral("外带"));
        // The language id must move with the locale, 2 for Chinese and 1 for English.
        QCOMPARE(AppLocale::languageId(), 2);
        t.setLocale(QStringLiteral("en_us"));
        QCOMPARE(t.text(QStringLiteral("HomePage.toGo")), QStringLiteral("To Go"));
        QCOMPARE(AppLocale::languageId(), 1);
        // Qt's own lookup (qsTr in QML) reaches the same tables.
        QCOMPARE(t.translate("IdleDialog", "youThere"), QStringLiteral("Are you still there?"));
    }

    void missingKeysFallBack()
    {
        QTemporaryDir dir;
        // The Chinese table lacks "b"; neither has "c". English comes from en.json, the language's
        // own file, since en_US.json is absent.
        write(dir.filePath(QStringLiteral("en.json")), R"({"a": "A", "b": "B", "n": {"x": "X"}, "n.y": "flat"})");
        write(dir.filePath(QStringLiteral("zh_CH.json")), R"({"a": "甲"})");
        Translator &t = Translator::instance();
        QVERIFY(t.load(dir.path()));
        t.setLocale(QStringLiteral("zh_CH"));
        QCOMPARE(t.text(QStringLiteral("a")), QStringLiteral("甲"));
        QCOMPARE(t.text(QStringLiteral("b")), QStringLiteral("B"));
        QCOMPARE(t.text(QStringLiteral("c")), QStringLiteral("c"));
        // A dotted key walks into nested objects, yet "n.y" is also found as a flat key that
        // contains the dot. "n" itself names an object, not a text, so the key comes back as for
        // an unknown one.
        QCOMPARE(t.text(QStringLiteral("n.x")), QStringLiteral("X"));
        QCOMPARE(t.text(QStringLiteral("n.y")), QStringLiteral("flat"));
        QCOMPARE(t.text(QStringLiteral("n")), QStringLiteral("n"));
    }

    void unreadableTables()
    {
        QTemporaryDir dir;
        write(dir.filePath(QStringLiteral("en_US.json")), "[1, 2]");
        write(dir.filePath(QStringLiteral("zh_CH.json")), "{");
        // One expectation for each table: "[1, 2]" is valid JSON but an array, and "{" does not
        // parse. Both must be set before load(), and the test fails if either warning stays out.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("is not a JSON object"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("is not a JSON object"));
        QVERIFY(!Translator::instance().load(dir.path()));
        // init() had loaded a text for "yes"; getting the bare key back shows that the earlier
        // tables are no longer consulted after a failed load.
        QCOMPARE(Translator::instance().text(QStringLiteral("yes")), QStringLiteral("yes"));
    }

    // Every key that a screen names has a text in both tables.
    void everyKeyOfTheScreensIsTranslated()
    {
        // Matches calls whose sole argument is one string literal. A qsTr with a second argument
        // or a joined string is not collected.
        static const QRegularExpression call(QStringLiteral("qsTr\\(\\s*\"([^\"]+)\"\\s*\\)"));
        QStringList keys;
        QDirIterator files(QStringLiteral(":/qt/qml/Kiosk"), {QStringLiteral("*.qml")}, QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            auto matches = call.globalMatch(QString::fromUtf8(file.readAll()));
            while (matches.hasNext())
                keys << matches.next().captured(1);
        }
        // Guards against an empty search: with no files or no matches the loop below would pass
        // without checking anything.
        QVERIFY(keys.contains(QStringLiteral("youThere")));
        const Translator &t = Translator::instance();
        for (const QString &key : keys) {
            // Each table is asked by itself, because text() falls back to English or to the key
            // and would hide a gap.
            for (const QString &locale : Translator::kSupported)
                QVERIFY2(!t.textIn(locale, key).isEmpty(), qPrintable(locale + ": " + key));
        }
    }
};

QTEST_GUILESS_MAIN(TranslationsTest)
#include "tst_translations.moc"
