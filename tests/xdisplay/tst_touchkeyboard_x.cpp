// The touch keyboard on a real X display, in the kiosk's own root (the scaled design canvas), full
// screen and in a window: every key of the letter and symbol layouts is drawn whole inside the
// window and, tapped at its drawn position with a real pointer event, types its character (or does
// its function) in the staff login's user name field. And the keyboard leaves with its page, never
// covers the field being typed in, and goes away on Return or a tap outside the field, a tap that
// a button there still takes (the review's "apply" applies the promotion code).

#include "xdisplay.h"

#include "guestjourney.h"

#include "pages/menupagestate.h"
#include "pages/promotioncodestate.h"
#include "pages/startpagestate.h"
#include "pages/tipinputpagestate.h"
#include "route/routenames.h"
#include "services/settings/settingskeys.h"
#include "services/settings/sputil.h"
#include "support/qmlharness.h"
#include "support/testsettings.h"
#include "ui/appshell.h"
#include "ui/dialoghelper.h"
#include "ui/fullscreen.h"
#include "ui/kioskui.h"
#include "ui/touchkeyboard.h"
#include "ui/translator.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <initializer_list>

using namespace Qt::Literals::StringLiterals;

namespace {

// The type of a key of Qt Virtual Keyboard: "Key", "ShiftKey", "BackspaceKey" ...
QString keyType(const QQuickItem *key)
{
    return QString::fromLatin1(key->metaObject()->className()).section(QStringLiteral("_QML"), 0, 0);
}

// The keys of the shown layout, row by row, left to right.
void collectKeys(QQuickItem *item, QList<QQuickItem *> &keys)
{
    if (!item->isVisible())
        return;
    const QMetaObject *meta = item->metaObject();
    if (meta->indexOfProperty("displayText") >= 0 && meta->indexOfProperty("functionKey") >= 0
        && keyType(item) != QLatin1String("FillerKey")) {
        keys << item;
        return;
    }
    for (QQuickItem *child : item->childItems())
        collectKeys(child, keys);
}

// The rows of a test of typed fields: each field in English and in Chinese.
void addFieldInEachLanguage(std::initializer_list<const char *> fields)
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("chinese");
    for (const char *field : fields) {
        QTest::addRow("%s, English", field) << QString::fromLatin1(field) << false;
        QTest::addRow("%s, Chinese", field) << QString::fromLatin1(field) << true;
    }
}

} // namespace

class TestTouchKeyboardX : public QObject
{
    Q_OBJECT

public:
    // Before the application exists: the application's input method.
    static void initMain() { qputenv("QT_IM_MODULE", "qtvirtualkeyboard"); }

private:
    std::unique_ptr<TestSettings> m_settings;
    std::unique_ptr<AppShell> m_shell;
    std::unique_ptr<QQuickView> m_view;
    std::unique_ptr<GuestJourney> m_journey;
    // The window the keys and fields are looked for in: the login's, or the journey's.
    QQuickView *m_window = nullptr;

    QQuickItem *find(const QString &objectName) const { return xdisplay::findItem(m_window->rootObject(), objectName); }
    QQuickItem *panel() const { return find(QStringLiteral("keyboardPanel")); }
    QQuickItem *field() const { return find(QStringLiteral("userNameFieldInput")); }
    QString typed() const { return field() ? field()->property("text").toString() : QString(); }
    // The text an item of that name shows; "" while there is none.
    QString textOf(const QString &objectName, const char *property = "text") const
    {
        QQuickItem *item = find(objectName);
        return item ? item->property(property).toString() : QString();
    }
    bool keyboardShown() const
    {
        QQuickItem *p = panel();
        return p && p->isVisible() && p->property("active").toBool();
    }

    QList<QQuickItem *> keys() const
    {
        QList<QQuickItem *> found;
        if (QQuickItem *p = panel())
            collectKeys(p->property("keyboard").value<QQuickItem *>(), found);
        std::stable_sort(found.begin(), found.end(), [](QQuickItem *a, QQuickItem *b) {
            const QPointF pa = a->mapToScene({0, 0});
            const QPointF pb = b->mapToScene({0, 0});
            return qRound(pa.y()) != qRound(pb.y()) ? pa.y() < pb.y() : pa.x() < pb.x();
        });
        return found;
    }

