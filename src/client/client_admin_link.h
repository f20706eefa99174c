#pragma once
// The administration requests' link to the chat client: its connection, the local user's roles
// and rights, its message boxes and dialog slots, and the main window's captioned boxes and wait
// prompt.
#include "admin/admin_link.h"

namespace chat {

class ChatClient;
class MainWindowPort;

class ClientAdminLink : public AdminLink {
  public:
    ClientAdminLink(ChatClient& client, MainWindowPort& mainWindow, PromptPort& prompts)
        : client_(client), mainWindow_(mainWindow), prompts_(prompts) {}

    void send(std::span<const uint8_t> packet) override;
    RoomRoleFacts roleFactsIn(int32_t roomId) const override;
    uint32_t accountLevel() const override;
    uint32_t ownChatterId() const override;
    tekna::MessageBoxPort& messages() override;
    void showCaptionedMessage(std::string_view text, std::string_view caption,
                              tekna::MessageIcon icon) override;
    PromptPort& prompts() override { return prompts_; }
    AdminDialogSlots& dialogSlots() override;
    const RoomRecord* roomRecord(int32_t roomId) const override;

  private:
    ChatClient& client_;
    MainWindowPort& mainWindow_;
    PromptPort& prompts_;
};

}  // namespace chat
