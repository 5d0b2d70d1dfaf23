// The shared widgets drawn offscreen: the scanner field, both keyboards and their keys, the dialogs
// in their frame (size, what a tap beside them does, nothing spilling out of the card in either language),
// the tile control, and the network picture with its placeholder and disk cache, also when its
// server never answers, trickles or sends far too much.

#include "core/clock.h"
#include "kit/networkpictures.h"
#include "kit/nokeyboardfocusnode.h"
#include "kit/virtualkeyboard.h"
#include "route/routefactory.h"
#include "support/fakehttpserver.h"
#include "support/faultproxy.h"
#include "support/qmlharness.h"
#include "support/recordingtouchkeyboard.h"
#include "support/smallpicture.h"
#include "support/testsettings.h"
#include "ui/appshell.h"
#include "ui/kitdialogs.h"
#include "ui/dialoghelper.h"
#include "ui/translator.h"

#include <QAccessible>
#include <QDirIterator>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace std::chrono_literals;

namespace {

// Turns a bare widget name into its address in the compiled-in resources: widget("Picture") gives
// qrc:/qt/qml/Kiosk/widgets/Picture.qml. Files in the dialogs or components folders need their
// address written out, as the folder is fixed here.
QUrl widget(const char *name)
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Kiosk/widgets/%1.qml").arg(QLatin1String(name)));
}

// The drawn items under `root` (texts, pictures, controls) that stand outside `bounds`, by their
// text or object name.
QStringList spilling(QQuickItem *root, const QRectF &bounds)
{
    // Filled depth first, an item before its children. The root itself is not measured, and
    // `bounds` must be in scene coordinates, since that is what each child is mapped to.
    QStringList out;
    for (QQuickItem *child : root->childItems()) {
        // Skips the item together with everything under it. isVisible() is already false when a
        // parent is hidden, so what a dialog keeps hidden cannot count as spilled.
        if (!child->isVisible() || child->width() <= 0 || child->height() <= 0)
            continue;
        const QRectF rect = child->mapRectToScene(QRectF(0, 0, child->width(), child->height()));
        // Matched by class name, because these Qt Quick classes have no public header. Plain
        // containers are not reported themselves, but they are still walked, so a text deep inside
        // a layout is found.
        const bool drawn = child->inherits("QQuickText") || child->inherits("QQuickImage")
                           || child->inherits("QQuickAbstractButton") || child->inherits("QQuickTextInput");
        // Half a point of rounding either way.
        if (drawn && !bounds.adjusted(-0.5, -0.5, 0.5, 0.5).contains(rect)) {
            // A picture has no `text` property, which reads as an empty string and falls back to
            // the object name. An item with neither adds an empty entry, and that is enough to
            // make the list non-empty and fail the caller's check.
            const QString text = child->property("text").toString();
            out << (text.isEmpty() ? child->objectName() : text);
        }
        // The card's bounds go down unchanged: a child may leave its direct parent as long as it
        // stays within the card.
        out << spilling(child, bounds);
    }
    return out;
}

int filesUnder(const QString &folder)
{
    // Counts files at any depth, since a disk cache may spread its files over subfolders. Folders
    // themselves are not counted, and an empty tree gives 0.
    int count = 0;
    for (QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories); it.hasNext(); it.next())
        ++count;
    return count;
}

} // namespace

// The fixture. Qt Test runs init() before and cleanup() after each test, and again for each row of
// a test with a `_data` function, so no row sees the keyboard, clock or page of the one before it.
class KitWidgetsTest : public QObject
{
    Q_OBJECT

private slots:
    // The settings, clock and touch keyboard stand before the harness that loads the pages, and
    // cleanup() takes them down in the opposite order, so a page does not outlive what it was
    // built upon.
    void init()
    {
        m_settings = std::make_unique<TestSettings>();
        m_clock = std::make_unique<ManualClock>();
        m_keyboard = std::make_unique<RecordingTouchKeyboard>();
        // The translator is one instance shared by the whole run, and dialogsInTheirFrame()
        // switches it to Chinese. Without this line the English texts compared in later tests
        // would depend on the order of the tests.
        Translator::instance().setLocale(QStringLiteral("en_US"));
        m_ui = std::make_unique<QmlHarness>();
    }
    // Makes each test also a check for QML warnings: whatever the engine reported and the filter
    // below does not expect fails the test, even when its own checks passed.
    void cleanup()
    {
        // The warnings the tests ask for: the engine reports the pictures that failed, and those the
        // kiosk gave up on (without their address).
        QStringList warnings = m_ui->warnings();
        // The filter is narrow on purpose of being strict: a warning from Picture.qml is dropped
        // only if it ends in one of the two messages, so a broken binding in that same file still
        // fails the test.
        warnings.removeIf([](const QString &w) {
            return w.contains(QLatin1String("/missing.png"))
                   || (w.contains(QLatin1String("Picture.qml"))
                       && (w.endsWith(QLatin1String("Operation canceled"))
                           || w.endsWith(QLatin1String("Protocol \"redirect-not-followed\" is unknown"))));
        });
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
        m_ui.reset();
        m_keyboard.reset();
        m_clock.reset();
        m_settings.reset();
    }

