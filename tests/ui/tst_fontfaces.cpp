// The screens' faces are the same on every start. Every weight the QML asks for is a face the kiosk
// bundles, and every text drawn in it, a plain text or a button's caption, Latin or Chinese,
// resolves to the theme's family (or its CJK fallback) in that face.
//
// A start is a process: the Quick Controls theme, which gives the kiosk's Templates controls their
// font, is made once per process, when a file first imports QtQuick.Controls. So each row runs this
// executable again as a child (`--one-start guest|staff`): one start goes straight to the guest
// screens, as a kiosk with a saved login does, the other builds the staff login first. Without the
// theme loaded at start-up, the first drew the buttons' captions in "Sans Serif" (DejaVu Sans).

#include "services/store/settingsprovider.h"
#include "support/qmlharness.h"
#include "support/shellfixture.h"
#include "ui/cjkfont.h"
#include "ui/iconfont.h"
#include "ui/translator.h"

#include <QDirIterator>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QMetaEnum>
#include <QProcess>
#include <QQuickItem>
#include <QRawFont>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextLayout>

#include <cstdio>
#include <map>

namespace {

constexpr auto kStartOption = "--one-start";

QUrl page(const char *file)
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Kiosk/") + QLatin1String(file));
}

// Every weight the screens' QML names (Font.Bold, `font.bold: true`, a number), with a file that
// names it; read from the module as built.
std::map<int, QString> weightsOfTheScreens()
{
    static const QRegularExpression named(QStringLiteral("\\bFont\\.(\\w+)\\b"));
    static const QRegularExpression number(QStringLiteral("[wW]eight:\\s*(\\d+)"));
    static const QRegularExpression bold(QStringLiteral("font\\.bold:\\s*true"));
    const QMetaEnum weights = QMetaEnum::fromType<QFont::Weight>();
    std::map<int, QString> found;
    QDirIterator files(QStringLiteral(":/qt/qml/Kiosk"), {QStringLiteral("*.qml")}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString source = QString::fromUtf8(file.readAll());
        for (auto it = named.globalMatch(source); it.hasNext();) {
            bool ok = false;
            const int weight = weights.keyToValue(it.next().captured(1).toLatin1().constData(), &ok);
            if (ok)
                found.emplace(weight, path);
        }
        for (auto it = number.globalMatch(source); it.hasNext();)
            found.emplace(it.next().captured(1).toInt(), path);
        if (bold.match(source).hasMatch())
            found.emplace(QFont::Bold, path);
    }
    return found;
}

