// The screenshot tour: drives the kiosk offscreen through every screen built so far and writes a
// PNG of each.
//
//   screenshot-tour [output folder]     (default: ./screenshots)
//
// It runs offscreen unless QT_QPA_PLATFORM says otherwise. On a real X display (scripts/run-tour-x
// runs it on Xvfb without a window manager) it shows its window as the application does, full
// screen and with the touch keyboard, and each picture is of the whole screen, so what the X
// server makes of the window shows too.
//
// It runs on a settings folder of its own and the controllable clock, and talks to nothing but a
// POS server of its own on a loopback address (tourserver.h). The setup tabs' LAN probe is pointed
// at that loopback subnet.

#include "core/clock.h"
#include "kit/busysign.h"
#include "optiontour.h"
#include "pages/ccprocessingpagestate.h"
#include "pages/ccsignaturepad.h"
#include "pages/ccsignaturepagestate.h"
#include "pages/comboitemoptionpagestate.h"
#include "pages/joinloyaltystate.h"
#include "pages/lanprobe.h"
#include "pages/loginpagestate.h"
#include "pages/menufooterstate.h"
#include "pages/menupagestate.h"
#include "pages/neworderbuttonstate.h"
#include "pages/optionitemdescstate.h"
#include "pages/optionpagestate.h"
#include "pages/orderstart.h"
#include "pages/paymentcomplete.h"
#include "pages/paymentmethodpagestate.h"
#include "pages/qrcodepaystate.h"
#include "pages/receiptstate.h"
#include "pages/settingpaymentpagestate.h"
#include "pages/settingprinterpagestate.h"
#include "pages/settingsstate.h"
#include "pages/settingterminalpagestate.h"
#include "pages/startpagestate.h"
#include "pages/textoremailstate.h"
#include "pages/tipinputpagestate.h"
#include "pages/viewordernotestate.h"
#include "pages/vieworderpagestate.h"
#include "possimulator.h"
#include "route/navigator.h"
#include "route/routenames.h"
#include "route/screentable.h"
#include "services/order/takingorderprovider.h"
#include "services/settings/globalhelper.h"
#include "services/settings/settingskeys.h"
#include "services/settings/sputil.h"
#include "services/store/myorderprovider.h"
#include "services/store/settingsprovider.h"
#include "services/store/storedata.h"
#include "storecatalogue.h"
#include "tourserver.h"
#include "ui/appshell.h"
#include "ui/dialoghelper.h"
#include "ui/fullscreen.h"
#include "ui/kioskui.h"
#include "ui/kitdialogs.h"
#include "ui/loadingview.h"
#include "ui/touchkeyboard.h"
#include "ui/translator.h"

#include <QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QScreen>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

using namespace std::chrono_literals;

namespace {

// The tour's own loopback subnet 127.0.N.0: the first from N = 83 up whose servers' addresses are
// free, so that two tours (two suites on one machine) do not meet.
struct TourHosts
{
    QString subnetProbe; // .1, the kiosk's own address for the setup screens' LAN probe
    QHostAddress pos; // .2: the POS server and the card terminal
    QHostAddress simulator; // .4: the POS simulator of the menu's pictures
    QHostAddress silentPos; // .6: a POS server that takes requests and never answers
};

const TourHosts &hosts()
{
    static const TourHosts chosen = [] {
        const auto on = [](int subnet, int host) { return QStringLiteral("127.0.%1.%2").arg(subnet).arg(host); };
        int subnet = 83;
        for (int n = 83; n < 127; ++n) {
            QTcpServer pos;
            QTcpServer simulator;
            QTcpServer silent;
            if (pos.listen(QHostAddress(on(n, 2)), 5000) && simulator.listen(QHostAddress(on(n, 4)), 5000)
                && silent.listen(QHostAddress(on(n, 6)), 5000)) {
                subnet = n;
                break;
            }
        }
        return TourHosts{on(subnet, 1), QHostAddress(on(subnet, 2)), QHostAddress(on(subnet, 4)),
                         QHostAddress(on(subnet, 6))};
    }();
    return chosen;
}

void settle()
{
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
}

// Runs the event loop until the condition holds (loopback replies and probes take a moment).
bool waitUntil(const std::function<bool()> &condition, int limitMs = 5000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > limitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    settle();
    return true;
}

QString makePicture(const QString &folder, const QString &name, const QSize &size, const QColor &from,
                    const QColor &to)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    painter.fillRect(image.rect(), gradient);
    painter.setPen(Qt::white);
    QFont font(QStringLiteral("Roboto"));
    font.setPixelSize(size.height() > 600 ? 110 : 72);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(image.rect(), Qt::AlignCenter | Qt::TextWordWrap, name);
    painter.end();
    const QString path = folder + QLatin1Char('/') + QString(name).replace(QLatin1Char(' '), QLatin1Char('-'))
                         + QStringLiteral(".png");
    image.save(path);
    return QUrl::fromLocalFile(path).toString();
}

QString makeLogo(const QString &folder)
{
    QImage image(400, 400, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0x056584));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRectF(20, 20, 360, 360));
    painter.setPen(Qt::white);
    QFont font(QStringLiteral("Roboto"));
    font.setPixelSize(64);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("Harbour\nNoodle\nHouse"));
    painter.end();
    const QString path = folder + QStringLiteral("/logo.png");
    image.save(path);
    return QUrl::fromLocalFile(path).toString();
}

template<class T>
T *findIn(QQuickItem *item)
{
    if (!item)
        return nullptr;
    if (T *own = item->findChild<T *>(QString(), Qt::FindDirectChildrenOnly))
        return own;
    // The topmost route first.
    const QList<QQuickItem *> children = item->childItems();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (T *found = findIn<T>(*it))
            return found;
    }
    return nullptr;
}

QQuickItem *itemNamed(QQuickItem *item, const QString &name)
{
    if (!item)
        return nullptr;
    if (item->objectName() == name)
        return item;
    const QList<QQuickItem *> children = item->childItems();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (QQuickItem *found = itemNamed(*it, name))
            return found;
    }
    return nullptr;
}

// Whether no picture under the item is still loading (they load on threads of their own).
bool picturesLoaded(QQuickItem *item)
{
    if (!item)
        return true;
    // QQuickImageBase::Loading
    if (item->inherits("QQuickImageBase") && item->property("status").toInt() == 2)
        return false;
    const QList<QQuickItem *> children = item->childItems();
    return std::all_of(children.begin(), children.end(), [](QQuickItem *child) { return picturesLoaded(child); });
}