    void scannerFieldTakesKeysAndNeverShowsTheTouchKeyboard()
    {
        m_keyboard->show(); // a keyboard left up by an earlier field
        // Forgets the show() just made by the test itself, so that a "show" found in the list at
        // the end can only have come after this point.
        m_keyboard->calls.clear();
        NoKeyboardEditableTextFocusNode node;
        QVERIFY(m_ui->loadPage(widget("NoKeyboardEditableText"), {{"focusNode", QVariant::fromValue(&node)}}));
        QQuickItem *field = m_ui->item();
        m_ui->settle();
        QVERIFY(field->hasActiveFocus());
        QVERIFY(node.hasFocus());
        QCOMPARE(field->opacity(), 1.0); // nothing to paint: no text, no cursor, no frame
        QVERIFY(field->childItems().isEmpty());
        QVERIFY(!m_keyboard->isVisible());
        // Without this flag Qt does not treat the focused item as a text input, so focusing it
        // gives the platform no reason to bring up an on-screen keyboard.
        QVERIFY(!(field->flags() & QQuickItem::ItemAcceptsInputMethod));

        // The item is known here only as a QQuickItem, so the signal is connected by its written
        // signature. A change to that signature shows up at run time, not when compiling.
        QSignalSpy submitted(field, SIGNAL(submitted(QString)));
        type("PAY-1234x");
        // The Backspace removes the trailing x before Return submits, so the field must edit its
        // text and not merely collect characters: "PAY-1234x" becomes "PAY-1234".
        QTest::keyClick(&m_ui->view(), Qt::Key_Backspace);
        QTest::keyClick(&m_ui->view(), Qt::Key_Return);
        QCOMPARE(submitted.count(), 1);
        QCOMPARE(submitted[0][0].toString(), QStringLiteral("PAY-1234"));

        // The owner clears it and takes the focus back after a scan.
        field->setProperty("text", QString());
        // The node follows the field in both directions: it reports the focus lost here, and its
        // requestFocus() below gives the field the focus again, without which the next keys would
        // not arrive.
        field->setFocus(false);
        QVERIFY(!node.hasFocus());
        node.requestFocus();
        QVERIFY(node.hasFocus());
        type("77");
        // Enter on the number block has a different key code from Return above, and both must
        // submit. The result is "77" alone; had the clearing not worked, it would be "PAY-123477".
        QTest::keyClick(&m_ui->view(), Qt::Key_Enter);
        QCOMPARE(submitted.last()[0].toString(), QStringLiteral("77"));
        QVERIFY(!m_keyboard->calls.contains(QStringLiteral("show")));
        QVERIFY(!m_keyboard->isVisible());
    }

    void keyboardReportsKeysAndShowsCapitals()
    {
        QVERIFY(m_ui->loadPage(widget("VirtualKeyboard"), {{"width", 1080}, {"height", 330}}));
        QSignalSpy presses(m_ui->item(), SIGNAL(keyPress(QVariant)));
        // The object names give row and column: vkey_1_0 is q, vkey_4_1 is Space. It is tapped
        // before Shift so that it is reported in lower case.
        QVERIFY(m_ui->tap(QStringLiteral("vkey_1_0")));
        QVERIFY(m_ui->tap(QStringLiteral("vkey_3_0"))); // Shift
        // Shift relabels the other keys at once, with no further tap, and this reaches keys of
        // more than one letter too, such as .COM.
        QCOMPARE(m_ui->find(QStringLiteral("vkey_1_0"))->property("label").toString(), QStringLiteral("Q"));
        QCOMPARE(m_ui->find(QStringLiteral("vkey_3_8"))->property("label").toString(), QStringLiteral(".COM"));
        QVERIFY(m_ui->tap(QStringLiteral("vkey_4_1"))); // Space
        // Shift counts as a press of its own: the owner is told about it although the keyboard has
        // already changed its labels. Hence q, Shift and Space make three.
        QCOMPARE(presses.count(), 3);
        // The signal carries a QVariant, so the key is unpacked by type. A character key is
        // recognised by its `text`, Shift and Backspace by their `action`; both fields are
        // optional.
        QCOMPARE(presses[0][0].value<VirtualKeyboardKey>(), VirtualKeyboardKey::character(QStringLiteral("q")));
        QCOMPARE(presses[1][0].value<VirtualKeyboardKey>().action, std::optional(VirtualKeyboardKey::Shift));
        QCOMPARE(presses[2][0].value<VirtualKeyboardKey>().text, std::optional(QStringLiteral(" ")));
        // The last row: three keys of equal width.
        const qreal at = m_ui->find(QStringLiteral("vkey_4_0"))->width();
        QCOMPARE(m_ui->find(QStringLiteral("vkey_4_1"))->width(), at);
        QCOMPARE(m_ui->find(QStringLiteral("vkey_4_2"))->width(), at);
        // 1080 / 3 = 360: the three keys share the whole width, with nothing left over for gaps
        // between the cells.
        QCOMPARE(at, 360.0);

        // Normal weight as created; semi-bold once the owner changes a setting.
        QCOMPARE(m_ui->find(QStringLiteral("vkey_0_0"))->property("bold").toBool(), false);
        m_ui->item()->setProperty("fontSize", 32);
        QCOMPARE(m_ui->find(QStringLiteral("vkey_0_0"))->property("bold").toBool(), true);
    }

