#include "iconfont.h"

#include <QHash>

namespace {

QString s_family = QStringLiteral("FontAwesome");

// ZovIcons code point -> Font Awesome 4.7 code point.
const QHash<int, char16_t> &codePoints()
{
    static const QHash<int, char16_t> table = {
        {IconFont::Minus, 0xf068}, // minus
        {IconFont::Plus, 0xf067}, // plus
        {IconFont::Note, 0xf24a}, // sticky-note-o
        {IconFont::Remove, 0xf014}, // trash-o
        {IconFont::Card, 0xf09d}, // credit-card
        {IconFont::Cash, 0xf0d6}, // money
        {IconFont::MakersMark, 0xf1b2}, // cube
        {IconFont::ToGo, 0xf290}, // shopping-bag
        {IconFont::Stay, 0xf0f5}, // cutlery
        {IconFont::Enter, 0xf00c}, // check
    };
    return table;
}

const QHash<QString, char16_t> &names()
{
    static const QHash<QString, char16_t> table = {
        {QStringLiteral("settings"), 0xf013}, // cog
        {QStringLiteral("close"), 0xf00d}, // times
        {QStringLiteral("backspace"), 0xf060}, // arrow-left
        {QStringLiteral("email"), 0xf0e0}, // envelope
        {QStringLiteral("key"), 0xf084}, // key
        {QStringLiteral("block"), 0xf05e}, // ban: a circle with a bar
        {QStringLiteral("return"), 0xf149}, // level-down, turned a quarter by the keyboard
        {QStringLiteral("shift"), 0xf062}, // arrow-up
    };
    return table;
}

constexpr char16_t kDot = 0xf111; // circle

} // namespace

IconFont &IconFont::instance()
{
    static IconFont *font = new IconFont;
    return *font;
}

QString IconFont::family()
{
    return s_family;
}

void IconFont::setFamily(const QString &family)
{
    s_family = family;
}

QString IconFont::glyph(int codePoint)
{
    return QString(QChar(codePoints().value(codePoint, kDot)));
}

bool IconFont::hasGlyph(int codePoint)
{
    return codePoints().contains(codePoint);
}

QString IconFont::named(const QString &name)
{
    return QString(QChar(names().value(name, kDot)));
}
