#pragma once
// The administration dialogs that wait for a server reply. The chat client keeps at most one
// dialog of each kind in a slot: a dialog holds its slot while it is open, the newest holder wins,
// and a reply whose slot is empty is dropped. The slot never owns its dialog: the window that
// opened the dialog does, and the slot is emptied when the dialog lets go of it (when it closes or
// is destroyed), so a late reply can never reach a dialog that is gone.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "admin/rights_list.h"
#include "admin/room_limit.h"
#include "protocol/commands/admin_blocks.h"

namespace chat {

class RoomLimitsDialog {
  public:
    virtual ~RoomLimitsDialog() = default;
    virtual void showRoomLimits(const RoomLimitList& limits) = 0;
};

class RoomAdminsDialog {
  public:
    virtual ~RoomAdminsDialog() = default;
    // Account (GBK) -> AccountLevel.
    virtual void showRoomAdmins(const std::map<std::string, uint32_t>& admins) = 0;
};

class RoomOwnersDialog {
  public:
    virtual ~RoomOwnersDialog() = default;
    virtual void showRoomOwners(const RoomOwnerBlock& room,
                                const std::vector<std::string>& owners) = 0;
};

class RightsGrantDialog {
  public:
    virtual ~RightsGrantDialog() = default;
    // The account (GBK) whose rights the dialog shows; replies for other accounts are not its.
    virtual const std::string& account() const = 0;
    virtual void showUserRights(const UserRightsBlock& block, const RightsList& rights) = 0;
};

class AllowedRolesDialog {
  public:
    virtual ~AllowedRolesDialog() = default;
    virtual void showAllowedRoles(uint32_t allowLevel) = 0;
};

template <class Dialog>
class DialogSlot {
  public:
    DialogSlot() = default;
    DialogSlot(const DialogSlot&) = delete;
    DialogSlot& operator=(const DialogSlot&) = delete;

    Dialog* get() const { return dialog_; }
    Dialog* operator->() const { return dialog_; }
    explicit operator bool() const { return dialog_ != nullptr; }

    // A dialog's hold on the slot: from its making the slot names the dialog (an older holder no
    // longer gets replies); release() or the end of the hold empties the slot again, unless a
    // newer dialog holds it by then. The slot must outlive its holds.
    class Hold {
      public:
        Hold(DialogSlot& slot, Dialog& dialog) : slot_(&slot), dialog_(&dialog) {
            slot.dialog_ = &dialog;
        }
        ~Hold() { release(); }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

        void release() {
            if (slot_ != nullptr && slot_->dialog_ == dialog_) {
                slot_->dialog_ = nullptr;
            }
            slot_ = nullptr;
        }

      private:
        DialogSlot* slot_;
        Dialog* dialog_;
    };

  private:
    Dialog* dialog_ = nullptr;
};

struct AdminDialogSlots {
    DialogSlot<RoomLimitsDialog> roomLimits;
    DialogSlot<RoomAdminsDialog> roomAdmins;
    DialogSlot<RoomOwnersDialog> roomOwners;
    DialogSlot<RightsGrantDialog> rightsGrant;
    DialogSlot<AllowedRolesDialog> allowedRoles;
};

}  // namespace chat
