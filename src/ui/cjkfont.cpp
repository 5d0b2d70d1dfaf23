/*
 * One fixed table of font files drives both functions: the first lists the full paths without
 * looking at the disk, the second registers the files it finds and answers the family name.
 */
#include "cjkfont.h"

#include <QFileInfo>
#include <QFontDatabase>

namespace {

constexpr auto kFolder = "/usr/share/fonts/opentype/noto/";

struct Face
{
    const char *file;
    const char *package;
};

constexpr Face kFaces[] = {
    {"NotoSansCJK-Regular.ttc", "fonts-noto-cjk"},
    {"NotoSansCJK-Medium.ttc", "fonts-noto-cjk-extra"},
    {"NotoSansCJK-Bold.ttc", "fonts-noto-cjk"},
    {"NotoSansCJK-Black.ttc", "fonts-noto-cjk-extra"},
};

} // namespace

namespace CjkFont {

QStringList faceFiles()
{
    QStringList files;
    for (const Face &face : kFaces)
        files << QLatin1String(kFolder) + QLatin1String(face.file);
    return files;
}

QString load()
{
    // A local static is initialised once, so later calls repeat the first answer, even an empty
    // one, without adding files or warning again.
    static const QString family = [] {
        bool any = false;
        for (const Face &face : kFaces) {
            const QString path = QLatin1String(kFolder) + QLatin1String(face.file);
            if (!QFileInfo::exists(path)) {
                qWarning("CjkFont: %s is missing (Debian package %s)", qPrintable(path), face.package);
                continue;
            }
            // By its path: the font engine opens the file itself and reads what it draws.
            if (QFontDatabase::addApplicationFont(path) < 0) {
                qWarning("CjkFont: cannot load %s", qPrintable(path));
                continue;
            }
            any = true;
        }
        // One accepted face is enough for the family name; a missing weight does not empty the
        // answer.
        return any ? QString::fromLatin1(kFamily) : QString();
    }();
    return family;
}

} // namespace CjkFont
