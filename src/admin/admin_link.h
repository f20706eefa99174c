#pragma once
// What the administration requests need from the connection and the windows around them: send a
// packet, the local user's roles and rights at this moment, message boxes, the wait prompt and
// the dialog slots that the replies fill. The chat client supplies it (client/client_admin_link);
// tests record what goes through it.
#include <cstdint>
#include <span>
#include <string_view>

#include "admin/admin_menus.h"
#include "protocol/commands/room_record.h"
#include "util/message_box_port.h"

namespace chat {

class PromptPort;
struct AdminDialogSlots;

class AdminLink {
  public:
    virtual ~AdminLink() = default;

    // Sends when connected; nothing otherwise.
    virtual void send(std::span<const uint8_t> packet) = 0;

    // The local user's roles and rights in the room, as they are now.
    virtual RoomRoleFacts roleFactsIn(int32_t roomId) const = 0;
    // The account level now (not a copy a window took earlier).
    virtual uint32_t accountLevel() const = 0;
    virtual uint32_t ownChatterId() const = 0;

    virtual tekna::MessageBoxPort& messages() = 0;
    // A message box over the main window with a caption of its own ("OK", "错误！", ...).
    virtual void showCaptionedMessage(std::string_view text, std::string_view caption,
                                      tekna::MessageIcon icon) = 0;
    virtual PromptPort& prompts() = 0;
    virtual AdminDialogSlots& dialogSlots() = 0;

    // The room's description (name, rolling message); null for a room not in the room list.
    virtual const RoomRecord* roomRecord(int32_t roomId) const = 0;
};

}  // namespace chat