    QQuickItem *keyOf(const QString &type, const QString &text = QString()) const
    {
        for (QQuickItem *key : keys()) {
            if (keyType(key) == type && (text.isEmpty() || key->property("text").toString() == text
                                         || key->property("displayText").toString() == text))
                return key;
        }
        return nullptr;
    }

    // The key's drawn rectangle on the screen.
    static QRectF onScreen(QQuickItem *key)
    {
        return QRectF(key->mapToGlobal(QPointF(0, 0)), key->mapToGlobal(QPointF(key->width(), key->height())));
    }

    // A real tap at a point of the screen, once the screens just shown take taps.
    bool tapScreen(QPoint point) { return uitest::waitOutTapGuards(*m_window) && xdisplay::tap(point); }

    // Waits until nothing moves on the screen (a page's entry, the keyboard sliding in or out, a
    // screen moving back down), so that a tap lands where its target is drawn.
    void waitUntilStill() { QTRY_VERIFY_WITH_TIMEOUT(!xdisplay::animating(m_window->contentItem()), kPatienceMs); }

    // Taps the key where it is drawn, after checking that it is drawn whole inside the window and
    // big enough to be hit.
    void tapKey(QQuickItem *key)
    {
        QVERIFY(key);
        // A layout just switched to is laid out in the next frames, and the panel may still be
        // sliding in.
        QTRY_VERIFY_WITH_TIMEOUT(onScreen(key).width() >= 20 && onScreen(key).height() >= 20
                                     && !xdisplay::animating(m_window->contentItem()),
                                 kPatienceMs);
        const QRectF drawn = onScreen(key);
        const QRectF window(m_window->position(), m_window->size());
        const QString where = QStringLiteral("%1 \"%2\" at %3,%4 %5x%6 in a window at %7,%8 %9x%10")
                                  .arg(keyType(key), key->property("displayText").toString())
                                  .arg(drawn.x()).arg(drawn.y()).arg(drawn.width()).arg(drawn.height())
                                  .arg(window.x()).arg(window.y()).arg(window.width()).arg(window.height());
        QVERIFY2(drawn.width() >= 20 && drawn.height() >= 20, qPrintable(QStringLiteral("too small: ") + where));
        QVERIFY2(window.adjusted(-0.5, -0.5, 0.5, 0.5).contains(drawn), qPrintable(QStringLiteral("cut: ") + where));
        QVERIFY(tapScreen(drawn.center().toPoint()));
    }

    // Taps every character key of the shown layout, checking the text after each. (Space and enter
    // are tapped on their own.)
    void typeEveryCharacter(QString &expected, int &tapped)
    {
        for (QQuickItem *key : keys()) {
            if (key->property("functionKey").toBool() || key->property("text").toString().isEmpty()
                || keyType(key) == QLatin1String("SpaceKey") || keyType(key) == QLatin1String("EnterKey"))
                continue;
            QString character = key->property("text").toString();
            if (key->property("uppercased").toBool())
                character = character.toUpper();
            tapKey(key);
            if (QTest::currentTestFailed())
                return;
            expected += character;
            ++tapped;
            QTRY_COMPARE_WITH_TIMEOUT(typed(), expected, kPatienceMs);
        }
    }