    void heldBackspaceRepeatsUntilReleased()
    {
        QVERIFY(m_ui->loadPage(widget("VirtualKeyboard"), {{"width", 1080}, {"height", 330}}));
        QSignalSpy presses(m_ui->item(), SIGNAL(keyPress(QVariant)));
        QQuickItem *letter = m_ui->find(QStringLiteral("vkey_1_0"));
        QQuickItem *backspace = m_ui->find(QStringLiteral("vkey_1_10"));
        QVERIFY(letter && backspace);
        // The key's signals are raised directly, so the test does not depend on how long a real
        // press must last before it counts as held.
        QMetaObject::invokeMethod(letter, "held"); // a long press on a letter types nothing more
        QMetaObject::invokeMethod(backspace, "held");
        QCOMPARE(presses.count(), 0);
        // The repeats run on the manual clock, so half a second passes here without waiting and
        // the count can be exact: none at the moment of holding, two after 500 ms.
        m_clock->advance(500ms);
        QCOMPARE(presses.count(), 2);
        QMetaObject::invokeMethod(backspace, "released");
        // Twice the time that gave two repeats, so a repeat still running after the release would
        // certainly be seen in the count.
        m_clock->advance(1s);
        QCOMPARE(presses.count(), 2);
        // Both presses must be Backspace, which also shows that the held letter added none of its
        // own.
        for (const auto &args : presses)
            QCOMPARE(args[0].value<VirtualKeyboardKey>().action, std::optional(VirtualKeyboardKey::Backspace));
    }

    void numberPadReportsDigitsAndBackspace()
    {
        // Only the width is given; the pad's height is left to the pad.
        QVERIFY(m_ui->loadPage(widget("NumberKeyPad"), {{"width", 1080}}));
        QSignalSpy presses(m_ui->item(), SIGNAL(keyPress(QVariant)));
        QVERIFY(m_ui->tap(QStringLiteral("numberKey_5")));
        QVERIFY(m_ui->tap(QStringLiteral("numberKey_0")));
        QVERIFY(m_ui->tap(QStringLiteral("numberKeyBackspace")));
        // The three taps arrive in order. The 0 is worth its own tap: it must come through as the
        // text "0" and not be taken for an empty value.
        QCOMPARE(presses.count(), 3);
        QCOMPARE(presses[0][0].value<VirtualNumberKey>().textOrEmpty(), QStringLiteral("5"));
        QCOMPARE(presses[1][0].value<VirtualNumberKey>().textOrEmpty(), QStringLiteral("0"));
        QVERIFY(presses[2][0].value<VirtualNumberKey>().isBackspace());
    }

