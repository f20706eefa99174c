/*
 * Builds fonts from a Song family fallback list, either by point size or by pixel height with
 * optional bold.
 */
#include "content/widgets/song_font.h"

#include <QStringList>

namespace chat {

namespace {

QFont songFamily() {
    QFont font;
    // The families are tried in order, so the later ones apply only when the earlier ones are
    // missing.
    font.setFamilies(
        {QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("Noto Sans CJK SC")});
    return font;
}

}  // namespace

QFont songFont(int pointSize) {
    QFont font = songFamily();
    font.setPointSize(pointSize);
    return font;
}

QFont songPixelFont(int pixelHeight, bool bold) {
    QFont font = songFamily();
    font.setPixelSize(pixelHeight);
    font.setBold(bold);
    return font;
}

}  // namespace chat