    void openLogin(QSize windowSize)
    {
        m_settings = std::make_unique<TestSettings>();
        // The peers on loopback, where nothing answers.
        SpUtil::putString(SettingsKeys::localServerIP, QStringLiteral("127.0.0.1"));
        SpUtil::putString(SettingsKeys::cloudApiServer, QStringLiteral("http://127.0.0.1:9/"));
        m_shell = std::make_unique<AppShell>();
        m_shell->setVirtualKeyboard(true);
        m_view = std::make_unique<QQuickView>();
        m_window = m_view.get();
        m_view->setColor(Qt::black);
        m_view->setResizeMode(QQuickView::SizeRootObjectToView);
        KioskUi::prepareEngine(*m_view->engine());
        m_shell->start();
        // Touches arm the idle timer, as in the application.
        m_shell->watchTouches(m_view.get());
        m_view->setSource(KioskUi::rootUrl());
        QCOMPARE(m_view->status(), QQuickView::Ready);
        if (windowSize.isEmpty()) {
            FullScreen::show(*m_view);
        } else {
            m_view->resize(windowSize);
            m_view->show();
        }
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get(), kPatienceMs));
        m_view->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(m_view.get(), kPatienceMs));
        QTRY_VERIFY_WITH_TIMEOUT(field(), kPatienceMs);
        QTRY_VERIFY_WITH_TIMEOUT(field()->isVisible(), kPatienceMs);
        // The field, tapped where it is drawn once the page's entry has ended, opens the keyboard.
        waitUntilStill();
        const QPointF centre = field()->mapToGlobal(QPointF(field()->width() / 2, field()->height() / 2));
        QVERIFY(tapScreen(centre.toPoint()));
        QTRY_VERIFY_WITH_TIMEOUT(field()->hasActiveFocus(), kPatienceMs);
        QTRY_VERIFY_WITH_TIMEOUT(keyboardShown(), kPatienceMs);
        QTRY_VERIFY_WITH_TIMEOUT(keyOf(QStringLiteral("ShiftKey")), kPatienceMs);
    }

    // A guest journey on this display: its window is the one looked in, with the touch keyboard.
    void startJourney(int firstAddress)
    {
        m_journey = std::make_unique<GuestJourney>();
        QVERIFY2(m_journey->start(firstAddress), m_journey->failure());
        m_journey->shell().setVirtualKeyboard(true);
        m_window = &m_journey->ui().view();
        m_window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(m_window, kPatienceMs));
    }

    // A guest journey on this display, one item without choices ordered, on the order review.
    void startJourneyToReview(int firstAddress, bool chinese)
    {
        startJourney(firstAddress);
        if (QTest::currentTestFailed())
            return;
        GuestJourney &journey = *m_journey;
        QVERIFY2(journey.startOrder(u"to go"_s, chinese ? GuestJourney::Language::Chinese : GuestJourney::Language::English),
                 journey.failure());
        const auto tile = journey.findTile([](const localApi::MapperMenuMenuItem &link) { return !MenuPageState::opensOptions(link); });
        QVERIFY(tile);
        QVERIFY2(journey.tapTile(*tile), journey.failure());
        QVERIFY2(journey.openReview(), journey.failure());
    }

    void save(const QString &name)
    {
        m_window->grabWindow().save(xdisplay::screenshotFolder() + QLatin1Char('/') + name + QStringLiteral(".png"));
    }

