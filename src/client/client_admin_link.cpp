/*
 * Forwards each AdminLink request to where it is served: sending, role facts, room records,
 * message boxes and dialog slots go to the ChatClient, and captioned message boxes go to the main
 * window. The account level and chatter id are read from the client's own record on every call.
 */
#include "client/client_admin_link.h"

#include "client/chat_client.h"
#include "client/ports/main_window_port.h"

namespace chat {

void ClientAdminLink::send(std::span<const uint8_t> packet) {
    client_.send(packet);
}

RoomRoleFacts ClientAdminLink::roleFactsIn(int32_t roomId) const {
    return client_.roleFactsIn(roomId);
}

uint32_t ClientAdminLink::accountLevel() const {
    return client_.ownRecord().roleFlags;
}

uint32_t ClientAdminLink::ownChatterId() const {
    return client_.ownRecord().chatterId;
}

tekna::MessageBoxPort& ClientAdminLink::messages() {
    return client_.messageBoxes();
}

void ClientAdminLink::showCaptionedMessage(std::string_view text, std::string_view caption,
                                           tekna::MessageIcon icon) {
    mainWindow_.showCaptionedMessage(text, caption, icon);
}

AdminDialogSlots& ClientAdminLink::dialogSlots() {
    return client_.adminDialogs();
}

const RoomRecord* ClientAdminLink::roomRecord(int32_t roomId) const {
    return client_.roomRecord(roomId);
}

}  // namespace chat