QQuickItem *findNamed(QQuickItem *item, const QString &objectName)
{
    if (!item)
        return nullptr;
    if (item->objectName() == objectName && item->isVisible())
        return item;
    for (QQuickItem *child : item->childItems()) {
        if (QQuickItem *found = findNamed(child, objectName))
            return found;
    }
    return nullptr;
}

class Tour
{
public:
    Tour(QString out, QQuickView &view, const Navigator &navigator, bool wholeScreen)
        : m_out(std::move(out)), m_view(view), m_navigator(navigator), m_wholeScreen(wholeScreen)
    {
    }

    bool shoot(const QString &name)
    {
        settle();
        for (const Navigator::Route &route : m_navigator.routes()) {
            if (route.kind == Navigator::Page)
                m_pictured.insert(route.source);
        }
        if (m_wholeScreen) {
            // The screen shows what the window has drawn and handed to the X server: a frame
            // drawn after the last change.
            QEventLoop frame;
            QObject::connect(&m_view, &QQuickWindow::frameSwapped, &frame, &QEventLoop::quit);
            QTimer::singleShot(2000, &frame, &QEventLoop::quit);
            m_view.update();
            frame.exec();
            settle();
        }
        const QImage image = m_wholeScreen && m_view.screen() ? m_view.screen()->grabWindow(0).toImage()
                                                              : m_view.grabWindow();
        const QString path = QDir(m_out).filePath(name + QStringLiteral(".png"));
        if (image.isNull() || !image.save(path)) {
            std::fprintf(stderr, "screenshot-tour: cannot write %s\n", qPrintable(path));
            ++m_failures;
            return false;
        }
        std::printf("%s\n", qPrintable(path));
        ++m_count;
        return true;
    }
    void fail(const char *what)
    {
        std::fprintf(stderr, "screenshot-tour: %s\n", what);
        ++m_failures;
    }
    int count() const { return m_count; }
    int failures() const { return m_failures; }

    // Every built screen of the screen table has been on show in a picture; a new row without a
    // picture fails the tour.
    void checkEveryScreenPictured()
    {
        for (const Screens::Row &row : Screens::rows()) {
            if (row.built() && !m_pictured.contains(row.pageUrl())) {
                std::fprintf(stderr, "screenshot-tour: no picture shows %s (%s)\n", qPrintable(QString(row.route)),
                             qPrintable(row.pageUrl().toString()));
                ++m_failures;
            }
        }
    }

    // The state object of a screen or dialog on show. Routes are delegates of a Repeater, which
    // are no QObject children of the root: the search follows the items.
    template<class T>
    T *find() const
    {
        return findIn<T>(m_view.rootObject());
    }

private:
    QString m_out;
    QQuickView &m_view;
    const Navigator &m_navigator;
    bool m_wholeScreen = false;
    QSet<QUrl> m_pictured;
    int m_count = 0;
    int m_failures = 0;
};

