#pragma once

// The icon font. The screens name their icons by the code points of the kiosk's own icon font
// ("ZovIcons"); the kiosk draws them with Font Awesome (fonts-font-awesome), and this table is the
// one place that says which glyph stands in for which code point. The few icons named rather than
// numbered (the settings gear, close, backspace, ...) are here too.

#include <QObject>
#include <QString>

class IconFont : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString family READ family CONSTANT)
public:
    // Code points of "ZovIcons" that the screens use.
    enum CodePoint : int {
        Minus = 62238,
        Plus = 62228,
        Note = 62381,
        Remove = 62138,
        Card = 62383,
        Cash = 62382,
        MakersMark = 62293,
        ToGo = 0xF316,
        Stay = 0xF309,
        Enter = 0xF353,
    };
    Q_ENUM(CodePoint)

    static IconFont &instance();

    static QString family();
    // The glyph standing in for a code point; a neutral dot for a code point without one.
    Q_INVOKABLE static QString glyph(int codePoint);
    Q_INVOKABLE static bool hasGlyph(int codePoint);
    // A glyph by name: "settings", "close", "backspace", "email", "key", "block".
    Q_INVOKABLE static QString named(const QString &name);

    static void setFamily(const QString &family);

private:
    IconFont() = default;
};
