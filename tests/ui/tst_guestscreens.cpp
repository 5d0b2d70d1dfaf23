// The guest screens drawn offscreen and tapped by object name: the attract screen with its
// pictures, language strip, start tap and staff passcode pad, and the order-type screen with the
// store's advertisement bands.

#include "core/clock.h"
#include "pages/orderstart.h"
#include "pages/staffpasscode.h"
#include "route/navigator.h"
#include "services/settings/globalhelper.h"
#include "services/settings/settingskeys.h"
#include "services/settings/sputil.h"
#include "services/store/settingsprovider.h"
#include "support/fakehttpserver.h"
#include "support/qmlharness.h"
#include "support/shellfixture.h"
#include "ui/appshell.h"
#include "ui/loadingview.h"
#include "ui/translator.h"

#include <QCoroTask>
#include <QQuickItem>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

using uitest::textOf;

namespace {

// A picture that exists in every run: a data URL of one pixel.
QString picture()
{
    return QStringLiteral("data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==");
}

localApi::SelfOrderSetting setting(bool showStayToGo, int attractPictures)
{
    localApi::SelfOrderSetting s;
    s.showStayToGo = showStayToGo;
    s.enableRewards = false;
    std::vector<localApi::KioskADImage> images;
    for (int i = 0; i < attractPictures; ++i) {
        localApi::KioskADImage image;
        image.url = picture();
        image.type = 1;
        images.push_back(image);
    }
    s.kioskADImagesList = images;
    return s;
}

} // namespace

class GuestScreensTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ShellFixture> m_frame;
    ManualClock *m_clock = nullptr;
    AppShell *m_shell = nullptr;
    std::unique_ptr<QmlHarness> m_ui;
    QStringList m_opened;
    int m_reloads = 0;

    // As the kiosk shows it: the second table's attract screen over the recorded route "/", where
    // the idle timer does nothing (the pad's minute-long lockout must not meet the idle question).
    void showAttractScreen()
    {
        m_shell->navigator().pushNamed(QStringLiteral("/"));
        m_shell->navigateTo(QStringLiteral("/"), true);
        QVERIFY(m_ui->loadRoot());
    }

    void tapKeys(const QString &digits)
    {
        for (const QChar c : digits)
            QVERIFY(m_ui->tap(QStringLiteral("passcodeKey_") + c));
    }

