/*
 * Shows a room's announcement panel. The painted title band holds an icon, the title and a
 * "(count/maximum)" people figure. Below it a read-only text browser shows the announcement text.
 * setAnnouncement parses the text into declared links and also finds web addresses written in the
 * plain stretches between them. showContent formats both kinds as links. A left-button release on
 * the browser's viewport is mapped to a text position, resolved by linkTargetAt, and emitted as
 * linkClicked.
 */
#include "ui/room/affiche_dlg.h"

#include <QAbstractTextDocumentLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>

#include "content/link_detection.h"
#include "ui/ui_look.h"

namespace chat {
namespace {

constexpr int kFontPixels = 12;
constexpr int kIconLeft = 2;
constexpr int kTitleLeft = 20;
constexpr int kPeopleRightMargin = 3;
// Line spacing of exactly 240 twips: 16 pixels at 96 dots per inch.
constexpr qreal kLineHeightPixels = 16;

QTextCharFormat linkFormat(const QString& target) {
    QTextCharFormat format;
    format.setAnchor(true);
    format.setAnchorHref(target);
    format.setForeground(QColor(0, 0, 255));
    format.setFontUnderline(true);
    return format;
}

}  // namespace

CAfficheDlg::CAfficheDlg(QWidget* parent) : QWidget(parent), control_(new QTextBrowser(this)) {
    // The browser never follows links itself; clicks are resolved in eventFilter.
    control_->setOpenLinks(false);
    control_->setOpenExternalLinks(false);
    control_->setFrameShape(QFrame::NoFrame);
    control_->setFont(ui::songPixelFont(kFontPixels));
    control_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse);
    QPalette palette = control_->palette();
    palette.setColor(QPalette::Base, QColor(ui::kPageBackground));
    control_->setPalette(palette);
    // The filter sits on the viewport, because that widget receives the browser's mouse events.
    control_->viewport()->installEventFilter(this);
    ui::fillBackground(*this, ui::kPageBackground);
}

void CAfficheDlg::setAnnouncement(std::u16string_view announcement) {
    content_ = parseAnnouncement(announcement);
    writtenAddresses_.clear();
    size_t plainStart = 0;
    // from and to are UTF-16 offsets into content_.text. Each piece's length advances `at`, so
    // recorded addresses keep positions in the whole text.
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
    // Only the gaps between declared links are scanned, so an address inside a declared link is
    // not linked twice. Example: a link over [4,9) in 20 units of text scans [0,4) and then
    // [9,20). This relies on the links being in ascending, non-overlapping order.
    for (const AnnouncementLink& link : content_.links) {
        detectIn(plainStart, link.begin);
        plainStart = link.end;
    }
    detectIn(plainStart, content_.text.size());
    showContent();
}

void CAfficheDlg::showContent() {
    control_->clear();
    QTextCursor cursor(control_->document());
    QTextBlockFormat block;
    block.setLineHeight(kLineHeightPixels, QTextBlockFormat::FixedHeight);
    cursor.setBlockFormat(block);
    // Rich edit controls break lines at "\r", "\n" and "\r\n" alike.
    QString text = QString::fromStdU16String(content_.text);
    // Each replacement keeps the text's length (two units for two, one for one), so link offsets
    // from content_.text still match document positions.
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" \n"));
    text.replace(QChar(u'\r'), QChar(u'\n'));
    cursor.insertText(text);
    std::vector<AnnouncementLink> all = content_.links;
    all.insert(all.end(), writtenAddresses_.begin(), writtenAddresses_.end());
    // Link offsets double as document positions because each newline becomes one block separator
    // position.
    for (const AnnouncementLink& link : all) {
        QTextCursor range(control_->document());
        range.setPosition(static_cast<int>(link.begin));
        range.setPosition(static_cast<int>(link.end), QTextCursor::KeepAnchor);
        // Merging keeps the text's font and adds the anchor, blue colour and underline.
        range.mergeCharFormat(linkFormat(QString::fromStdU16String(link.target)));
    }
    // Leaves the caret, and so the view, at the start of the announcement.
    control_->moveCursor(QTextCursor::Start);
}

std::u16string CAfficheDlg::linkTargetAt(int position) const {
    if (position < 0) {
        // hitTest reports −1 when the point is on no character.
        return {};
    }
    const auto at = static_cast<size_t>(position);
    // Declared links are checked before written addresses. Each range includes its begin and
    // excludes its end.
    if (const AnnouncementLink* link = linkAt(content_, at)) {
        return link->target;
    }
    for (const AnnouncementLink& written : writtenAddresses_) {
        if (at >= written.begin && at < written.end) {
            return written.target;
        }
    }
    return {};
}

void CAfficheDlg::setPeople(int count, uint32_t maximum) {
    // Nothing is repainted when neither figure changed.
    if (count == people_ && maximum == maximum_) {
        return;
    }
    people_ = count;
    maximum_ = maximum;
    // Only the title band is repainted, because that is the only place the figures appear.
    update(0, 0, width(), kTitleBandHeight);
}

QString CAfficheDlg::peopleText() const {
    // Example: 37 people in a room for 100 shows "(37/100)".
    return QStringLiteral("(%1/%2)").arg(people_).arg(maximum_);
}

void CAfficheDlg::resizeEvent(QResizeEvent* /*event*/) {
    // The browser sits 25 pixels from the top, below the title band and its line, with a 5-pixel
    // margin on the other sides.
    control_->setGeometry(5, 25, width() - 10, height() - 30);
}

void CAfficheDlg::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setPen(QColor(ui::kFrameColour));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    // The line under the title band separates it from the browser area.
    painter.drawLine(1, kTitleBandHeight, width() - 1, kTitleBandHeight);
    painter.drawPixmap(kIconLeft, kIconLeft, QPixmap(QStringLiteral(":/ui/room/announcement.png")));
    painter.setPen(Qt::black);
    painter.setFont(ui::songPixelFont(kFontPixels, true));
    const QRect band(0, 0, width(), kTitleBandHeight);
    painter.drawText(band.adjusted(kTitleLeft, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("公告栏"));
    painter.setFont(ui::songPixelFont(kFontPixels));
    // The count is right-aligned 3 pixels from the edge, in the regular weight, after the bold
    // title.
    painter.drawText(band.adjusted(0, 0, -kPeopleRightMargin, 0), Qt::AlignRight | Qt::AlignVCenter,
                     peopleText());
}

bool CAfficheDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == control_->viewport() && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // A release that ends a drag-selection leaves a selection, so selecting text over a link
        // does not open it.
        if (mouse->button() == Qt::LeftButton && !control_->textCursor().hasSelection()) {
            const QPoint inDocument =
                mouse->position().toPoint() + QPoint(control_->horizontalScrollBar()->value(),
                                                     control_->verticalScrollBar()->value());
            const std::u16string target = linkTargetAt(
                control_->document()->documentLayout()->hitTest(inDocument, Qt::ExactHit));
            if (!target.empty()) {
                emit linkClicked(target);
            }
        }
    }
    // The event is never consumed here, so the browser still handles the release as usual.
    return QWidget::eventFilter(watched, event);
}

}  // namespace chat
