// The guest screens as a guest reads them, in both languages, with the new-order row and both
// advertisement bands: nothing a guest reads or taps lies under a band or over another thing to
// read, no text is cut short or runs out of its box, and no wrapped text leaves one or two
// characters alone on its last line (a lone "点。" under a Chinese sentence).

#include "services/order/takingorderprovider.h"
#include "services/store/settingsprovider.h"
#include "support/qmlharness.h"
#include "support/shellfixture.h"
#include "ui/loadingview.h"
#include "ui/translator.h"

#include <QQuickItem>
#include <QTest>
#include <QTextLayout>

namespace {

// Loads guest screens one data row at a time, draws each in the harness's window and measures the
// items on it. A row names the language, the QML file, its properties and the payment settings;
// settings and language go in before the screen loads. The item tree is then walked into two
// lists, readable items and bands. Rectangles are compared pair by pair, and wrapped text is laid
// out a second time to see its lines. Faults gather in one list that is checked last, so a failing
// row names them all. The providers are singletons shared by the rows, hence the resets around
// each one.
QUrl page(const QString &file)
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Kiosk/") + file);
}

// A band is known by its object name alone, so these two strings must match the names in the QML.
// An item under another name is walked like the rest of the screen.
bool isBand(const QQuickItem *item)
{
    return item->objectName() == QLatin1String("topAd") || item->objectName() == QLatin1String("bottomAd");
}

// What a guest reads or taps: a text with something to read, a picture, a control.
bool isReadable(const QQuickItem *item)
{
    // The classes are asked for by name because their C++ headers are private to Qt Quick. A QML
    // type built on one of them matches too.
    if (item->inherits("QQuickText"))
        return !item->property("text").toString().trimmed().isEmpty();
    if (item->inherits("QQuickImage"))
        return !item->property("source").toUrl().isEmpty();
    // A control counts with or without a caption, as its whole area takes taps.
    return item->inherits("QQuickAbstractButton");
}

// The item is borrowed from the loaded screen, so a Found is good only while that screen lives.
struct Found
{
    QQuickItem *item;
    QRectF rect; // on the screen, cut by the items that clip it
};

// The readable items outside the bands, and the bands, of a screen.
void collect(QQuickItem *item, QRectF clip, QList<Found> &readable, QList<Found> &bands)
{
    // Stopping here drops the whole subtree. It matters for opacity: a child of a transparent item
    // still reports an opacity of 1 of its own.
    if (!item || !item->isVisible() || item->opacity() == 0)
        return;
    // Scene coordinates make items with different parents comparable.
    const QRectF rect = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    if (isBand(item)) {
        bands << Found{item, rect};
        // A band's own pictures and texts are not collected; they would all be reported as lying
        // under it.
        return;
    }
    // A row from y 900 to 1000 in a clipping list that ends at 950 counts as 900 to 950. One
    // scrolled fully out has an empty rectangle and is left out.
    const QRectF shown = rect.intersected(clip);
    if (isReadable(item) && !shown.isEmpty())
        readable << Found{item, shown};
    // Only an item that clips narrows the area for its children; children of the others may draw
    // outside their parent.
    const QRectF inner = item->clip() ? clip.intersected(rect) : clip;
    for (QQuickItem *child : item->childItems())
        collect(child, inner, readable, bands);
}

// Gives the object name, or the class name where there is none, as in QQuickText "Tip". Both
// values go into one arg call, so a "%1" within the text stays as it is.
QString describe(const QQuickItem *item)
{
    const QString text = item->property("text").toString();
    QString name = item->objectName().isEmpty() ? QString::fromLatin1(item->metaObject()->className()) : item->objectName();
    return text.isEmpty() ? name : QStringLiteral("%1 \"%2\"").arg(name, text);
}

// The lines a wrapped text is laid out in, as Text lays them out.
QStringList linesOf(const QQuickItem *text)
{
    const QString content = text->property("text").toString();
    QTextLayout layout(content, text->property("font").value<QFont>());
    QTextOption option;
    // The cast holds because Text's wrapMode values are those of QTextOption.
    option.setWrapMode(QTextOption::WrapMode(text->property("wrapMode").toInt()));
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width decides where the line breaks, so it is set before the line's length is read.
        line.setLineWidth(text->width());
        // The space at which a line breaks belongs to that line; trimmed, it does not count as a
        // character.
        lines << content.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

} // namespace

// QTest runs init before and cleanup after each data row, so no row sees the screen of another.
class ScreenLayoutTest : public QObject
{
    Q_OBJECT

private:
    // Declared before the harness so that it is destroyed after it; cleanup releases the two in
    // the same order.
    std::unique_ptr<ShellFixture> m_frame;
    std::unique_ptr<QmlHarness> m_ui;

private slots:
    void init()
    {
        m_frame = std::make_unique<ShellFixture>();
        SettingsProvider::instance().reset();
        TakingOrderProvider::instance().reset();
        LoadingView::instance().reset();
        m_ui = std::make_unique<QmlHarness>();
    }
    void cleanup()
    {
        // A QML warning fails the row even if its layout is right. It is read here while the
        // harness still exists.
        QVERIFY2(m_ui->warnings().isEmpty(), qPrintable(m_ui->warnings().join(QLatin1Char('\n'))));
        m_ui.reset();
        SettingsProvider::instance().reset();
        Translator::instance().setLocale(QStringLiteral("en_US"));
        m_frame.reset();
    }

