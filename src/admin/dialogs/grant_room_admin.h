#pragma once
// CGrantRoomAdmin ("授与房间管理员"): a room owner names the room's administrators. The window
// asks the server for the room's owners and administrators when it shows (command 78, waiting in
// the prompt over itself); the answer (79) reaches it through the chat client's administrators
// slot, which the window holds while it is open. Rows are added as "<新管理员>" and renamed in
// place; "确定" sends only what changed against the answer (84 for each account added, then 85
// for each one removed). There is no "取消": Esc closes the window without sending. "权限" opens
// the rights grant for the selected administrator.
#include <QDialog>

#include <map>
#include <string>
#include <string_view>

#include "admin/dialogs/server_backed_dialog.h"

class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace chat {

class AdminRequests;

class CGrantRoomAdmin : public ServerBackedDialog<RoomAdminsDialog> {
    Q_OBJECT

  public:
    static constexpr std::string_view kNewAdminRow = "<新管理员>";
    static constexpr std::string_view kOwnerNotDeleted = "该账号是房主,不允许删除!";
    static constexpr std::string_view kNotAnAdmin = "选中用户不是房间管理员";
    // The item data role that holds a row's AccountLevel (0 for a row added here).
    static constexpr int kLevelRole = Qt::UserRole;

    CGrantRoomAdmin(AdminRequests& requests, PromptsOver promptsOver, int32_t roomId,
                    std::u16string roomName, QWidget* parent = nullptr);

    QLineEdit* roomNameEdit() const { return roomName_; }
    QTreeWidget* list() const { return list_; }
    QPushButton* addButton() const { return add_; }
    QPushButton* deleteButton() const { return delete_; }
    QPushButton* rightsButton() const { return rights_; }
    QPushButton* okButton() const { return ok_; }

    // Reply 79: the room's owners and administrators, one row each.
    void showRoomAdmins(const std::map<std::string, uint32_t>& admins) override;

    // "添加": a "<新管理员>" row at the top, selected, its name being edited.
    void addRow();
    // "删除": the selected row, unless it is an owner's (refused with a message).
    void deleteRow();
    // "权限": the rights grant for the selected row, when it is an administrator's.
    void grantRights();
    // "确定": the changes against the answer, then Accepted.
    void confirm();

  protected:
    void query(PromptPort& prompts) override;

  private:
    QTreeWidgetItem* selectedRow() const;
    void refuse(std::string_view text);

    AdminRequests& requests_;
    int32_t roomId_;
    std::map<std::string, uint32_t> received_;
    QLineEdit* roomName_;
    QTreeWidget* list_;
    QPushButton* add_;
    QPushButton* delete_;
    QPushButton* rights_;
    QPushButton* ok_;
};

}  // namespace chat
