/*
 * Shows the role check boxes of kRoleBoxes, set from the chatter's old level through
 * roleBoxesStart, which also decides whether the system administrator box is enabled. confirm
 * normalises the account. If the account is empty, confirm shows an error and leaves the window
 * open. Otherwise it folds the boxes into newLevel_ with levelOfBoxes and accepts. Until then
 * newLevel_ equals oldLevel_, so a cancelled window reports no change.
 */
#include "admin/dialogs/dlg_rights_manage.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "admin/dialogs/dialog_fields.h"
#include "util/message_box_port.h"

namespace chat {

namespace {

constexpr int kAccountCharacters = 64;

}  // namespace

DlgRightsManage::DlgRightsManage(tekna::MessageBoxPort& messages, const QString& account,
                                 uint32_t oldLevel, QWidget* parent)
    : QDialog(parent),
      messages_(messages),
      oldLevel_(oldLevel),
      newLevel_(oldLevel),
      account_(new QLineEdit(this)),
      ok_(new QPushButton(QStringLiteral("确定"), this)) {
    setWindowTitle(QStringLiteral("权限管理"));
    account_->setMaxLength(kAccountCharacters);
    account_->setText(account);
    // A known account is shown disabled; only an empty field can be typed into.
    account_->setEnabled(account.isEmpty());

    const RoleBoxesStart start = roleBoxesStart(oldLevel);
    auto* group = new QGroupBox(QStringLiteral("权限"), this);
    auto* groupLayout = new QVBoxLayout(group);
    for (size_t i = 0; i < kRoleBoxes.size(); ++i) {
        const std::string_view text = kRoleBoxes[i].text;
        boxes_[i] = new QCheckBox(
            QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), group);
        boxes_[i]->setChecked(start.checked[i]);
        if (kRoleBoxes[i].bit == AccountLevel::kSystemAdmin) {
            boxes_[i]->setEnabled(start.systemAdminEnabled);
        }
        groupLayout->addWidget(boxes_[i]);
    }

    auto* form = new QGridLayout;
    addFieldRow(*form, "用户帐号:", account_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(group);
    layout->addLayout(okCancelRow(*this, ok_));
    connect(ok_, &QPushButton::clicked, this, &DlgRightsManage::confirm);
    // The size is fixed at the natural size of the finished layout.
    setFixedSize(sizeHint());
}

void DlgRightsManage::confirm() {
    const std::u16string account = normalisedAccount(account_->text().toStdU16String());
    // The normalised account is put back into the edit even when it turns out empty.
    account_->setText(QString::fromStdU16String(account));
    if (account.empty()) {
        account_->setFocus();
        // showMessage may end with this window destroyed. The QPointer is then null, and focus is
        // set again only while the window still exists.
        const QPointer<DlgRightsManage> alive(this);
        messages_.showMessage(kNoAccountRefusal, tekna::MessageCaption::None,
                              tekna::MessageIcon::Error);
        if (alive) {
            account_->setFocus();
        }
        return;
    }
    // The box states are collected in kRoleBoxes order, the order in which the boxes were built,
    // which is also the order the array passed to levelOfBoxes follows.
    std::array<bool, kRoleBoxes.size()> checked{};
    for (size_t i = 0; i < boxes_.size(); ++i) {
        checked[i] = boxes_[i]->isChecked();
    }
    newLevel_ = levelOfBoxes(checked);
    accept();
}

}  // namespace chat
