/*
 * Builds the key rows of both keyboards and turns taps on them into keyPress signals. The tables
 * hold only texts; rows() adds the action keys, and the result in m_rows is what drawing, label()
 * and tap() share, so a row and column mean the same key to all three. Capitals come from either
 * alwaysCaps or the shift state, and a key carries both of its texts, so the rows need no
 * rebuilding when capitals change. A held Backspace is repeated by a timer that reads m_longPress
 * on each tick.
 */
#include "virtualkeyboard.h"

#include "core/clock.h"

#include <QMetaEnum>

using namespace std::chrono_literals;

// A text without letters is its own capital, so "1" stays "1", while ".com" becomes ".COM".
VirtualKeyboardKey VirtualKeyboardKey::character(const QString &text)
{
    VirtualKeyboardKey key;
    key.text = text;
    key.capsText = text.toUpper();
    key.keyType = String;
    return key;
}

VirtualKeyboardKey VirtualKeyboardKey::actionKey(KeyAction action)
{
    VirtualKeyboardKey key;
    key.keyType = KeyType::Action;
    key.action = action;
    // Backspace and Shift keep both texts unset, so hasText() is false for them; Space and Return
    // do type something although they are action keys.
    if (action == Space) {
        key.text = QStringLiteral(" ");
        key.capsText = QStringLiteral(" ");
    } else if (action == Return) {
        key.text = QStringLiteral("\n");
        key.capsText = QStringLiteral("\n");
    }
    return key;
}

QString VirtualKeyboardKey::toString(KeyAction action)
{
    return QStringLiteral("VirtualKeyboardKeyAction.")
           + QLatin1String(QMetaEnum::fromType<KeyAction>().valueToKey(action));
}

QString VirtualKeyboardKey::toString(KeyType type)
{
    return QStringLiteral("VirtualKeyboardKeyType.") + QLatin1String(QMetaEnum::fromType<KeyType>().valueToKey(type));
}

// m_rows is built from m_type, which works because m_type is declared, and so initialised, before
// it.
VirtualKeyboard::VirtualKeyboard(QObject *parent) :
    QObject(parent), m_rows(rows(m_type)), m_repeat(std::make_unique<KioskTimer>())
{
    m_repeat->setInterval(std::chrono::milliseconds(kRepeatMs));
    connect(m_repeat.get(), &KioskTimer::timeout, this, &VirtualKeyboard::repeatTick);
}

// Defined here because the header only declares KioskTimer, and the unique_ptr needs the full type
// to delete it.
VirtualKeyboard::~VirtualKeyboard() = default;

const QList<QStringList> &VirtualKeyboard::alphanumericTable()
{
    static const QList<QStringList> table = {
        {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"},
        {"q", "w", "e", "r", "t", "y", "u", "i", "o", "p"},
        {"a", "s", "d", "f", "g", "h", "j", "k", "l", ";", "'"},
        {"z", "x", "c", "v", "b", "n", "m", ".com", ".", "-"},
        {"@", "_"},
    };
    return table;
}

const QList<QStringList> &VirtualKeyboard::numericTable()
{
    static const QList<QStringList> table = {{"1", "2", "3"}, {"4", "5", "6"}, {"7", "8", "9"}, {".", "0"}};
    return table;
}

QList<VirtualKeyboardKey> VirtualKeyboard::rowKeys(const QStringList &texts)
{
    QList<VirtualKeyboardKey> keys;
    keys.reserve(texts.size());
    for (const QString &text : texts)
        keys.append(VirtualKeyboardKey::character(text));
    return keys;
}

QList<QList<VirtualKeyboardKey>> VirtualKeyboard::rows(Layout layout)
{
    using Key = VirtualKeyboardKey;
    if (layout == Numeric) {
        const auto &table = numericTable();
        QList<QList<Key>> result{rowKeys(table[0]), rowKeys(table[1]), rowKeys(table[2]), rowKeys(table[3])};
        result[3].append(Key::actionKey(Key::Backspace));
        return result;
    }
    const auto &table = alphanumericTable();
    QList<QList<Key>> result;
    result.append(rowKeys(table[0]));
    result.append(rowKeys(table[1]) << Key::actionKey(Key::Backspace));
    result.append(rowKeys(table[2]) << Key::actionKey(Key::Return));
    QList<Key> shiftRow{Key::actionKey(Key::Shift)};
    shiftRow << rowKeys(table[3]) << Key::actionKey(Key::Shift);
    result.append(shiftRow);
    QList<Key> last = rowKeys(table[4]);
    // Space goes between the two texts of the last table row, which gives "@", Space, "_".
    last.insert(1, Key::actionKey(Key::Space));
    result.append(last);
    return result;
}

void VirtualKeyboard::setType(Layout type)
{
    if (type == m_type)
        return;
    m_type = type;
    // The rows are replaced before the signal, which is also the notification of the rows
    // property.
    m_rows = rows(type);
    emit typeChanged();
}

void VirtualKeyboard::setAlwaysCaps(bool alwaysCaps)
{
    if (alwaysCaps == m_alwaysCaps)
        return;
    m_alwaysCaps = alwaysCaps;
    emit alwaysCapsChanged();
    // What the keys show depends on alwaysCaps as well as on shift, so both properties are
    // announced.
    emit capsChanged();
}

const VirtualKeyboardKey *VirtualKeyboard::keyAt(int row, int column) const
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_rows[row].size())
        return nullptr;
    return &m_rows[row][column];
}

