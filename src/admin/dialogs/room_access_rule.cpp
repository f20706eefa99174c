/*
 * A dialog for choosing which roles may enter a room. The constructor registers it in the allowed
 * roles slot so that the reply can reach showAllowedRoles. The first show schedules query on a
 * zero timer, and query waits in a prompt shown over the window. showAllowedRoles sets a radio and
 * the boxes from the reply's mask. confirm turns the radios and boxes back into a mask with
 * allowLevelOf, and done gives up the slot.
 */
#include "admin/dialogs/room_access_rule.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include "admin/admin_requests.h"
#include "admin/dialogs/ok_cancel_row.h"
#include "client/ports/prompt_port.h"

namespace chat {

CRoomAccessRule::CRoomAccessRule(AdminRequests& requests, PromptsOver promptsOver, int32_t roomId,
                                 const QString& roomName, QWidget* parent)
    : QDialog(parent),
      requests_(requests),
      promptsOver_(std::move(promptsOver)),
      roomId_(roomId),
      roomName_(new QLineEdit(roomName, this)),
      everybody_(new QRadioButton(QStringLiteral("允许所有人进入(&A)"), this)),
      onlyListed_(new QRadioButton(QStringLiteral("仅允许下列角色进入(&O)"), this)),
      ok_(new QPushButton(QStringLiteral("确定"), this)) {
    setWindowTitle(QStringLiteral("设置可进入房间的角色"));
    // Held from construction until done, so a receiver is in place before any query goes out.
    slot_.emplace(requests.dialogSlots().allowedRoles, *this);
    // The room name is shown for reference only and cannot be edited.
    roomName_->setEnabled(false);

    auto* name = new QFormLayout;
    name->addRow(QStringLiteral("房间名称:"), roomName_);
    auto* boxes = new QGridLayout;
    boxes->setContentsMargins(20, 0, 0, 0);
    for (size_t i = 0; i < roleBoxes_.size(); ++i) {
        const std::string_view text = kEntryRoleBoxes[i].text;
        roleBoxes_[i] = new QCheckBox(
            QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), this);
        // Three boxes per row: box 4 goes to row 1, column 1.
        boxes->addWidget(roleBoxes_[i], static_cast<int>(i / 3), static_cast<int>(i % 3));
    }
    for (QRadioButton* radio : {everybody_, onlyListed_}) {
        // Each radio click re-evaluates whether the boxes can be used.
        connect(radio, &QRadioButton::clicked, this, &CRoomAccessRule::enableRoleBoxes);
    }
    // Nothing is known before the server's reply: no radio, and no box to tick.
    enableRoleBoxes();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(name);
    layout->addWidget(everybody_);
    layout->addWidget(onlyListed_);
    layout->addLayout(boxes);
    layout->addLayout(okCancelRow(this, ok_, &CRoomAccessRule::confirm));
    setFixedSize(sizeHint());
}

CRoomAccessRule::~CRoomAccessRule() = default;

void CRoomAccessRule::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // queried_ limits the query to the first show; later shows do not ask again.
    if (!queried_) {
        queried_ = true;
        // After the window shows, so that the prompt waits over it.
        QTimer::singleShot(0, this, &CRoomAccessRule::query);
    }
}

void CRoomAccessRule::query() {
    // The prompt port exists only for this query and is destroyed when query returns.
    const std::unique_ptr<PromptPort> prompts = promptsOver_(this);
    requests_.queryAllowedRoles(roomId_, *prompts);
    // The reply has set the radios through the slot; the window may be gone by now.
}

void CRoomAccessRule::showAllowedRoles(uint32_t allowLevel) {
    const EntryRoles roles = entryRolesOf(allowLevel);
    (roles.onlyListed ? onlyListed_ : everybody_)->setChecked(true);
    for (size_t i = 0; i < roleBoxes_.size(); ++i) {
        roleBoxes_[i]->setChecked(roles.checked[i]);
    }
    // Runs after the radio is set, so the boxes' enabled state matches the reply.
    enableRoleBoxes();
}

void CRoomAccessRule::enableRoleBoxes() {
    for (QCheckBox* box : roleBoxes_) {
        // Disabling a box keeps its tick, so entryRoles still reports ticked boxes when
        // "everybody" is chosen; allowLevelOf receives both.
        box->setEnabled(onlyListed_->isChecked());
    }
}

EntryRoles CRoomAccessRule::entryRoles() const {
    EntryRoles roles;
    roles.onlyListed = onlyListed_->isChecked();
    for (size_t i = 0; i < roleBoxes_.size(); ++i) {
        roles.checked[i] = roleBoxes_[i]->isChecked();
    }
    return roles;
}

void CRoomAccessRule::confirm() {
    requests_.setAllowedRoles(roomId_, allowLevelOf(entryRoles()));
    accept();
}

void CRoomAccessRule::done(int result) {
    // Replies that come after the window closed are no longer its.
    slot_.reset();
    QDialog::done(result);
}

}  // namespace chat
