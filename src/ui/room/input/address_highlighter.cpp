#include "ui/room/input/address_highlighter.h"

#include "content/link_detection.h"

#include <string>

namespace chat {

AddressHighlighter::AddressHighlighter(QTextDocument* document) : QSyntaxHighlighter(document) {}

void AddressHighlighter::highlightBlock(const QString& text) {
    // The pieces are views into this copy, which must outlive them.
    const std::u16string block = text.toStdU16String();
    int at = 0;
    for (const LinkedText& piece : splitLinks(block)) {
        const int length = static_cast<int>(piece.text.size());
        if (piece.link) {
            QTextCharFormat link;
            link.setAnchor(true);
            link.setAnchorHref(QString::fromUtf16(piece.text.data(), length));
            link.setFontUnderline(true);
            setFormat(at, length, link);
        }
        at += length;
    }
}

}  // namespace chat