    // The keyboards' keys are kit tiles: a press darkens the face until the release, and each key
    // names itself to accessibility (its character, or its action).
    void keysAreKitTiles_data()
    {
        // `pad` is the widget's file name without its ending, and the test also chooses the height
        // to load it with from this value.
        QTest::addColumn<QString>("pad");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("name");
        QTest::newRow("a letter") << "VirtualKeyboard" << "vkey_1_0" << "q";
        QTest::newRow("the keyboard's backspace") << "VirtualKeyboard" << "vkey_1_10" << "Backspace";
        // The space key types " " but must be announced by a word, as a blank name would tell a
        // listener nothing.
        QTest::newRow("space") << "VirtualKeyboard" << "vkey_4_1" << "Space";
        QTest::newRow("a digit") << "NumberKeyPad" << "numberKey_5" << "5";
        QTest::newRow("the pad's backspace") << "NumberKeyPad" << "numberKeyBackspace" << "Backspace";
    }
    void keysAreKitTiles()
    {
        QFETCH(QString, pad);
        QFETCH(QString, key);
        QFETCH(QString, name);
        QVERIFY(m_ui->loadPage(widget(qPrintable(pad)), {{"width", 1080}, {"height", pad == u"NumberKeyPad" ? 400 : 330}}));
        // What is found by name need not be the button: on the keyboard it may be the button
        // itself, on the number pad it is a cell around it.
        QQuickItem *cell = m_ui->find(key);
        QVERIFY(cell);
        // A number key's cell holds the key over its shadow.
        QQuickItem *tile = cell;
        if (!tile->inherits("QQuickAbstractButton")) {
            const QList<QQuickItem *> children = cell->childItems();
            // Looks only at the cell's direct children; a button wrapped one level deeper would
            // not be found and the test would fail at the check below.
            const auto found = std::find_if(children.begin(), children.end(),
                                            [](QQuickItem *c) { return c->inherits("QQuickAbstractButton"); });
            QVERIFY(found != children.end());
            tile = *found;
        }
        // The colour is read from the control's background item, which is what is painted, and not
        // from a property of the key that might change without being seen.
        auto *face = tile->property("background").value<QQuickItem *>();
        QVERIFY(face);
        const QColor idle = face->property("color").value<QColor>();
        const QPoint centre = tile->mapToScene(QPointF(tile->width() / 2, tile->height() / 2)).toPoint();
        // Press and release are sent separately, so that the colour can be read in between; a
        // single click would be over before the darker face could be checked.
        QTest::mousePress(&m_ui->view(), Qt::LeftButton, {}, centre);
        m_ui->settle();
        QVERIFY(face->property("color").value<QColor>().lightness() < idle.lightness());
        QTest::mouseRelease(&m_ui->view(), Qt::LeftButton, {}, centre);
        m_ui->settle();
        // Compared with the colour read before the press: the release must restore it exactly, not
        // just lighten it.
        QCOMPARE(face->property("color").value<QColor>(), idle);

        // Qt Quick Controls fill in their accessible name and role once accessibility is active.
        // No screen reader runs during the test, so it is switched on by hand before the interface
        // is asked for.
        QAccessible::setActive(true);
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(tile);
        QVERIFY(accessible);
        QCOMPARE(accessible->text(QAccessible::Name), name);
        QCOMPARE(accessible->role(), QAccessible::Button);
    }