    void nothingOverlapsOrBreaks_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QVariantMap>("properties");
        QTest::addColumn<bool>("cash");
        QTest::addColumn<bool>("wallets");
        const QVariantMap none;
        for (const char *locale : {"en_US", "zh_CH"}) {
            // Adds one row under a name such as "tip, zh_CH". Cash and wallets are on unless a row
            // turns them off.
            const auto row = [&](const char *name, const char *file, const QVariantMap &properties = {}, bool cash = true,
                                 bool wallets = true) {
                QTest::addRow("%s, %s", name, locale)
                    << QString::fromLatin1(locale) << QString::fromLatin1(file) << properties << cash << wallets;
            };
            row("payment method, card, cash and wallets", "pages/PaymentMethodPage.qml");
            row("payment method, card and cash", "pages/PaymentMethodPage.qml", none, true, false);
            row("payment method, card and wallets", "pages/PaymentMethodPage.qml", none, false, true);
            row("tip", "pages/TipInputPage.qml", {{"paymentType", "creditCard"}});
            row("card sale", "pages/CreditCardProcessingPage.qml");
            row("signature", "pages/CreditCardSignaturePage.qml");
            row("cash completion", "pages/CashPaymentCompletePage.qml");
            row("card completion", "pages/CreditCardPaymentCompletePage.qml");
            row("wallet", "pages/QRcodePaymentPage.qml");
            row("receipt choice", "pages/ReceiptSelectionPage.qml");
            row("text receipt", "pages/TextOrEmailPage.qml", {{"receiptType", "text"}});
            row("e-mail receipt", "pages/TextOrEmailPage.qml", {{"receiptType", "email"}});
            row("loyalty", "pages/JoinLoyaltyPage.qml", {{"orderType", "stay"}});
            row("order type", "pages/HomePage.qml");
            row("pay at the counter", "widgets/PayAtCounterDialog.qml", {{"orderNumber", "1042"}});
            row("card charged", "dialogs/CardChargedDialog.qml", {{"orderNumber", "A042"}});
            row("payment unconfirmed", "dialogs/CardChargedDialog.qml", {{"orderNumber", "A042"}, {"unconfirmed", true}});
            row("card failure", "dialogs/CardFailureDialog.qml", {{"message", "Card declined"}});
            row("customer name", "dialogs/CustomerNameDialog.qml");
        }
    }
    void nothingOverlapsOrBreaks()
    {
        QFETCH(QString, locale);
        QFETCH(QString, file);
        QFETCH(QVariantMap, properties);
        QFETCH(bool, cash);
        QFETCH(bool, wallets);
        localApi::SelfOrderSetting setting{.acceptCashPmt = cash, .acceptCitconPmt = wallets};
        for (int kind : {0, 1, 2})
            setting.receiptOptions.push_back(rec::Json{{"receiptOption", kind}});
        // Stored before the load, like the locale, so the page is laid out with them from the
        // start.
        SettingsProvider::instance().selfOrderSetting = setting;
        Translator::instance().setLocale(locale);
        QVERIFY(m_ui->loadScreen(page(file), properties));
        m_ui->settle();
        m_ui->view().grabWindow(); // positioners place their items for the frame

        QList<Found> readable;
        QList<Found> bands;
        // The walk starts with the screen's own rectangle as the clip, so whatever lies beyond
        // 1080 by 1920 is cut off.
        collect(m_ui->item(), QRectF(0, 0, 1080, 1920), readable, bands);
        // With nothing collected, every check below would pass without having looked at anything.
        QVERIFY(!readable.isEmpty());
        QStringList faults;
        for (const Found &band : bands) {
            for (const Found &found : readable) {
                if (found.rect.intersects(band.rect))
                    faults << QStringLiteral("%1 lies under the %2").arg(describe(found.item), band.item->objectName());
            }
        }
        // Two things to read overlap only when one holds the other (a caption on its button).
        for (qsizetype i = 0; i < readable.size(); ++i) {
            // Starting at i + 1 takes each pair once: four items make six pairs. Rectangles that
            // merely share an edge do not intersect.
            for (qsizetype j = i + 1; j < readable.size(); ++j) {
                const Found &a = readable[i];
                const Found &b = readable[j];
                // Ancestors count at any depth, so a caption nested several items deep in its
                // button is still exempt.
                if (a.item->isAncestorOf(b.item) || b.item->isAncestorOf(a.item))
                    continue;
                if (a.rect.intersects(b.rect))
                    faults << QStringLiteral("%1 overlaps %2").arg(describe(a.item), describe(b.item));
            }
        }
        for (const Found &found : readable) {
            QQuickItem *item = found.item;
            if (!item->inherits("QQuickText"))
                continue;
            if (item->property("truncated").toBool())
                faults << QStringLiteral("%1 is cut short").arg(describe(item));
            const int wrap = item->property("wrapMode").toInt();
            // An unwrapped text is judged by width alone. Half a pixel is allowed for rounding: a
            // box of 200 takes 200.5 but not 201.
            if (wrap == QTextOption::NoWrap) {
                if (item->property("contentWidth").toReal() > item->width() + 0.5)
                    faults << QStringLiteral("%1 runs out of its box").arg(describe(item));
                continue;
            }
            const QStringList lines = linesOf(item);
            // The lines found here stand for those on the screen only if their number agrees. A
            // difference is reported, since the last line could then be a different one.
            if (lines.size() != item->property("lineCount").toInt()) {
                faults << QStringLiteral("%1: laid out in %2 lines here, %3 on the screen")
                              .arg(describe(item))
                              .arg(lines.size())
                              .arg(item->property("lineCount").toInt());
            } else if (lines.size() > 1 && lines.last().size() <= 2) {
                // A last line "点。" has two characters and is a fault; three would pass. A text of
                // one line, such as "OK", is exempt.
                faults << QStringLiteral("%1 leaves \"%2\" alone on its last line").arg(describe(item), lines.last());
            }
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }
};

// The class is declared in a .cpp file, so its moc output is included after it.
QTEST_MAIN(ScreenLayoutTest)
#include "tst_screenlayout.moc"
