#pragma once
// CGrantRoomOwner ("房主管理"): a system administrator names a room's owners, one account per
// line, and its capacity. The window asks the server for both when it shows (command 81, waiting
// in the prompt over itself); the answer (82) reaches it through the chat client's owners slot,
// which the window holds while it is open. "确定" sends the capacity and the lines that are
// accounts (command 83).
#include <QDialog>

#include <string>
#include <vector>

#include "admin/dialogs/server_backed_dialog.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace chat {

class AdminRequests;

class CGrantRoomOwner : public ServerBackedDialog<RoomOwnersDialog> {
    Q_OBJECT

  public:
    static constexpr std::string_view kBadMaxPeople = "请输入合法的“房间最大人数”";
    static constexpr int kMaxPeopleCharacters = 4;

    // `roomName`: the room's name as the room table holds it.
    CGrantRoomOwner(AdminRequests& requests, PromptsOver promptsOver, int32_t roomId,
                    std::u16string roomName, QWidget* parent = nullptr);

    QLineEdit* roomNameEdit() const { return roomName_; }
    QLineEdit* maxPeopleEdit() const { return maxPeople_; }
    QPlainTextEdit* ownersEdit() const { return owners_; }
    QPushButton* okButton() const { return ok_; }

    // Reply 82: the capacity, and each owner on a line of its own.
    void showRoomOwners(const RoomOwnerBlock& room,
                        const std::vector<std::string>& owners) override;
    // "确定": a negative capacity is refused and keeps the window open; otherwise the owners are
    // sent and the window closes with Accepted.
    void confirm();

  protected:
    void query(PromptPort& prompts) override;

  private:
    AdminRequests& requests_;
    int32_t roomId_;
    std::u16string roomNameText_;
    QLineEdit* roomName_;
    QLineEdit* maxPeople_;
    QPlainTextEdit* owners_;
    QPushButton* ok_;
};

}  // namespace chat