    void yesNoDialogAnswers_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("answer");
        QTest::newRow("yes") << "yesNoYes" << true;
        QTest::newRow("no") << "yesNoNo" << false;
    }
    void yesNoDialogAnswers()
    {
        QFETCH(QString, button);
        QFETCH(bool, answer);
        AppShell shell;
        // Without animations the dialog is at its final size and place when it is measured and
        // tapped, rather than somewhere on the way.
        shell.setAnimations(false);
        std::optional<bool> result;
        // The coroutine runs up to its co_await and returns here with the dialog open; the answer
        // is written later, when a button is tapped. The navigator and result are passed as
        // parameters and not captured, because captures live in the lambda object, which is gone
        // at the end of this statement while the coroutine is still suspended.
        [](Navigator &nav, std::optional<bool> &out) -> QCoro::Task<> {
            out = co_await KitDialogs::askYesNo(nav, QStringLiteral("youThere"));
        }(shell.navigator(), result);
        QVERIFY(m_ui->loadRoot());
        QQuickItem *panel = m_ui->find(QStringLiteral("yesNoPanel"));
        QVERIFY(panel);
        QCOMPARE(panel->size(), QSizeF(716, 396));
        QCOMPARE(m_ui->find(QStringLiteral("yesNoQuestion"))->property("text").toString(),
                 QStringLiteral("Are you still there?"));
        QVERIFY(m_ui->tap(button));
        // The tap resumes the coroutine by way of the event loop, so the result may not be there
        // yet when tap() returns. It stays empty until then, and is read only once this wait has
        // succeeded.
        QVERIFY(m_ui->waitFor([&] { return result.has_value(); }));
        QCOMPARE(*result, answer);
    }

    // Every dialog in the one frame: its card's size (invalid: not compared), what a tap beside the
    // card does, and nothing of it drawn outside the card, in English and Chinese.
    void dialogsInTheirFrame_data()
    {
        // `file` is a path below the Kiosk resource folder, so rows can name both widgets and
        // dialogs.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QVariantMap>("properties");
        QTest::addColumn<QString>("card");
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<bool>("closesBeside");
        // The question is a translation key, not a text, so the same row shows different wording
        // in each language.
        const QVariantMap question{{"question", "menu.deleteWholeOrder"}};
        // The number of branches here is tied to the branch choice row: its card is expected to be
        // 110 + 2 * 100 = 310 high, so a third branch needs that size changed as well.
        const QVariantMap branches{{"branches", QVariantList{QVariantMap{{"id", "b1"}, {"name", "Harbour Street"}},
                                                             QVariantMap{{"id", "b2"}, {"name", "Quay Side"}}}}};
        // The rows are kept in a plain table first so that each can be registered twice, once per
        // language, without being written twice.
        struct Row
        {
            const char *name;
            const char *file;
            QVariantMap properties;
            const char *card;
            QSizeF size;
            bool closesBeside;
        };
        const Row rows[] = {
            {"pay at the counter", "widgets/PayAtCounterDialog.qml", {{"orderNumber", "1042"}}, "payAtCounterPanel",
             QSizeF(716, 550), false},
            {"payment not started", "widgets/PayAtCounterDialog.qml", {{"orderNumber", "1042"}, {"notStarted", true}},
             "payAtCounterPanel", QSizeF(716, 550), false},
            {"card failure", "dialogs/CardFailureDialog.qml", {{"message", "Declined by the card issuer"}},
             "cardFailurePanel", QSizeF(716, 396), true},
            {"card charged", "dialogs/CardChargedDialog.qml", {{"orderNumber", "A017"}}, "cardChargedPanel", QSizeF(), false},
            {"payment unconfirmed", "dialogs/CardChargedDialog.qml", {{"orderNumber", "A017"}, {"unconfirmed", true}},
             "cardChargedPanel", QSizeF(), false},
            {"customer name", "dialogs/CustomerNameDialog.qml", {}, "namePanel", QSizeF(), false},
            {"yes or no", "widgets/YesNoDialog.qml", question, "yesNoPanel", QSizeF(716, 396), false},
            {"remove a line", "dialogs/RemoveLineDialog.qml", question, "yesNoPanel", QSizeF(716, 396), true},
            {"cancel or new order", "widgets/MenuConfirmDialog.qml", question, "confirmPanel", QSizeF(716, 396), true},
            {"still there", "dialogs/IdleDialog.qml", {}, "idleBox", QSizeF(500, 300), false},
            // The staff's dialogs: the band carries the title (and the close button).
            {"staff passcode", "dialogs/PasscodeDialog.qml", {}, "passcodeBox", QSizeF(1024, 768), false},
            {"no permission", "dialogs/Permission.qml", {}, "permissionBox", QSizeF(), false},
            {"branch choice", "dialogs/Branch.qml", branches, "branchCard", QSizeF(760, 110 + 2 * 100), false},
            {"system settings", "dialogs/Settings.qml", {}, "settingsPanel", QSizeF(1040, 1200), false},
        };
        // 14 dialogs in two languages make 28 runs.
        for (const char *locale : {"en_US", "zh_CH"}) {
            for (const Row &row : rows) {
                // The language is not a column: the test reads it back from the end of this row
                // name. A name that no longer ended in the locale would make the Chinese rows run
                // in English, and they could still pass.
                QTest::addRow("%s, %s", row.name, locale)
                    << QString::fromLatin1(row.file) << row.properties << QString::fromLatin1(row.card) << row.size
                    << row.closesBeside;
            }
        }
    }
    void dialogsInTheirFrame()
    {
        QFETCH(QString, file);
        QFETCH(QVariantMap, properties);
        QFETCH(QString, card);
        QFETCH(QSizeF, size);
        QFETCH(bool, closesBeside);
        Translator::instance().setLocale(QString::fromLatin1(QTest::currentDataTag()).endsWith(QLatin1String("zh_CH"))
                                             ? QStringLiteral("zh_CH")
                                             : QStringLiteral("en_US"));
        AppShell shell;
        shell.setAnimations(false);
        Navigator &nav = shell.navigator();
        // Gives the dialog a page to lie over, so that closing it leaves a valid route behind.
        nav.pushNamed(QStringLiteral("/home"));
        DialogHelper::showOn(nav, QUrl(QStringLiteral("qrc:/qt/qml/Kiosk/") + file), properties, QColor(0, 0, 0, 138), true);
        QVERIFY(m_ui->loadRoot());
        QQuickItem *panel = m_ui->find(card);
        QVERIFY(panel);
        // A default QSizeF is -1 by -1 and so not valid; such rows still go through the checks of
        // the bounds below.
        if (size.isValid())
            QCOMPARE(panel->size(), size);
        // The card's rectangle in scene coordinates, as spilling() needs it, and also the place
        // from which the first tap is worked out.
        const QRectF bounds = panel->mapRectToScene(QRectF(0, 0, panel->width(), panel->height()));
        // The card has to fit the 1080 by 1920 screen before anything is compared with the card:
        // content within a card that itself ran off the screen would otherwise pass.
        QVERIFY(QRectF(0, 0, 1080, 1920).contains(bounds));
        const QStringList outside = spilling(panel, bounds);
        QVERIFY2(outside.isEmpty(), qPrintable(outside.join(QLatin1String(" | "))));

        // A tap on the card stays on it.
        QVERIFY(m_ui->tapAt(bounds.topLeft().toPoint() + QPoint(5, 5)));
        QVERIFY(DialogNavigatorKey::isOpen(nav));
        // This point must lie outside each card in the table. The largest fixed size, 1040 by
        // 1200, would begin at (20, 360) when centred, so the height, not the width, keeps the
        // point clear of it.
        QVERIFY(m_ui->tapAt(QPoint(40, 40)));
        QCOMPARE(DialogNavigatorKey::isOpen(nav), !closesBeside);
    }

    // The tile control: a tap reports once; pressed, its face darkens; chosen, it takes the
    // chosen colour; disabled, it fades and takes no tap. Its caption is its accessible name.
    void tileControl()
    {
        QVERIFY(m_ui->loadPage(QUrl(QStringLiteral("qrc:/qt/qml/Kiosk/components/KioskTile.qml")),
                               {{"objectName", "tile"}, {"width", 300}, {"height", 300}, {"text", "Card"}}));
        QQuickItem *tile = m_ui->find(QStringLiteral("tile"));
        QVERIFY(tile);
        auto *background = tile->property("background").value<QQuickItem *>();
        QVERIFY(background);
        const QColor face = background->property("color").value<QColor>();
        // At rest the painted face has the tile's own `color`; the later comparisons rely on this
        // as their starting value.
        QCOMPARE(face, tile->property("color").value<QColor>());
        // Connected before the first press, so that the count covers the whole test and is not
        // reset between its steps.
        QSignalSpy taps(tile, SIGNAL(tap()));

        const QPoint centre = tile->mapToScene(QPointF(150, 150)).toPoint();
        QTest::mousePress(&m_ui->view(), Qt::LeftButton, {}, centre);
        m_ui->settle();
        // Checks the control's state as well as the colour, so a failure shows whether the press
        // was missed or only not painted.
        QVERIFY(tile->property("down").toBool());
        QVERIFY(background->property("color").value<QColor>().lightness() < face.lightness());
        QTest::mouseRelease(&m_ui->view(), Qt::LeftButton, {}, centre);
        m_ui->settle();
        QCOMPARE(taps.count(), 1);
        QCOMPARE(background->property("color").value<QColor>(), face);

        tile->setProperty("chosen", true);
        // Read straight after the property is set, with no settling: the colour follows by
        // binding, not at some later frame.
        QCOMPARE(background->property("color").value<QColor>(), tile->property("chosenColor").value<QColor>());

        tile->setEnabled(false);
        QCOMPARE(tile->opacity(), 0.4);
        QTest::mouseClick(&m_ui->view(), Qt::LeftButton, {}, centre);
        m_ui->settle();
        // Still the one tap from before; the click on the disabled tile added none.
        QCOMPARE(taps.count(), 1);

        QAccessible::setActive(true);
        // Asked while the tile is disabled and chosen: neither state may take its name or its role
        // away.
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(tile);
        QVERIFY(accessible);
        QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Card"));
        QCOMPARE(accessible->role(), QAccessible::Button);
    }

    void payAtCounterReturnsToTheStart()
    {
        AppShell shell;
        shell.setAnimations(false);
        Navigator &nav = shell.navigator();
        nav.pushNamed(QStringLiteral("/home"));
        QStringList named;
        // Connected after "/home" was pushed, so that route is not in the list and the first entry
        // belongs to what follows.
        connect(&shell.routeFactory(), &RouteFactory::currentRouteChanged, this,
                [&] { named << shell.currentRoute(); });
        // Returns while the dialog is still open; the return to the start happens only after the
        // tap on OK further down.
        KitDialogs::payAtCounter(nav, QStringLiteral("1042"));
        QVERIFY(m_ui->loadRoot());
        QCOMPARE(m_ui->find(QStringLiteral("payAtCounterNumber"))->property("text").toString(), QStringLiteral("# 1042"));
        QCOMPARE(m_ui->find(QStringLiteral("payAtCounterTitle"))->property("text").toString(),
                 QStringLiteral("Payment could not be completed"));
        QVERIFY(m_ui->tap(QStringLiteral("payAtCounterOk")));
        // "/" in place of every route (the login check then sends a kiosk without a store on).
        QVERIFY(m_ui->waitFor([&] { return nav.routes().size() == 1; }));
        // The first name is checked rather than the last, since the start page may already have
        // moved on. value(0) gives an empty string if nothing was recorded, so the comparison
        // fails instead of the program stopping.
        QCOMPARE(named.value(0), QStringLiteral("/"));
    }

    // The counter's dialog in its two wordings: a payment that failed, and one that never started
    // (nothing was charged).
    void payAtCounterWording_data()
    {
        // Title and hint are translation keys, looked up when compared, so the rows need no change
        // when a text is reworded.
        QTest::addColumn<QVariantMap>("properties");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("hint");
        // The empty map leaves `notStarted` unset: the failed payment is the wording the dialog
        // shows when it is told nothing.
        QTest::newRow("failed") << QVariantMap{} << "ccProcessing.paymentFailed" << "ccProcessing.proceedToCashier";
        QTest::newRow("never started") << QVariantMap{{"notStarted", true}} << "paymentNotStarted.title"
                                       << "paymentNotStarted.hint";
    }

    void payAtCounterWording()
    {
        QFETCH(QVariantMap, properties);
        QFETCH(QString, title);
        QFETCH(QString, hint);
        AppShell shell;
        shell.setAnimations(false);
        Navigator &nav = shell.navigator();
        nav.pushNamed(QStringLiteral("/home"));
        // Added here and not in the rows, because both wordings must show the number in the same
        // way.
        properties.insert(QStringLiteral("orderNumber"), QStringLiteral("1042"));
        // Opens the dialog's file directly, since the row's properties have to reach it unchanged.
        DialogHelper::showOn(nav, KitDialogs::kPayAtCounterDialog, properties, QColor(0, 0, 0, 138), true);
        QVERIFY(m_ui->loadRoot());
        QCOMPARE(m_ui->find(QStringLiteral("payAtCounterTitle"))->property("text").toString(), Translator::instance().text(title));
        QCOMPARE(m_ui->find(QStringLiteral("payAtCounterHint"))->property("text").toString(), Translator::instance().text(hint));
        QCOMPARE(m_ui->find(QStringLiteral("payAtCounterNumber"))->property("text").toString(), QStringLiteral("# 1042"));
    }

    void pictureLoadsThroughTheCacheOrShowsThePlaceholder()
    {
        FakeHttpServer server;
        // Port 0 lets the system choose a free port, so that runs side by side do not collide;
        // baseUrl() then carries the real one.
        QVERIFY(server.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0));
        FakeHttpServer::Reply picture = FakeHttpServer::Reply::text(smallPngBytes(), 200, "image/png");
        // Marks the reply as fresh for an hour, which lets an HTTP cache keep it. The count of
        // files below depends on the picture being stored.
        picture.headers.append(std::pair<QByteArray, QByteArray>("Cache-Control", "max-age=3600"));
        server.on("GET", "/pic.png", picture);
        QTemporaryDir cache;
        // Installed before the page is loaded, so that the first picture request already goes
        // through this loader and its cache folder.
        NetworkPictures::install(*m_ui->view().engine(), cache.path());

        QVERIFY(m_ui->loadPage(widget("Picture"), {{"width", 200},
                                                  {"height", 100},
                                                  {"source", server.baseUrl() + "/pic.png"},
                                                  {"placeholder", "qrc:/assets/images/warning.png"}}));
        QVERIFY(m_ui->waitFor([&] { return m_ui->item()->property("loaded").toBool(); }));
        QVERIFY(m_ui->isShown(QStringLiteral("pictureImage")));
        QVERIFY(!m_ui->isShown(QStringLiteral("picturePlaceholder")));
        // The temporary folder started out empty, so a single file proves that something was
        // stored. The number is not fixed, as the layout of the cache is not this test's concern.
        QVERIFY(filesUnder(cache.path()) > 0);

        // The server was given no reply for this path, so the load fails. The same item is used
        // again: it must leave its loaded state and not keep showing the earlier picture.
        m_ui->item()->setProperty("source", server.baseUrl() + "/missing.png");
        QVERIFY(m_ui->waitFor([&] { return m_ui->item()->property("failed").toBool(); }));
        QVERIFY(m_ui->isShown(QStringLiteral("picturePlaceholder")));
        // The placeholder fills the 200 by 100 given to the widget, so a missing picture does not
        // shift the layout around it.
        QCOMPARE(m_ui->find(QStringLiteral("picturePlaceholder"))->size(), QSizeF(200, 100));
    }

    // A picture server that never answers, trickles its reply, sends far too much or redirects:
    // the picture fails within its deadline, at its size limit or at the redirect (which is not
    // followed) and shows its placeholder, and the next picture loads.
    void pictureThatNeverComesWholeShowsThePlaceholder_data()
    {
        QTest::addColumn<FaultProxy::Fault>("fault");
        // With the length announced, a picture that is too large can be refused from its headers;
        // without it, the excess shows only as the bytes arrive. The two oversize rows cover both
        // ways.
        QTest::addColumn<bool>("announceLength");
        // The picture loader's deadline runs on the system's clock: a short one keeps the waits
        // quick; the oversize rows keep the real one, so that only the size limit can end them.
        QTest::addColumn<int>("deadlineMs");
        const int deadline = int(NetworkPictures::kDeadline.count());
        QTest::newRow("silent") << FaultProxy::Fault::ForwardThenSilence << true << 300;
        QTest::newRow("trickled") << FaultProxy::Fault::Trickle << true << 300;
        QTest::newRow("oversize, announced") << FaultProxy::Fault::Oversize << true << deadline;
        QTest::newRow("oversize, not announced") << FaultProxy::Fault::Oversize << false << deadline;
        QTest::newRow("redirected") << FaultProxy::Fault::Redirect << true << deadline;
    }

    void pictureThatNeverComesWholeShowsThePlaceholder()
    {
        QFETCH(FaultProxy::Fault, fault);
        QFETCH(bool, announceLength);
        QFETCH(int, deadlineMs);
        FakeHttpServer server;
        QVERIFY(server.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0));
        // A good picture also stands behind the disturbed path, so a failure there comes from the
        // proxy and not from the server.
        server.on("GET", "/held.png", FakeHttpServer::Reply::text(smallPngBytes(), 200, "image/png"));
        server.on("GET", "/pic.png", FakeHttpServer::Reply::text(smallPngBytes(), 200, "image/png"));
        FaultProxy proxy;
        // The proxy uses the server's port number on another loopback address, which is returned.
        // This is why the address built below joins the proxy's host with the server's port. A
        // null address means that it could not listen.
        const QHostAddress through = proxy.listenOnLoopback({server.port()}, QHostAddress(QStringLiteral("127.0.0.1")), 90);
        QVERIFY(!through.isNull());
        // Only this path is disturbed. The other picture passes through the same proxy, so the
        // second half of the test differs from the first in nothing but the fault.
        proxy.addRule({"GET", "/held.png", fault});
        proxy.announceLength = announceLength;
        // A redirect points at the picture server itself: a followed one would load a picture.
        proxy.redirectTarget = server.baseUrl().toUtf8() + "/pic.png";
        // Starts from the real limits and replaces only the deadline, so that the size limit under
        // test is the one the kiosk uses.
        CallLimits limits = NetworkPictures::defaultLimits();
        limits.deadline = std::chrono::milliseconds(deadlineMs);
        QTemporaryDir cache;
        NetworkPictures::install(*m_ui->view().engine(), cache.path(), limits);

        const QString proxied = QStringLiteral("http://%1:%2").arg(through.toString()).arg(server.port());
        QVERIFY(m_ui->loadPage(widget("Picture"), {{"width", 200},
                                                  {"height", 100},
                                                  {"source", proxied + "/held.png"},
                                                  {"placeholder", "qrc:/assets/images/warning.png"}}));
        // Waits up to 30 seconds, far above the short 300 ms deadline, so a slow machine does not
        // fail the test.
        QVERIFY(m_ui->waitFor([&] { return m_ui->item()->property("failed").toBool(); }, 30'000));
        QVERIFY(m_ui->isShown(QStringLiteral("picturePlaceholder")));
        QVERIFY(!m_ui->isShown(QStringLiteral("pictureImage")));
        // Exactly one request: the failed picture is not asked for again by itself.
        QCOMPARE(proxy.count("GET", "/held.png"), 1);
        if (fault == FaultProxy::Fault::Oversize)
            QVERIFY(proxy.oversizeSent() < 4 * NetworkPictures::kMaxPictureBytes); // of 200 MB
        // Must be checked before the next picture is loaded, as that one does reach the server.
        // Zero also means that the proxy answered the first request itself.
        if (fault == FaultProxy::Fault::Redirect)
            QCOMPARE(server.requests().size(), 0); // the redirect's target was never asked

        // The same item and loader carry on after the fault: a failed picture must not block or
        // spoil the one after it.
        m_ui->item()->setProperty("source", proxied + "/pic.png");
        QVERIFY(m_ui->waitFor([&] { return m_ui->item()->property("loaded").toBool(); }, 30'000));
        QVERIFY(m_ui->isShown(QStringLiteral("pictureImage")));
    }

private:
    // Types as a keyboard wedge does: one key event per character.
    void type(const char *text)
    {
        // The keys go to the window, which hands them to whatever has the focus, so the field must
        // be focused first. Each char is sent as a key of its own, which suits plain ASCII only.
        for (const char *c = text; *c; ++c)
            QTest::keyClick(&m_ui->view(), *c);
    }

    // Members are destroyed from the last to the first, so with this order the harness also goes
    // first when the fixture itself is destroyed.
    std::unique_ptr<TestSettings> m_settings;
    std::unique_ptr<ManualClock> m_clock;
    std::unique_ptr<RecordingTouchKeyboard> m_keyboard;
    std::unique_ptr<QmlHarness> m_ui;
};

// Supplies main() with the application object that the QML view needs. The moc output is included
// below because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(KitWidgetsTest)
#include "tst_kitwidgets.moc"
