// The shared controls drawn offscreen: Button, ToggleSwitch, Line, TopAd/BottomAd, PoweredByZOVTRA, TopTotalView.

#include "core/clock.h"
#include "support/qmlharness.h"
#include "ui/translator.h"

#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// Only the base name is passed: "Line" becomes qrc:/qt/qml/Kiosk/widgets/Line.qml.
QUrl widget(const char *name)
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Kiosk/widgets/%1.qml").arg(QLatin1String(name)));
}

// A picture that exists in every run: a data URL of one pixel.
QString picture()
{
    return QStringLiteral("data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==");
}

} // namespace

// Each test loads one control by itself into a fresh harness, with its inputs passed as initial
// properties, then reads the result back through object names and QML properties. Qt Test runs
// init() and cleanup() around every data row, so no row inherits a page or a clock from the one
// before, and a QML warning raised by any row fails that row.
class SharedControlsTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // The clock exists before the harness and is released after it in cleanup(), so it
        // outlives whatever page is loaded.
        m_clock = std::make_unique<ManualClock>();
        m_ui = std::make_unique<QmlHarness>();
        // The translator is one shared instance; without this the Chinese row of totalBanner()
        // would leave its locale to the tests after it.
        Translator::instance().setLocale(QStringLiteral("en_US"));
    }
    void cleanup()
    {
        QVERIFY2(m_ui->warnings().isEmpty(), qPrintable(m_ui->warnings().join(QLatin1Char('\n'))));
        m_ui.reset();
        m_clock.reset();
    }

    // No colour is passed, so the first comparison reads the button's own default, opaque #6CBEBF;
    // setting it later must override that default.
    void buttonColourAndTap()
    {
        QVERIFY(m_ui->loadPage(widget("Button"), {{"objectName", "button"},
                                                  {"width", 400},
                                                  {"height", 80},
                                                  {"text", "Log In"},
                                                  {"radius", 8}}));
        QQuickItem *button = m_ui->item();
        QCOMPARE(button->property("color").value<QColor>(), QColor(0xFF6CBEBF));
        // The signal is declared in QML, so there is no C++ member to point at and the spy needs
        // the string form.
        QSignalSpy taps(button, SIGNAL(tap()));
        QVERIFY(m_ui->tap(QStringLiteral("button")));
        QCOMPARE(taps.count(), 1);

        button->setProperty("color", QColor(Qt::red));
        QCOMPARE(button->property("color").value<QColor>(), QColor(Qt::red));
    }

    // The switch reports the value a tap asks for and leaves `checked` to its owner, so a refused
    // change shows no flip and the owner's binding stays.
    void toggleSwitchReportsTheOtherValueWithoutFlipping_data()
    {
        QTest::addColumn<bool>("checked");
        QTest::newRow("off asks for on") << false;
        QTest::newRow("on asks for off") << true;
    }
    void toggleSwitchReportsTheOtherValueWithoutFlipping()
    {
        QFETCH(bool, checked);
        QVERIFY(m_ui->loadPage(widget("ToggleSwitch"), {{"objectName", "switch"}, {"checked", checked}}));
        QSignalSpy switched(m_ui->item(), SIGNAL(switched(bool)));
        QVERIFY(m_ui->tap(QStringLiteral("switch")));
        QCOMPARE(switched.count(), 1);
        // The first index picks the emission, the second its argument: with `checked` false the
        // switch must report true.
        QCOMPARE(switched.at(0).at(0).toBool(), !checked);
        // The property still holds the value it was loaded with, since nobody here acts on the
        // signal.
        QCOMPARE(m_ui->item()->property("checked").toBool(), checked);
    }

    // The signal travels as the text SIGNAL() produces, which lets one test body spy on controls
    // with different signals.
    void disabledControlsTakeNoTap_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QByteArray>("signal");
        QTest::newRow("button") << "Button" << QByteArray(SIGNAL(tap()));
        QTest::newRow("switch") << "ToggleSwitch" << QByteArray(SIGNAL(switched(bool)));
    }
    void disabledControlsTakeNoTap()
    {
        QFETCH(QString, control);
        QFETCH(QByteArray, signal);
        QVERIFY(m_ui->loadPage(widget(qPrintable(control)), {{"objectName", "control"}, {"enabled", false}}));
        QSignalSpy taps(m_ui->item(), signal.constData());
        // The tap has to succeed by itself, otherwise a count of zero could just mean that nothing
        // was clicked.
        QVERIFY(m_ui->tap(QStringLiteral("control")));
        QCOMPARE(taps.count(), 0);
        // Only some dimming is required; the exact opacity is left open to the design.
        QVERIFY(m_ui->item()->opacity() < 1.0);
    }

    void lineTakesItsContainersWidth()
    {
        QVERIFY(m_ui->loadPage(widget("Line")));
        QCOMPARE(m_ui->item()->width(), 1080.0);
        QCOMPARE(m_ui->item()->height(), 1.0);
    }

    // Amounts carry two decimals whatever the input: 12.5 gives 12.50, and 3.456 is rounded to
    // 3.46, not cut to 3.45.
    void totalBanner_data()
    {
        QTest::addColumn<double>("total");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::newRow("one decimal") << 12.5 << "en_US" << "Total: $12.50";
        QTest::newRow("whole") << 8.0 << "en_US" << "Total: $8.00";
        QTest::newRow("zero") << 0.0 << "en_US" << "Total: $0.00";
        QTest::newRow("Chinese") << 3.456 << "zh_CH" << "合计：$3.46";
    }
    void totalBanner()
    {
        QFETCH(double, total);
        QFETCH(QString, locale);
        QFETCH(QString, text);
        // Replaces the locale from init() before the page loads, so the banner is built in the
        // row's language from the start.
        Translator::instance().setLocale(locale);
        QVERIFY(m_ui->loadPage(widget("TopTotalView"), {{"total", total}}));
        QCOMPARE(m_ui->find(QStringLiteral("totalText"))->property("text").toString(), text);
        QCOMPARE(m_ui->item()->width(), 672.0);
    }

    void poweredBy()
    {
        QVERIFY(m_ui->loadPage(widget("PoweredByZOVTRA")));
        QCOMPARE(m_ui->item()->height(), 50.0);
    }

    // The counts 0, 1 and 2 cover the three cases: nothing shown, a single still picture, and
    // pages that turn.
    void advertisementBands_data()
    {
        QTest::addColumn<QByteArray>("control");
        QTest::addColumn<int>("pictures");
        QTest::newRow("top, none") << QByteArray("TopAd") << 0;
        QTest::newRow("top, one") << QByteArray("TopAd") << 1;
        QTest::newRow("bottom, two") << QByteArray("BottomAd") << 2;
    }
    void advertisementBands()
    {
        QFETCH(QByteArray, control);
        QFETCH(int, pictures);
        // This constructor repeats one value, so a count of 2 gives two entries with the same
        // picture and 0 gives an empty list.
        QVERIFY(m_ui->loadPage(widget(control.constData()), {{"urls", QStringList(pictures, picture())}}));
        QQuickItem *band = m_ui->item();
        // Blank or not, the band keeps its height.
        QCOMPARE(band->height(), 300.0);
        QCOMPARE(m_ui->isShown(QStringLiteral("carouselPages")), pictures >= 2);
        QCOMPARE(m_ui->isShown(QStringLiteral("carouselSingle")), pictures == 1);
        // `state` is read as an object here, not as an item's state name; the cast yields null if
        // it holds anything else, hence the check before use.
        QObject *pages = band->property("state").value<QObject *>();
        QVERIFY(pages);
        QCOMPARE(pages->property("turning").toBool(), pictures >= 2);
        // Moves the manual clock instead of waiting three real seconds. Two pictures turn once,
        // from index 0 to 1; fewer stay at 0.
        m_clock->advance(3s);
        m_ui->settle();
        QCOMPARE(pages->property("currentIndex").toInt(), pictures >= 2 ? 1 : 0);
        // The view is checked apart from the state object, because the index could advance there
        // without the visible pages following.
        QCOMPARE(band->findChild<QQuickItem *>(QStringLiteral("carouselPages"))->property("currentIndex").toInt(),
                 pictures >= 2 ? 1 : 0);
    }

private:
    std::unique_ptr<ManualClock> m_clock;
    std::unique_ptr<QmlHarness> m_ui;
};

QTEST_MAIN(SharedControlsTest)
#include "tst_sharedcontrols.moc"
