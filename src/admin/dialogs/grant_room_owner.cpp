/*
 * Edits a room's capacity and its owner accounts. When the window shows, query asks the server for
 * both. The answer fills the capacity field and adds one line per owner to the text box. confirm
 * refuses a negative capacity with a message and keeps the window open. Otherwise it builds a
 * RoomOwnerBlock from the room id, the capacity and the stored room name, sends it with the
 * accounts found in the text, and accepts.
 */
#include "admin/dialogs/grant_room_owner.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "admin/account_rules.h"
#include "admin/admin_requests.h"
#include "admin/dialogs/dialog_fields.h"
#include "util/text_codec.h"

namespace chat {

CGrantRoomOwner::CGrantRoomOwner(AdminRequests& requests, PromptsOver promptsOver, int32_t roomId,
                                 std::u16string roomName, QWidget* parent)
    : ServerBackedDialog(requests.dialogSlots().roomOwners, std::move(promptsOver), parent),
      requests_(requests),
      roomId_(roomId),
      roomNameText_(std::move(roomName)),
      roomName_(new QLineEdit(QString::fromStdU16String(roomNameText_), this)),
      maxPeople_(new QLineEdit(this)),
      owners_(new QPlainTextEdit(this)),
      ok_(new QPushButton(QStringLiteral("确定"), this)) {
    setWindowTitle(QStringLiteral("房主管理"));
    roomName_->setEnabled(false);
    // Digits, or a sign and digits: a negative capacity is refused with its own message.
    maxPeople_->setMaxLength(kMaxPeopleCharacters);
    // The pattern also accepts "" and a lone "-". toInt reads both as 0, so a capacity of 0 is
    // sent. With four characters, the range typed is -999 to 9999.
    maxPeople_->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("-?[0-9]*")), maxPeople_));
    owners_->setTabChangesFocus(true);
    owners_->setLineWrapMode(QPlainTextEdit::NoWrap);
    owners_->setMinimumSize(220, 140);

    auto* form = new QGridLayout;
    addFieldRow(*form, "房间名称:", roomName_);
    addFieldRow(*form, "最大人数:", maxPeople_);
    addFieldRow(*form, "房主帐号:", owners_);
    // rowCount() is the first free row, so the hint sits under the owners box, spanning columns 1
    // and 2.
    form->addWidget(new QLabel(QStringLiteral("(房主帐号每行一个)"), this), form->rowCount(), 1, 1,
                    2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(okCancelRow(*this, ok_));
    connect(ok_, &QPushButton::clicked, this, &CGrantRoomOwner::confirm);
    owners_->setFocus();
}

void CGrantRoomOwner::query(PromptPort& prompts) {
    requests_.queryRoomOwners(roomId_, prompts);
}

void CGrantRoomOwner::showRoomOwners(const RoomOwnerBlock& room,
                                     const std::vector<std::string>& owners) {
    maxPeople_->setText(QString::number(room.maxPeople));
    // The owners are added after whatever text the box already holds, not in place of it.
    QString lines = owners_->toPlainText();
    for (const std::string& owner : owners) {
        lines += QString::fromStdU16String(gbkToUtf16(owner)) + u'\n';
    }
    owners_->setPlainText(lines);
}

void CGrantRoomOwner::confirm() {
    // toInt gives 0 for text it cannot read, such as "-". "-5" gives -5, which the branch below
    // refuses.
    const int maxPeople = maxPeople_->text().toInt();
    if (maxPeople < 0) {
        maxPeople_->setFocus();
        // If the window is destroyed while the message is up, alive turns null and the focus call
        // below is skipped.
        const QPointer<CGrantRoomOwner> alive(this);
        requests_.link().messages().showMessage(kBadMaxPeople, tekna::MessageCaption::None,
                                                tekna::MessageIcon::Error);
        if (alive) {
            maxPeople_->setFocus();
        }
        return;
    }
    // maxPeople is at least 0 here, so the cast to uint32_t keeps its value.
    const RoomOwnerBlock room{static_cast<uint32_t>(roomId_), static_cast<uint32_t>(maxPeople),
                              roomNameText_};
    // ownerAccountsOf decides which lines of the box count as accounts.
    requests_.setRoomOwners(room, ownerAccountsOf(owners_->toPlainText().toStdU16String()));
    accept();
}

}  // namespace chat
