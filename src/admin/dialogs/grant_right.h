#pragma once
// CGrantRight ("授与权限"): a room owner grants an administrator of the room the rights of the
// room, one box per right. The window asks the server for the account's rights when it shows
// (command 80, waiting in the prompt over itself); the answer for this account (77) reaches it
// through the chat client's rights grant slot, which the window holds while it is open. "确定"
// sends the checked rights of this room (command 76).
#include <QDialog>

#include <array>
#include <string>

#include "admin/dialogs/server_backed_dialog.h"
#include "admin/right_boxes.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace chat {

class AdminRequests;

class CGrantRight : public ServerBackedDialog<RightsGrantDialog> {
    Q_OBJECT

  public:
    // `account`: GBK, as the administrators window lists it.
    CGrantRight(AdminRequests& requests, PromptsOver promptsOver, int32_t roomId,
                std::string account, QWidget* parent = nullptr);

    QLineEdit* accountEdit() const { return accountEdit_; }
    // In the order of kRightBoxes.
    QCheckBox* box(size_t index) const { return boxes_.at(index); }
    QPushButton* okButton() const { return ok_; }

    const std::string& account() const override { return account_; }
    // Reply 77 for this account: the boxes of the rights it holds in this room are checked.
    void showUserRights(const UserRightsBlock& block, const RightsList& rights) override;
    // "确定": the checked rights, with the last answer's two values and account, then Accepted.
    void confirm();

  protected:
    void query(PromptPort& prompts) override;

  private:
    AdminRequests& requests_;
    int32_t roomId_;
    std::string account_;
    UserRightsBlock lastReply_;  // all zero until an answer arrives
    QLineEdit* accountEdit_;
    std::array<QCheckBox*, kRightBoxes.size()> boxes_{};
    QPushButton* ok_;
};

}  // namespace chat
