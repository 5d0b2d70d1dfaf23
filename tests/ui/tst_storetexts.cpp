// Texts that come from the store, the POS server or the guest are shown as they are: markup in an
// item's name is drawn as its characters, never as bold or coloured text, and a picture it names is
// never fetched.

#include "support/fakehttpserver.h"
#include "support/qmlharness.h"
#include "support/testsettings.h"
#include "ui/appshell.h"
#include "ui/loadingview.h"

#include <QQuickItem>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// Every Text under the item (buttons' captions included) that shows the text.
QList<QQuickItem *> textsShowing(QQuickItem *root, const QString &text)
{
    QList<QQuickItem *> found;
    if (root->inherits("QQuickText") && root->property("text").toString().contains(text))
        found << root;
    for (QQuickItem *child : root->childItems())
        found << textsShowing(child, text);
    return found;
}

} // namespace

class TestStoreTexts : public QObject
{
    Q_OBJECT

    TestSettings m_settings;
    AppShell m_shell;
    FakeHttpServer m_pictures;

    QString markup() const { return u"<b>Fries</b><font color=\"red\">!</font><img src=\"%1/fries.png\">"_s.arg(m_pictures.baseUrl()); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_pictures.listen(QHostAddress(u"127.0.0.1"_s), 0));
    }

    void markupIsShownAsCharacters_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QStringList>("properties");
        QTest::newRow("option tile") << "qrc:/qml/widgets/OptionTile.qml" << QStringList{u"name"_s};
        QTest::newRow("option page's section title") << "qrc:/qml/widgets/OptionSectionTitle.qml"
                                                     << QStringList{u"title"_s, u"label"_s};
        QTest::newRow("pay at the counter") << "qrc:/qml/widgets/PayAtCounterDialog.qml" << QStringList{u"orderNumber"_s};
        QTest::newRow("card failure") << "qrc:/qml/dialogs/CardFailureDialog.qml" << QStringList{u"message"_s};
    }
    void markupIsShownAsCharacters()
    {
        QFETCH(QString, source);
        QFETCH(QStringList, properties);
        QVariantMap values;
        for (const QString &name : properties)
            values.insert(name, markup());
        QmlHarness ui;
        QVERIFY(ui.loadPage(QUrl(source), values));
        ui.grab();
        const QList<QQuickItem *> texts = textsShowing(ui.item(), u"<b>Fries</b>"_s);
        QCOMPARE(texts.size(), properties.size());
        for (QQuickItem *text : texts)
            QCOMPARE(text->property("textFormat").toInt(), int(Qt::PlainText));
        ui.settle();
        QCOMPARE(m_pictures.requests().size(), 0);
        QCOMPARE(ui.warnings(), QStringList());
    }

    // A reply body in a toast (a POS server's error page) is shown as text too.
    void aToastShowsTheReplyAsText()
    {
        QmlHarness ui;
        QVERIFY(ui.loadPage(QUrl(u"qrc:/qml/components/LoadingOverlay.qml"_s), {{u"width"_s, 1080}, {u"height"_s, 1920}}));
        LoadingView::showMessage(markup(), LoadingView::Center);
        ui.grab();
        const QList<QQuickItem *> texts = textsShowing(ui.item(), u"<b>Fries</b>"_s);
        QCOMPARE(texts.size(), 1);
        QCOMPARE(texts.first()->property("textFormat").toInt(), int(Qt::PlainText));
        LoadingView::instance().reset();
        ui.settle();
        QCOMPARE(m_pictures.requests().size(), 0);
    }
};

QTEST_MAIN(TestStoreTexts)
#include "tst_storetexts.moc"