private slots:
    void init()
    {
        m_frame = std::make_unique<ShellFixture>();
        m_clock = &m_frame->clock;
        m_shell = &m_frame->shell;
        StaffPasscode::resetFailures();
        for (const auto key : {SettingsKeys::staffPasscode, SettingsKeys::localServerIP, SettingsKeys::branchId})
            SpUtil::remove(key);
        m_reloads = 0;
        m_shell->setStoreSettingsLoader([this]() -> QCoro::Task<> {
            ++m_reloads;
            co_return;
        });
        m_opened.clear();
        OrderStart::setOpener([this](const QString &type) { m_opened << type; });
        SettingsProvider::instance().reset();
        LoadingView::instance().reset();
        Translator::instance().setLocale(QStringLiteral("en_US"));
        m_ui = std::make_unique<QmlHarness>();
    }
    void cleanup()
    {
        QVERIFY2(m_ui->warnings().isEmpty(), qPrintable(m_ui->warnings().join(QLatin1Char('\n'))));
        m_ui.reset();
        OrderStart::setOpener({});
        SettingsProvider::instance().reset();
        m_shell = nullptr;
        m_clock = nullptr;
        m_frame.reset();
    }

    // ---- attract screen --------------------------------------------------------------------------

    void theAttractAreaShowsPicturesOrTheLogo_data()
    {
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<int>("pictures");
        QTest::addColumn<bool>("carousel");
        QTest::newRow("nothing loaded") << false << 0 << false;
        QTest::newRow("no attract picture") << true << 0 << false;
        QTest::newRow("one picture, still") << true << 1 << true;
        QTest::newRow("three pictures, turning") << true << 3 << true;
    }
    void theAttractAreaShowsPicturesOrTheLogo()
    {
        QFETCH(bool, loaded);
        QFETCH(int, pictures);
        QFETCH(bool, carousel);
        if (loaded)
            SettingsProvider::instance().selfOrderSetting = setting(false, pictures);
        showAttractScreen();
        QCOMPARE(m_ui->isShown(QStringLiteral("attractCarousel")), carousel);
        QCOMPARE(m_ui->isShown(QStringLiteral("companyLogo")), !carousel);
        if (!carousel) {
            QCOMPARE(m_ui->find(QStringLiteral("companyLogo"))->size(), QSizeF(400, 400));
            return;
        }
        QQuickItem *area = m_ui->find(QStringLiteral("attractArea"));
        // The carousel fills what the 400-point lower panel leaves.
        QCOMPARE(m_ui->find(QStringLiteral("attractCarousel"))->size(), QSizeF(1080, 1520));
        QCOMPARE(area->height(), 1520.0);
        QObject *pages = m_ui->find(QStringLiteral("attractCarousel"))->property("state").value<QObject *>();
        QCOMPARE(pages->property("count").toInt(), pictures);
        QCOMPARE(pages->property("turning").toBool(), pictures > 1);
        m_clock->advance(3s);
        m_ui->settle();
        QCOMPARE(pages->property("currentIndex").toInt(), pictures > 1 ? 1 : 0);
    }

    // What the attract screen draws ahead for the menu's first frame: drawn (a hidden item would make
    // nothing), with its picture loaded (the texture atlas is made with it), and never seen: wholly
    // outside the window.
    // The warm-up is drawn (not hidden nor faded: the scene graph would make nothing for it) and
    // never where it can be seen, wherever the attract screen stands: at rest, and where each entry
    // transition starts it (faded out and moved).
    void theWarmUpIsDrawnOutOfSight_data()
    {
        QTest::addColumn<QPointF>("pageAt");
        QTest::addColumn<qreal>("pageOpacity");
        QTest::newRow("at rest") << QPointF(0, 0) << 1.0;
        QTest::newRow("entering: 60 points down, faded out") << QPointF(0, 60) << 0.0;
        QTest::newRow("entering: 60 points down, half faded") << QPointF(0, 60) << 0.5;
        QTest::newRow("dropping in from above") << QPointF(0, -200) << 0.3;
        QTest::newRow("sliding in from the right") << QPointF(1080, 0) << 1.0;
    }
    void theWarmUpIsDrawnOutOfSight()
    {
        QFETCH(QPointF, pageAt);
        QFETCH(qreal, pageOpacity);
        showAttractScreen();
        // The route's own item that its entry transition moves and fades: the page's loader's parent.
        QQuickItem *page = m_ui->find(QStringLiteral("attractArea"))->parentItem();
        QQuickItem *entering = page->parentItem()->parentItem();
        entering->setPosition(pageAt);
        entering->setOpacity(pageOpacity);
        const QImage frame = m_ui->grab();

        QQuickItem *warmUp = m_ui->find(QStringLiteral("renderWarmUp"));
        QVERIFY(warmUp);
        QVERIFY(warmUp->isVisible());
        for (QQuickItem *item = warmUp; item; item = item->parentItem())
            QCOMPARE(item->opacity(), 1.0);
        // Image.Ready: a resource, loaded as the screen is made.
        QCOMPARE(m_ui->find(QStringLiteral("warmUpPicture"))->property("status").toInt(), 1);
        // One of the menu's own tiles, with its card.
        QQuickItem *tile = m_ui->find(QStringLiteral("warmUpTile"));
        QVERIFY(tile && tile->isVisible());
        QVERIFY(tile->findChild<QQuickItem *>(QStringLiteral("itemCard")));
        const QRectF drawn = warmUp->mapRectToScene(QRectF(0, 0, warmUp->width(), warmUp->height()));
        QVERIFY(!drawn.isEmpty());
        QVERIFY2(!drawn.intersects(QRectF(QPointF(0, 0), warmUp->window()->size())),
                 qPrintable(QStringLiteral("drawn at %1,%2 %3x%4").arg(drawn.x()).arg(drawn.y()).arg(drawn.width()).arg(drawn.height())));
        // What the page uncovers above it is the canvas's plain background, nothing drawn on it.
        for (int y = 0; y < int(pageAt.y()); ++y) {
            for (int x = 0; x < frame.width(); ++x)
                QVERIFY2(frame.pixel(x, y) == frame.pixel(0, 0), qPrintable(QStringLiteral("drawn at %1,%2").arg(x).arg(y)));
        }
    }

    void theStartTap_data()
    {
        QTest::addColumn<QString>("target");
        QTest::newRow("the call to tap") << "tapToOrder";
        QTest::newRow("the attract area") << "attractArea";
    }
    void theStartTap()
    {
        QFETCH(QString, target);
        showAttractScreen();
        // Nothing loaded: a toast, and the kiosk stays.
        QVERIFY(m_ui->tap(target));
        QCOMPARE(LoadingView::instance().toastText(), QStringLiteral("Please check your network."));
        QCOMPARE(m_shell->navigator().depth(), 1);

        SettingsProvider::instance().selfOrderSetting = setting(true, 0);
        QVERIFY(m_ui->tap(target));
        QCOMPARE(m_shell->currentRoute(), QStringLiteral("/home"));
        QVERIFY(m_ui->isShown(QStringLiteral("toGoTile")));
    }

    // With the store's pictures on the attract area a tap on them starts, as the call to tap under
    // them does, and starts once: one picture standing still, or two or three turning (their view
    // takes the press for its drag), tapped by the mouse or by a finger on the touch screen. The
    // gear over them opens the passcode pad and starts nothing.
    void aTapOnThePicturesStartsOnce_data()
    {
        QTest::addColumn<int>("pictures");
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("finger");
        for (const int pictures : {1, 2, 3}) {
            for (const char *target : {"attractArea", "tapToOrder", "settingsGear"})
                QTest::addRow("%d picture(s), %s", pictures, target) << pictures << QString::fromLatin1(target) << false;
            QTest::addRow("%d picture(s), attractArea by a finger", pictures) << pictures << u"attractArea"_s << true;
        }
    }
    void aTapOnThePicturesStartsOnce()
    {
        QFETCH(int, pictures);
        QFETCH(QString, target);
        QFETCH(bool, finger);
        SettingsProvider::instance().selfOrderSetting = setting(true, pictures);
        showAttractScreen();
        QVERIFY(m_ui->isShown(pictures > 1 ? QStringLiteral("carouselPages") : QStringLiteral("carouselSingle")));
        // The middle of the area is a picture's.
        const QPoint middle = *m_ui->centreOf(QStringLiteral("attractArea"));
        QVERIFY(m_ui->covers(pictures > 1 ? QStringLiteral("carouselPages") : QStringLiteral("carouselSingle"), middle));
        if (finger) {
            QVERIFY(m_ui->waitOutTapGuards());
            QPointingDevice *screen = QTest::createTouchDevice();
            QTest::touchEvent(&m_ui->view(), screen).press(0, middle);
            QTest::touchEvent(&m_ui->view(), screen).release(0, middle);
            m_ui->settle();
        } else {
            QVERIFY(m_ui->tap(target));
        }
        if (target == QLatin1String("settingsGear")) {
            QVERIFY(m_ui->waitFor([&] { return m_ui->isShown(QStringLiteral("passcodeBox")); }));
            QCOMPARE(m_shell->currentRoute(), QStringLiteral("/"));
            return;
        }
        QCOMPARE(m_shell->currentRoute(), QStringLiteral("/home"));
        QCOMPARE(m_shell->navigator().depth(), 2);
        QVERIFY(m_ui->isShown(QStringLiteral("toGoTile")));
    }

    // A drag across the pictures turns them (and, on the attract screen, stops their turning by
    // themselves); it starts nothing, with one picture that has nowhere to turn either.
    void aDragTurnsThePicturesAndStartsNothing_data()
    {
        QTest::addColumn<int>("pictures");
        QTest::newRow("one picture") << 1;
        QTest::newRow("two pictures") << 2;
        QTest::newRow("three pictures") << 3;
    }
    void aDragTurnsThePicturesAndStartsNothing()
    {
        QFETCH(int, pictures);
        SettingsProvider::instance().selfOrderSetting = setting(true, pictures);
        showAttractScreen();
        QObject *pages = m_ui->find(QStringLiteral("attractCarousel"))->property("state").value<QObject *>();
        QCOMPARE(pages->property("turning").toBool(), pictures > 1);
        const QPoint from = *m_ui->centreOf(QStringLiteral("attractArea"));
        QVERIFY(m_ui->waitOutTapGuards());
        QTest::mousePress(&m_ui->view(), Qt::LeftButton, Qt::NoModifier, from);
        for (int dx = 40; dx <= 600; dx += 40)
            QTest::mouseMove(&m_ui->view(), from - QPoint(dx, 0));
        QTest::mouseRelease(&m_ui->view(), Qt::LeftButton, Qt::NoModifier, from - QPoint(600, 0));
        if (pictures > 1) {
            QQuickItem *view = m_ui->find(QStringLiteral("carouselPages"));
            QVERIFY(m_ui->waitFor([&] { return !view->property("moving").toBool(); }));
        }
        m_ui->settle();
        QCOMPARE(pages->property("currentIndex").toInt(), pictures > 1 ? 1 : 0);
        QVERIFY(!pages->property("turning").toBool());
        QCOMPARE(m_shell->currentRoute(), QStringLiteral("/"));
        QCOMPARE(m_shell->navigator().depth(), 1);
    }

    void theLanguageStrip()
    {
        showAttractScreen();
        QCOMPARE(textOf(m_ui->find(QStringLiteral("tapToOrder"))), QStringLiteral("Tap to Order"));
        QVERIFY(m_ui->tap(QStringLiteral("languageChinese")));
        QCOMPARE(Translator::instance().localeCode(), QStringLiteral("zh_CH"));
        QCOMPARE(textOf(m_ui->find(QStringLiteral("tapToOrder"))), QStringLiteral("点击开始点餐"));
        QVERIFY(m_ui->tap(QStringLiteral("languageEnglish")));
        QCOMPARE(textOf(m_ui->find(QStringLiteral("tapToOrder"))), QStringLiteral("Tap to Order"));
    }

    void thePasscodePad()
    {
        showAttractScreen();
        QVERIFY(m_ui->tap(QStringLiteral("settingsGear")));
        QVERIFY(m_ui->waitFor([&] { return m_ui->isShown(QStringLiteral("passcodeBox")); }));
        QCOMPARE(m_ui->find(QStringLiteral("passcodeBox"))->size(), QSizeF(1024, 768));
        tapKeys(QStringLiteral("12345"));
        QCOMPARE(textOf(m_ui->find(QStringLiteral("passcodeDots"))), QStringLiteral("\u25CF\u25CF\u25CF\u25CF"));
        QVERIFY(m_ui->tap(QStringLiteral("passcodeBackspace")));
        QCOMPARE(textOf(m_ui->find(QStringLiteral("passcodeDots"))).size(), 3);

        // A wrong code: the permission dialog over the pad, which keeps the code.
        QVERIFY(m_ui->tap(QStringLiteral("passcodeEnter")));
        QVERIFY(m_ui->isShown(QStringLiteral("permissionBox")));
        QVERIFY(m_ui->tap(QStringLiteral("permissionOk")));
        QVERIFY(!m_ui->isShown(QStringLiteral("permissionBox")));
        QCOMPARE(textOf(m_ui->find(QStringLiteral("passcodeDots"))).size(), 3);

        // The right one: the settings dialog instead of the pad; closing it reloads the settings.
        for (int i = 0; i < 3; ++i)
            QVERIFY(m_ui->tap(QStringLiteral("passcodeBackspace")));
        tapKeys(QStringLiteral("4726"));
        QVERIFY(m_ui->tap(QStringLiteral("passcodeEnter")));
        QVERIFY(!m_ui->isShown(QStringLiteral("passcodeBox")));
        QVERIFY(m_ui->isShown(QStringLiteral("settingsPanel")));
        QVERIFY(m_ui->tap(QStringLiteral("settingsClose")));
        QCOMPARE(m_reloads, 1);
        QVERIFY(m_ui->isShown(QStringLiteral("tapToOrder")));
        QCOMPARE(m_shell->navigator().depth(), 1);
    }

    // Five wrong codes: the pad says how long it refuses codes, counts down, and takes codes again.
    void thePadCountsALockoutDown()
    {
        showAttractScreen();
        QVERIFY(m_ui->tap(QStringLiteral("settingsGear")));
        QVERIFY(m_ui->waitFor([&] { return m_ui->isShown(QStringLiteral("passcodeBox")); }));
        QVERIFY(!m_ui->isShown(QStringLiteral("passcodeLockout")));
        for (int i = 0; i < StaffPasscode::kMaxFailures; ++i) {
            tapKeys(QStringLiteral("1111"));
            QVERIFY(m_ui->tap(QStringLiteral("passcodeEnter")));
            QVERIFY(m_ui->tap(QStringLiteral("permissionOk")));
            while (!textOf(m_ui->find(QStringLiteral("passcodeDots"))).isEmpty())
                QVERIFY(m_ui->tap(QStringLiteral("passcodeBackspace")));
        }
        QCOMPARE(textOf(m_ui->find(QStringLiteral("passcodeLockout"))),
                 QStringLiteral("Too many wrong codes. Try again in 60 s."));
        tapKeys(QStringLiteral("4726"));
        QCOMPARE(textOf(m_ui->find(QStringLiteral("passcodeDots"))), QString());
        m_clock->advance(45s);
        m_ui->settle();
        QCOMPARE(textOf(m_ui->find(QStringLiteral("passcodeLockout"))),
                 QStringLiteral("Too many wrong codes. Try again in 15 s."));
        m_clock->advance(15s);
        m_ui->settle();
        QVERIFY(!m_ui->isShown(QStringLiteral("passcodeLockout")));
        tapKeys(QStringLiteral("4726"));
        QVERIFY(m_ui->tap(QStringLiteral("passcodeEnter")));
        QVERIFY(m_ui->isShown(QStringLiteral("settingsPanel")));
    }

    void thePadsCloseButton()
    {
        showAttractScreen();
        QVERIFY(m_ui->tap(QStringLiteral("settingsGear")));
        QVERIFY(m_ui->waitFor([&] { return m_ui->isShown(QStringLiteral("passcodeBox")); }));
        QVERIFY(m_ui->tap(QStringLiteral("passcodeClose")));
        QVERIFY(!m_ui->isShown(QStringLiteral("passcodeBox")));
        QCOMPARE(m_shell->navigator().depth(), 1);
    }

    // ---- order-type screen -----------------------------------------------------------------------

    void theOrderTypeTilesAndBack()
    {
        GlobalHelper::setBranchId(QStringLiteral("b1"));
        SettingsProvider::instance().selfOrderSetting = setting(true, 0);
        m_shell->navigator().pushNamed(QStringLiteral("/home"));
        QVERIFY(m_ui->loadRoot());
        QCOMPARE(m_ui->find(QStringLiteral("toGoTile"))->size(), QSizeF(433, 421));
        QCOMPARE(m_ui->find(QStringLiteral("backButton"))->size(), QSizeF(284, 80));
        QCOMPARE(textOf(m_ui->find(QStringLiteral("welcome"))), QStringLiteral("Welcome!"));
        QVERIFY(m_ui->tap(QStringLiteral("stayTile")));
        QCOMPARE(m_opened, QStringList{QStringLiteral("stay")});
        // The menu screen is not built yet: its name leads through the login check.
        QCOMPARE(m_shell->currentRoute(), QStringLiteral("/menu"));

        m_shell->navigator().pushNamed(QStringLiteral("/home"));
        m_ui->settle();
        QVERIFY(m_ui->tap(QStringLiteral("backButton")));
        QCOMPARE(m_shell->currentRoute(), QStringLiteral("/"));
        QCOMPARE(m_shell->navigator().depth(), 1);
    }

    void theBandsShowTheStoresPictures()
    {
        // The store's data, as the login check loads it: type-2 pictures dealt to the bands in turn.
        FakeHttpServer pos;
        const QHostAddress address = listenOnLoopback({{&pos, 5000}}, 120);
        QVERIFY(!address.isNull());
        const QByteArray data = QByteArray(R"({"selfOrderSetting": {"showStayToGo": true, "kioskADImagesList": [)"
                                           R"({"url": "URL", "type": 2}, {"url": "URL", "type": 2}, {"url": "URL", "type": 2}]}})")
                                    .replace("URL", picture().toLatin1());
        pos.on("GET", "/api/Data", FakeHttpServer::Reply::json(data));
        pos.on("POST", "/api/Log/error", FakeHttpServer::Reply::empty(200));
        SpUtil::putString(SettingsKeys::localServerIP, address.toString());
        QCoro::waitFor(SettingsProvider::instance().setSetting());
        QCOMPARE(SettingsProvider::instance().topAdImageUrls().size(), 2);

        m_shell->navigator().pushNamed(QStringLiteral("/home"));
        QVERIFY(m_ui->loadRoot());
        QObject *top = m_ui->find(QStringLiteral("topAd"))->property("state").value<QObject *>();
        QObject *bottom = m_ui->find(QStringLiteral("bottomAd"))->property("state").value<QObject *>();
        QCOMPARE(top->property("count").toInt(), 2);
        QCOMPARE(bottom->property("count").toInt(), 1);
        QCOMPARE(m_ui->find(QStringLiteral("topAd"))->height(), 300.0);
        QCOMPARE(m_ui->find(QStringLiteral("bottomAd"))->y(), 1620.0);
    }
};

QTEST_MAIN(GuestScreensTest)
#include "tst_guestscreens.moc"
