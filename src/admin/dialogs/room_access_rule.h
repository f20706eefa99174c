#pragma once
// CRoomAccessRule ("设置可进入房间的角色"): who may enter a room — everybody, or only the roles
// checked below the second radio. Once it shows it asks the server for the room's entry roles
// (command 88) and waits in the prompt; the reply (89) reaches it through the chat client's entry
// roles slot, which it holds while it is open. "确定" sends the mask (command 86).
#include <QDialog>

#include <array>
#include <optional>

#include "admin/dialogs/room_limit_window.h"
#include "admin/room_settings_form.h"
#include "client/admin_dialog_slots.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace chat {

class AdminRequests;

class CRoomAccessRule : public QDialog, public AllowedRolesDialog {
    Q_OBJECT

  public:
    CRoomAccessRule(AdminRequests& requests, PromptsOver promptsOver, int32_t roomId,
                    const QString& roomName, QWidget* parent = nullptr);
    ~CRoomAccessRule() override;

    QLineEdit* roomNameEdit() const { return roomName_; }
    QRadioButton* everybodyRadio() const { return everybody_; }
    QRadioButton* onlyListedRadio() const { return onlyListed_; }
    // In the order of kEntryRoleBoxes.
    QCheckBox* roleBox(size_t index) const { return roleBoxes_[index]; }
    QPushButton* okButton() const { return ok_; }

    // Reply 89.
    void showAllowedRoles(uint32_t allowLevel) override;
    // "确定": sends and closes.
    void confirm();

    void done(int result) override;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void query();
    // The boxes are usable exactly while the second radio is checked.
    void enableRoleBoxes();
    EntryRoles entryRoles() const;

    AdminRequests& requests_;
    PromptsOver promptsOver_;
    int32_t roomId_;
    std::optional<DialogSlot<AllowedRolesDialog>::Hold> slot_;
    QLineEdit* roomName_;
    QRadioButton* everybody_;
    QRadioButton* onlyListed_;
    std::array<QCheckBox*, kEntryRoleBoxes.size()> roleBoxes_{};
    QPushButton* ok_;
    bool queried_ = false;
};

}  // namespace chat
