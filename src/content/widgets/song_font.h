#pragma once
// "宋体", the font of the skins, the room panes and the announcement, with the CJK fonts of the
// system standing in where it is missing.
#include <QFont>

namespace chat {

QFont songFont(int pointSize);
// With the given character height in pixels (the room panes' 12-pixel font).
QFont songPixelFont(int pixelHeight, bool bold = false);

}  // namespace chat
