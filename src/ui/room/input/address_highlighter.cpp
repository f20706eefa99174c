/*
 * Marks the links in each text block: splitLinks cuts the block into pieces, and each link piece
 * gets an underlined anchor format whose address is its own text.
 */
#include "ui/room/input/address_highlighter.h"

#include "content/link_detection.h"

namespace chat {

AddressHighlighter::AddressHighlighter(QTextDocument* document) : QSyntaxHighlighter(document) {}

void AddressHighlighter::highlightBlock(const QString& text) {
    // The pieces view this string: it must outlive the loop.
    const std::u16string whole = text.toStdU16String();
    int at = 0;
    for (const LinkedText& piece : splitLinks(whole)) {
        const int length = static_cast<int>(piece.text.size());
        if (piece.link) {
            QTextCharFormat link;
            link.setAnchor(true);
            link.setAnchorHref(
                QString::fromUtf16(piece.text.data(), static_cast<qsizetype>(length)));
            link.setFontUnderline(true);
            setFormat(at, length, link);
        }
        // Every piece, link or not, moves the offset on, so each format starts at its piece's
        // place in the block.
        at += length;
    }
}

}  // namespace chat
