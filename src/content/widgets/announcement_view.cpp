/*
 * Shows a room announcement as linked rich text. setAnnouncement keeps the received text and
 * parses it into plain text plus anchor ranges. It then searches the gaps between anchors for
 * written-out addresses, and only after that draws the text and formats both kinds of link over
 * it. Link positions are offsets into the parsed text. showContent keeps the document's length
 * equal to that text's length, so those offsets address the document directly. A left click
 * without a selection maps its point to a document position, looks up the target there and emits
 * linkClicked.
 */
#include "content/widgets/announcement_view.h"

#include <QAbstractTextDocumentLayout>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

#include "content/link_detection.h"
#include "content/widgets/song_font.h"

namespace chat {
namespace {

constexpr int kFontPixels = 12;
// Line spacing of exactly 240 twips: 16 pixels at 96 dots per inch.
constexpr qreal kLineHeightPixels = 16;

// A blue, underlined anchor pointing at `target`. It is merged over the inserted text, so the font
// stays.
QTextCharFormat linkFormat(const QString& target) {
    QTextCharFormat format;
    format.setAnchor(true);
    format.setAnchorHref(target);
    format.setForeground(QColor(0, 0, 255));
    format.setFontUnderline(true);
    return format;
}

}  // namespace

AnnouncementView::AnnouncementView(QWidget* parent) : QTextBrowser(parent) {
    // The browser never follows links by itself; clicks go out only through linkClicked.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setFont(songPixelFont(kFontPixels));
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse);
}

void AnnouncementView::setAnnouncement(std::u16string_view announcement) {
    received_ = announcement;
    content_ = parseAnnouncement(announcement);
    findWrittenAddresses();
    showContent();
}

// Only the text between anchors is searched, in list order. Each gap runs from one anchor's end to
// the next anchor's begin, and the last runs from the final end to the text's end.
void AnnouncementView::findWrittenAddresses() {
    writtenAddresses_.clear();
    auto detectIn = [this](size_t from, size_t to) {
        size_t at = from;
        for (const LinkedText& piece :
             splitLinks(std::u16string_view(content_.text).substr(from, to - from))) {
            if (piece.link) {
                writtenAddresses_.push_back(
                    {at, at + piece.text.size(), std::u16string(piece.text)});
            }
            at += piece.text.size();
        }
    };
    size_t plainStart = 0;
    for (const AnnouncementLink& link : content_.links) {
        detectIn(plainStart, link.begin);
        plainStart = link.end;
    }
    detectIn(plainStart, content_.text.size());
}

void AnnouncementView::showContent() {
    clear();
    QTextCursor cursor(document());
    QTextBlockFormat block;
    block.setLineHeight(kLineHeightPixels, QTextBlockFormat::FixedHeight);
    cursor.setBlockFormat(block);
    // Rich edit controls break lines at "\r", "\n" and "\r\n" alike; the positions of the links
    // stay those of the received text.
    QString text = QString::fromStdU16String(content_.text);
    // Both replacements keep the length (two units stay two), so the link positions still match
    // the document.
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" \n"));
    text.replace(QChar(u'\r'), QChar(u'\n'));
    cursor.insertText(text);
    std::vector<AnnouncementLink> all = content_.links;
    all.insert(all.end(), writtenAddresses_.begin(), writtenAddresses_.end());
    for (const AnnouncementLink& link : all) {
        QTextCursor range(document());
        range.setPosition(static_cast<int>(link.begin));
        range.setPosition(static_cast<int>(link.end), QTextCursor::KeepAnchor);
        range.mergeCharFormat(linkFormat(QString::fromStdU16String(link.target)));
    }
    moveCursor(QTextCursor::Start);
}

std::u16string AnnouncementView::linkTargetAt(int position) const {
    // hitTest gives -1 where no character is hit exactly.
    if (position < 0) {
        return {};
    }
    const auto at = static_cast<size_t>(position);
    if (const AnnouncementLink* link = linkAt(content_, at)) {
        return link->target;
    }
    // Anchors are checked before written addresses; each range's end is exclusive.
    for (const AnnouncementLink& written : writtenAddresses_) {
        if (at >= written.begin && at < written.end) {
            return written.target;
        }
    }
    return {};
}

void AnnouncementView::mouseReleaseEvent(QMouseEvent* event) {
    std::u16string target;
    if (event->button() == Qt::LeftButton && !textCursor().hasSelection()) {
        // Viewport coordinates plus the scroll offsets give the document coordinates that the hit
        // test needs.
        const QPoint inDocument =
            event->position().toPoint() +
            QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
        target = linkTargetAt(document()->documentLayout()->hitTest(inDocument, Qt::ExactHit));
    }
    // The base class finishes handling the release before the signal goes out.
    QTextBrowser::mouseReleaseEvent(event);
    if (!target.empty()) {
        emit linkClicked(target);
    }
}

}  // namespace chat
