#pragma once

// The kiosk's own on-screen keyboards: the character keyboard (VirtualKeyboard) and the digit pad
// (NumberKeyPad). They only report presses; the owning screen keeps its text and applies each key
// to it. What a key is, what it shows and what it reports is decided here; the QML files
// (qml/widgets/VirtualKeyboard.qml, NumberKeyPad.qml) only draw the rows and forward taps.

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>

#include <memory>
#include <optional>

class KioskTimer;

class VirtualKeyboardKey
{
    Q_GADGET
    Q_PROPERTY(QString text READ textOrEmpty CONSTANT)
    Q_PROPERTY(QString capsText READ capsTextOrEmpty CONSTANT)
    Q_PROPERTY(bool hasText READ hasText CONSTANT)
    Q_PROPERTY(KeyType keyType MEMBER keyType CONSTANT)
    Q_PROPERTY(KeyAction action READ actionOrNone CONSTANT)
    Q_PROPERTY(bool isAction READ isAction CONSTANT)
public:
    // The order of both enumerations is fixed: an action key's look is chosen by its position.
    enum KeyType { Action, String };
    Q_ENUM(KeyType)
    enum KeyAction { Backspace, Return, Shift, Space, NoAction = -1 };
    Q_ENUM(KeyAction)

    std::optional<QString> text;
    std::optional<QString> capsText;
    KeyType keyType = String;
    std::optional<KeyAction> action;

    static VirtualKeyboardKey character(const QString &text);
    static VirtualKeyboardKey actionKey(KeyAction action);

    // What the key types with capitals on or off (the empty text for Backspace and Shift).
    QString typed(bool caps) const { return (caps ? capsText : text).value_or(QString()); }

    QString textOrEmpty() const { return text.value_or(QString()); }
    QString capsTextOrEmpty() const { return capsText.value_or(QString()); }
    bool hasText() const { return text.has_value(); }
    bool isAction() const { return keyType == Action; }
    KeyAction actionOrNone() const { return action.value_or(NoAction); }

    // "VirtualKeyboardKeyAction.Shift", "VirtualKeyboardKeyType.String".
    static QString toString(KeyAction action);
    static QString toString(KeyType type);

    bool operator==(const VirtualKeyboardKey &) const = default;
};

// The keyboard's key rows and state: the layout, whether capitals are shown, and the Backspace
// repeat while it is held.
class VirtualKeyboard : public QObject
{
    Q_OBJECT
    Q_PROPERTY(Layout type READ type WRITE setType NOTIFY typeChanged)
    Q_PROPERTY(bool alwaysCaps READ alwaysCaps WRITE setAlwaysCaps NOTIFY alwaysCapsChanged)
    Q_PROPERTY(bool shiftEnabled READ isShiftEnabled NOTIFY capsChanged)
    // Whether the character keys show their capitals.
    Q_PROPERTY(bool capsShown READ capsShown NOTIFY capsChanged)
    Q_PROPERTY(bool longPress READ longPress NOTIFY longPressChanged)
    // The rows for drawing: a list of lists of VirtualKeyboardKey.
    Q_PROPERTY(QVariantList rows READ rowsForQml NOTIFY typeChanged)
public:
    enum Layout { Numeric, Alphanumeric };
    Q_ENUM(Layout)

    static constexpr int kRepeatMs = 250;

    explicit VirtualKeyboard(QObject *parent = nullptr);
    ~VirtualKeyboard() override;

    // The key tables: the texts of each row.
    static const QList<QStringList> &alphanumericTable();
    static const QList<QStringList> &numericTable();
    // One row of a table as character keys.
    static QList<VirtualKeyboardKey> rowKeys(const QStringList &texts);
    // The laid-out rows of a layout, action keys included.
    static QList<QList<VirtualKeyboardKey>> rows(Layout layout);

    Layout type() const { return m_type; }
    void setType(Layout type);
    bool alwaysCaps() const { return m_alwaysCaps; }
    void setAlwaysCaps(bool alwaysCaps);
    bool isShiftEnabled() const { return m_shift; }
    bool capsShown() const { return m_alwaysCaps || m_shift; }
    bool longPress() const { return m_longPress; }

    // What a key shows: its caps text while capitals are shown.
    Q_INVOKABLE QString label(int row, int column) const;
    // A tap on the key at that place: reports it (Shift also flips the capitals unless alwaysCaps).
    Q_INVOKABLE void tap(int row, int column);
    // The long press on Backspace is recognised / the finger is lifted.
    Q_INVOKABLE void backspaceHeld();
    Q_INVOKABLE void backspaceReleased();

    QVariantList rowsForQml() const;

signals:
    void keyPress(const VirtualKeyboardKey &key);
    void typeChanged();
    void capsChanged();
    void alwaysCapsChanged();
    void longPressChanged();

private:
    void repeatTick();
    const VirtualKeyboardKey *keyAt(int row, int column) const;

    Layout m_type = Alphanumeric;
    QList<QList<VirtualKeyboardKey>> m_rows;
    bool m_alwaysCaps = false;
    bool m_shift = false;
    bool m_longPress = false;
    std::unique_ptr<KioskTimer> m_repeat;
};

class VirtualNumberKey
{
    Q_GADGET
    Q_PROPERTY(QString text READ textOrEmpty CONSTANT)
    Q_PROPERTY(bool hasText READ hasText CONSTANT)
    Q_PROPERTY(KeyType keyType MEMBER keyType CONSTANT)
    Q_PROPERTY(bool isBackspace READ isBackspace CONSTANT)
public:
    enum KeyType { Action, String };
    Q_ENUM(KeyType)
    enum NumberAction { Backspace };
    Q_ENUM(NumberAction)

    std::optional<QString> text;
    KeyType keyType = String;
    std::optional<NumberAction> action;

    QString textOrEmpty() const { return text.value_or(QString()); }
    bool hasText() const { return text.has_value(); }
    bool isBackspace() const { return action == Backspace; }

    // "VirtualNumberKeyType.String", "VirtualNumberKeyAction.Backspace".
    static QString toString(KeyType type);
    static QString toString(NumberAction action);

    bool operator==(const VirtualNumberKey &) const = default;
};

// The 0-9 pad with backspace. Its grid has two empty cells, which report nothing.
class NumberKeyPad : public QObject
{
    Q_OBJECT
    // The 4 x 3 grid, row by row: "1".."9", "", "0", "" (an empty text is an empty cell).
    Q_PROPERTY(QStringList cells READ cells CONSTANT)
public:
    using QObject::QObject;

    static QStringList cells();

    // A tap on a cell of the grid (0..11); an empty cell reports nothing.
    Q_INVOKABLE void tapCell(int index);
    Q_INVOKABLE void tapBackspace();

signals:
    void keyPress(const VirtualNumberKey &key);
};

Q_DECLARE_METATYPE(VirtualKeyboardKey)
Q_DECLARE_METATYPE(VirtualNumberKey)
