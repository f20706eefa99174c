#include "ui/room/input/address_highlighter.h"

#include "content/link_detection.h"

namespace chat {

AddressHighlighter::AddressHighlighter(QTextDocument* document) : QSyntaxHighlighter(document) {}

void AddressHighlighter::highlightBlock(const QString& text) {
    int at = 0;
    for (const LinkedText& piece : splitLinks(text.toStdU16String())) {
        const int length = static_cast<int>(piece.text.size());
        if (piece.link) {
            QTextCharFormat link;
            link.setAnchor(true);
            link.setAnchorHref(QString::fromStdU16String(piece.text));
            link.setFontUnderline(true);
            setFormat(at, length, link);
        }
        at += length;
    }
}

}  // namespace chat