QObject *dialogStateOf(Navigator &navigator, int routeId)
{
    for (const Navigator::Route &route : navigator.routes()) {
        if (route.id == routeId)
            return route.properties.value(QStringLiteral("dialogState")).value<QObject *>();
    }
    return nullptr;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const bool realDisplay = qgetenv("QT_QPA_PLATFORM") != "offscreen";
    // The application's touch keyboard: drawn on a real display, and offscreen for the pictures
    // that show it (the order review's note dialog).
    if (qEnvironmentVariableIsEmpty("QT_IM_MODULE"))
        qputenv("QT_IM_MODULE", "qtvirtualkeyboard");
    // Never the user's own settings.
    QTemporaryDir settingsDir;
    qputenv("XDG_CONFIG_HOME", settingsDir.path().toUtf8());
    qputenv("XDG_CACHE_HOME", settingsDir.path().toUtf8());
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);

    QGuiApplication app(argc, argv);
    const QString out = QDir(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots")).absolutePath();
    if (!QDir().mkpath(out)) {
        std::fprintf(stderr, "screenshot-tour: cannot create %s\n", qPrintable(out));
        return 1;
    }

    ManualClock clock;
    KioskUi::prepareApplication();
    Translator::instance().setLocale(QStringLiteral("en_US"));
    SpUtil::openNow();
    GlobalHelper::setVersionNumber(QStringLiteral("1.0.0"));
    LanProbe::setInterfaceAddressSource([] { return std::optional(hosts().subnetProbe); });

    // The store's pictures and its POS server; a card terminal answering on the "pax" port.
    QTemporaryDir pictures;
    const QString folder = pictures.path();
    TourServer::Pictures storePictures;
    storePictures.logo = makeLogo(folder);
    storePictures.attract = {
        makePicture(folder, QStringLiteral("Hand-pulled noodles"), {1080, 1520}, QColor(0x056584), QColor(0x6CBEBF)),
        makePicture(folder, QStringLiteral("Dumplings"), {1080, 1520}, QColor(0x8A4B2A), QColor(0xE0A458)),
        makePicture(folder, QStringLiteral("Bubble tea"), {1080, 1520}, QColor(0x4A4A4A), QColor(0x6CBEBF))};
    storePictures.bands = {
        makePicture(folder, QStringLiteral("Lunch set $9.90"), {1080, 300}, QColor(0x056584), QColor(0x6CBEBF)),
        makePicture(folder, QStringLiteral("New: spicy wontons"), {1080, 300}, QColor(0x8A4B2A), QColor(0xE0A458))};
    TourServer server(storePictures);
    QTcpServer terminal;
    if (!server.listen(hosts().pos) || !terminal.listen(hosts().pos, 10009)) {
        std::fprintf(stderr, "screenshot-tour: cannot listen on %s\n", qPrintable(hosts().pos.toString()));
        return 1;
    }

    AppShell shell;
    shell.setAnimations(false);
    shell.setVirtualKeyboard(realDisplay);
    Navigator &nav = shell.navigator();
    QQuickView view;
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(KioskUi::kDesignWidth, KioskUi::kDesignHeight);
    KioskUi::prepareEngine(*view.engine());
    Tour tour(out, view, nav, realDisplay);
    const auto topName = [&nav] { return nav.top() ? nav.top()->name : QString(); };

    // A new kiosk: the login check sends it to the staff login.
    shell.start();
    view.setSource(KioskUi::rootUrl());
    if (realDisplay)
        FullScreen::show(view);
    else
        view.show();
    if (view.status() != QQuickView::Ready)
        return 1;
    if (!waitUntil([&] { return tour.find<LoginPageState>() != nullptr; }))
        tour.fail("the staff login did not show");
    tour.shoot(QStringLiteral("01-login"));

    // On a real display: the user name field with the touch keyboard it opens.
    if (realDisplay) {
        QQuickItem *field = findNamed(view.rootObject(), QStringLiteral("userNameFieldInput"));
        view.requestActivate();
        if (field && waitUntil([&] { return view.isExposed() && view.isActive(); })) {
            field->forceActiveFocus();
            if (LoginPageState *login = tour.find<LoginPageState>())
                login->fieldTapped();
            // Shown, and slid in to the bottom of the canvas.
            if (!waitUntil([&] {
                    QQuickItem *panel = findNamed(view.rootObject(), QStringLiteral("keyboardPanel"));
                    return TouchKeyboard::instance().isVisible() && panel && panel->property("active").toBool()
                           && qAbs(panel->mapToScene({0, panel->height()}).y() - view.height()) < 1;
                }))
                tour.fail("the touch keyboard did not show");
            tour.shoot(QStringLiteral("01-login-keyboard"));
            TouchKeyboard::instance().hide();
        } else {
            tour.fail("the user name field did not show");
        }
    }

    if (LoginPageState *login = tour.find<LoginPageState>())
        login->logIn();
    tour.shoot(QStringLiteral("02-login-validation"));

    // The branch choice, as login step 1 opens it.
    const QVariantList branches = {
        QVariantMap{{QStringLiteral("id"), QStringLiteral("b1")}, {QStringLiteral("name"), QStringLiteral("Harbour Street")}},
        QVariantMap{{QStringLiteral("id"), QStringLiteral("b2")}, {QStringLiteral("name"), QStringLiteral("Station Square")}},
        QVariantMap{{QStringLiteral("id"), QStringLiteral("b3")}, {QStringLiteral("name"), QStringLiteral("Airport Terminal 2")}}};
    const int branchDialog = DialogHelper::showOn(nav, LoginPageState::kBranchDialog,
                                                  {{QStringLiteral("branches"), branches},
                                                   {QStringLiteral("companyId"), QStringLiteral("c1")},
                                                   {QStringLiteral("token"), QStringLiteral("tour")}});
    tour.shoot(QStringLiteral("03-branch-choice"));
    nav.remove(branchDialog);

    // The kiosk now belongs to a store on the tour's POS server.
    GlobalHelper::setBranchId(QStringLiteral("b1"));
    GlobalHelper::setCompanyId(QStringLiteral("c1"));
    SpUtil::putString(SettingsKeys::localServerIP, hosts().pos.toString());
    SpUtil::putBool(SettingsKeys::acceptCreditCardPayment, true);
    SpUtil::putString(SettingsKeys::ccTerminalType, QStringLiteral("pax"));
    SpUtil::putString(SettingsKeys::terminalIp, hosts().pos.toString());
    SpUtil::putString(SettingsKeys::printerName, QStringLiteral("Receipt-Printer"));

    // The attract screen, reached through the login check (which loads the store's settings).
    const auto showAttract = [&] {
        nav.pushNamedAndRemoveAll(QStringLiteral("/"));
        return waitUntil([&] { return topName() == QLatin1String("/") && tour.find<StartPageState>(); });
    };
    if (!showAttract())
        tour.fail("the attract screen did not show");
    tour.shoot(QStringLiteral("04-attract-en"));
    if (StartPageState *start = tour.find<StartPageState>())
        start->chooseLanguage(1);
    tour.shoot(QStringLiteral("05-attract-zh"));
    if (StartPageState *start = tour.find<StartPageState>())
        start->chooseLanguage(0);

    // The order-type screen with the store's advertisement bands.
    nav.pushNamed(QStringLiteral("/home"));
    tour.shoot(QStringLiteral("06-order-type"));

    // The staff passcode, a wrong code, and the settings dialog's tabs.
    showAttract();
    if (StartPageState *start = tour.find<StartPageState>())
        start->passCode();
    if (!waitUntil([&] { return tour.find<PasscodeDialogState>() != nullptr; }))
        tour.fail("the passcode dialog did not show");
    if (PasscodeDialogState *passcode = tour.find<PasscodeDialogState>()) {
        passcode->digit(QStringLiteral("1"));
        passcode->digit(QStringLiteral("2"));
    }
    tour.shoot(QStringLiteral("07-passcode"));
    if (PasscodeDialogState *passcode = tour.find<PasscodeDialogState>())
        passcode->enter();
    tour.shoot(QStringLiteral("08-permission"));
    nav.pop();
    nav.pop();

    const int settings = SettingsState::open([]() -> QCoro::Task<> {
        if (AppShell *current = AppShell::current())
            co_await current->reloadStoreSettings();
    });
    auto *dialog = qobject_cast<SettingsState *>(dialogStateOf(nav, settings));
    if (!dialog)
        return 1;
    settle();
    // The probe finds the tour's card terminal.
    if (!waitUntil([&] {
            auto *payment = tour.find<SettingPaymentPageState>();
            return payment && !payment->addressChoices().isEmpty();
        }))
        tour.fail("the payment tab's probe found nothing");
    tour.shoot(QStringLiteral("09-settings-payment"));
    dialog->select(1);
    waitUntil([] { return SettingPrinterPageState::chosen().has_value(); });
    tour.shoot(QStringLiteral("10-settings-printers"));
    dialog->select(2);
    if (!waitUntil([&] {
            auto *terminalTab = tour.find<SettingTerminalPageState>();
            return terminalTab && !terminalTab->serverChoices().isEmpty();
        }))
        tour.fail("the terminal tab's probe found nothing");
    tour.shoot(QStringLiteral("11-settings-terminal"));
    dialog->select(3);
    tour.shoot(QStringLiteral("12-settings-about"));
    dialog->close();
    settle();

    // A store without advertisement pictures: the logo, in both languages.
    server.setWithAdvertisements(false);
    showAttract();
    tour.shoot(QStringLiteral("13-attract-logo-en"));
    if (StartPageState *start = tour.find<StartPageState>())
        start->chooseLanguage(1);
    tour.shoot(QStringLiteral("14-attract-logo-zh"));

    // The idle dialog, in both languages.
    for (const auto &[locale, name] : {std::pair{"en_US", "15-idle-dialog-en"}, std::pair{"zh_CH", "16-idle-dialog-zh"}}) {
        Translator::instance().setLocale(QString::fromLatin1(locale));
        nav.pushNamedAndRemoveAll(QStringLiteral("/home"));
        settle();
        shell.initializeTimer();
        clock.advance(AppShell::kIdleTimeout);
        tour.shoot(QString::fromLatin1(name));
        nav.remove(shell.idleDialogRoute(), true);
    }
    Translator::instance().setLocale(QStringLiteral("en_US"));

    // The second route table's box for a name it does not know.
    shell.navigateTo(QStringLiteral("/combo-option"), true);
    tour.shoot(QStringLiteral("17-not-found"));

    // A toast of a failed request.
    LoadingView::showMessage(QStringLiteral("Please check your network."));
    tour.shoot(QStringLiteral("18-toast"));
    LoadingView::instance().reset();

    // The menu, against the POS simulator with the project's store: both languages, with the store's
    // top advertisement band and without it, a long category scrolled, an order with badges, and
    // the cancel and new-order dialogs.
    possim::SimulatorConfig simulatorConfig;
    simulatorConfig.posAddress = hosts().simulator;
    simulatorConfig.vendorAddress = hosts().simulator;
    simulatorConfig.storeDataPath = QStringLiteral(KIOSK_STORE_DATA);
    possim::PosSimulator simulator(simulatorConfig);
    if (const auto failure = simulator.start()) {
        std::fprintf(stderr, "screenshot-tour: the simulator did not start: %s\n", qPrintable(*failure));
        return 1;
    }
    for (const auto &[key, value] : simulator.kioskSettings())
        SpUtil::putString(key, value);
    GlobalHelper::setCompanyId(simulator.store().companyId());
    GlobalHelper::setBranchId(*simulator.store().branches().front()->id);
    const auto showMenu = [&](const char *locale, bool withBand) {
        Translator::instance().setLocale(QString::fromLatin1(locale));
        showAttract();
        if (!withBand)
            SettingsProvider::instance().reset();
        QCoro::waitFor(TakingOrderProvider::instance().initOrder(QStringLiteral("to go")));
        nav.pushNamed(QStringLiteral("/menu"));
        const bool shown = waitUntil([&] {
            MenuPageState *menu = tour.find<MenuPageState>();
            return menu && !menu->loading() && !menu->categories().isEmpty();
        });
        // The pictures come from the simulator.
        waitUntil([] { return false; }, 700);
        return shown;
    };
    for (const auto &[locale, withBand, name] :
         {std::tuple{"en_US", true, "23-menu-en"}, std::tuple{"zh_CH", true, "24-menu-zh"},
          std::tuple{"en_US", false, "25-menu-no-band-en"}, std::tuple{"zh_CH", false, "26-menu-no-band-zh"}}) {
        if (!showMenu(locale, withBand))
            tour.fail("the menu did not show");
        tour.shoot(QString::fromLatin1(name));
    }

    // The category with the most items, scrolled to its end.
    showMenu("en_US", true);
    if (MenuPageState *menu = tour.find<MenuPageState>()) {
        int longest = 0;
        for (int i = 0; i < int(menu->categories().size()); ++i) {
            if (menu->catalogue().itemsOfCategory(i).size() > menu->catalogue().itemsOfCategory(longest).size())
                longest = i;
        }
        menu->categoryOnChanged(longest);
        settle();
        if (QQuickItem *grid = itemNamed(view.contentItem(), QStringLiteral("itemGrid")))
            QMetaObject::invokeMethod(grid, "positionViewAtEnd");
        waitUntil([] { return false; }, 700);
    }
    tour.shoot(QStringLiteral("27-menu-scrolled"));

    // An order of a few items: the badges and the footer follow it. Items that open the option
    // screen are left out.
    if (MenuPageState *menu = tour.find<MenuPageState>()) {
        for (int category = 0; category < int(menu->categories().size()); ++category) {
            menu->categoryOnChanged(category);
            int added = 0;
            for (int row = 0; row < menu->items()->rowCount() && row < 6; ++row) {
                if (MenuPageState::opensOptions(*menu->tiles()[std::size_t(row)].link))
                    continue;
                for (int times = 0; times <= added; ++times)
                    QCoro::waitFor(menu->addToOrder(row));
                ++added;
            }
            if (added > 0) {
                if (QQuickItem *list = itemNamed(view.contentItem(), QStringLiteral("categoryList")))
                    QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, category), Q_ARG(int, 3));
                break;
            }
        }
        waitUntil([] { return false; }, 300);
    }
    tour.shoot(QStringLiteral("28-menu-order"));

    if (FooterViewState *footer = tour.find<FooterViewState>())
        footer->cancelClick();
    tour.shoot(QStringLiteral("29-menu-cancel-dialog"));
    nav.pop(false);

    NewOrderButtonState newOrder;
    newOrder.newOrderClick();
    tour.shoot(QStringLiteral("30-new-order-dialog"));
    nav.pop(false);
    TakingOrderProvider::instance().reset();
    Translator::instance().setLocale(QStringLiteral("en_US"));
    SpUtil::putString(SettingsKeys::localServerIP, hosts().pos.toString());
    GlobalHelper::setCompanyId(QStringLiteral("c1"));
    GlobalHelper::setBranchId(QStringLiteral("b1"));
    // The login check's reload ends on the attract screen: wait for it, so that it does not cover
    // the next screens when it lands.
    if (!showAttract())
        tour.fail("the attract screen did not show after the menu");

    // The payment screens, in both languages, over an order of the tour's POS server: the card
    // terminal's port answers nothing, so a sale stays in flight until the kiosk's clock gives up
    // (and its outcome is then unknown).
    QTcpServer silentTerminal;
    if (!silentTerminal.listen(hosts().pos, 5001))
        tour.fail("cannot listen on the payment port");
    QCoro::waitFor(TakingOrderProvider::instance().initOrder(QStringLiteral("to go")));
    // Under the store's advertisement bands, as a guest sees them (a store without pictures keeps
    // the bands' places empty).
    server.setWithAdvertisements(true);
    QCoro::waitFor(SettingsProvider::instance().setSetting());
    currentInitData().edit().tipsSetting = localApi::TipsSetting::fromJson(
        rec::parse(R"({"paymentAdjustmentType":0,"ccSurchargeFlag":0,"ccSurchargeValue":3})"));
    SettingsProvider::instance().tipsSetting = localApi::TipsSetting::fromJson(rec::parse(
        R"({"tipsThreshold":10,"isTipBeforeTax":true,"tip1Perc":10,"tip2Perc":15,"tip3Perc":18,"tip4Perc":20})"));
    auto &selfOrder = *SettingsProvider::instance().selfOrderSetting;
    selfOrder.displayCustomerName = true;
    int step = 44;
    const auto shot = [&](const char *name, const char *suffix) {
        tour.shoot(QStringLiteral("%1-%2-%3").arg(step++).arg(QLatin1String(name), QLatin1String(suffix)));
    };
    for (const auto &[locale, suffix] : {std::pair{"en_US", "en"}, std::pair{"zh_CH", "zh"}}) {
        Translator::instance().setLocale(QString::fromLatin1(locale));
        selfOrder.acceptCashPmt = true;
        selfOrder.acceptCitconPmt = false;
        nav.pushNamedAndRemoveAll(QStringLiteral("/paymentMethod"));
        shot("method-2-tiles", suffix);
        selfOrder.acceptCashPmt = false;
        selfOrder.acceptCitconPmt = true;
        nav.pushNamedAndRemoveAll(QStringLiteral("/paymentMethod"));
        shot("method-3-tiles", suffix);
        // Cash and the wallets both: four tiles in two rows under the new-order row, the fullest
        // screen between the bands.
        selfOrder.acceptCashPmt = true;
        nav.pushNamedAndRemoveAll(QStringLiteral("/paymentMethod"));
        tour.shoot(QStringLiteral("%1-method-4-tiles-%2").arg(step - 1).arg(QLatin1String(suffix)));
        selfOrder.acceptCashPmt = false;

        nav.pushNamed(QStringLiteral("/tipInput"), TipInputPageState::route(TipInputPageState::kCreditCard));
        settle();
        if (TipInputPageState *tip = tour.find<TipInputPageState>())
            tip->tipClick(1);
        shot("tip-preset", suffix);
        if (TipInputPageState *tip = tour.find<TipInputPageState>()) {
            for (const char *digit : {"4", "5", "0"})
                tip->numberClick(QString::fromLatin1(digit));
        }
        clock.advance(TipInputPageState::kListenerDelay);
        shot("tip-keypad", suffix);
        if (TipInputPageState *tip = tour.find<TipInputPageState>())
            tip->confirmClick();
        // The sale leaves once the kiosk has read the order, and its time-out runs from then: the
        // clock moves on only once it runs, or it would end that read, or nothing, instead.
        if (!waitUntil([&] { return clock.activeTimers(TakingOrderProvider::kCardReceiveTimeout) > 0; }, 30'000))
            tour.fail("the card sale's time-out did not start");
        shot("card-processing", suffix);
        // No reply from the terminal: the card may have been charged, so the guest is sent to the
        // counter and told not to pay again.
        clock.advance(TakingOrderProvider::kCardReceiveTimeout);
        if (!waitUntil([&] { return DialogNavigatorKey::isOpen(nav); }, 30'000))
            tour.fail("the unconfirmed payment's dialog did not show");
        shot("payment-unconfirmed", suffix);
        DialogNavigatorKey::close(nav);
        const int failure = DialogHelper::showOn(
            nav, CcProcessingPageState::kFailureDialog,
            {{QStringLiteral("message"), Translator::instance().text(QStringLiteral("ccProcessing.ccCancelled"))}},
            QColor(0, 0, 0, 138), true);
        shot("card-failure", suffix);
        nav.remove(failure);
        shot("card-try-again", suffix);

        nav.pushNamedAndRemoveAll(QStringLiteral("/ccSignature"));
        settle();
        if (CcSignaturePad *pad = tour.find<CcSignaturePad>()) {
            QPolygonF stroke;
            for (int x = 0; x <= 520; x += 8)
                stroke << QPointF(140 + x, 170 - 70 * std::sin(x / 40.0) * std::exp(-x / 500.0));
            pad->addStroke(stroke);
            pad->addStroke(QPolygonF{{QPointF(560, 120), QPointF(600, 230), QPointF(640, 110)}});
        }
        shot("signature", suffix);
        const int name = DialogHelper::showOn(nav, CcSignaturePageState::kNameDialog, {}, QColor(0, 0, 0, 138));
        shot("name-dialog", suffix);
        nav.remove(name);
        // The payment's closing dialogs, each for order A042: shown over the screen, shot, closed.
        // A picture numbered again stands beside the one before it.
        const char *const language = suffix; // a structured binding, which the lambda cannot name
        const auto endDialog = [&](const QUrl &dialog, QVariantMap properties, const char *name, bool numberedAgain = false) {
            properties.insert(QStringLiteral("orderNumber"), QStringLiteral("A042"));
            const int shown = DialogHelper::showOn(nav, dialog, properties, QColor(0, 0, 0, 138), true);
            if (numberedAgain)
                tour.shoot(QStringLiteral("%1-%2-%3").arg(step - 1).arg(QLatin1String(name), QLatin1String(language)));
            else
                shot(name, language);
            nav.remove(shown);
        };
        endDialog(PaymentEnd::kCardChargedDialog, {}, "card-charged");
        endDialog(PaymentEnd::kCardChargedDialog,
                  {{QStringLiteral("balanceLeft"), true}, {QStringLiteral("received"), 65.06}, {QStringLiteral("stillDue"), 6.43}},
                  "balance-left");
        endDialog(PaymentEnd::kOrderNotConfirmedDialog, {}, "order-not-confirmed");
        // The order voided on the POS server, and one with every line taken off: nothing is paid.
        endDialog(PaymentEnd::kOrderNotConfirmedDialog, {{QStringLiteral("reason"), QStringLiteral("voided")}}, "order-voided");
        endDialog(PaymentEnd::kOrderNotConfirmedDialog, {{QStringLiteral("reason"), QStringLiteral("nothingToPay")}},
                  "nothing-to-pay");
        // An order the POS server holds with nothing left to pay, though not as paid: the counter.
        endDialog(PaymentEnd::kCardChargedDialog, {{QStringLiteral("alreadyPaid"), true}}, "already-paid", true);

        nav.pushNamedAndRemoveAll(QStringLiteral("/cashPaymentComplete"));
        shot("cash-complete", suffix);
        nav.pushNamedAndRemoveAll(QStringLiteral("/ccPaymentComplete"));
        shot("card-complete", suffix);
    }
    Translator::instance().setLocale(QStringLiteral("en_US"));

    // The option screens, in both languages: the combo sections, size and modifier pages under the
    // item panel with a long summary, the minimum check's toast, the remove question and
    // "/combo-option".
    const auto optionPicture = [&](const QString &name) {
        return makePicture(folder, name, {720, 720}, QColor(0x8A4B2A), QColor(0xE0A458));
    };
    for (const auto &[locale, suffix] : {std::pair{"en_US", "en"}, std::pair{"zh_CH", "zh"}}) {
        Translator::instance().setLocale(QString::fromLatin1(locale));
        OptionTour::prepare(optionPicture);
        const QString tail = QStringLiteral("-") + QString::fromLatin1(suffix);
        nav.pushNamedAndRemoveAll(QStringLiteral("/home"));
        nav.pushNamed(RouteNames::option, OptionPageState::argument(1, true));
        if (!waitUntil([&] { return tour.find<OptionPageState>() != nullptr; })) {
            tour.fail("the option screen did not show");
            continue;
        }
        OptionPageState *wizard = tour.find<OptionPageState>();
        waitUntil([&] { return picturesLoaded(view.rootObject()); });
        tour.shoot(QStringLiteral("31-option-combo") + tail);
        wizard->nextClick();
        tour.shoot(QStringLiteral("32-option-size") + tail);
        wizard->nextClick();
        tour.shoot(QStringLiteral("33-option-toppings") + tail);
        wizard->nextClick();
        tour.shoot(QStringLiteral("34-option-sauces") + tail);
        // The toppings page without a topping: next tells the minimum.
        wizard->backClick();
        auto line = TakingOrderProvider::instance().selectedOrderDetails();
        std::erase_if(line->modifierList.items(), [](const orderApiV2::ModifierDetail &m) { return m.modifierGroupID == 10; });
        TakingOrderProvider::instance().setSelectedOrderDetails(line);
        emit TakingOrderProvider::instance().changed();
        wizard->nextClick();
        tour.shoot(QStringLiteral("35-option-minimum") + tail);
        LoadingView::instance().reset();
        OptionTour::prepare(optionPicture);
        emit TakingOrderProvider::instance().changed();
        if (ItemDescState *panel = tour.find<ItemDescState>())
            panel->removeClick();
        tour.shoot(QStringLiteral("36-option-remove") + tail);
        DialogNavigatorKey::close(nav, false);
        OptionTour::selectColaLine();
        ComboItemOptionPageState::open(nav, OptionTour::colaChoice());
        tour.shoot(QStringLiteral("37-combo-option") + tail);
        // A tap whose request the POS server holds: the busy ring once it has waited a moment.
        const auto held = [&](const std::function<void()> &tap, const std::function<bool()> &waiting,
                              const QString &name) {
            QTcpServer silentPos;
            if (!silentPos.listen(hosts().silentPos, 5000)) {
                tour.fail("cannot listen on the silent POS address");
                return;
            }
            const auto line = TakingOrderProvider::instance().selectedOrderDetails();
            const auto comboLine = TakingOrderProvider::instance().selectedComboDetail();
            SpUtil::putString(SettingsKeys::localServerIP, hosts().silentPos.toString());
            tap();
            clock.advance(BusySign::kDelay);
            tour.shoot(name);
            // The server goes away: the call fails at once (the clock does not move on towards
            // the idle time-out) and its toast is cleared.
            SpUtil::putString(SettingsKeys::localServerIP, hosts().pos.toString());
            silentPos.close();
            while (QTcpSocket *socket = silentPos.nextPendingConnection())
                socket->abort();
            if (!waitUntil([&] { return !waiting(); }))
                tour.fail("a held call did not end when its server went away");
            // Its outcome is unknown, so the kiosk reads the order back from the tour's server, whose
            // order holds another line under the made-up line's id: that read replaces the line the
            // pages show. It ends here, not on the next screens, and the made-up line is put back.
            if (!waitUntil([] { return !TakingOrderProvider::instance().orderInDoubt(); }))
                tour.fail("the order was not read back after a held call");
            TakingOrderProvider::instance().setSelectedOrderDetails(line);
            TakingOrderProvider::instance().setSelectedComboDetail(comboLine);
            emit TakingOrderProvider::instance().changed();
            LoadingView::instance().reset();
        };
        QQuickItem *choicePage = findNamed(view.rootObject(), QStringLiteral("comboOptionPage"));
        if (auto *choice = choicePage ? qobject_cast<ComboItemOptionPageState *>(
                                            choicePage->property("pageState").value<QObject *>())
                                      : nullptr) {
            held([choice] { choice->variantClick(1); }, [choice] { return choice->waiting(); },
                 QStringLiteral("37-combo-option-busy") + tail);
        }
        nav.pop();
        held([wizard] { wizard->optionClick(wizard->currentPage(), 103); }, [wizard] { return wizard->waiting(); },
             QStringLiteral("37-option-busy") + tail);
    }
    Translator::instance().setLocale(QStringLiteral("en_US"));

    // The order review and the shared controls, with the store's advertisement bands.
    server.setWithAdvertisements(true);
    QCoro::waitFor(SettingsProvider::instance().setSetting());
    // The order review under the store's top band: a long order (and scrolled to its end), a
    // promotion code applied and one refused, the note dialog with the touch keyboard and the
    // remove question, in both languages. The menu's names and pictures are what the menu
    // screen's load would have left.
    {
        const QList<std::tuple<int, const char *, const char *>> names = {
            {301, "Beef noodle soup", "牛肉面"}, {302, "Lunch set", "午餐套餐"}, {303, "Dan dan noodles", "担担面"},
            {304, "Pork dumplings", "猪肉饺子"}, {305, "Bubble tea", "珍珠奶茶"}, {306, "Wonton soup", "馄饨汤"},
            {307, "Spring rolls", "春卷"}, {308, "Scallion pancake", "葱油饼"}, {309, "Fried rice", "炒饭"},
            {310, "Steamed buns", "包子"}, {311, "Kids set", "儿童套餐"}, {312, "Sesame balls", "芝麻球"},
            {601, "Iced lemon tea", "冻柠茶"}, {602, "Spicy wontons", "红油抄手"}};
        std::vector<localApi::MenuItem> items;
        std::vector<localApi::Image> images;
        const QColor palette[] = {QColor(0x056584), QColor(0x8A4B2A), QColor(0x4A4A4A), QColor(0x2389A9)};
        for (const auto &[id, english, chinese] : names) {
            GlobalHelper::menuItemNameList[QString::number(id)] = {{QStringLiteral("1"), QString::fromUtf8(english)},
                                                                   {QStringLiteral("2"), QString::fromUtf8(chinese)}};
            if (id % 4 == 3)
                continue; // a few items have no picture: the company logo stands in
            images.push_back(localApi::Image{.id = id, .imageUrl = makePicture(folder, QString::fromUtf8(english), {480, 360},
                                                                               palette[id % 4], QColor(0x6CBEBF))});
            items.push_back(localApi::MenuItem{.id = id, .imageID = id});
        }
        for (const auto &[id, english, chinese] :
             QList<std::tuple<int, const char *, const char *>>{{41, "Large", "大"}, {42, "Regular", "中"}})
            GlobalHelper::variantsNameList[QString::number(id)] = {{QStringLiteral("1"), QString::fromUtf8(english)},
                                                                   {QStringLiteral("2"), QString::fromUtf8(chinese)}};
        for (const auto &[id, english, chinese] : QList<std::tuple<int, const char *, const char *>>{
                 {501, "Extra beef", "加牛肉"}, {502, "Soft-boiled egg", "溏心蛋"}, {503, "Less oil (light)", "少油"},
                 {504, "Pearls", "珍珠"}, {505, "Less ice", "少冰"}, {506, "Extra sugar", "加糖"}})
            GlobalHelper::modifierItemNameList[QString::number(id)] = {{QStringLiteral("1"), QString::fromUtf8(english)},
                                                                       {QStringLiteral("2"), QString::fromUtf8(chinese)}};
        MyOrderProvider::instance().menuItems = items;
        MyOrderProvider::instance().setImages(images);
        SpUtil::putString(SettingsKeys::logoUrl, storePictures.logo);
        SpUtil::putString(SettingsKeys::onlineOrderServer, QStringLiteral("http://%1:5000/").arg(hosts().pos.toString()));
        QCoro::waitFor(TakingOrderProvider::instance().initOrder(QStringLiteral("to go")));
    }
    for (const auto &[locale, suffix] : {std::pair{"en_US", "en"}, std::pair{"zh_CH", "zh"}}) {
        Translator::instance().setLocale(QString::fromLatin1(locale));
        QCoro::waitFor(TakingOrderProvider::instance().removePromoCode());
        nav.pushNamedAndRemoveAll(QStringLiteral("/viewOrder"));
        ViewOrderPageState *review = nullptr;
        if (!waitUntil([&] {
                review = tour.find<ViewOrderPageState>();
                return review && review->promotion()->available();
            })) {
            tour.fail("the order review did not show its promotion code entry");
            continue;
        }
        const QString tail = QStringLiteral("-") + QString::fromLatin1(suffix);
        // The pictures of the lines in view, loaded (or failed) before each picture is taken.
        const auto picturesSettled = [&] {
            QList<QQuickItem *> pictures;
            std::function<void(QQuickItem *)> collect = [&](QQuickItem *item) {
                if (item->objectName() == QLatin1String("linePicture") && item->isVisible())
                    pictures << item;
                for (QQuickItem *child : item->childItems())
                    collect(child);
            };
            collect(view.rootObject());
            return std::all_of(pictures.begin(), pictures.end(), [](QQuickItem *p) {
                return p->property("loaded").toBool() || p->property("failed").toBool();
            });
        };
        waitUntil(picturesSettled, 2000);
        tour.shoot(QStringLiteral("38-review") + tail);
        if (auto *list = findNamed(view.rootObject(), QStringLiteral("orderLines"))) {
            QMetaObject::invokeMethod(list, "positionViewAtEnd");
            settle();
            waitUntil(picturesSettled, 2000);
            tour.shoot(QStringLiteral("39-review-scrolled") + tail);
            QMetaObject::invokeMethod(list, "positionViewAtBeginning");
        }
        review->promotion()->setCode(QStringLiteral("save10"));
        QCoro::waitFor(review->promotion()->runAction());
        tour.shoot(QStringLiteral("40-review-promotion") + tail);
        QCoro::waitFor(review->promotion()->runAction());
        review->promotion()->setCode(QStringLiteral("WELCOME"));
        QCoro::waitFor(review->promotion()->runAction());
        tour.shoot(QStringLiteral("41-review-promotion-refused") + tail);
        LoadingView::instance().reset();
        shell.setVirtualKeyboard(true);
        review->commentClick(QStringLiteral("T1"));
        settle();
        if (auto *field = findNamed(view.rootObject(), QStringLiteral("noteField"))) {
            field->forceActiveFocus();
            if (auto *note = qobject_cast<ViewOrderNoteState *>(
                    nav.keyedDialog() ? nav.keyedDialog()->properties.value(QStringLiteral("dialogState")).value<QObject *>()
                                      : nullptr))
                note->fieldTapped();
        }
        waitUntil([] { return TouchKeyboard::instance().isVisible(); }, 2000);
        tour.shoot(QStringLiteral("42-review-note") + tail);
        DialogNavigatorKey::close(nav);
        shell.setVirtualKeyboard(realDisplay);
        settle();
        review->deleteClick(QStringLiteral("T2"));
        tour.shoot(QStringLiteral("43-review-remove") + tail);
        DialogNavigatorKey::close(nav);
    }
    Translator::instance().setLocale(QStringLiteral("en_US"));

    view.setSource(QUrl(QStringLiteral("qrc:/tour/ControlsSheet.qml")));
    if (!view.rootObject())
        return 1;
    tour.shoot(QStringLiteral("19-shared-controls"));

    // The kiosk's own keyboards and number pad; the guest screens' two shared dialogs.
    view.setSource(QUrl(QStringLiteral("qrc:/tour/KeyboardsSheet.qml")));
    if (!view.rootObject())
        return 1;
    tour.shoot(QStringLiteral("20-keyboards"));
    view.setSource(KioskUi::rootUrl());
    nav.pushNamedAndRemoveAll(QStringLiteral("/home"));
    const int yesNo = KitDialogs::openYesNo(nav, QStringLiteral("youThere"));
    tour.shoot(QStringLiteral("21-yes-no-dialog"));
    nav.remove(yesNo, false);
    for (const auto &[locale, name] : {std::pair{"en_US", "22-pay-at-counter"}, std::pair{"zh_CH", "22-pay-at-counter-zh"}}) {
        Translator::instance().setLocale(QString::fromLatin1(locale));
        const int counter = KitDialogs::openPayAtCounter(nav, QStringLiteral("1042"));
        tour.shoot(QString::fromLatin1(name));
        nav.remove(counter);
    }
    // The same dialog when the payment never started (its disk write did not answer in time).
    for (const auto &[locale, name] :
         {std::pair{"en_US", "22-payment-not-started"}, std::pair{"zh_CH", "22-payment-not-started-zh"}}) {
        Translator::instance().setLocale(QString::fromLatin1(locale));
        const QVariantMap properties{{QStringLiteral("orderNumber"), QStringLiteral("1042")},
                                     {QStringLiteral("notStarted"), true}};
        const int counter =
            DialogHelper::showOn(nav, KitDialogs::kPayAtCounterDialog, properties, QColor(0, 0, 0, 138), true);
        tour.shoot(QString::fromLatin1(name));
        nav.remove(counter);
    }
    Translator::instance().setLocale(QStringLiteral("en_US"));

    // The wallet payment, the receipt choice, the text or e-mail entry and the loyalty screen, in
    // both languages. The wallet answers on the tour's clock: "NOW" pays, "BAD" is an invalid code,
    // "STOP" was cancelled, anything else is declined.
    QrcodePayState::Wallet wallet;
    wallet.pay = [](QString code, orderApiV2::Order) -> QCoro::Task<PaymentProcessResult> {
        co_await KioskTimer::sleep(std::chrono::seconds(20));
        if (code == QLatin1String("NOW"))
            co_return PaymentProcessResult::ok();
        co_return PaymentProcessResult::failed(code == QLatin1String("BAD")    ? QStringLiteral("02")
                                               : code == QLatin1String("STOP") ? QStringLiteral("89")
                                                                               : QStringLiteral("FAIL"));
    };
    wallet.cancel = [] {};
    wallet.transactionKnown = [] { return true; };
    wallet.forgetTransaction = [] {};
    QrcodePayState::setWallet(wallet);
    ReceiptState::setPrinter([](orderApiV2::Order) {});
    TextOrEmailState::setSender([](const QString &, const QString &, const QString &) {});
    OrderStart::setOpener([](const QString &) {});
    SpUtil::putString(SettingsKeys::cloudApiServer, QStringLiteral("http://%1:8080/").arg(hosts().pos.toString()));
    QCoro::waitFor(TakingOrderProvider::instance().initOrder(QStringLiteral("to go")));
    const auto setReceiptOptions = [](const std::vector<int> &kinds) {
        if (!SettingsProvider::instance().selfOrderSetting)
            SettingsProvider::instance().selfOrderSetting = localApi::SelfOrderSetting{};
        auto &options = SettingsProvider::instance().selfOrderSetting->receiptOptions;
        options = rec::List<rec::Json>(rec::present);
        for (const int kind : kinds)
            options.push_back(rec::Json{{"receiptOption", kind}});
    };
    int walletShot = 70;
    const auto shootNext = [&](const QString &what, const QString &locale) {
        tour.shoot(QStringLiteral("%1-%2-%3").arg(walletShot++).arg(what, locale == QLatin1String("en_US") ? QStringLiteral("en")
                                                                                                      : QStringLiteral("zh")));
    };
    for (const QString &locale : {QStringLiteral("en_US"), QStringLiteral("zh_CH")}) {
        Translator::instance().setLocale(locale);
        nav.pushNamedAndRemoveAll(QStringLiteral("/qrcodePay"));
        settle();
        QrcodePayState *qr = tour.find<QrcodePayState>();
        if (!qr) {
            tour.fail("the wallet payment screen did not show");
            break;
        }
        clock.advance(std::chrono::seconds(36));
        shootNext(QStringLiteral("qrcode-waiting"), locale);
        qr->helpClick();
        shootNext(QStringLiteral("qrcode-help"), locale);
        qr->closeHelp();
        qr->scan(QStringLiteral("SLOW"));
        shootNext(QStringLiteral("qrcode-processing"), locale);
        clock.advance(std::chrono::seconds(15));
        shootNext(QStringLiteral("qrcode-cancel-offered"), locale);
        clock.advance(std::chrono::seconds(5));
        shootNext(QStringLiteral("qrcode-declined"), locale);
        qr->tryAgain();
        qr->scan(QStringLiteral("BAD"));
        clock.advance(std::chrono::seconds(20));
        shootNext(QStringLiteral("qrcode-invalid-code"), locale);
        qr->tryAgain();
        qr->scan(QStringLiteral("STOP"));
        clock.advance(std::chrono::seconds(20));
        shootNext(QStringLiteral("qrcode-cancelled"), locale);
        qr->tryAgain();
        qr->scan(QStringLiteral("NOW"));
        clock.advance(std::chrono::seconds(20));
        shootNext(QStringLiteral("qrcode-paid"), locale);
        clock.advance(QrcodePayState::kSuccessDelay);

        // The receipt choice with one, two and three kinds offered.
        // Vectors, not initializer lists: a list's array inside a pair of a list ends with that pair's
        // making, before the loop reads it.
        for (const auto &[kinds, name] : {std::pair{std::vector<int>{0}, "receipt-one"},
                                          std::pair{std::vector<int>{2, 0}, "receipt-two"},
                                          std::pair{std::vector<int>{0, 1, 2}, "receipt-three"}}) {
            setReceiptOptions(kinds);
            nav.pushNamedAndRemoveAll(QStringLiteral("/receipt"));
            shootNext(QString::fromLatin1(name), locale);
        }

        // The entries, each with its message after a confirm of an incomplete entry.
        nav.pushNamed(QStringLiteral("/textOrEmail"), ReceiptState::textOrEmailPage(QStringLiteral("text")));
        settle();
        if (TextOrEmailState *entry = tour.find<TextOrEmailState>()) {
            for (const QChar c : QStringLiteral("415555"))
                entry->numberClick(QString(c));
            entry->confirmClick();
        }
        shootNext(QStringLiteral("receipt-phone"), locale);
        nav.popAndPushNamed(QStringLiteral("/textOrEmail"), ReceiptState::textOrEmailPage(QStringLiteral("email")));
        settle();
        if (TextOrEmailState *entry = tour.find<TextOrEmailState>()) {
            for (const QChar c : QStringLiteral("ann@example"))
                entry->keyPress(QString(c), QString(c).toUpper(), false, -1);
            entry->confirmClick();
        }
        shootNext(QStringLiteral("receipt-email"), locale);

        // The loyalty screen: joining on the keyboard with the phone missing, then signing in.
        nav.pushNamedAndRemoveAll(QStringLiteral("/home"));
        nav.pushNamed(QStringLiteral("/joinLoyalty"), OrderStart::joinLoyaltyPage(QStringLiteral("to go")));
        settle();
        if (JoinLoyaltyState *loyalty = tour.find<JoinLoyaltyState>()) {
            loyalty->inputOnTap(JoinLoyaltyState::FirstName);
            for (const QChar c : QStringLiteral("Ann"))
                loyalty->keyClick(QString(c), QString(c).toUpper(), false, -1);
            loyalty->joinNowClick();
            loyalty->inputOnTap(JoinLoyaltyState::LastName);
            shootNext(QStringLiteral("loyalty-join"), locale);
            loyalty->alreadyMemberClick();
            loyalty->inputOnTap(JoinLoyaltyState::Phone);
            for (const QChar c : QStringLiteral("4155550100"))
                loyalty->numberClick(QString(c), false);
            shootNext(QStringLiteral("loyalty-sign-in"), locale);
        } else {
            tour.fail("the loyalty screen did not show");
        }
    }
    Translator::instance().setLocale(QStringLiteral("en_US"));
    tour.checkEveryScreenPictured();

    std::printf("%d screenshots in %s\n", tour.count(), qPrintable(out));
    const int expected = 101 + (realDisplay ? 1 : 0) + (walletShot - 70);
    if (tour.count() != expected)
        std::fprintf(stderr, "the tour took %d screenshots, not %d\n", tour.count(), expected);
    const int status = tour.failures() == 0 && tour.count() == expected ? 0 : 1;
    // The touch keyboard's desktop panel (offscreen) is torn down after the application object and
    // aborts there; every picture is written by now, so the tour leaves without the teardown.
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(status);
}