QString VirtualKeyboard::label(int row, int column) const
{
    const VirtualKeyboardKey *key = keyAt(row, column);
    // Space and Return get an empty label too, although they have a text.
    if (!key || key->isAction())
        return QString();
    return key->typed(capsShown());
}

void VirtualKeyboard::tap(int row, int column)
{
    const VirtualKeyboardKey *found = keyAt(row, column);
    if (!found)
        return;
    // A copy, because a receiver of keyPress may call setType(), which replaces the rows that
    // found points into.
    const VirtualKeyboardKey key = *found;
    // A character key has no action and so never equals Shift. Shift stays on after a character is
    // typed, until it is tapped again; under alwaysCaps a tap on it is reported but leaves the
    // state as it was.
    if (key.action == VirtualKeyboardKey::Shift && !m_alwaysCaps) {
        m_shift = !m_shift;
        emit capsChanged();
    }
    emit keyPress(key);
}

// Reports no key itself: the repeats come from the timer, one per kRepeatMs.
void VirtualKeyboard::backspaceHeld()
{
    if (!m_longPress) {
        m_longPress = true;
        emit longPressChanged();
    }
    m_repeat->start();
}

// Only clears the flag; the next tick sees it, stops the timer and reports nothing.
void VirtualKeyboard::backspaceReleased()
{
    if (!m_longPress)
        return;
    m_longPress = false;
    emit longPressChanged();
}

void VirtualKeyboard::repeatTick()
{
    if (!m_longPress) {
        m_repeat->stop();
        return;
    }
    emit keyPress(VirtualKeyboardKey::actionKey(VirtualKeyboardKey::Backspace));
}

QVariantList VirtualKeyboard::rowsForQml() const
{
    QVariantList result;
    for (const auto &row : m_rows) {
        QVariantList keys;
        for (const VirtualKeyboardKey &key : row)
            keys.append(QVariant::fromValue(key));
        // Wrapped in a QVariant so that the row is added as one element; appending the bare list
        // would join its keys to the outer list.
        result.append(QVariant(keys));
    }
    return result;
}

QString VirtualNumberKey::toString(KeyType type)
{
    return QStringLiteral("VirtualNumberKeyType.") + QLatin1String(QMetaEnum::fromType<KeyType>().valueToKey(type));
}

QString VirtualNumberKey::toString(NumberAction action)
{
    return QStringLiteral("VirtualNumberKeyAction.")
           + QLatin1String(QMetaEnum::fromType<NumberAction>().valueToKey(action));
}

// A cell's place is its row times 3 plus its column: 7 is "8", 10 is "0", and 9 and 11 are the
// empty cells.
QStringList NumberKeyPad::cells()
{
    return {"1", "2", "3", "4", "5", "6", "7", "8", "9", "", "0", ""};
}

void NumberKeyPad::tapCell(int index)
{
    const QStringList grid = cells();
    if (index < 0 || index >= grid.size() || grid[index].isEmpty())
        return;
    VirtualNumberKey key;
    key.text = grid[index];
    key.keyType = VirtualNumberKey::String;
    emit keyPress(key);
}

// Backspace has no cell in the grid, so it is reported from here, with its text left unset.
void NumberKeyPad::tapBackspace()
{
    VirtualNumberKey key;
    key.keyType = VirtualNumberKey::Action;
    key.action = VirtualNumberKey::Backspace;
    emit keyPress(key);
}