private slots:
    void initTestCase()
    {
        if (const QString tool = xdisplay::missingTool(); !tool.isEmpty())
            QFAIL(qPrintable(tool + QStringLiteral(" is not installed (scripts/setup-debian installs it)")));
        KioskUi::prepareApplication();
        SpUtil::openNow();
    }

    void cleanup()
    {
        m_window = nullptr;
        m_journey.reset();
        m_view.reset();
        m_shell.reset();
        m_settings.reset();
    }

    void everyKeyTypesWhereItIsDrawn_data()
    {
        QTest::addColumn<QSize>("window"); // empty: full screen
        QTest::newRow("full screen 1080x1920") << QSize();
        QTest::newRow("a 540x960 window") << QSize(540, 960);
    }
    void everyKeyTypesWhereItIsDrawn()
    {
        QFETCH(QSize, window);
        openLogin(window);
        if (QTest::currentTestFailed())
            return;
        const QString size = window.isEmpty() ? QStringLiteral("fullscreen") : QStringLiteral("window");
        QString expected;
        int tapped = 0;

        // The letters, as they are drawn (lower case: a user name is not capitalised).
        save(QStringLiteral("keyboard-letters-") + size);
        typeEveryCharacter(expected, tapped);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(expected, QStringLiteral("qwertyuiopasdfghjklzxcvbnm,."));

        // Shift: one capital letter; space; backspace; enter leaves the text as it is.
        tapKey(keyOf(QStringLiteral("ShiftKey")));
        QTRY_VERIFY_WITH_TIMEOUT(keyOf(QStringLiteral("Key"), QStringLiteral("q"))->property("uppercased").toBool(),
                                 kPatienceMs);
        tapKey(keyOf(QStringLiteral("Key"), QStringLiteral("q")));
        expected += QLatin1Char('Q');
        QTRY_COMPARE_WITH_TIMEOUT(typed(), expected, kPatienceMs);
        tapKey(keyOf(QStringLiteral("SpaceKey")));
        expected += QLatin1Char(' ');
        QTRY_COMPARE_WITH_TIMEOUT(typed(), expected, kPatienceMs);
        tapKey(keyOf(QStringLiteral("BackspaceKey")));
        expected.chop(1);
        QTRY_COMPARE_WITH_TIMEOUT(typed(), expected, kPatienceMs);
        // Enter leaves the text as it is and puts the keyboard away; a tap on the field brings it back.
        tapKey(keyOf(QStringLiteral("EnterKey")));
        QTRY_VERIFY_WITH_TIMEOUT(!keyboardShown(), kPatienceMs);
        QCOMPARE(typed(), expected);
        waitUntilStill();
        QVERIFY(tapScreen(onScreen(field()).center().toPoint()));
        QTRY_VERIFY_WITH_TIMEOUT(keyboardShown(), kPatienceMs);
        field()->setProperty("cursorPosition", expected.size());
        tapKey(keyOf(QStringLiteral("Key"), QStringLiteral("q")));
        expected += QLatin1Char('q');
        QTRY_COMPARE_WITH_TIMEOUT(typed(), expected, kPatienceMs);

        // The symbols, both pages, and back to the letters.
        tapKey(keyOf(QStringLiteral("SymbolModeKey")));
        QTRY_VERIFY_WITH_TIMEOUT(keyOf(QStringLiteral("Key"), QStringLiteral("1")), kPatienceMs);
        save(QStringLiteral("keyboard-symbols-") + size);
        typeEveryCharacter(expected, tapped);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(expected.endsWith(QStringLiteral("1234567890@#%&*_-+()\"<>':/!?,.")));
        tapKey(keyOf(QStringLiteral("Key"), QStringLiteral("1/2")));
        QTRY_VERIFY_WITH_TIMEOUT(!keyOf(QStringLiteral("Key"), QStringLiteral("1")), kPatienceMs);
        save(QStringLiteral("keyboard-symbols2-") + size);
        const qsizetype before = expected.size();
        typeEveryCharacter(expected, tapped);
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(expected.size() - before >= 20, qPrintable(expected.mid(before)));
        tapKey(keyOf(QStringLiteral("SymbolModeKey")));
        QTRY_VERIFY_WITH_TIMEOUT(keyOf(QStringLiteral("Key"), QStringLiteral("q")), kPatienceMs);
        save(QStringLiteral("keyboard-letters-again-") + size);
        tapKey(keyOf(QStringLiteral("Key"), QStringLiteral("a")));
        expected += QLatin1Char('a');
        QTRY_COMPARE_WITH_TIMEOUT(typed(), expected, kPatienceMs);
        qInfo("%d character keys tapped; typed: %s", tapped, qPrintable(expected));
    }

    // The layouts Qt Virtual Keyboard has installed.
    QStringList availableLayouts() const
    {
        QQmlComponent settings(m_window->engine());
        settings.setData("import QtQml\nimport QtQuick.VirtualKeyboard.Settings\n"
                         "QtObject { property var locales: VirtualKeyboardSettings.availableLocales }",
                         QUrl());
        std::unique_ptr<QObject> object(settings.create());
        return object ? object->property("locales").toStringList() : QStringList();
    }

    // The field's and the keyboard's drawn rectangles on the screen.
    static QRectF drawn(QQuickItem *item)
    {
        return QRectF(item->mapToGlobal(QPointF(0, 0)), item->mapToGlobal(QPointF(item->width(), item->height())));
    }

    // Taps the field where it is drawn and waits for the keyboard, which must leave it in view.
    void openKeyboardOn(const QString &fieldName)
    {
        QQuickItem *typedIn = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((typedIn = find(fieldName)) && typedIn->isVisible(), kPatienceMs);
        waitUntilStill();
        QVERIFY(tapScreen(drawn(typedIn).center().toPoint()));
        QTRY_VERIFY_WITH_TIMEOUT(typedIn->hasActiveFocus(), kPatienceMs);
        QTRY_VERIFY_WITH_TIMEOUT(keyboardShown(), kPatienceMs);
        QTRY_VERIFY_WITH_TIMEOUT(keyOf(QStringLiteral("EnterKey")), kPatienceMs);
        // The screens move up once the keyboard has its height.
        QTRY_VERIFY2_WITH_TIMEOUT(drawn(typedIn).bottom() <= drawn(panel()).top() + 0.5,
                     qPrintable(QStringLiteral("field bottom %1, keyboard top %2")
                                    .arg(drawn(typedIn).bottom()).arg(drawn(panel()).top())), kPatienceMs);
        QVERIFY(drawn(typedIn).top() >= m_window->position().y() - 0.5);
    }

    void theKeyboardNeverCoversItsFieldAndGoesAway_data()
    {
        QTest::addColumn<QString>("screen"); // "" the login page itself, else a route pushed over it
        QTest::addColumn<QString>("field");
        QTest::newRow("staff login") << "" << "userNameFieldInput";
        QTest::newRow("customer name dialog") << "qrc:/qt/qml/Kiosk/dialogs/CustomerNameDialog.qml" << "nameField";
        QTest::newRow("a field at the foot of a screen") << "foot" << "footField";
    }
    void theKeyboardNeverCoversItsFieldAndGoesAway()
    {
        QFETCH(QString, screen);
        QFETCH(QString, field);
        openLogin({});
        if (QTest::currentTestFailed())
            return;
        QTemporaryDir folder;
        if (screen == QLatin1String("foot")) {
            // As the order review's promotion code field lies: at the bottom, under the keyboard's
            // place.
            QFile page(folder.filePath(QStringLiteral("Foot.qml")));
            QVERIFY(page.open(QIODevice::WriteOnly));
            page.write("import QtQuick\nRectangle { color: \"white\"\n"
                       "  TextInput { objectName: \"footField\"; x: 100; y: 1780; width: 600; height: 80;"
                       " font.pixelSize: 40 }\n}\n");
            page.close();
            m_shell->navigator().push({.source = QUrl::fromLocalFile(page.fileName())});
        } else if (!screen.isEmpty()) {
            DialogHelper::showOn(m_shell->navigator(), QUrl(screen));
        }
        if (!screen.isEmpty()) {
            // The login's keyboard goes with its page; the name dialog's field, which has the
            // caret as the dialog opens, brings the keyboard back by itself.
            if (field == QLatin1String("nameField"))
                QTRY_VERIFY_WITH_TIMEOUT(keyboardShown() && find(field)->hasActiveFocus(), kPatienceMs);
            else
                QTRY_VERIFY_WITH_TIMEOUT(!keyboardShown(), kPatienceMs);
            openKeyboardOn(field);
            if (QTest::currentTestFailed())
                return;
        }
        save(QStringLiteral("keyboard-over-") + field);

        // Return puts it away; the screens move back.
        tapKey(keyOf(QStringLiteral("EnterKey")));
        QTRY_VERIFY_WITH_TIMEOUT(!keyboardShown(), kPatienceMs);
        QTRY_COMPARE_WITH_TIMEOUT(find(QStringLiteral("routeStack"))->mapToGlobal(QPointF(0, 0)).y(),
                     m_view->rootObject()->mapToGlobal(QPointF(0, 0)).y(), kPatienceMs);

        // A tap outside the field and the keyboard puts it away too.
        openKeyboardOn(field);
        if (QTest::currentTestFailed())
            return;
        QQuickItem *typedIn = find(field);
        waitUntilStill();
        const QPointF beside(m_view->position().x() + 5, drawn(typedIn).center().y());
        QVERIFY(!drawn(typedIn).contains(beside));
        QVERIFY(tapScreen(beside.toPoint()));
        QTRY_VERIFY_WITH_TIMEOUT(!keyboardShown(), kPatienceMs);
        // A tap on the keyboard itself does not.
        openKeyboardOn(field);
        if (QTest::currentTestFailed())
            return;
        tapKey(keyOf(QStringLiteral("Key"), QStringLiteral("a")));
        // (The first letter of a field may be capitalised by the keyboard.)
        QTRY_COMPARE_WITH_TIMEOUT(find(field)->property("text").toString().right(1).toLower(), QStringLiteral("a"),
                                  kPatienceMs);
        QVERIFY(keyboardShown());
    }

    void theKeyboardLeavesWithItsPage()
    {
        openLogin({});
        if (QTest::currentTestFailed())
            return;
        // A dialog over the login page: the keyboard goes.
        const int dialog = DialogHelper::showOn(m_shell->navigator(), StartPageState::kPasscodeDialog);
        QTRY_VERIFY_WITH_TIMEOUT(!keyboardShown(), kPatienceMs);
        QVERIFY(!QGuiApplication::inputMethod()->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(find(QStringLiteral("passcodeBox")), kPatienceMs);
        m_shell->navigator().remove(dialog);
        QTRY_VERIFY_WITH_TIMEOUT(!find(QStringLiteral("passcodeBox")), kPatienceMs);
        // Back on the page, a tap on the field brings it back.
        waitUntilStill();
        const QPointF centre = field()->mapToGlobal(QPointF(field()->width() / 2, field()->height() / 2));
        QVERIFY2(tapScreen(centre.toPoint()), qPrintable(QStringLiteral("%1,%2").arg(centre.x()).arg(centre.y())));
        QTRY_VERIFY2_WITH_TIMEOUT(keyboardShown(),
                                  qPrintable(QStringLiteral("field focused: %1, input method visible: %2")
                                                 .arg(field()->hasActiveFocus())
                                                 .arg(QGuiApplication::inputMethod()->isVisible())),
                                  kPatienceMs);
        // The page left for the attract screen's route: no keyboard over what comes next.
        m_shell->navigateTo(QStringLiteral("/"), true);
        QTRY_VERIFY_WITH_TIMEOUT(!keyboardShown(), kPatienceMs);
        QVERIFY(!QGuiApplication::inputMethod()->isVisible());
        save(QStringLiteral("keyboard-after-login"));
    }

    // The login's second field, tapped once while the first field's keyboard is up, keeps the
    // keyboard and takes what it types: the empty field's own text is no wider than its caret.
    void theLoginsSecondFieldKeepsTheKeyboardOnItsFirstTap()
    {
        openLogin({});
        if (QTest::currentTestFailed())
            return;
        QQuickItem *password = find(QStringLiteral("passwordFieldInput"));
        QVERIFY(password);
        waitUntilStill();
        xdisplay::ReleaseCounter releases(*m_window);
        QVERIFY(tapScreen(drawn(password).center().toPoint()));
        QTRY_VERIFY_WITH_TIMEOUT(releases.count == 1 && password->hasActiveFocus(), kPatienceMs);
        // The keyboard looks at where the tap was once its release has been taken.
        settle();
        QVERIFY2(keyboardShown(), "the first tap on the second field put the keyboard away");
        tapKey(keyOf(QStringLiteral("Key"), QStringLiteral("q")));
        QTRY_COMPARE_WITH_TIMEOUT(password->property("text").toString(), QStringLiteral("q"), kPatienceMs);
        save(QStringLiteral("keyboard-on-the-second-field"));
    }

    // The customer-name dialog opens with the caret in its field, and the keyboard comes with it,
    // without a tap: in the guest's language where Qt Virtual Keyboard has a layout of it, else in
    // English (Debian installs no Chinese layout).
    void theNameDialogsKeyboardComesWithItsCaret_data()
    {
        QTest::addColumn<bool>("chinese");
        QTest::newRow("English") << false;
        QTest::newRow("Chinese") << true;
    }
    void theNameDialogsKeyboardComesWithItsCaret()
    {
        QFETCH(bool, chinese);
        startJourney(235);
        if (QTest::currentTestFailed())
            return;
        GuestJourney &journey = *m_journey;
        QVERIFY2(journey.orderToPaymentMethod(chinese ? GuestJourney::Language::Chinese : GuestJourney::Language::English, true),
                 journey.failure());
        QVERIFY2(journey.choosePayment(u"cardTile"_s, RouteNames::tipInput), journey.failure());
        QVERIFY2(journey.chooseTip(TipInputPageState::kNoTip), journey.failure());
        QVERIFY2(journey.confirmTip(RouteNames::ccSignature), journey.failure());
        QVERIFY2(journey.signAndPay(), journey.failure());
        QQuickItem *name = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((name = find(u"nameField"_s)) && name->hasActiveFocus(), kPatienceMs);
        QTRY_VERIFY_WITH_TIMEOUT(keyboardShown(), kPatienceMs);
        QTRY_VERIFY_WITH_TIMEOUT(keyOf(u"EnterKey"_s), kPatienceMs);
        QTRY_VERIFY2_WITH_TIMEOUT(drawn(name).bottom() <= drawn(panel()).top() + 0.5, "the name field lies under the keyboard",
                                  kPatienceMs);
        const QString layout = TouchKeyboard::layoutFor(Translator::instance().localeCode(), availableLayouts());
        QCOMPARE(panel()->property("layout").toString(), layout);
        QTRY_COMPARE_WITH_TIMEOUT(panel()->property("keyboard").value<QQuickItem *>()->property("locale").toString(), layout,
                                  kPatienceMs);
        if (chinese)
            QCOMPARE(layout, availableLayouts().contains(u"zh_CN"_s) ? u"zh_CN"_s : u"en_US"_s);
        save(u"keyboard-with-the-name-dialog"_s + (chinese ? u"-zh"_s : u"-en"_s));
        tapKey(keyOf(u"Key"_s, u"a"_s));
        QTRY_COMPARE_WITH_TIMEOUT(name->property("text").toString().toLower(), u"a"_s, kPatienceMs);
        QCOMPARE(journey.ui().warnings(), QStringList());
    }

    // The typed fields of the guest's screens, reached as a guest reaches them (the POS simulator
    // behind), in both languages: the field tapped where it is drawn brings up the keyboard and
    // shows above it; Return and a tap outside put it away, the screens back in their place; and
    // the screen's own button under the keyboard's place then takes its tap.
    void theGuestsFieldsShowAboveTheKeyboard_data()
    {
        addFieldInEachLanguage({"promoCodeField", "noteField"});
    }
    void theGuestsFieldsShowAboveTheKeyboard()
    {
        QFETCH(QString, field);
        QFETCH(bool, chinese);
        startJourneyToReview(230, chinese);
        if (QTest::currentTestFailed())
            return;
        GuestJourney &journey = *m_journey;
        if (field == u"noteField"_s) {
            QVERIFY(journey.ui().tap(u"lineNoteButton"_s));
            QTRY_VERIFY_WITH_TIMEOUT(find(u"notePanel"_s), kPatienceMs);
        }
        const QString shot = u"keyboard-over-"_s + field + (chinese ? u"-zh"_s : u"-en"_s);

        openKeyboardOn(field);
        if (QTest::currentTestFailed())
            return;
        tapKey(keyOf(u"Key"_s, u"a"_s));
        QTRY_COMPARE_WITH_TIMEOUT(textOf(field).right(1).toLower(), u"a"_s, kPatienceMs);
        save(shot);

        // Return puts it away; the screens move back.
        const auto routesAtRest = [&] {
            return find(u"routeStack"_s)->mapToGlobal(QPointF(0, 0)).y() == m_window->rootObject()->mapToGlobal(QPointF(0, 0)).y();
        };
        tapKey(keyOf(u"EnterKey"_s));
        QTRY_VERIFY_WITH_TIMEOUT(!keyboardShown(), kPatienceMs);
        QTRY_VERIFY_WITH_TIMEOUT(routesAtRest(), kPatienceMs);

        // A tap outside the field and the keyboard puts it away too.
        openKeyboardOn(field);
        if (QTest::currentTestFailed())
            return;
        QQuickItem *typedIn = find(field);
        QVERIFY(typedIn);
        const QPointF beside(m_window->position().x() + 5, drawn(typedIn).center().y());
        QVERIFY(!drawn(typedIn).contains(beside));
        QVERIFY(tapScreen(beside.toPoint()));
        QTRY_VERIFY_WITH_TIMEOUT(!keyboardShown(), kPatienceMs);
        QTRY_VERIFY_WITH_TIMEOUT(routesAtRest(), kPatienceMs);
        save(shot + u"-hidden"_s);

        // The button the keyboard lay over takes its tap: apply sends the code and shows its
        // outcome; confirm closes the note with the letter typed.
        if (field == u"promoCodeField"_s) {
            QQuickItem *apply = find(u"promoAction"_s);
            QVERIFY(apply);
            QVERIFY(tapScreen(drawn(apply).center().toPoint()));
            QTRY_VERIFY_WITH_TIMEOUT(!textOf(u"promoMessage"_s).isEmpty(), kPatienceMs);
        } else {
            QQuickItem *confirm = find(u"noteConfirm"_s);
            QVERIFY(confirm);
            QVERIFY(tapScreen(drawn(confirm).center().toPoint()));
            QTRY_VERIFY_WITH_TIMEOUT(!find(u"notePanel"_s), kPatienceMs);
            QTRY_COMPARE_WITH_TIMEOUT(textOf(u"lineNote"_s).right(1).toLower(), u"a"_s, kPatienceMs);
        }
        QCOMPARE(journey.ui().warnings(), QStringList());
    }

    // The promotion code typed on the touch keyboard and "apply" tapped while the keyboard is still
    // up: the tap applies the code (the keyboard's going away does not take it), then the keyboard
    // goes and the screens move back. (The entry's places are the same in either language.)
    void applyTakesItsTapWithTheKeyboardUp()
    {
        const QString field = u"promoCodeField"_s;
        startJourneyToReview(240, false);
        if (QTest::currentTestFailed())
            return;
        GuestJourney &journey = *m_journey;
        openKeyboardOn(field);
        if (QTest::currentTestFailed())
            return;
        // A code the simulator's store knows, in letters only (the field asks for capitals).
        for (const QChar letter : u"fiveoff"_s) {
            QQuickItem *key = keyOf(u"Key"_s, letter);
            tapKey(key ? key : keyOf(u"Key"_s, letter.toUpper()));
            if (QTest::currentTestFailed())
                return;
        }
        QTRY_COMPARE_WITH_TIMEOUT(textOf(field).toUpper(), u"FIVEOFF"_s, kPatienceMs);

        QQuickItem *apply = find(u"promoAction"_s);
        QVERIFY(apply);
        QVERIFY(keyboardShown());
        QVERIFY2(drawn(apply).bottom() <= drawn(panel()).top() + 0.5, "apply lies under the keyboard");
        save(u"keyboard-before-apply"_s);
        const qsizetype mark = journey.mark();
        QVERIFY(tapScreen(drawn(apply).center().toPoint()));
        QTRY_COMPARE_WITH_TIMEOUT(journey.callsSince(mark), QStringList{u"POST /v2/Promotion"_s}, kPatienceMs);
        QTRY_COMPARE_WITH_TIMEOUT(textOf(u"promoMessage"_s), Translator::instance().text(QString::fromLatin1(PromotionCodeState::kAppliedKey)),
                                  kPatienceMs);
        QTRY_VERIFY_WITH_TIMEOUT(!keyboardShown(), kPatienceMs);
        QTRY_COMPARE_WITH_TIMEOUT(find(u"routeStack"_s)->mapToGlobal(QPointF(0, 0)).y(),
                                  m_window->rootObject()->mapToGlobal(QPointF(0, 0)).y(), kPatienceMs);
        QCOMPARE(journey.ui().warnings(), QStringList());
    }

    // The guest screens whose fields type on the kiosk's own keys (the loyalty number, the receipt's
    // e-mail address): the touch keyboard never comes up over them, the field shows above the keys,
    // and a key tapped where it is drawn types into it. In both languages.
    void theKioskKeysLeaveTheirFieldInView_data()
    {
        addFieldInEachLanguage({"phoneField", "entryField"});
    }
    void theKioskKeysLeaveTheirFieldInView()
    {
        QFETCH(QString, field);
        QFETCH(bool, chinese);
        const auto language = chinese ? GuestJourney::Language::Chinese : GuestJourney::Language::English;
        startJourney(235);
        if (QTest::currentTestFailed())
            return;
        GuestJourney &journey = *m_journey;
        QString keys;
        QString key;
        if (field == u"phoneField"_s) {
            QVERIFY2(journey.turnRewardsOn(), journey.failure());
            QVERIFY2(journey.startOrderWithLoyalty(u"to go"_s, language), journey.failure());
            keys = u"numberPad"_s;
            key = u"numberKey_4"_s;
        } else {
            QVERIFY2(journey.orderToReceiptEntry(language, u"emailOption"_s), journey.failure());
            keys = u"keyboard"_s;
            key = u"vkey_1_0"_s;
        }
        // What the field shows: the loyalty field's value, the e-mail line's text.
        const char *shown = field == u"phoneField"_s ? "value" : "text";
        QQuickItem *typedIn = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((typedIn = find(field)), kPatienceMs);
        const QString before = textOf(field, shown);
        QVERIFY(tapScreen(drawn(typedIn).center().toPoint()));
        QTRY_VERIFY_WITH_TIMEOUT(find(keys), kPatienceMs);
        QVERIFY2(drawn(typedIn).bottom() <= drawn(find(keys)).top() + 0.5,
                 qPrintable(u"field bottom %1, keys top %2"_s.arg(drawn(typedIn).bottom()).arg(drawn(find(keys)).top())));
        QQuickItem *tapped = find(key);
        QVERIFY(tapped);
        QVERIFY(tapScreen(drawn(tapped).center().toPoint()));
        QTRY_VERIFY_WITH_TIMEOUT(textOf(field, shown) != before, kPatienceMs);
        // Both taps have been taken: a touch keyboard the field brought up would be up by now.
        QVERIFY(!keyboardShown());
        QVERIFY(!QGuiApplication::inputMethod()->isVisible());
        save(u"kiosk-keys-under-"_s + field + (chinese ? u"-zh"_s : u"-en"_s));
        QCOMPARE(journey.ui().warnings(), QStringList());
    }
};

QTEST_MAIN(TestTouchKeyboardX)
#include "tst_touchkeyboard_x.moc"
