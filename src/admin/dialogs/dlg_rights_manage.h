#pragma once
// DlgRightsManage ("权限管理"): a system administrator sets the account-wide roles of a chatter:
// customer service, system administrator, company staff, instructor. A system administrator's own
// box cannot be cleared. The window decides the new level; whoever opened it sends it (command
// 48) when it ended with Accepted and the level changed.
#include <QDialog>

#include <array>
#include <cstdint>

#include "admin/account_rules.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace tekna {
class MessageBoxPort;
}

namespace chat {

class DlgRightsManage : public QDialog {
    Q_OBJECT

  public:
    // `account` as shown (the field can be edited only when it is empty); `oldLevel`: the
    // chatter's role flags.
    DlgRightsManage(tekna::MessageBoxPort& messages, const QString& account, uint32_t oldLevel,
                    QWidget* parent = nullptr);

    QLineEdit* accountEdit() const { return account_; }
    // In the order of kRoleBoxes.
    QCheckBox* box(size_t index) const { return boxes_.at(index); }
    QPushButton* okButton() const { return ok_; }

    uint32_t oldLevel() const { return oldLevel_; }
    // The old level until "确定" succeeded.
    uint32_t newLevel() const { return newLevel_; }

    // "确定": the account made an account and put back; without one "请提供用户帐号" and the
    // window stays open; otherwise the new level is that of the boxes and the window closes.
    void confirm();

  private:
    tekna::MessageBoxPort& messages_;
    uint32_t oldLevel_;
    uint32_t newLevel_;
    QLineEdit* account_;
    std::array<QCheckBox*, kRoleBoxes.size()> boxes_{};
    QPushButton* ok_;
};

}  // namespace chat
