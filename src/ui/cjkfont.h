#pragma once

// The screens' font for Chinese (and the other CJK scripts): Noto Sans CJK, with real Regular,
// Medium, Bold and Black faces, so bold and extra-bold Chinese text draws bold beside bold Roboto.
//
// The faces are the Debian packages' own files (fonts-noto-cjk: Regular and Bold;
// fonts-noto-cjk-extra: Medium and Black), added to the application's fonts from where they are
// installed when the kiosk starts. They are not compiled in: each collection is about 20 MB, and
// added by its path the font engine reads only the glyphs it draws, so start-up does not grow.

#include <QString>
#include <QStringList>

namespace CjkFont {

// The family of Simplified Chinese within the collections: the translation tables' Chinese.
inline constexpr auto kFamily = "Noto Sans CJK SC";

// The installed face files, in the order they are added.
QStringList faceFiles();

// Adds the installed faces to the application's fonts (once); answers the family to fall back to,
// or "" when none of the files is installed (a warning says which package is missing).
QString load();

} // namespace CjkFont