// The faces the kiosk bundles for the theme's family: weight → style name.
std::map<int, QString> bundledFaces()
{
    std::map<int, QString> faces;
    QDirIterator files(QStringLiteral(":/fonts"), {QStringLiteral("Roboto-*.ttf")}, QDir::Files);
    while (files.hasNext()) {
        QFile file(files.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QRawFont face(file.readAll(), 20);
        faces.emplace(QFontDatabase::weight(face.familyName(), face.styleName()), face.styleName());
    }
    return faces;
}

// ---- one start (the child) ----

// One line per text: where, weight, QFontInfo's family and style, then each glyph run's face.
void report(const QString &where, const QFont &font, const QString &text)
{
    const QFontInfo info(font);
    QStringList runs;
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    for (const QGlyphRun &run : layout.glyphRuns())
        runs << run.rawFont().familyName() + QLatin1Char('/') + run.rawFont().styleName();
    QString line = QStringList{where, QString::number(font.weight()), info.family(), info.styleName(), runs.join(u';')}.join(u'\t');
    line.replace(u'\n', u' ');
    std::printf("%s\n", line.toUtf8().constData());
}

void reportTexts(const QString &screen, QQuickItem *item)
{
    if (!item || !item->isVisible())
        return;
    if (item->inherits("QQuickText")) {
        const QFont font = item->property("font").value<QFont>();
        const QString text = item->property("text").toString();
        if (!text.trimmed().isEmpty() && !font.families().contains(IconFont::family()))
            report(screen + QStringLiteral(": ") + text, font, text);
    }
    for (QQuickItem *child : item->childItems())
        reportTexts(screen, child);
}

int oneStart(const QString &start)
{
    ShellFixture frame;
    QmlHarness ui; // the application's start: fonts, translator, engine
    if (start == QLatin1String("staff")) {
        if (!ui.loadPage(page("pages/LoginPage.qml")))
            return 2;
    }

    // A caption and a plain text in every weight of the screens, in English and Chinese.
    QTemporaryDir folder;
    QString sheet = QStringLiteral("import QtQuick\nimport Kiosk\nColumn {\n"
                                   "    Text { objectName: \"family\"; text: Theme.fontFamily }\n");
    for (const auto &weight : weightsOfTheScreens()) {
        for (const char *text : {"Start a New Order", "重新点餐"}) {
            sheet += QStringLiteral("    KioskButton { text: \"%1\"; fontWeight: %2 }\n"
                                    "    Text { text: \"%1\"; font.weight: %2 }\n")
                         .arg(QString::fromUtf8(text))
                         .arg(weight.first);
        }
    }
    sheet += QStringLiteral("}\n");
    QFile file(folder.filePath(QStringLiteral("Weights.qml")));
    if (!file.open(QIODevice::WriteOnly) || file.write(sheet.toUtf8()) < 0)
        return 2;
    file.close();
    if (!ui.loadPage(QUrl::fromLocalFile(file.fileName())))
        return 2;
    std::printf("family\t%s\n", qPrintable(ui.find(QStringLiteral("family"))->property("text").toString()));
    reportTexts(QStringLiteral("weights"), ui.item());

    // The guest screens whose captions were seen in the fallback, in both languages.
    SettingsProvider::instance().selfOrderSetting = localApi::SelfOrderSetting{.acceptCashPmt = true, .acceptCitconPmt = true};
    for (const char *locale : {"en_US", "zh_CH"}) {
        Translator::instance().setLocale(QString::fromLatin1(locale));
        const QList<std::pair<const char *, QVariantMap>> screens = {
            {"pages/PaymentMethodPage.qml", {}},
            {"pages/TipInputPage.qml", {{QStringLiteral("paymentType"), QStringLiteral("creditCard")}}},
            {"pages/JoinLoyaltyPage.qml", {{QStringLiteral("orderType"), QStringLiteral("stay")}}},
        };
        for (const auto &[screen, properties] : screens) {
            if (!ui.loadScreen(page(screen), properties))
                return 2;
            ui.settle();
            reportTexts(QString::fromLatin1(screen) + QLatin1Char(' ') + QLatin1String(locale), ui.item());
        }
    }
    if (!ui.warnings().isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(ui.warnings().join(u'\n')));
        return 3;
    }
    return 0;
}

} // namespace

class FontFacesTest : public QObject
{
    Q_OBJECT

private slots:
    void everyWeightOfTheScreensIsABundledFace()
    {
        const auto faces = bundledFaces();
        QCOMPARE(int(faces.size()), 4);
        const auto weights = weightsOfTheScreens();
        QVERIFY(weights.contains(QFont::Bold));
        for (const auto &[weight, file] : weights)
            QVERIFY2(faces.contains(weight), qPrintable(QStringLiteral("%1 asks for weight %2, which has no face of its own: "
                                                                       "it would draw in whichever neighbour was added first")
                                                            .arg(file)
                                                            .arg(weight)));
    }

    void everyTextDrawsInTheThemesFaces_data()
    {
        QTest::addColumn<QString>("start");
        QTest::newRow("a start straight to the guest screens") << QStringLiteral("guest");
        QTest::newRow("a start through the staff login") << QStringLiteral("staff");
    }
    void everyTextDrawsInTheThemesFaces()
    {
        QFETCH(QString, start);
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kStartOption), start});
        QVERIFY(child.waitForFinished(kPatienceMs));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);

        const auto faces = bundledFaces();
        const QString cjk = QString::fromLatin1(CjkFont::kFamily);
        QString family;
        int texts = 0;
        QStringList wrong;
        for (const QString &line : QString::fromUtf8(child.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts)) {
            const QStringList fields = line.split(u'\t');
            if (fields.value(0) == QLatin1String("family")) {
                family = fields.value(1);
                continue;
            }
            QCOMPARE(fields.size(), 5);
            ++texts;
            const QString face = faces.contains(fields[1].toInt()) ? faces.at(fields[1].toInt()) : QStringLiteral("(none)");
            if (fields[2] != family || fields[3] != face)
                wrong << QStringLiteral("%1 (weight %2): resolves to %3 %4").arg(fields[0], fields[1], fields[2], fields[3]);
            for (const QString &run : fields[4].split(u';')) {
                if (run != family + u'/' + face && run != cjk + u'/' + face)
                    wrong << QStringLiteral("%1 (weight %2): drawn in %3").arg(fields[0], fields[1], run);
            }
        }
        QCOMPARE(family, QStringLiteral("Roboto"));
        QVERIFY(texts > 50);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
    }
};

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], kStartOption) == 0)
        return oneStart(QString::fromLocal8Bit(argv[2]));
    FontFacesTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_fontfaces.moc"
