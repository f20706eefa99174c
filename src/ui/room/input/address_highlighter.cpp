#include "ui/room/input/address_highlighter.h"

#include "content/link_detection.h"

namespace chat {

AddressHighlighter::AddressHighlighter(QTextDocument* document) : QSyntaxHighlighter(document) {}

void AddressHighlighter::highlightBlock(const QString& text) {
    int at = 0;
    // The pieces are views into the block's text, which must outlive them.
    const std::u16string units = text.toStdU16String();
    for (const LinkedText& piece : splitLinks(units)) {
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
