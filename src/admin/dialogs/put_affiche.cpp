/*
 * An edit with a live preview of the announcement. contentsChange records where the latest edit
 * put text and how much it put in (lastChange_). textChanged then runs editChanged, which either
 * cuts that insertion so that text() fits kAnnouncementEditCharacters or redraws the preview. A
 * cut changes the text again, so the second pass through the same path draws the preview. confirm
 * sends text(), with its line breaks converted to "\r\n".
 */
#include "admin/dialogs/put_affiche.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>

#include <algorithm>

#include "admin/admin_requests.h"
#include "admin/broadcast_texts.h"
#include "admin/dialogs/ok_cancel_row.h"
#include "content/widgets/announcement_view.h"

namespace chat {

namespace {

constexpr QSize kEditSize(420, 120);
constexpr QSize kPreviewSize(420, 130);

}  // namespace

CPutAffiche::CPutAffiche(AdminRequests& requests, int32_t roomId,
                         const std::u16string& announcement, QWidget* parent)
    : QDialog(parent),
      requests_(requests),
      roomId_(roomId),
      edit_(new QPlainTextEdit(this)),
      preview_(new AnnouncementView(this)),
      ok_(new QPushButton(QStringLiteral("确定"), this)) {
    setWindowTitle(QStringLiteral("发布房间公告"));
    edit_->setMinimumSize(kEditSize);
    // Tab leaves the edit for the buttons, as in the system's dialogs; the preview is read with
    // the mouse only.
    edit_->setTabChangesFocus(true);
    preview_->setMinimumSize(kPreviewSize);
    preview_->setFocusPolicy(Qt::ClickFocus);
    connect(edit_->document(), &QTextDocument::contentsChange, this,
            [this](int position, int /*charsRemoved*/, int charsAdded) {
                // Removals are not recorded; only the size of an insertion matters for cutting.
                lastChange_ = {position, charsAdded};
            });
    connect(edit_, &QPlainTextEdit::textChanged, this, &CPutAffiche::editChanged);
    // Setting the text goes through the same signals, so an announcement over the limit is cut and
    // the preview drawn before the dialog shows.
    edit_->setPlainText(QString::fromStdU16String(announcement));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(edit_);
    layout->addWidget(new QLabel(QStringLiteral("预览"), this));
    layout->addWidget(preview_);
    layout->addLayout(okCancelRow(this, ok_, &CPutAffiche::confirm));
    edit_->setFocus();
}

std::u16string CPutAffiche::text() const {
    return multiLineEditText(edit_->toPlainText().toStdU16String());
}

void CPutAffiche::editChanged() {
    if (cutToLimit()) {
        return;  // the cut changed the text again and drew the preview
    }
    preview_->setAnnouncement(text());
}

bool CPutAffiche::cutToLimit() {
    // Counted on the converted text, where each line break takes two characters. For example, a
    // converted length of 514 gives an excess of 2.
    const auto excess =
        static_cast<qsizetype>(text().size()) - static_cast<qsizetype>(kAnnouncementEditCharacters);
    const auto [position, charsAdded] = lastChange_;
    // Nothing is cut when the text fits or when the last change added nothing, such as a pure
    // deletion.
    if (excess <= 0 || charsAdded <= 0) {
        return false;
    }
    // Of what was put in, only the part that fits stays. The document counts a paragraph end of
    // its own beyond the text.
    const QString plain = edit_->toPlainText();
    const auto addedEnd = std::min<qsizetype>(position + charsAdded, plain.size());
    const std::u16string added = plain.mid(position, addedEnd - position).toStdU16String();
    // room is the converted length of the inserted text minus the excess, never below 0. For
    // example, an insertion of 6 converted characters with an excess of 2 leaves room for 4. kept
    // is the number of the inserted characters that fit in room.
    const auto room =
        std::max<qsizetype>(static_cast<qsizetype>(multiLineEditText(added).size()) - excess, 0);
    const auto kept = static_cast<int>(multiLinePrefixLength(added, static_cast<size_t>(room)));
    QTextCursor cursor(edit_->document());
    cursor.setPosition(position + kept);
    cursor.setPosition(static_cast<int>(addedEnd), QTextCursor::KeepAnchor);
    // Removes the inserted text from the end of the kept part to the end of the insertion; what
    // came before the insertion stays.
    cursor.removeSelectedText();
    return true;
}

void CPutAffiche::confirm() {
    // No length check here, because the edit has already been held to its limit.
    requests_.setAnnouncement(roomId_, text());
    accept();
}

}  // namespace chat
