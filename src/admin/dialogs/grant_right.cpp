/*
 * Shows an account's rights in one room as check boxes and sends the checked set back. When the
 * window shows, query asks the server for the account's rights. The answer comes through
 * showUserRights, which checks the boxes and keeps the reply block in lastReply_. confirm turns
 * the boxes into right codes and sends them together with that block. Box i always stands for
 * kRightBoxes[i].
 */
#include "admin/dialogs/grant_right.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "admin/admin_requests.h"
#include "admin/dialogs/dialog_fields.h"
#include "util/text_codec.h"

namespace chat {

CGrantRight::CGrantRight(AdminRequests& requests, PromptsOver promptsOver, int32_t roomId,
                         std::string account, QWidget* parent)
    : ServerBackedDialog(requests.dialogSlots().rightsGrant, std::move(promptsOver), parent),
      requests_(requests),
      roomId_(roomId),
      account_(std::move(account)),
      accountEdit_(new QLineEdit(QString::fromStdU16String(gbkToUtf16(account_)), this)),
      ok_(new QPushButton(QStringLiteral("确定"), this)) {
    setWindowTitle(QStringLiteral("授与权限"));
    // The account is shown but cannot be changed, which is why the first box takes the focus at
    // the end.
    accountEdit_->setEnabled(false);

    auto* form = new QGridLayout;
    addFieldRow(*form, "被授与ID:", accountEdit_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    for (size_t i = 0; i < kRightBoxes.size(); ++i) {
        const std::string_view text = kRightBoxes[i].text;
        // The labels in kRightBoxes are UTF-8 views with an explicit size, so they are converted
        // with that length rather than as null-terminated strings.
        boxes_[i] = new QCheckBox(
            QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), this);
        layout->addWidget(boxes_[i]);
    }
    layout->addLayout(okCancelRow(*this, ok_));
    // okCancelRow only lays out the button; its click is wired to confirm here.
    connect(ok_, &QPushButton::clicked, this, &CGrantRight::confirm);
    setFixedSize(sizeHint());
    boxes_[0]->setFocus();  // the account cannot be edited
}

void CGrantRight::query(PromptPort& prompts) {
    requests_.queryUserRights(roomId_, account_, prompts);
}

void CGrantRight::showUserRights(const UserRightsBlock& block, const RightsList& rights) {
    // The block is kept so confirm can send it back with the new rights.
    lastReply_ = block;
    // rightBoxesOf picks out of the list the rights held in roomId_, one flag per box.
    const RightBoxChecks checked = rightBoxesOf(rights, roomId_);
    for (size_t i = 0; i < boxes_.size(); ++i) {
        boxes_[i]->setChecked(checked[i]);
    }
}

void CGrantRight::confirm() {
    RightBoxChecks checked{};
    for (size_t i = 0; i < boxes_.size(); ++i) {
        checked[i] = boxes_[i]->isChecked();
    }
    // If no answer has arrived, lastReply_ is still all zero and is sent that way.
    requests_.setUserRights(lastReply_, roomId_, codesOfBoxes(checked));
    accept();
}

}  // namespace chat
