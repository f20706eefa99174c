#pragma once
// AdminWindows: where every administration entry of a room's two menus does its job. The chatter
// menu's entries act on one chatter (kick, mute and ban, details, reset nickname, account level,
// VIP gifts), the room menu's on the room (settings, black list, entry roles, announcement,
// rolling message, administrators, owners, system message, notices to the server). Each entry is
// checked again when it runs, then opens its window, or acts at once where it needs none.
//
// The windows are children of the room's page, so they close with it, and run through
// tekna::ModalWindow. An entry whose window is not built yet ends in its own open... function
// below, which is where that window plugs in.
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <string>

#include "admin/dialogs/room_limit_window.h"
#include "protocol/commands/chatter_record.h"

namespace chat {

class AdminRequests;

// The main window's part of the chatter menu's VIP entries: they hand over (messages 1291 and
// 1292) and the main window opens their windows once the menu and the room's code are done.
class AdminMainWindow {
  public:
    virtual ~AdminMainWindow() = default;
    // The temporary VIP gift for a chatter without any role.
    virtual void postVipGift(int32_t roomId, const ChatterRecord& chatter) = 0;
    // The server's random VIP draw of the room.
    virtual void postRandomVipDraw(int32_t roomId) = 0;
};

struct AdminWindowsContext {
    AdminRequests& requests;
    AdminMainWindow& mainWindow;
    PromptsOver promptsOver;
};

class AdminWindows {
  public:
    // `page`: the room's page, the owner of every window opened here.
    AdminWindows(AdminWindowsContext context, int32_t roomId, QWidget* page);

    // A chatter menu entry on a chatter of the room's list (its record as the list holds it).
    void runChatterCommand(int command, ChatterRecord target);
    // A room menu entry.
    void runRoomCommand(int command);

  private:
    // Chatter menu.
    void openMute(const ChatterRecord& target);
    void openDetails(const ChatterRecord& target);
    void openAccountLevel(const ChatterRecord& target);
    // Room menu.
    void openRoomLimits();
    void openRoomSettings();
    void openAccessRoles();
    void openAnnouncement();
    void openRollingMessage();
    void openSystemMessage();
    void openRoomAdmins();
    void openRoomOwners();
    // The room's name as the room list has it.
    std::u16string roomName() const;

    AdminWindowsContext context_;
    int32_t roomId_;
    QPointer<QWidget> page_;
};

}  // namespace chat
