// The kiosk's own keyboards without drawing: the key rows of each layout, what the keys show and
// report with capitals on and off, the Backspace repeat on the kiosk's clock, and the number pad.

#include "core/clock.h"
#include "kit/virtualkeyboard.h"

#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;
using Key = VirtualKeyboardKey;

namespace {

// A row as the owner sees it: character keys by their text, action keys by their action's name.
QStringList describe(const QList<Key> &row)
{
    QStringList out;
    // The action is looked at first because Backspace and Shift have no text to dereference.
    // Return and Space do have text, but are still listed by their action's name.
    for (const Key &key : row)
        out << (key.isAction() ? Key::toString(*key.action) : *key.text);
    return out;
}

QList<Key> reported(const QSignalSpy &spy)
{
    // Relies on the key being the first argument of the signal. The keys come out in the order
    // they were reported.
    QList<Key> keys;
    for (const auto &args : spy)
        keys << args.at(0).value<Key>();
    return keys;
}

} // namespace

// Keys are addressed by row and position, both from 0. The rows pinned in rows_data() are what the
// later tests count on: (1, 0) is q, (2, 9) is the semicolon, (3, 0) and (3, 11) are the Shift
// keys and (3, 8) is ".com". Moving a key means changing those positions as well.
class KeyboardsTest : public QObject
{
    Q_OBJECT

private slots:
    void rows_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("keys");
        // The layouts travel through the data table as int and are cast back to the enum in
        // rows().
        const auto alpha = int(VirtualKeyboard::Alphanumeric);
        const auto numeric = int(VirtualKeyboard::Numeric);
        const QString bs = QStringLiteral("VirtualKeyboardKeyAction.Backspace");
        const QString ret = QStringLiteral("VirtualKeyboardKeyAction.Return");
        const QString shift = QStringLiteral("VirtualKeyboardKeyAction.Shift");
        const QString space = QStringLiteral("VirtualKeyboardKeyAction.Space");
        QTest::newRow("digits") << alpha << 0 << QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"};
        QTest::newRow("q row + backspace")
            << alpha << 1 << QStringList{"q", "w", "e", "r", "t", "y", "u", "i", "o", "p", bs};
        QTest::newRow("a row + return")
            << alpha << 2 << QStringList{"a", "s", "d", "f", "g", "h", "j", "k", "l", ";", "'", ret};
        QTest::newRow("shift row")
            << alpha << 3 << QStringList{shift, "z", "x", "c", "v", "b", "n", "m", ".com", ".", "-", shift};
        // Only three keys, at positions 0 to 2; tapsOutsideTheRowsReportNothing() uses position 3
        // as the first one past the end.
        QTest::newRow("space row") << alpha << 4 << QStringList{"@", space, "_"};
        QTest::newRow("numeric 0") << numeric << 0 << QStringList{"1", "2", "3"};
        QTest::newRow("numeric 1") << numeric << 1 << QStringList{"4", "5", "6"};
        QTest::newRow("numeric 2") << numeric << 2 << QStringList{"7", "8", "9"};
        QTest::newRow("numeric 3") << numeric << 3 << QStringList{".", "0", bs};
    }
    void rows()
    {
        QFETCH(int, layout);
        QFETCH(int, row);
        QFETCH(QStringList, keys);
        const auto rows = VirtualKeyboard::rows(VirtualKeyboard::Layout(layout));
        // Checked before a row is picked, so a missing or extra row fails here even though each
        // data line looks at a single row.
        QCOMPARE(rows.size(), layout == VirtualKeyboard::Alphanumeric ? 5 : 4);
        QCOMPARE(describe(rows[row]), keys);
    }

    // Capitals change letters only, ".com" as a whole included. Digits and marks have no second
    // symbol: 7 stays 7 and the semicolon stays a semicolon.
    void whatKeysType_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("caps");
        QTest::newRow("letter") << "q" << "Q";
        QTest::newRow(".com") << ".com" << ".COM";
        QTest::newRow(";") << ";" << ";";
        QTest::newRow("'") << "'" << "'";
        QTest::newRow("-") << "-" << "-";
        QTest::newRow("@") << "@" << "@";
        QTest::newRow("_") << "_" << "_";
        QTest::newRow("digit") << "7" << "7";
    }
    void whatKeysType()
    {
        QFETCH(QString, text);
        QFETCH(QString, caps);
        const Key key = Key::character(text);
        QCOMPARE(key.keyType, Key::String);
        // A character key carries no action, which is how isAction() and the owner can tell the
        // two sorts apart.
        QVERIFY(!key.action);
        QCOMPARE(key.typed(false), text);
        QCOMPARE(key.typed(true), caps);
    }

    void actionKeys_data()
    {
        // hasText is a column of its own because textOrEmpty() gives an empty string for a key
        // without text. The text column alone could not tell "no text" from "empty text".
        QTest::addColumn<int>("action");
        QTest::addColumn<bool>("hasText");
        QTest::addColumn<QString>("text");
        QTest::newRow("backspace") << int(Key::Backspace) << false << QString();
        QTest::newRow("return") << int(Key::Return) << true << QStringLiteral("\n");
        QTest::newRow("shift") << int(Key::Shift) << false << QString();
        QTest::newRow("space") << int(Key::Space) << true << QStringLiteral(" ");
    }
    void actionKeys()
    {
        QFETCH(int, action);
        QFETCH(bool, hasText);
        QFETCH(QString, text);
        const Key key = Key::actionKey(Key::KeyAction(action));
        QCOMPARE(key.keyType, Key::Action);
        // The expected value is wrapped in std::optional so that a key without an action fails the
        // comparison instead of being dereferenced.
        QCOMPARE(key.action, std::optional(Key::KeyAction(action)));
        QCOMPARE(key.text.has_value(), hasText);
        QCOMPARE(key.capsText.has_value(), hasText);
        QCOMPARE(key.textOrEmpty(), text);
        // Capitals make no difference to action keys: Return gives a line break and Space a blank
        // either way.
        QCOMPARE(key.capsTextOrEmpty(), text);
    }

    void textForms()
    {
        // toString() is overloaded on the enum's type, so the prefix follows from the argument: an
        // action gives VirtualKeyboardKeyAction, a key type gives VirtualKeyboardKeyType.
        // describe() builds on the action form.
        QCOMPARE(Key::toString(Key::Shift), QStringLiteral("VirtualKeyboardKeyAction.Shift"));
        QCOMPARE(Key::toString(Key::String), QStringLiteral("VirtualKeyboardKeyType.String"));
        QCOMPARE(VirtualNumberKey::toString(VirtualNumberKey::Action), QStringLiteral("VirtualNumberKeyType.Action"));
        QCOMPARE(VirtualNumberKey::toString(VirtualNumberKey::Backspace),
                 QStringLiteral("VirtualNumberKeyAction.Backspace"));
    }

    void shiftFlipsWhatKeysShowAndIsReported()
    {
        VirtualKeyboard keyboard;
        // The spy is connected before the first tap, so the count of three further down covers
        // every press of this test.
        QSignalSpy presses(&keyboard, &VirtualKeyboard::keyPress);
        QCOMPARE(keyboard.label(1, 0), QStringLiteral("q"));
        QCOMPARE(keyboard.label(3, 8), QStringLiteral(".com"));

        keyboard.tap(3, 0); // Shift
        QVERIFY(keyboard.isShiftEnabled());
        QCOMPARE(keyboard.label(1, 0), QStringLiteral("Q"));
        QCOMPARE(keyboard.label(3, 8), QStringLiteral(".COM"));
        // Shift stays on after a letter. If this tap switched it off, the second Shift would
        // switch it on again and the check after it would fail.
        keyboard.tap(1, 0);
        keyboard.tap(3, 11); // the other Shift
        QVERIFY(!keyboard.isShiftEnabled());
        QCOMPARE(keyboard.label(1, 0), QStringLiteral("q"));

        // The key itself is reported; whether capitals were on is the owner's affair.
        const QList<Key> keys = reported(presses);
        QCOMPARE(keys.size(), 3);
        QCOMPARE(keys[0], Key::actionKey(Key::Shift));
        // The key arrives with its plain text "q" although it was tapped while showing "Q". An
        // owner that wants the capital calls typed(true).
        QCOMPARE(keys[1], Key::character(QStringLiteral("q")));
        QCOMPARE(keys[2], Key::actionKey(Key::Shift));
    }

    void alwaysCapsIgnoresShiftButReportsIt()
    {
        VirtualKeyboard keyboard;
        // Labels show capitals from here on without Shift being enabled, so the two states are
        // separate.
        keyboard.setAlwaysCaps(true);
        QSignalSpy presses(&keyboard, &VirtualKeyboard::keyPress);
        QCOMPARE(keyboard.label(2, 9), QStringLiteral(";"));
        QCOMPARE(keyboard.label(1, 0), QStringLiteral("Q"));
        // The tap leaves both the Shift state and the labels as they were, yet still counts as one
        // press for the owner.
        keyboard.tap(3, 0);
        QVERIFY(!keyboard.isShiftEnabled());
        QCOMPARE(keyboard.label(1, 0), QStringLiteral("Q"));
        QCOMPARE(presses.count(), 1);
        QCOMPARE(reported(presses)[0].action, std::optional(Key::Shift));
    }

    void tapsOutsideTheRowsReportNothing()
    {
        VirtualKeyboard keyboard;
        QSignalSpy presses(&keyboard, &VirtualKeyboard::keyPress);
        // One position past the last key, one row past the last row, and a negative row: each is
        // ignored instead of indexing outside the lists.
        keyboard.tap(4, 3);
        keyboard.tap(5, 0);
        keyboard.tap(-1, 0);
        QCOMPARE(presses.count(), 0);
        keyboard.setType(VirtualKeyboard::Numeric);
        // Position (3, 2) is x on the letter layout and Backspace on the numeric one, so this also
        // shows that setType() changes what a tap reaches. The spy was still empty, hence exactly
        // one key in the list.
        keyboard.tap(3, 2);
        QCOMPARE(reported(presses), QList<Key>{Key::actionKey(Key::Backspace)});
    }

    void backspaceRepeat_data()
    {
        // The repeat ticks every 250 ms while the key is held, and the first tick comes after a
        // full interval. 749 ms therefore holds the ticks at 250 and 500 and gives 2; 1000 ms
        // gives 4, the tick at the very end included.
        QTest::addColumn<int>("heldMs");
        QTest::addColumn<int>("reports");
        QTest::newRow("released before the first tick") << 249 << 0;
        QTest::newRow("one tick") << 250 << 1;
        QTest::newRow("just under three") << 749 << 2;
        QTest::newRow("four ticks") << 1000 << 4;
    }
    void backspaceRepeat()
    {
        QFETCH(int, heldMs);
        QFETCH(int, reports);
        // Time moves only through advance(), so the counts do not depend on how fast the test
        // runs. The clock is created before the keyboard and so outlives it.
        ManualClock clock;
        VirtualKeyboard keyboard;
        QSignalSpy presses(&keyboard, &VirtualKeyboard::keyPress);

        keyboard.backspaceHeld();
        QVERIFY(keyboard.longPress());
        QCOMPARE(presses.count(), 0); // recognising the long press reports nothing
        clock.advance(std::chrono::milliseconds(heldMs));
        keyboard.backspaceReleased();
        QVERIFY(!keyboard.longPress());
        // Two more seconds would add eight ticks if the repeat were still running. Counting only
        // after this step proves that the release stopped it.
        clock.advance(2s);
        QCOMPARE(presses.count(), reports);
        for (const Key &key : reported(presses))
            QCOMPARE(key, Key::actionKey(Key::Backspace));
        // The release must also leave no timer behind on the clock.
        QCOMPARE(clock.activeTimers(), 0);
    }

    void numberPad()
    {
        NumberKeyPad pad;
        QSignalSpy presses(&pad, &NumberKeyPad::keyPress);
        // Twelve cells are tapped but only ten digits are reported, with 0 after 9.
        for (int cell = 0; cell < 12; ++cell)
            pad.tapCell(cell);
        // The first index past the grid, which must be ignored just like an empty cell.
        pad.tapCell(12);
        pad.tapBackspace();
        QStringList digits;
        for (const auto &args : presses)
            digits << args.at(0).value<VirtualNumberKey>().textOrEmpty();
        // The two empty cells report nothing; backspace has no text.
        QCOMPARE(digits, (QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "0", ""}));
        // Backspace was tapped last and the digit 1 first. They are mirror images: Backspace has
        // an action and no text, a digit has text and no action.
        const auto backspace = presses.last().at(0).value<VirtualNumberKey>();
        QCOMPARE(backspace.keyType, VirtualNumberKey::Action);
        QCOMPARE(backspace.action, std::optional(VirtualNumberKey::Backspace));
        QVERIFY(!backspace.text);
        const auto digit = presses.first().at(0).value<VirtualNumberKey>();
        QCOMPARE(digit.keyType, VirtualNumberKey::String);
        QVERIFY(!digit.action);
    }
};

QTEST_GUILESS_MAIN(KeyboardsTest)
#include "tst_keyboards.moc"
